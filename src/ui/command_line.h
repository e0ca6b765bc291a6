// The command line of boq: a vocabulary file to open at start-up, and
// --help and --version, answered in Italian. main() reads it once before the
// window system is reached, so that --help and --version answer without a
// display, and once more after QApplication has taken out Qt's own options
// (-platform, -style, ...).
#pragma once

#include <QString>
#include <QStringList>

namespace boq {

struct StartRequest {
  enum class Action { kRun, kHelp, kVersion, kWrongCall };
  Action action = Action::kRun;
  // kRun: the vocabulary file named on the command line, as a full path
  // (a relative name counts from the current directory); empty for none.
  QString file;
  // kHelp and kVersion: the text for standard output. kWrongCall: the reason
  // and a hint, for standard error.
  QString text;
};

// Exit status of a wrong call, as boq-cli's.
inline constexpr int kExitWrongCall = 2;

// arguments as QCoreApplication::arguments() gives them: the program first.
StartRequest ReadCommandLine(const QStringList& arguments);

}  // namespace boq
