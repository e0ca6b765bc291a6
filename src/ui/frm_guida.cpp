/*
 * Shows the guide bundled as HTML in a non-modal window with a search line. The constructor
 * registers the compiled-in resource, loads the guide from it and wires Return and Successivo to
 * Find; ShowContents and ShowSearch bring the window forward with the focus on the text or on the
 * search line.
 */
#include "ui/frm_guida.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

// The guide's text lives in a static library, whose resources must be
// registered by hand (outside the namespace, as Qt's macro requires).
static void LoadGuideResource() { Q_INIT_RESOURCE(help); }

namespace boq {

frmGuida::frmGuida(QWidget* parent) : QDialog(parent) {
  // Registered before setSource, which reads the resource.
  LoadGuideResource();
  setObjectName(QStringLiteral("frmGuida"));
  setWindowTitle(QStringLiteral("Guida di BOQ"));
  setModal(false);

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("GuideText"));
  browser_->setAccessibleName(QStringLiteral("Testo della guida"));
  // Links are not handed to the desktop's programs.
  browser_->setOpenExternalLinks(false);
  browser_->setSource(QUrl(QStringLiteral("qrc:/help/guida.html")));

  auto* label = new QLabel(QStringLiteral("&Cerca:"), this);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("GuideSearch"));
  search_->setAccessibleName(QStringLiteral("Cerca nella guida"));
  search_->setClearButtonEnabled(true);
  label->setBuddy(search_);
  auto* next = new QPushButton(QStringLiteral("&Successivo"), this);
  next->setObjectName(QStringLiteral("GuideFindNext"));
  // No button is auto-default, so Return in the search line runs only the search.
  next->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("&Chiudi"), this);
  close->setObjectName(QStringLiteral("GuideClose"));
  close->setAutoDefault(false);
  connect(search_, &QLineEdit::returnPressed, this, [this] { Find(search_->text()); });
  connect(next, &QPushButton::clicked, this, [this] { Find(search_->text()); });
  // Chiudi hides the window; frmMain keeps it and shows the same one next time.
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* search_row = new QHBoxLayout;
  search_row->addWidget(label);
  search_row->addWidget(search_, 1);
  search_row->addWidget(next);
  search_row->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_, 1);
  layout->addLayout(search_row);
  resize(560, 480);
}

void frmGuida::ShowContents() {
  // home() goes back to the guide's first page and the cursor to its start, so the next Find
  // begins at the top.
  browser_->home();
  browser_->moveCursor(QTextCursor::Start);
  show();
  raise();
  activateWindow();
  browser_->setFocus();
}

void frmGuida::ShowSearch() {
  show();
  raise();
  activateWindow();
  search_->setFocus();
  // The last search stays and is selected: typing replaces it, and Return searches it again.
  search_->selectAll();
}

bool frmGuida::Find(const QString& text) {
  if (text.isEmpty()) return false;
  // find searches forward from the cursor and selects the match.
  if (browser_->find(text)) return true;
  // Nothing further on: the search starts once more from the top, so it wraps around; a second
  // miss means the text is nowhere in the guide.
  browser_->moveCursor(QTextCursor::Start);
  return browser_->find(text);
}

}  // namespace boq
