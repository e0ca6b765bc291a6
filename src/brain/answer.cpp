#include "brain/answer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "brain/code_text.h"
#include "brain/display.h"
#include "brain/failure.h"
#include "brain/learning.h"
#include "brain/tokenizer.h"

namespace boq {

namespace {

std::string First(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }

std::string Last(const std::string& s, size_t n) {
  return n >= s.size() ? s : s.substr(s.size() - n);
}

size_t Length(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

bool IsMarkOrEmpty(const CodeString& code) { return code.empty() || code == kSentenceMark; }

// 1-based position of the first occurrence in the Vocabulary, 0 when there is none.
size_t FirstPosition(const Brain& brain, const std::string& find) {
  const size_t p = brain.FindInVocabulary(find);
  return p == std::string::npos ? 0 : p + 1;
}

// True when a occurs in a non-empty entry of list, or such an entry in a.
bool RepeatsEntryOf(const BoundedArray<CodeString>& list, const CodeString& a) {
  for (const CodeString& h : list.Items()) {
    if (h.empty()) continue;
    if (h.find(a) != std::string::npos || a.find(h) != std::string::npos) return true;
  }
  return false;
}

template <typename Step>
void RunAnswerStep(Display& display, Step&& step) {
  // An index failure is run again at once, without a message.
  RunStep(display, "Answer", IndexFailures::kRetryQuiet, step);
}

// Lowers every word of a, then zeroes the word that is on top now, so that
// the next candidate starts from another keyword.
void Penalise(Brain& brain, Display& display, const CodeString& a) {
  for (size_t p = 0; p < a.size(); p += 2) {
    const WordCode c = DecodeWordCode(std::string_view(a).substr(p, 2));
    if (c != kSentenceMarkCode) RunAnswerStep(display, [&] { Decrease(brain, display, c); });
  }
  RunAnswerStep(display, [&] { brain.SetWeight(TopWeightIndex(brain), 0); });
}

}  // namespace

void Answer(Brain& brain, Display& display) {
  display.BusyOn();
  if (SentenceCount(brain) == 0) {
    display.ShowMessage("Vocabolario vuoto!", kAppTitle, MessageIcon::kCritical,
                        MessageButtons::kOk);
  } else {
    display.SetStatus("Answering...");
    CodeString a;
    for (int rejected = 0;; ++rejected) {
      a = BuildAnswer(brain, display);
      // After kMaxRejections the candidate is taken as it is: an empty one
      // would otherwise be rejected for ever.
      if (rejected >= kMaxRejections || SentenceCount(brain) <= kHistoryThreshold) break;
      if (!RepeatsEntryOf(brain.History(1), a) && !RepeatsEntryOf(brain.History(0), a)) break;
      RunAnswerStep(display, [&] { display.SetStatus("Scarto:" + CodeStringToText(brain, a)); });
      Penalise(brain, display, a);
    }
    Penalise(brain, display, a);
    RecordHistory(brain.History(1), a);
    std::string text;
    RunAnswerStep(display, [&] { text = CodeStringToText(brain, a); });
    Normalize(display, text);
    display.AppendDialogueLine(text,
                               IsKnownSentence(brain, a) ? kAnswerKnownColour : kAnswerNewColour);
    HighlightWord(display, brain.Keyword);
  }
  display.SetStatus("Ok.");
  display.BusyOff();
}

CodeString BuildAnswer(Brain& brain, Display& display) {
  // A failing step is reported by its number alone and left out; an answer
  // that was never assigned stays empty.
  auto step = [&](auto&& body) {
    try {
      body();
    } catch (const std::exception& failure) {
      display.ShowMessage("BuildAnswer:" + std::to_string(FailureNumber(failure)), kAppTitle,
                          MessageIcon::kNone, MessageButtons::kOk);
    }
  };
  const std::string mark(kSentenceMark);
  CodeString code;
  step([&] {
    const WordCode k = NarrowToWordCode(TopWeightIndex(brain));
    brain.Keyword = brain.Word(k);
    code = EncodeWordCode(k);
  });
  display.ShowPanelText(brain.Keyword);

  // p1: the keyword starts a sentence; p2: it ends one before a full stop.
  const size_t p1 = FirstPosition(brain, mark + code);
  size_t p2 = 0;
  step([&] {
    // The tokenizer enters "." when it is new; in a full Dictionary no
    // sentence can hold it, so there is nothing to enter or find.
    int32_t index = 0;
    if (!brain.FindWord(".", index) && brain.Dictionary().High() >= kMaxWordIndex) return;
    const std::optional<CodeString> full_stop = TextToCodeString(brain, display, ".");
    if (full_stop) p2 = FirstPosition(brain, code + *full_stop + mark);
  });

  const float r = brain.Random.Next();
  CodeString answer;
  step([&] {
    if (r > 0.5f || (p1 == 0 && p2 == 0)) {
      answer = xBuildAnswer(brain, display);
    } else if (p1 > p2) {
      const CodeString f = BuildForWard(brain, display, mark + code);
      // Drops the SentenceMark, the keyword and the word after it when f is
      // long enough; backward growth rebuilds the start of the sentence.
      const size_t m = f.size() >= 12 ? f.size() - 6 : 6;
      answer = BuildBackWard(brain, display, Last(f, m));
    } else {
      answer = BuildBackWard(brain, display, code);
    }
  });
  display.ShowPanelTime();
  return answer;
}

int32_t ContextLength(const Brain& brain, const CodeString& chain) {
  const int32_t occurrences = brain.CountAlignedInVocabulary(chain);
  // Rounded to the nearest integer, halves to the even neighbour.
  const double c =
      std::nearbyint(static_cast<double>(chain.size()) / (static_cast<double>(occurrences) + 1.0));
  int64_t n = c >= 8 ? static_cast<int64_t>(std::nearbyint(c * 0.8))
                     : std::max<int64_t>(6, static_cast<int64_t>(chain.size()));
  if (n % 2 != 0) ++n;
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX - 1));
}

