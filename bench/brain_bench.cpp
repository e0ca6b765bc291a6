// Speed of the brain at full size, each figure beside its reference: the
// literal algorithm (tests/reference), a tokenize-only pass, one memchr pass
// over the Vocabulary, a plain file copy. The corpus is Debian's Italian
// fortunes (bench/corpus.sh); its path comes from BOQ_BENCH_CORPUS.
//
// Brains: "small" (the first 2000 sentences of the corpus), "large" (the
// whole corpus, as far as the Dictionary holds its words, then every corpus
// sentence whose words are all known) and "full" (the large one topped up to
// 32767 sentences with sentences joined from halves of corpus sentences).
//
// boq_bench --write-brain NAME PATH saves one of the brains (for the memory
// figure of bench/run) and exits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brain/chat.h"
#include "brain/display.h"
#include "brain/learning.h"
#include "files/import.h"
#include "files/vocabulary_file.h"
#include "reference/literal.h"
#include "reference/literal_conversion.h"
#include "brain/tokenizer.h"

using namespace boq;

namespace {

namespace fs = std::filesystem;

fs::path CorpusPath() {
  const char* path = std::getenv("BOQ_BENCH_CORPUS");
  return path ? fs::path(path) : fs::path(BOQ_BENCH_DEFAULT_CORPUS);
}

fs::path TempDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("boq_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The sentences the import learns from the corpus: lines joined until one
// ends with sentence punctuation, each preceded by a space.
const std::vector<std::string>& CorpusSentences() {
  static const std::vector<std::string> sentences = [] {
    std::ifstream in(CorpusPath(), std::ios::binary);
    if (!in) {
      std::cerr << "No corpus at " << CorpusPath() << ": run bench/corpus.sh first.\n";
      std::exit(2);
    }
    std::vector<std::string> out;
    std::string buffer;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t first = line.find_first_not_of(' ');
      const size_t last = line.find_last_not_of(' ');
      buffer += ' ';
      if (first != std::string::npos) buffer += line.substr(first, last - first + 1);
      if (!buffer.empty() && std::strchr("!.?", buffer.back())) {
        std::replace(buffer.begin(), buffer.end(), '\t', ' ');
        out.push_back(buffer);
        buffer.clear();
      }
    }
    return out;
  }();
  return sentences;
}

fs::path WriteSentences(size_t count) {
  const fs::path path = TempDir() / ("corpus_" + std::to_string(count) + ".txt");
  if (!fs::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    const auto& sentences = CorpusSentences();
    for (size_t i = 0; i < std::min(count, sentences.size()); ++i) out << sentences[i] << "\n";
  }
  return path;
}

Brain BuildBrain(const std::string& name) {
  QuietDisplay display;
  Brain brain;
  ResetBrain(brain, display);
  const auto& sentences = CorpusSentences();
  if (name == "small") {
    ImportAscii(brain, display, WriteSentences(2000));
    return brain;
  }
  ImportAscii(brain, display, WriteSentences(sentences.size()));
  // Past a full Dictionary, every sentence of known words is still learned.
  for (const std::string& s : sentences) LearnLine(brain, display, s);
  if (name == "full") {
    for (size_t i = 0; SentenceCount(brain) < kMaxSentences; ++i) {
      const std::string& a = sentences[i % sentences.size()];
      const size_t n = sentences.size();
      const std::string& b = sentences[(i % n + (i / n) * 7919 + 1) % n];
      // Cut both at a space, so that the halves hold whole known words.
      const size_t cut_a = a.find(' ', a.size() / 2), cut_b = b.find(' ', b.size() / 2);
      if (cut_a == std::string::npos || cut_b == std::string::npos) continue;
      const std::string joined = a.substr(0, cut_a) + b.substr(cut_b);
      LearnLine(brain, display, joined);
      if (i > 40 * sentences.size()) break;
    }
  }
  return brain;
}

const Brain& CachedBrain(const std::string& name) {
  static std::map<std::string, Brain> brains;
  auto it = brains.find(name);
  if (it == brains.end()) it = brains.emplace(name, BuildBrain(name)).first;
  return it->second;
}

// The same brain as the reference's plain tables, for the literal algorithm.
const literal::LiteralBrain& CachedLiteralBrain(const std::string& name) {
  static std::map<std::string, literal::LiteralBrain> brains;
  auto it = brains.find(name);
  if (it == brains.end()) it = brains.emplace(name, literal::FromBrain(CachedBrain(name))).first;
  return it->second;
}

const char* const kBrainNames[] = {"small", "large", "full"};

// The user's side of the answer-turn benchmark.
const std::vector<std::string> kTurnLines = {
    "Ciao, come stai?",
    "Io sto bene, grazie.",
    "Che cosa fai oggi?",
    "Mi piace leggere un buon libro.",
    "Sei un computer o una persona?",
    "Non capisco quello che dici.",
    "Raccontami una storia.",
    "Perche' la vita e' cosi' complicata?",
    "Oggi piove e fa freddo.",
    "Hai mai visto il mare?",
    "Io penso che tu abbia ragione.",
    "",
    "Dove vivi?",
    "La mia famiglia e' grande.",
    "Qual e' il senso della vita?",
    "Mi racconti una barzelletta?",
    "Il computer non funziona piu'.",
    "Ho fame, andiamo a mangiare.",
    "Tu sai chi sono io?",
    "Arrivederci e a presto!",
};
constexpr int kTurns = 200;

double Percentile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(q * values.size()))];
}

