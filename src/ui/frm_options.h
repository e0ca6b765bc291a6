// The options dialog: the user's window onto the brain. "&Generale" shows the
// size of the brain, "&Parole" lists the known words and deletes one, "&Frasi"
// browses, searches, edits and deletes the learned sentences. Every change acts
// on the brain at once; closing the dialog has nothing to apply or undo.
//
// A page is filled from the brain each time it shows (the dialog opens, its tab
// is selected), never from a cached copy. Questions and input boxes go through
// the Display, so a script can answer them.
#pragma once

#include <QDialog>
#include <string>

#include "brain/brain.h"

class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStringListModel;
class QTabWidget;

namespace boq {

class Display;

class frmOptions : public QDialog {
  Q_OBJECT

 public:
  enum Page { kGenerale = 0, kParole = 1, kFrasi = 2 };

  frmOptions(Brain& brain, Display& display, QWidget* parent = nullptr);

  // Fills page index from the brain. Runs whenever the page shows; the word
  // list refuses (with a beep) to be rebuilt while it is being filled.
  void picOptions_Paint(int index);

  // Both live for the whole run, across openings of the dialog.
  static bool FillingWords();
  static const std::string& LastSearch();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateGeneralPage();
  QWidget* CreateWordsPage();
  QWidget* CreateSentencesPage();
  void CreateButtons();

  // Ctrl+Tab and Ctrl+Shift+Tab, seen before the control with the focus.
  bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
  void tbsOptions_Click(int index);
  void cmdApply_Click();

  void FillGeneral();
  void FillWords();
  void lbParole_Click();
  void cbDelete_Click();
  // The selected word and its code; false when nothing (known) is selected.
  bool SelectedWord(int& row, std::string& word, WordCode& code) const;

  void SetSentenceRange();
  void hsb_Change(int value);
  void tbFrase_LostFocus(bool by_mouse);
  void cbModifica_Click();
  void cbCerca_Click();
  void cbElimina_Click();
  // Replaces the sentence at position by text; it becomes the last sentence.
  void ReplaceShownSentence(int position, const std::string& text);
  // Moves the scroll bar and shows that sentence, also when it did not move.
  void ShowSentence(int position);
  bool HasSentenceAt(int position) const;

  Brain& brain_;
  Display& display_;
  bool activated_ = false;
  bool closing_ = false;
  bool asking_edit_ = false;
  // The mouse press that took the focus from an edited sentence raised the
  // question instead of acting on its own target.
  bool swallow_press_ = false;

  QTabWidget* tbsOptions_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdApply_ = nullptr;

  QLineEdit* tbParole_ = nullptr;
  QLineEdit* tbFrasi_ = nullptr;
  QLineEdit* tbDim_ = nullptr;

  QListView* lbParole_ = nullptr;
  QStringListModel* words_ = nullptr;
  QLineEdit* tbVal_ = nullptr;
  QLineEdit* tbOcc_ = nullptr;
  QPushButton* cbDelete_ = nullptr;

  QPlainTextEdit* tbFrase_ = nullptr;
  QScrollBar* hsb_ = nullptr;
  QPushButton* cbModifica_ = nullptr;
  QPushButton* cbCerca_ = nullptr;
  QPushButton* cbElimina_ = nullptr;
};

}  // namespace boq