CodeString GetBestNext(const Brain& brain, Display& display, const CodeString& context) {
  display.ProcessEvents();
  if (context.empty()) return CodeString(kSentenceMark);
  const std::string& vocabulary = brain.Vocabulary();
  const CodeString shorter = context.size() > 2 ? context.substr(2) : CodeString();

  // The candidates are the codes after each aligned hit, in offset order; the
  // end of the Vocabulary gives the empty candidate. A SentenceMark (or the
  // end) takes the choice wherever it stands; a later word takes it back only
  // by beating every earlier word's weight.
  bool any = false;
  int64_t best = -1;
  size_t chosen = std::string::npos;
  brain.ForEachAlignedInVocabulary(context, [&](size_t p) {
    any = true;
    const size_t after = p + context.size();
    if (after >= vocabulary.size()) {
      chosen = after;
    } else if (const std::string_view code = std::string_view(vocabulary).substr(after, 2);
               code == kSentenceMark) {
      chosen = after;
    } else if (const int32_t w = brain.Weight(DecodeWordCode(code)); w > best) {
      best = w;
      chosen = after;
    }
    return true;
  });
  if (!any) {
    std::string starred = "*";
    display.SetStatus(starred.append(display.GetStatus()));
    const CodeString result = GetBestNext(brain, display, shorter);
    const std::string status = display.GetStatus();
    display.SetStatus(status.empty() ? status : status.substr(1));
    return result;
  }
  if (chosen != std::string::npos) return vocabulary.substr(chosen, 2);
  // Every candidate is a word of negative weight.
  return GetBestNext(brain, display, shorter);
}

CodeString GetBestPrevious(const Brain& brain, Display& display, const CodeString& context) {
  if (context.empty()) return CodeString(kSentenceMark);
  auto step = [&](auto&& body) {
    return RunStep(display, "GetBestPrevious", IndexFailures::kAsk, body);
  };
  step([&] {
    display.SetStatus("Computing:GetBestPrevious((" + CodeStringToText(brain, context) + ")");
  });
  const std::string& vocabulary = brain.Vocabulary();
  const CodeString shorter =
      context.size() > 2 ? context.substr(0, context.size() - 2) : CodeString();

  // The candidates are the codes before each aligned hit; the start of the
  // Vocabulary gives the SentenceMark. Chosen as in GetBestNext.
  bool any = false;
  int64_t best = -1;
  std::string_view chosen;
  bool have_choice = false;
  brain.ForEachAlignedInVocabulary(context, [&](size_t p) {
    any = true;
    const std::string_view candidate =
        p == 0 ? kSentenceMark : std::string_view(vocabulary).substr(p - 2, 2);
    step([&] {
      if (candidate == kSentenceMark) {
        chosen = kSentenceMark;
        have_choice = true;
      } else if (const int32_t w = brain.Weight(DecodeWordCode(candidate)); w > best) {
        best = w;
        chosen = candidate;
        have_choice = true;
      }
    });
    return true;
  });
  if (!any) return GetBestPrevious(brain, display, shorter);
  if (have_choice) return CodeString(chosen);
  return GetBestPrevious(brain, display, shorter);
}

CodeString BuildForWard(Brain& brain, Display& display, const CodeString& chain) {
  if (chain.empty()) return {};
  display.SetStatus("Computing:BuildForWard(" + CodeStringToText(brain, chain) + ")");
  CodeString s = chain;
  int replacements = 0;
  for (;;) {
    const CodeString next = GetBestNext(brain, display, Last(s, Length(ContextLength(brain, s))));
    const WordCode code = DecodeWordCode(next);
    if (code == kSentenceMarkCode || code == 0) break;
    s += next;
    Decrease(brain, display, code);
    if (s.size() > kMaxGrowth) {
      s = xBuildAnswer(brain, display);
      if (++replacements >= kMaxReplacements) break;
    }
  }
  return s;
}