// B is Brain or literal::LiteralBrain; the calls of the brain's own routines
// below find the literal ones for a LiteralBrain by its namespace.
template <typename B, typename Turn>
void RunTurns(benchmark::State& state, const B& original, Turn turn) {
  std::vector<double> micros;
  for (auto _ : state) {
    state.PauseTiming();
    B brain = original;
    QuietDisplay display;
    state.ResumeTiming();
    for (int i = 0; i < kTurns; ++i) {
      const auto start = std::chrono::steady_clock::now();
      turn(brain, display, kTurnLines[i % kTurnLines.size()]);
      micros.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["sentences"] = SentenceCount(original);
  state.SetLabel(kBrainNames[state.range(0)]);
}

void BM_AnswerTurn(benchmark::State& state) {
  RunTurns(state, CachedBrain(kBrainNames[state.range(0)]),
           [](Brain& b, Display& d, const std::string& line) { ChatTurn(b, d, line); });
}
BENCHMARK(BM_AnswerTurn)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AnswerTurnLiteral(benchmark::State& state) {
  RunTurns(state, CachedLiteralBrain(kBrainNames[state.range(0)]),
           [](literal::LiteralBrain& b, Display& d, const std::string& line) {
             literal::ChatTurn(b, d, line);
           });
}
BENCHMARK(BM_AnswerTurnLiteral)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// One memchr pass over the whole Vocabulary: every hit of its rarest byte,
// to the end (a large Vocabulary holds every byte value).
void BM_VocabularyPass(benchmark::State& state) {
  const Brain& brain = CachedBrain(kBrainNames[state.range(0)]);
  const std::string& v = brain.Vocabulary();
  size_t counts[256] = {};
  for (unsigned char c : v) ++counts[c];
  const int rarest = static_cast<int>(std::min_element(counts, counts + 256) - counts);
  for (auto _ : state) {
    const char* p = v.data();
    const char* end = p + v.size();
    size_t hits = 0;
    benchmark::DoNotOptimize(p);
    while (const void* hit = std::memchr(p, rarest, static_cast<size_t>(end - p))) {
      ++hits;
      p = static_cast<const char*>(hit) + 1;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["bytes"] = static_cast<double>(v.size());
  state.SetLabel(kBrainNames[state.range(0)]);
}
BENCHMARK(BM_VocabularyPass)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Runs work(brain, display) on a fresh brain of type B in every iteration;
// making the brain (reset as the program's start does, when asked) and
// freeing it stay out of the timing.
template <typename B = Brain, typename Work>
void OnFreshBrains(benchmark::State& state, bool reset, Work work) {
  for (auto _ : state) {
    state.PauseTiming();
    QuietDisplay display;
    auto brain = std::make_unique<B>();
    if (reset) ResetBrain(*brain, display);
    state.ResumeTiming();
    work(*brain, display);
    state.PauseTiming();
    brain.reset();
    state.ResumeTiming();
  }
}

template <typename B, typename Import>
void RunImport(benchmark::State& state, size_t sentences, Import import) {
  const fs::path text = WriteSentences(sentences);
  OnFreshBrains<B>(state, true, [&](B& brain, Display& display) {
    import(brain, display, text);
    state.counters["sentences"] = SentenceCount(brain);
  });
}

void BM_Import(benchmark::State& state) {
  RunImport<Brain>(state, static_cast<size_t>(state.range(0)),
                   [](Brain& b, Display& d, const fs::path& p) { ImportAscii(b, d, p); });
}
// Each import runs fifteen times on a fresh brain and reports the median, as
// one run of a few milliseconds on a shared machine is easily disturbed.
BENCHMARK(BM_Import)
    ->Arg(2000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_ImportLiteral(benchmark::State& state) {
  RunImport<literal::LiteralBrain>(state, static_cast<size_t>(state.range(0)),
                                   [](literal::LiteralBrain& b, Display& d, const fs::path& p) {
                                     literal::ImportAscii(b, d, p);
                                   });
}
BENCHMARK(BM_ImportLiteral)
    ->Arg(2000)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// TextToCodeString over the sentences the whole-corpus import learns.
void BM_TokenizeOnly(benchmark::State& state) {
  const auto& sentences = CorpusSentences();
  OnFreshBrains(state, true, [&](Brain& brain, Display& display) {
    for (const std::string& s : sentences)
      benchmark::DoNotOptimize(TextToCodeString(brain, display, s));
  });
}
BENCHMARK(BM_TokenizeOnly)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// One line of a megabyte of tabs, imported, and one of a megabyte of spaces,
// typed: the clean-up of a line costs time in proportion to its length.
constexpr size_t kLongRun = size_t{1} << 20;

void BM_ImportLineOfTabs(benchmark::State& state) {
  const fs::path text = TempDir() / "tabs.txt";
  if (!fs::exists(text)) {
    std::ofstream out(text, std::ios::binary);
    out << "uno" << std::string(kLongRun, '\t') << "due.\n";
  }
  OnFreshBrains(state, true,
                [&](Brain& brain, Display& display) { ImportAscii(brain, display, text); });
}
BENCHMARK(BM_ImportLineOfTabs)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_ChatLineOfSpaces(benchmark::State& state) {
  const std::string line = "ciao" + std::string(kLongRun, ' ') + "mondo";
  OnFreshBrains(state, true,
                [&](Brain& brain, Display& display) { ChatTurn(brain, display, line); });
}
BENCHMARK(BM_ChatLineOfSpaces)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// fSave (compaction included) of the full brain, then fLoad of that file.
// These and the file copy are repeated and report their medians, as the
// disk's flushes come and go between runs.
void BM_Save(benchmark::State& state) {
  const fs::path path = TempDir() / "full.boq";
  // The compaction runs in every save; after the first it finds nothing to drop.
  Brain brain = CachedBrain("full");
  QuietDisplay display;
  for (auto _ : state) fSave(brain, display, path);
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_Save)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The full brain saved once, for the benchmarks that read its file.
fs::path FullBrainFile() {
  static const fs::path path = [] {
    const fs::path saved = TempDir() / "full_saved.boq";
    Brain brain = CachedBrain("full");
    QuietDisplay display;
    fSave(brain, display, saved);
    return saved;
  }();
  return path;
}

void BM_Load(benchmark::State& state) {
  const fs::path path = FullBrainFile();
  OnFreshBrains(state, false, [&](Brain& loaded, Display& display) {
    fLoad(loaded, display, path);
    benchmark::DoNotOptimize(loaded.Vocabulary().size());
  });
}
BENCHMARK(BM_Load)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_FileCopy(benchmark::State& state) {
  const fs::path path = FullBrainFile();
  const fs::path copy = TempDir() / "full_copy.boq";
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
}
BENCHMARK(BM_FileCopy)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write-brain") {
    Brain brain = CachedBrain(argv[2]);
    QuietDisplay display;
    return fSave(brain, display, argv[3]).ok() ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(TempDir());
  return 0;
}
