// Arbitrary bytes as a vocabulary file, opened as the Apri command does, on an
// empty and on a learned brain. A refused file must leave the brain exactly as
// it was; a loaded one must be safe to read sentence by sentence, to save, and
// must load back from what was saved.
#include <cstdint>

#include "../brain_snapshot.h"
#include "brain/brain.h"
#include "headless_display.h"
#include "brain/learning.h"
#include "files/vocabulary_file.h"
#include "fuzz_files.h"
#include "brain/code_text.h"

using namespace boq;

namespace {

const Brain& LearnedBrain() {
  static const Brain brain = [] {
    HeadlessDisplay display;
    Brain b;
    ResetBrain(b, display);
    for (const char* line : {"ciao, come stai?", "io sono qui.", "tu sei l\xEC, io sono qui!"}) {
      LearnLine(b, display, line);
    }
    return b;
  }();
  return brain;
}

void OpenAndUse(Brain brain, const std::filesystem::path& input) {
  HeadlessDisplay display;
  const BrainSnapshot before = Take(brain);
  const Status status = OpenVocabulary(brain, display, input);
  FUZZ_CHECK(display.BusyCounter() == 0);
  FUZZ_CHECK(!display.progress_mode);
  if (!status.ok()) {
    FUZZ_CHECK(Take(brain) == before);
    return;
  }
  const int32_t n = SentenceCount(brain);
  for (int32_t i = 1; i <= n; ++i) SentenceText(brain, display, static_cast<int16_t>(i));
  TopWeightIndex(brain);

  const auto saved = ScratchFile("saved.boq");
  FUZZ_CHECK(fSave(brain, display, saved).ok());
  Brain reloaded;
  FUZZ_CHECK(fLoad(reloaded, display, saved).ok());
  FUZZ_CHECK(reloaded.Dictionary() == brain.Dictionary());
  FUZZ_CHECK(reloaded.SentencePointers() == brain.SentencePointers());
  FUZZ_CHECK(reloaded.Vocabulary() == brain.Vocabulary());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = ScratchFile("input.boq");
  WriteScratch(input, data, size);
  OpenAndUse(Brain(), input);
  OpenAndUse(LearnedBrain(), input);
  return 0;
}