CodeString BuildBackWard(Brain& brain, Display& display, const CodeString& chain) {
  if (chain.empty()) return {};
  display.SetStatus("Computing:BuildBackWard(" + CodeStringToText(brain, chain) + ")");
  if (TopWeightIndex(brain) == 0) return xBuildAnswer(brain, display);
  CodeString s = chain;
  int replacements = 0;
  for (;;) {
    const CodeString prev =
        GetBestPrevious(brain, display, First(s, Length(ContextLength(brain, s))));
    const WordCode code = DecodeWordCode(prev);
    if (code == kSentenceMarkCode || code == 0) break;
    s.insert(0, prev);
    Decrease(brain, display, code);
    // In a brain whose sentences form a cycle the chain would grow for ever.
    if (s.size() > kMaxGrowth) {
      s = xBuildAnswer(brain, display);
      if (++replacements >= kMaxReplacements) break;
    }
  }
  return s;
}

CodeString xBuildAnswer(Brain& brain, Display& display) {
  if (brain.BuildDepth() >= kMaxBuildDepth) return {};
  const Brain::DepthGuard depth(brain);
  // An index failure leaves its step out silently; any other failure asks.
  auto step = [&](auto&& body) {
    return RunStep(display, "xBuildAnswer", IndexFailures::kSkip, body);
  };
  // The keyword. Only a word that no sentence uses can fail the test, and
  // then no word qualifies: there is no answer.
  WordCode k = 0;
  step([&] { k = NarrowToWordCode(TopWeightIndex(brain)); });
  int32_t w = 0;
  step([&] { w = brain.Weight(k); });
  CodeString s = EncodeWordCode(k);
  step([&] { display.SetStatus("Testing \"" + brain.Word(k) + "\""); });
  if (k == 0 || !brain.VocabularyContains(s)) {
    step([&] { brain.SetWeight(k, 0); });
    return {};
  }
  step([&] { display.SetStatus(brain.Word(k) + ":" + std::to_string(w) + " punti"); });
  step([&] { Decrease(brain, display, k); });

  // Backwards to a sentence start.
  for (;;) {
    CodeString prev;
    step(
        [&] { prev = GetBestPrevious(brain, display, First(s, Length(ContextLength(brain, s)))); });
    if (IsMarkOrEmpty(prev)) break;
    step([&] {
      std::string status = "(";
      status.append(CodeStringToText(brain, First(s, 6)))
          .append(")<-")
          .append(brain.Word(DecodeWordCode(prev)));
      display.SetStatus(status);
    });
    s.insert(0, prev);
    if (s.size() > kMaxChain) {
      CodeString nested;
      step([&] { nested = xBuildAnswer(brain, display); });
      s = nested;
      break;
    }
  }
  step([&] { display.SetStatus("Built:" + CodeStringToText(brain, s)); });

  // Again from the sentence start, without the last code unless it is the only one.
  s = std::string(kSentenceMark) + First(s, std::max<size_t>(2, s.size() >= 2 ? s.size() - 2 : 0));

  // Forwards to a sentence end.
  for (;;) {
    CodeString next;
    step([&] { next = GetBestNext(brain, display, Last(s, Length(ContextLength(brain, s)))); });
    if (IsMarkOrEmpty(next) || DecodeWordCode(next) == 0) break;
    step([&] {
      display.SetStatus(std::to_string(s.size()) + ":(" + CodeStringToText(brain, Last(s, 6)) +
                        ")->" + brain.Word(DecodeWordCode(next)));
    });
    s += next;
    if (s.size() > kMaxChain) {
      // The words that led here lose their weight, and so does the top word.
      for (size_t p = 2; p < s.size(); p += 2) {
        const WordCode c = DecodeWordCode(std::string_view(s).substr(p, 2));
        step([&] { brain.SetWeight(c, 0); });
      }
      step([&] { brain.SetWeight(TopWeightIndex(brain), 0); });
      // Nested one level deeper, so that the depth limit bounds a brain in
      // which every forward phase overruns.
      CodeString nested;
      step([&] { nested = xBuildAnswer(brain, display); });
      return nested;
    }
  }
  return s.substr(2);
}

void HighlightWord(Display& display, const std::string& word) {
  std::string marked = word;
  Normalize(display, marked);
  if (marked.ends_with(". ")) marked.resize(marked.size() - 2);
  display.BusyOn();
  if (!marked.empty()) display.MarkWord(marked);
  display.BusyOff();
}

}  // namespace boq
