// Arbitrary bytes as a plain-text import into a learned brain. The file can
// always be opened, so no "Errore:" message may appear: one would mean a
// failure inside learning. Every learned sentence must read back as text.
#include <cstdint>

#include "brain/brain.h"
#include "headless_display.h"
#include "brain/learning.h"
#include "files/import.h"
#include "fuzz_files.h"
#include "brain/code_text.h"

using namespace boq;

namespace {

const Brain& LearnedBrain() {
  static const Brain brain = [] {
    HeadlessDisplay display;
    Brain b;
    ResetBrain(b, display);
    for (const char* line : {"ciao, come stai?", "io sono qui."}) LearnLine(b, display, line);
    return b;
  }();
  return brain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = ScratchFile("input.txt");
  WriteScratch(input, data, size);
  Brain brain = LearnedBrain();
  HeadlessDisplay display;
  display.on_message = [](const HeadlessDisplay::Message& message) {
    FUZZ_CHECK(message.text.rfind("Errore:", 0) != 0);
  };
  FUZZ_CHECK(ImportAscii(brain, display, input).ok());
  FUZZ_CHECK(display.BusyCounter() == 0);
  const int32_t n = SentenceCount(brain);
  for (int32_t i = 1; i <= n; ++i) SentenceText(brain, display, static_cast<int16_t>(i));
  return 0;
}
