// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench). Never used by
// the program itself.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "brain/answer.h"
#include "brain/display.h"
#include "brain/failure.h"
#include "reference/literal.h"
#include "brain/code_text.h"

using namespace boq;

namespace {

std::string First(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }

std::string Last(const std::string& s, size_t n) {
  return n >= s.size() ? s : s.substr(s.size() - n);
}

size_t Length(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

bool IsMarkOrEmpty(const CodeString& code) { return code.empty() || code == kSentenceMark; }

// 1-based position of the first occurrence, 0 when there is none.
size_t FirstPosition(const std::string& text, const std::string& find) {
  const size_t p = text.find(find);
  return p == std::string::npos ? 0 : p + 1;
}

// True when a occurs in a non-empty entry of list, or such an entry in a.
bool RepeatsEntryOf(const literal::Table<CodeString>& list, const CodeString& a) {
  for (const CodeString& h : list.items) {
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
void Penalise(literal::LiteralBrain& brain, Display& display, const CodeString& a) {
  for (size_t p = 0; p < a.size(); p += 2) {
    const WordCode c = DecodeWordCode(std::string_view(a).substr(p, 2));
    if (c != kSentenceMarkCode)
      RunAnswerStep(display, [&] { literal::Decrease(brain, display, c); });
  }
  RunAnswerStep(display, [&] { brain.Dictionary[literal::TopWeightIndex(brain)].Weight = 0; });
}

}  // namespace

void literal::Answer(LiteralBrain& brain, Display& display) {
  display.BusyOn();
  if (literal::SentenceCount(brain) == 0) {
    display.ShowMessage("Vocabolario vuoto!", kAppTitle, MessageIcon::kCritical,
                        MessageButtons::kOk);
  } else {
    display.SetStatus("Answering...");
    CodeString a;
    for (int rejected = 0;; ++rejected) {
      a = literal::BuildAnswer(brain, display);
      // After kMaxRejections the candidate is taken as it is: an empty one
      // would otherwise be rejected for ever.
      if (rejected >= kMaxRejections || literal::SentenceCount(brain) <= kHistoryThreshold) break;
      if (!RepeatsEntryOf(brain.History[1], a) && !RepeatsEntryOf(brain.History[0], a)) break;
      RunAnswerStep(display,
                    [&] { display.SetStatus("Scarto:" + literal::CodeStringToText(brain, a)); });
      Penalise(brain, display, a);
    }
    Penalise(brain, display, a);
    literal::RecordHistory(brain.History[1], a);
    std::string text;
    RunAnswerStep(display, [&] { text = literal::CodeStringToText(brain, a); });
    Normalize(display, text);
    display.AppendDialogueLine(
        text, literal::IsKnownSentence(brain, a) ? kAnswerKnownColour : kAnswerNewColour);
    HighlightWord(display, brain.Keyword);
  }
  display.SetStatus("Ok.");
  display.BusyOff();
}

CodeString literal::BuildAnswer(LiteralBrain& brain, Display& display) {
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
    const WordCode k = NarrowToWordCode(literal::TopWeightIndex(brain));
    brain.Keyword = brain.Dictionary[k].Word;
    code = EncodeWordCode(k);
  });
  display.ShowPanelText(brain.Keyword);

  // p1: the keyword starts a sentence; p2: it ends one before a full stop.
  const std::string& vocabulary = brain.Vocabulary;
  const size_t p1 = FirstPosition(vocabulary, mark + code);
  size_t p2 = 0;
  step([&] {
    // The tokenizer enters "." when it is new; in a full Dictionary no
    // sentence can hold it, so there is nothing to enter or find.
    int32_t index = 0;
    if (!literal::FindWord(brain, ".", index) && brain.Dictionary.High() >= kMaxWordIndex) return;
    const std::optional<CodeString> full_stop = literal::TextToCodeString(brain, display, ".");
    if (full_stop) p2 = FirstPosition(brain.Vocabulary, code + *full_stop + mark);
  });

  const float r = brain.Random.Next();
  CodeString answer;
  step([&] {
    if (r > 0.5f || (p1 == 0 && p2 == 0)) {
      answer = literal::xBuildAnswer(brain, display);
    } else if (p1 > p2) {
      const CodeString f = literal::BuildForWard(brain, display, mark + code);
      // Drops the SentenceMark, the keyword and the word after it when f is
      // long enough; backward growth rebuilds the start of the sentence.
      const size_t m = f.size() >= 12 ? f.size() - 6 : 6;
      answer = literal::BuildBackWard(brain, display, Last(f, m));
    } else {
      answer = literal::BuildBackWard(brain, display, code);
    }
  });
  display.ShowPanelTime();
  return answer;
}

int32_t literal::ContextLength(const LiteralBrain& brain, const CodeString& chain) {
  const int32_t occurrences = CountAligned(chain, brain.Vocabulary);
  // Rounded to the nearest integer, halves to the even neighbour.
  const double c =
      std::nearbyint(static_cast<double>(chain.size()) / (static_cast<double>(occurrences) + 1.0));
  int64_t n = c >= 8 ? static_cast<int64_t>(std::nearbyint(c * 0.8))
                     : std::max<int64_t>(6, static_cast<int64_t>(chain.size()));
  if (n % 2 != 0) ++n;
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX - 1));
}

