// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench). Never used by
// the program itself.
#include <optional>

#include "brain/display.h"
#include "reference/literal.h"
#include "brain/code_text.h"

using namespace boq;

void literal::ChatTurn(LiteralBrain& brain, Display& display, const std::string& line) {
  if (!line.empty()) {
    std::string text = line;
    Normalize(display, text);
    const std::optional<CodeString> c = literal::TokenizeLine(brain, display, text);
    if (c) {
      display.AppendDialogueLine(
          text, literal::IsKnownSentence(brain, *c) ? kUserKnownColour : kUserNewColour);
      literal::LearnLine(brain, display, text);
    }
  }
  literal::Answer(brain, display);
}
