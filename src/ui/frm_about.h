// The About box: the program's title, version and description, and a button
// that starts the system's information tool where one is installed.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>

class QPushButton;

namespace boq {

class Display;

// "5.0.8"
QString VersionText();
// The program's icon in every size it comes in.
QIcon ProgramIcon();

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  // Messages go through display, so a script can answer them.
  frmAbout(Display& display, QWidget* parent = nullptr);

  // Programs tried in this order, each looked up in PATH and started by its
  // full path, without a shell.
  QStringList system_info_tools = {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                   QStringLiteral("kinfocenter"),
                                   QStringLiteral("gnome-system-monitor")};

  void cmdSysInfo_Click();

 private:
  Display& display_;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdSysInfo_ = nullptr;
};

}  // namespace boq
