// The main window: the dialogue, the input line with its OK button, the menus,
// the toolbar and the status bar. It owns start-up and shut-down, the chat
// turn, the file commands and the window's placement in the per-user settings.
// It is built on QtDisplay, the Display through which the core reports to the
// user.
//
// No command runs in the middle of a brain operation: pending events are
// processed with user input held back, and a command (or a close) that still
// arrives while another one runs is refused.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "brain/brain.h"
#include "ui/file_dialogs.h"
#include "ui/first_start.h"
#include "ui/qt_display.h"
#include "ui/settings.h"
#include "files/file_fingerprint.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QPlainTextEdit;
class QToolBar;
class QUrl;

namespace boq {

class ElidedLabel;
class frmGuida;
class RecoveryCopy;

class frmMain : public QMainWindow, public QtDisplay {
  Q_OBJECT

 public:
  // Creating the window is the load: it reads its placement, state and
  // CurrentFile from the settings. The brain is the caller's and outlives it.
  explicit frmMain(Brain& brain, QWidget* parent = nullptr);
  ~frmMain() override;

  // The commands, as the menus and the toolbar run them.
  void cbOk_Click();
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileSave_Click();
  void mnuFileSaveAs_Click();
  void mnuConversioniImporta_Click();
  // Writes the learned sentences to a text file that the import reads back.
  void mnuConversioniEsporta_Click();
  void miEsportaDialogo_Click();
  // The edit commands act on the widget with the focus: the input line as any
  // line edit; the dialogue only copies its selection.
  void mnuEditUndo_Click();
  void mnuEditCut_Click();
  void mnuEditCopy_Click();
  void mnuEditPaste_Click();
  // Pastes the clipboard's plain text, its line breaks as spaces.
  void mnuEditPasteSpecial_Click();
  // Page setup, preview and printing share one printer for the run, so the
  // page chosen stays for the next print. The dialogue prints with its colours.
  void mnuFilePageSetup_Click();
  void mnuFilePrintPreview_Click();
  void mnuFilePrint_Click();
  // Opens the desktop's mail program with the dialogue as the message.
  void mnuFileSend_Click();
  // The current vocabulary file's name, folder, size and last save, and the
  // size of the brain as the options dialog's "Generale" page gives it.
  void mnuFileProperties_Click();
  void mnuViewOptions_Click();
  void mnuHelpAbout_Click();
  // First activation: reset the brain, then open the file given to
  // OpenAtStart, else load CurrentFile if it exists (on a first start the
  // starter brain, see SetFirstStart), else let the user choose a file with
  // Apri. Later calls do nothing.
  void Form_Activate();
  // Start-up opens file as Apri does, and it becomes the current file; a file
  // that does not load is reported and start-up goes on as without it. Set
  // before the window is shown.
  void OpenAtStart(const QString& file) { start_file_ = file; }
  // Where a first start, with no vocabulary in the settings, finds the
  // starter brain. Without it start-up runs Apri as usual.
  void SetFirstStart(FirstStart first_start) { first_start_ = std::move(first_start); }

  // Full path of the current vocabulary file; a bare name from old settings
  // counts from the current directory.
  const QString& CurrentFile() const { return current_file_; }
  // Takes name as the current file, as it is on disk now.
  void SetCurrentFile(const QString& name) {
    current_file_ = name;
    disk_seen_ = FingerprintOf(ToPath(name));
  }
  bool Activated() const { return activated_; }
  Brain& brain() { return brain_; }
  RecoveryCopy& recovery() { return *recovery_; }

 protected:
  // Shows the file dialog and returns the full path chosen, or an empty string
  // when the user cancels. Tests override it to answer without a dialog.
  virtual QString ChooseFile(const FileChoice& choice);
  // The platform's page setup and print dialogs on printer; true when the
  // user confirmed. Tests override them to answer without a dialog.
  virtual bool AskPageSetup(QPrinter& printer);
  virtual bool AskPrint(QPrinter& printer);
  // Hands a mailto: link to the desktop; false when no program takes it.
  virtual bool OpenMailProgram(const QUrl& link);

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateCentralWidget();
  void CreateStatusBar();
  void ReadSettings();
  void WriteSettings();
  // Moves, and if it must shrinks, the window so that its frame lies on the
  // free area of its screen.
  void KeepFrameOnScreen();
  void Form_Unload();

