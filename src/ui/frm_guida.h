// The program's guide: a short Italian text bundled with the program, shown
// in a window of its own beside the main window, with a search line.
#pragma once

#include <QDialog>

class QLineEdit;
class QTextBrowser;

namespace boq {

class frmGuida : public QDialog {
  Q_OBJECT

 public:
  explicit frmGuida(QWidget* parent = nullptr);

  // Shows the guide from its start (Sommario) or with the search line ready
  // for a word (Cerca argomento...).
  void ShowContents();
  void ShowSearch();

  // Selects the next place where text stands, from the one shown, and
  // starts again from the top when it reaches the end. False when the guide
  // does not hold text.
  bool Find(const QString& text);

 private:
  QTextBrowser* browser_ = nullptr;
  QLineEdit* search_ = nullptr;
};

}  // namespace boq
