// The main window in a long session: a chat turn with a dialogue of 30,000
// lines beside the same turn with an empty dialogue, and the import of the
// whole benchmark corpus through Conversioni > Importa. CPU time of the
// process, so that waiting for the screen does not count; the offscreen
// platform unless another is asked for.

#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
// Qt and the standard library.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "brain/brain.h"
#include "headless_display.h"
#include "files/import.h"
#include "ui/frm_main.h"

using namespace boq;

namespace {

std::filesystem::path CorpusPath() {
  const char* path = std::getenv("BOQ_BENCH_CORPUS");
  return path ? std::filesystem::path(path) : std::filesystem::path(BOQ_BENCH_DEFAULT_CORPUS);
}

double CpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The lines of the corpus, as a long dialogue shows them.
const std::vector<std::string>& CorpusLines() {
  static const std::vector<std::string> lines = [] {
    std::ifstream in(CorpusPath(), std::ios::binary);
    if (!in) {
      std::cerr << "No corpus at " << CorpusPath() << ": run bench/corpus.sh first.\n";
      std::exit(2);
    }
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }();
  return lines;
}

// The brain of the whole corpus, imported once.
const Brain& CorpusBrain() {
  static const Brain brain = [] {
    HeadlessDisplay display;
    Brain b;
    ResetBrain(b, display);
    ImportAscii(b, display, CorpusPath());
    return b;
  }();
  return brain;
}

// The main window with every question answered at once and the file dialog
// answered with file.
class BenchWindow : public frmMain {
 public:
  explicit BenchWindow(Brain& brain) : frmMain(brain) {
    show();
    // The first activation resets the brain and asks for a file (none).
    QApplication::processEvents();
    Form_Activate();
  }
  MessageResult ShowMessage(const std::string&, const std::string&, MessageIcon,
                            MessageButtons buttons) override {
    return DefaultAnswer(buttons);
  }
  QString file;

 protected:
  QString ChooseFile(const FileChoice&) override { return file; }
};

const std::vector<std::string> kTurnLines = {
    "Ciao, come stai?",
    "Che cosa fai oggi?",
    "Mi piace leggere un buon libro.",
    "Raccontami una storia.",
    "Oggi piove e fa freddo.",
    "Hai mai visto il mare?",
    "Qual e' il senso della vita?",
    "Tu sai chi sono io?",
    "",
    "Arrivederci e a presto!",
};
constexpr int kTurns = 100;

// A chat turn with a dialogue of state.range(0) lines: the turn itself and
// the window's repaint after it.
void BM_WindowChatTurn(benchmark::State& state) {
  const int dialogue_lines = static_cast<int>(state.range(0));
  Brain brain;
  BenchWindow window(brain);
  brain = CorpusBrain();
  auto* input = window.findChild<QLineEdit*>(QStringLiteral("tbInput"));
  auto* dialogue = window.findChild<QPlainTextEdit*>(QStringLiteral("rtf"));
  const std::vector<std::string>& corpus = CorpusLines();
  window.BusyOn();
  for (int i = 0; i < dialogue_lines; ++i) {
    window.AppendDialogueLine(corpus[static_cast<size_t>(i) % corpus.size()], kImportColour);
  }
  window.BusyOff();
  QApplication::processEvents();

  std::vector<double> turns;
  for (auto _ : state) {
    for (int i = 0; i < kTurns; ++i) {
      input->setText(QString::fromLatin1(kTurnLines[i % kTurnLines.size()].c_str()));
      const double start = CpuMilliseconds();
      window.cbOk_Click();
      QApplication::processEvents();
      turns.push_back(CpuMilliseconds() - start);
      if (dialogue_lines == 0) dialogue->clear();
    }
  }
  state.counters["median_ms"] = Median(turns);
  state.counters["lines"] = dialogue->document()->blockCount() - 1;
}
BENCHMARK(BM_WindowChatTurn)->Arg(0)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Conversioni > Importa of the whole corpus into a fresh window: the import,
// its grey lines in the dialogue and its progress bar.
void BM_WindowImport(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    state.PauseTiming();
    auto brain = std::make_unique<Brain>();
    auto window = std::make_unique<BenchWindow>(*brain);
    window->file = QString::fromStdString(CorpusPath().string());
    state.ResumeTiming();
    const double start = CpuMilliseconds();
    window->mnuConversioniImporta_Click();
    QApplication::processEvents();
    runs.push_back(CpuMilliseconds() - start);
    state.counters["sentences"] = SentenceCount(*brain);
    state.PauseTiming();
    window.reset();
    brain.reset();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Median(runs);
}
BENCHMARK(BM_WindowImport)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
