// The splash window: the program's icon, title, version and company, shown
// while the main window loads. No title bar, no task bar entry, centred.
#pragma once

#include <QWidget>

namespace boq {

class frmSplash : public QWidget {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);
};

}  // namespace boq
