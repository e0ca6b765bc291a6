// The options dialog on a full brain: filling the word list from a Dictionary
// of up to 32767 words (one sort, one model reset, the view's layout), and
// showing the weight and occurrences of a selected word. Runs on the
// offscreen platform unless another is asked for.

#include <benchmark/benchmark.h>

#include <QApplication>
// Qt and the standard library.
#include <QAbstractItemModel>
#include <QListView>
#include <QTabWidget>
#include <cstdint>
#include <string>

#include "brain/brain.h"
#include "headless_display.h"
#include "ui/frm_options.h"

using namespace boq;

namespace {

// Distinct words of 3 to 10 letters, some with the accented vowels of the brain.
std::string MakeWord(uint32_t n) {
  static const char kLetters[] = "abcdefghilmnopqrstuvz\xE0\xE8\xE9\xEC\xF2\xF9";
  constexpr uint32_t kCount = sizeof(kLetters) - 1;
  std::string word;
  uint32_t state = n * 2654435761u + 12345u;
  const uint32_t length = 3 + state % 8;
  for (uint32_t i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    word += kLetters[(state >> 16) % kCount];
  }
  // The number keeps every word distinct.
  do {
    word += kLetters[n % 21];
    n /= 21;
  } while (n > 0);
  return word;
}

// A brain of words entries and sentences sentences of eight words each.
void FillBrain(Brain& brain, int32_t words, int32_t sentences) {
  for (int32_t i = 0; i < words; ++i) brain.AppendWord(MakeWord(static_cast<uint32_t>(i)));
  uint32_t state = 1;
  for (int32_t s = 0; s < sentences; ++s) {
    CodeString c;
    for (int k = 0; k < 8; ++k) {
      state = state * 1103515245u + 12345u;
      c += EncodeWordCode(static_cast<WordCode>(1 + (state >> 8) % static_cast<uint32_t>(words)));
    }
    brain.AppendSentence(c);
  }
}

void BM_FillWordList(benchmark::State& state) {
  HeadlessDisplay display;
  Brain brain;
  FillBrain(brain, static_cast<int32_t>(state.range(0)), 0);
  frmOptions dialog(brain, display);
  dialog.show();
  auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tbsOptions"));
  tabs->setCurrentIndex(frmOptions::kParole);
  QApplication::processEvents();
  for (auto _ : state) {
    dialog.picOptions_Paint(frmOptions::kParole);
    // The view lays its items out before the next paint.
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillWordList)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

// Selecting the last word of a full Dictionary in a brain of 32767 sentences:
// the look-up runs through the whole Dictionary and the count through the
// whole Vocabulary.
void BM_SelectWord(benchmark::State& state) {
  HeadlessDisplay display;
  Brain brain;
  FillBrain(brain, kMaxWordIndex, kMaxSentences);
  frmOptions dialog(brain, display);
  dialog.show();
  dialog.findChild<QTabWidget*>(QStringLiteral("tbsOptions"))->setCurrentIndex(frmOptions::kParole);
  auto* list = dialog.findChild<QListView*>(QStringLiteral("lbParole"));
  const QAbstractItemModel* model = list->model();
  const QModelIndex first = model->index(0, 0);
  const QModelIndex target =
      model->match(first, Qt::DisplayRole, QString::fromLatin1(MakeWord(kMaxWordIndex - 1).c_str()))
          .value(0);
  for (auto _ : state) {
    list->setCurrentIndex(target);
    state.PauseTiming();
    list->setCurrentIndex(first);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SelectWord)->Unit(benchmark::kMillisecond);

}  // namespace