  // Runs a command unless another one is running. A failure that escapes the
  // core is shown, and the busy and progress states are closed, so the window
  // stays usable.
  void RunCommand(const std::function<void()>& command);
  void OpenCommand();
  // At start: offers a recovery copy newer than CurrentFile; true when the
  // brain now comes from it.
  bool RestoreRecoveryCopy();
  // True when the brain was written.
  bool SaveCommand();
  QPrinter& Printer();
  void PrintDialogue(QPrinter* printer);
  // The input line when it has the focus, else null.
  QLineEdit* FocusedInputLine() const;
  // The guide's window, made at its first use and kept for the run.
  frmGuida& Guide();
  // A command that arrives while another one runs is dropped.
  bool IsBusy() const { return command_depth_ > 0 || BusyCounter() > 0; }
  // Asks the file dialog with the window's kept settings. A command that
  // succeeds with the file chosen has the dialog remember its folder.
  QString AskFile(const FileChoice& choice);

  Brain& brain_;
  QString current_file_;
  // The settings name a vocabulary: this is not the first start.
  bool vocabulary_in_settings_ = false;
  QString start_file_;
  FirstStart first_start_;
  // The current file as the window last loaded or saved it: Salva asks before
  // it writes over a file that another program has changed since.
  FileFingerprint disk_seen_;
  RecoveryCopy* recovery_ = nullptr;
  bool activated_ = false;
  int command_depth_ = 0;
  // The placement as read, in twips and as placed in pixels.
  QRect read_twips_;
  QRect read_pixels_;
  FileDialogMemory file_dialog_;
  std::unique_ptr<QPrinter> printer_;
  frmGuida* guide_ = nullptr;

  QPlainTextEdit* rtf_ = nullptr;
  QStackedWidget* bottom_band_ = nullptr;
  QWidget* pbInput_ = nullptr;
  QLineEdit* tbInput_ = nullptr;
  QPushButton* cbOk_ = nullptr;
  QProgressBar* prg_ = nullptr;
  QToolBar* tbToolBar_ = nullptr;
  ElidedLabel* status_panel_ = nullptr;
  QLabel* date_panel_ = nullptr;
  QLabel* time_panel_ = nullptr;

  QAction* mnuFileNew_ = nullptr;
  QAction* mnuFileOpen_ = nullptr;
  QAction* mnuFileSave_ = nullptr;
  QAction* mnuFileSaveAs_ = nullptr;
  QAction* mnuConversioniImporta_ = nullptr;
  QAction* mnuConversioniEsporta_ = nullptr;
  QAction* mnuFileProperties_ = nullptr;
  QAction* mnuFilePageSetup_ = nullptr;
  QAction* mnuFilePrintPreview_ = nullptr;
  QAction* mnuFilePrint_ = nullptr;
  QAction* mnuFileSend_ = nullptr;
  QAction* mnuFileExit_ = nullptr;
  QAction* mnuEditUndo_ = nullptr;
  QAction* mnuEditCut_ = nullptr;
  QAction* mnuEditCopy_ = nullptr;
  QAction* mnuEditPaste_ = nullptr;
  QAction* mnuEditPasteSpecial_ = nullptr;
  QAction* miEsportaDialogo_ = nullptr;
  QAction* mnuViewToolbar_ = nullptr;
  QAction* mnuViewStatusBar_ = nullptr;
  QAction* mnuViewRefresh_ = nullptr;
  QAction* mnuViewOptions_ = nullptr;
  // Checked: chat lines are learned.
  QAction* mnuViewLearning_ = nullptr;
  QAction* mnuHelpContents_ = nullptr;
  QAction* mnuHelpSearch_ = nullptr;
  QAction* mnuHelpAbout_ = nullptr;
};

}  // namespace boq