CodeString literal::GetBestNext(const LiteralBrain& brain, Display& display,
                                const CodeString& context) {
  display.ProcessEvents();
  if (context.empty()) return CodeString(kSentenceMark);
  const std::string& vocabulary = brain.Vocabulary;
  const CodeString shorter = context.size() > 2 ? context.substr(2) : CodeString();
  const int32_t n = CountAligned(context, vocabulary);
  if (n == 0) {
    display.SetStatus("*" + display.GetStatus());
    const CodeString result = literal::GetBestNext(brain, display, shorter);
    const std::string status = display.GetStatus();
    display.SetStatus(status.empty() ? status : status.substr(1));
    return result;
  }

  std::vector<CodeString> candidates;
  candidates.reserve(Length(n));
  for (size_t p = vocabulary.find(context); p != std::string::npos;
       p = vocabulary.find(context, p + 1)) {
    if (p % 2 != 0) continue;  // straddles two codes
    const size_t after = p + context.size();
    candidates.push_back(after >= vocabulary.size() ? CodeString() : vocabulary.substr(after, 2));
  }

  // A SentenceMark (or the end) takes the choice wherever it stands; a later
  // word takes it back only by beating every earlier word's weight.
  int64_t best = -1;
  size_t chosen = candidates.size();
  for (size_t j = 0; j < candidates.size(); ++j) {
    if (IsMarkOrEmpty(candidates[j])) {
      chosen = j;
    } else if (const int32_t w = brain.Dictionary[DecodeWordCode(candidates[j])].Weight; w > best) {
      best = w;
      chosen = j;
    }
  }
  if (chosen < candidates.size()) return candidates[chosen];
  // Every candidate is a word of negative weight.
  return literal::GetBestNext(brain, display, shorter);
}

CodeString literal::GetBestPrevious(const LiteralBrain& brain, Display& display,
                                    const CodeString& context) {
  if (context.empty()) return CodeString(kSentenceMark);
  auto step = [&](auto&& body) {
    return RunStep(display, "GetBestPrevious", IndexFailures::kAsk, body);
  };
  step([&] {
    display.SetStatus("Computing:GetBestPrevious((" + literal::CodeStringToText(brain, context) +
                      ")");
  });
  const std::string& vocabulary = brain.Vocabulary;
  const CodeString shorter =
      context.size() > 2 ? context.substr(0, context.size() - 2) : CodeString();
  if (CountAligned(context, vocabulary) == 0)
    return literal::GetBestPrevious(brain, display, shorter);

  std::vector<CodeString> candidates;
  for (size_t p = vocabulary.find(context); p != std::string::npos;
       p = vocabulary.find(context, p + 1)) {
    if (p % 2 != 0) continue;
    candidates.push_back(p == 0 ? CodeString(kSentenceMark) : vocabulary.substr(p - 2, 2));
  }

  int64_t best = -1;
  size_t chosen = candidates.size();
  for (size_t j = 0; j < candidates.size(); ++j) {
    step([&] {
      if (IsMarkOrEmpty(candidates[j])) {
        candidates[j] = CodeString(kSentenceMark);
        chosen = j;
      } else if (const int32_t w = brain.Dictionary[DecodeWordCode(candidates[j])].Weight;
                 w > best) {
        best = w;
        chosen = j;
      }
    });
  }
  if (chosen < candidates.size()) return candidates[chosen];
  return literal::GetBestPrevious(brain, display, shorter);
}

CodeString literal::BuildForWard(LiteralBrain& brain, Display& display, const CodeString& chain) {
  if (chain.empty()) return {};
  display.SetStatus("Computing:BuildForWard(" + literal::CodeStringToText(brain, chain) + ")");
  CodeString s = chain;
  int replacements = 0;
  for (;;) {
    const CodeString next =
        literal::GetBestNext(brain, display, Last(s, Length(literal::ContextLength(brain, s))));
    const WordCode code = DecodeWordCode(next);
    if (code == kSentenceMarkCode || code == 0) break;
    s += next;
    literal::Decrease(brain, display, code);
    if (s.size() > kMaxGrowth) {
      s = literal::xBuildAnswer(brain, display);
      if (++replacements >= kMaxReplacements) break;
    }
  }
  return s;
}

