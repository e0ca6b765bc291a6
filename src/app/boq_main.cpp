// The desktop program: the splash shows while the main window loads its
// settings; the window then takes over, and the program runs until it closes.
// "boq FILE.boq" opens that vocabulary at start-up.
#include <QApplication>
// Qt and the standard library.
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

#include "brain/brain.h"
#include "build_info.h"
#include "ui/command_line.h"
#include "ui/frm_about.h"
#include "ui/frm_main.h"
#include "ui/frm_splash.h"

namespace {

QStringList RawArguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace boq;
  // --help and --version answer before a display is needed.
  const StartRequest early = ReadCommandLine(RawArguments(argc, argv));
  if (early.action == StartRequest::Action::kHelp ||
      early.action == StartRequest::Action::kVersion) {
    std::fputs(early.text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  QApplication app(argc, argv);
  // Qt's own options are gone from the arguments now.
  const StartRequest request = ReadCommandLine(QApplication::arguments());
  if (request.action != StartRequest::Action::kRun) {
    std::fputs(request.text.toLocal8Bit().constData(), stderr);
    return kExitWrongCall;
  }
  QApplication::setApplicationName(QStringLiteral("BOQ"));
  QApplication::setOrganizationName(QStringLiteral("BOQ"));
  QApplication::setApplicationVersion(VersionText());
  QApplication::setDesktopFileName(QStringLiteral(BOQ_APP_ID));
  QApplication::setWindowIcon(ProgramIcon());
  // Toolbar images come from the desktop's icon theme; without a desktop, from
  // Adwaita when it is installed, else from the style's own pictures.
  QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

  // The program speaks Italian, and so do Qt's own dialogs where Qt has the
  // translation.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  QTranslator qt_translator;
  if (qt_translator.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_translator);
  }

  frmSplash splash;
  splash.show();
  splash.repaint();
  QApplication::processEvents();

  Brain brain;
  frmMain main_window(brain);
  main_window.OpenAtStart(request.file);
  main_window.SetFirstStart(FirstStartOfProgram(QApplication::applicationDirPath()));
  splash.close();
  main_window.show();
  return QApplication::exec();
}
