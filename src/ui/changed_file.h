// The question Salva asks when the current vocabulary file on disk is no
// longer the one the window loaded or last saved: another program (a
// boq-cli import, a second window) has changed it meanwhile, and writing the
// brain over it would throw that work away.
#pragma once

#include <QString>

namespace boq {

class Display;

enum class ChangedFileChoice { kOverwrite, kSaveElsewhere, kCancel };

// Asks through display: Yes overwrites, No saves under another name, Cancel
// saves nothing.
ChangedFileChoice AskAboutChangedFile(Display& display, const QString& file);

}  // namespace boq
