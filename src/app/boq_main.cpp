// The desktop program: the splash shows while the main window loads its
// settings; the window then takes over, and the program runs until it closes.
#include <QApplication>
// Qt and the standard library.
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "brain/brain.h"
#include "ui/frm_about.h"
#include "ui/frm_main.h"
#include "ui/frm_splash.h"

int main(int argc, char* argv[]) {
  using namespace boq;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("BOQ"));
  QApplication::setOrganizationName(QStringLiteral("BOQ"));
  QApplication::setApplicationVersion(VersionText());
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
  splash.close();
  main_window.show();
  return QApplication::exec();
}