CodeString literal::BuildBackWard(LiteralBrain& brain, Display& display, const CodeString& chain) {
  if (chain.empty()) return {};
  display.SetStatus("Computing:BuildBackWard(" + literal::CodeStringToText(brain, chain) + ")");
  if (literal::TopWeightIndex(brain) == 0) return literal::xBuildAnswer(brain, display);
  CodeString s = chain;
  int replacements = 0;
  for (;;) {
    const CodeString prev = literal::GetBestPrevious(
        brain, display, First(s, Length(literal::ContextLength(brain, s))));
    const WordCode code = DecodeWordCode(prev);
    if (code == kSentenceMarkCode || code == 0) break;
    s.insert(0, prev);
    literal::Decrease(brain, display, code);
    // In a brain whose sentences form a cycle the chain would grow for ever.
    if (s.size() > kMaxGrowth) {
      s = literal::xBuildAnswer(brain, display);
      if (++replacements >= kMaxReplacements) break;
    }
  }
  return s;
}

CodeString literal::xBuildAnswer(LiteralBrain& brain, Display& display) {
  if (++brain.BuildDepth > kMaxBuildDepth) {
    --brain.BuildDepth;
    return {};
  }
  // An index failure leaves its step out silently; any other failure asks.
  auto step = [&](auto&& body) {
    return RunStep(display, "xBuildAnswer", IndexFailures::kSkip, body);
  };
  const std::string& vocabulary = brain.Vocabulary;

  // The keyword. Only a word that no sentence uses can fail the test, and
  // then no word qualifies: there is no answer.
  WordCode k = 0;
  step([&] { k = NarrowToWordCode(literal::TopWeightIndex(brain)); });
  int32_t w = 0;
  step([&] { w = brain.Dictionary[k].Weight; });
  CodeString s = EncodeWordCode(k);
  step([&] { display.SetStatus("Testing \"" + brain.Dictionary[k].Word + "\""); });
  if (k == 0 || vocabulary.find(s) == std::string::npos) {
    step([&] { brain.Dictionary[k].Weight = 0; });
    --brain.BuildDepth;
    return {};
  }
  step([&] { display.SetStatus(brain.Dictionary[k].Word + ":" + std::to_string(w) + " punti"); });
  step([&] { literal::Decrease(brain, display, k); });

  // Backwards to a sentence start.
  for (;;) {
    CodeString prev;
    step([&] {
      prev = literal::GetBestPrevious(brain, display,
                                      First(s, Length(literal::ContextLength(brain, s))));
    });
    if (IsMarkOrEmpty(prev)) break;
    step([&] {
      display.SetStatus("(" + literal::CodeStringToText(brain, First(s, 6)) + ")<-" +
                        brain.Dictionary[DecodeWordCode(prev)].Word);
    });
    s.insert(0, prev);
    if (s.size() > kMaxChain) {
      CodeString nested;
      step([&] { nested = literal::xBuildAnswer(brain, display); });
      s = nested;
      break;
    }
  }
  step([&] { display.SetStatus("Built:" + literal::CodeStringToText(brain, s)); });

  // Again from the sentence start, without the last code unless it is the only one.
  s = std::string(kSentenceMark) + First(s, std::max<size_t>(2, s.size() >= 2 ? s.size() - 2 : 0));

  // Forwards to a sentence end.
  for (;;) {
    CodeString next;
    step([&] {
      next =
          literal::GetBestNext(brain, display, Last(s, Length(literal::ContextLength(brain, s))));
    });
    if (IsMarkOrEmpty(next) || DecodeWordCode(next) == 0) break;
    step([&] {
      display.SetStatus(std::to_string(s.size()) + ":(" +
                        literal::CodeStringToText(brain, Last(s, 6)) + ")->" +
                        brain.Dictionary[DecodeWordCode(next)].Word);
    });
    s += next;
    if (s.size() > kMaxChain) {
      // The words that led here lose their weight, and so does the top word.
      for (size_t p = 2; p < s.size(); p += 2) {
        const WordCode c = DecodeWordCode(std::string_view(s).substr(p, 2));
        step([&] { brain.Dictionary[c].Weight = 0; });
      }
      step([&] { brain.Dictionary[literal::TopWeightIndex(brain)].Weight = 0; });
      // Nested one level deeper, so that the depth limit bounds a brain in
      // which every forward phase overruns.
      CodeString nested;
      step([&] { nested = literal::xBuildAnswer(brain, display); });
      --brain.BuildDepth;
      return nested;
    }
  }
  --brain.BuildDepth;
  return s.substr(2);
}
