// The main window: the dialogue, the input line with its OK button, the menus,
// the toolbar and the status bar. It owns start-up and shut-down, the chat
// turn, the file commands and the window's placement in the per-user settings,
// and it is the Display through which the core reports to the user.
//
// No command runs in the middle of a brain operation: pending events are
// processed with user input held back, and a command (or a close) that still
// arrives while another one runs is refused.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brain/brain.h"
#include "brain/display.h"
#include "files/dialogue_export.h"
#include "files/file_fingerprint.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextDocument;
class QTextEdit;
class QTimer;
class QToolBar;

namespace boq {

class RecoveryCopy;

// One question to the file dialog. The window keeps one of these from one use
// to the next, as a dialog object would keep its settings.
struct FileChoice {
  enum class Mode { kOpen, kSave };
  Mode mode = Mode::kOpen;
  QString title;
  // Pairs of description and pattern separated by "|": "Vocabolari *.boq|*.boq".
  QString filter;
  // Proposed name: a bare name, or a full path that also picks the folder.
  QString initial_name;
  bool must_exist = false;
  // A save dialog asks before it replaces an existing file.
  bool confirm_overwrite = true;
  // Added to a name typed without extension ("boq"); empty adds nothing.
  QString default_suffix;
};

// The per-user settings, group "Settings" (placement in twips, window state,
// whether chat lines are learned: 1 or 0) and group "Opzioni" (the current
// vocabulary file), with their defaults. Values are stored as text.
enum class Setting {
  kMainLeft,
  kMainTop,
  kMainWidth,
  kMainHeight,
  kMainWindowState,
  kApprendimento,
  kVocabolario
};
struct SettingKey {
  Setting id;
  const char* group;
  const char* key;
  const char* default_value;
};
inline constexpr SettingKey kSettingKeys[] = {
    {Setting::kMainLeft, "Settings", "MainLeft", "1000"},
    {Setting::kMainTop, "Settings", "MainTop", "1000"},
    {Setting::kMainWidth, "Settings", "MainWidth", "6500"},
    {Setting::kMainHeight, "Settings", "MainHeight", "6500"},
    {Setting::kMainWindowState, "Settings", "MainWindowState", "0"},
    {Setting::kApprendimento, "Settings", "Apprendimento", "1"},
    {Setting::kVocabolario, "Opzioni", "Vocabolario", "THINK.BOQ"},
};
// "Settings/MainLeft", as QSettings names the key.
QString SettingPath(Setting id);
QString SettingDefault(Setting id);

// Twips are 1/1440 inch; the window converts at the screen's logical density.
int TwipsToPixels(int twips, double dots_per_inch);
int PixelsToTwips(int pixels, double dots_per_inch);
// "Vocabolari *.boq|*.boq|Tutti i file (*.*)|*.*" as a Qt name filter:
// "Vocabolari (*.boq);;Tutti i file (*)".
QString ToQtFilter(const QString& filter);
std::filesystem::path ToPath(const QString& name);
// The dialogue as runs of one colour each, in Windows-1252, lines ended by "\n".
std::vector<ColouredText> DialogueRuns(const QTextDocument& document);

class frmMain : public QMainWindow, public Display {
  Q_OBJECT

 public:
  // Creating the window is the load: it reads its placement, state and
  // CurrentFile from the settings. The brain is the caller's and outlives it.
  explicit frmMain(Brain& brain, QWidget* parent = nullptr);
  ~frmMain() override;

  // Display.
  void SetStatus(const std::string& text) override;
  std::string GetStatus() const override;
  void ShowPanelText(const std::string& text) override;
  void ShowPanelTime() override;
  MessageResult ShowMessage(const std::string& text, const std::string& title, MessageIcon icon,
                            MessageButtons buttons) override;
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& proposed) override;
  void Beep() override;
  void ProcessEvents() override;
  void AppendDialogueLine(const std::string& text, Colour colour) override;
  void MarkWord(const std::string& word) override;
  void StartPerCent() override;
  void SetPerCent(float percent) override;
  void StopPerCent() override;

  // The commands, as the menus and the toolbar run them.
  void cbOk_Click();
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileSave_Click();
  void mnuFileSaveAs_Click();
  void mnuConversioniImporta_Click();
  void miEsportaDialogo_Click();
  void mnuFilePageSetup_Click();
  void mnuViewOptions_Click();
  void mnuHelpAbout_Click();
  // First activation: reset the brain, then load CurrentFile if it exists,
  // else let the user choose a file with Apri. Later calls do nothing.
  void Form_Activate();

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

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ShowBusyPointer(bool busy) override;

 private:
  // Puts status_text_ on the first panel.
  void ShowStatusText();
  // Adds the lines that wait to the dialogue, and shows the last.
  void FlushDialogue();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateCentralWidget();
  void CreateStatusBar();
  void ReadSettings();
  void WriteSettings();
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
  void ShowStub(const char* text);
  void ShowHelp();
  void FocusInput();
  // Boxes and dialogs stand on the modal dialog that is open (the options
  // dialog asks questions too), else on the main window.
  QWidget* DialogParent();
  void UpdateClock();
  // A command that arrives while another one runs is dropped.
  bool IsBusy() const { return command_depth_ > 0 || BusyCounter() > 0; }
  // Asks the file dialog with the window's kept settings.
  QString AskFile(FileChoice choice);

  Brain& brain_;
  QString current_file_;
  // The current file as the window last loaded or saved it: Salva asks before
  // it writes over a file that another program has changed since.
  FileFingerprint disk_seen_;
  RecoveryCopy* recovery_ = nullptr;
  std::string status_text_ = "Stato";
  bool activated_ = false;
  int command_depth_ = 0;
  bool busy_cursor_ = false;
  bool panel_shows_text_ = false;
  int shown_percent_ = -1;
  // The placement as read, in twips and as placed in pixels.
  QRect read_twips_;
  QRect read_pixels_;
  FileChoice dialog_;
  QString dialog_folder_;

  QTextEdit* rtf_ = nullptr;
  QStackedWidget* bottom_band_ = nullptr;
  QWidget* pbInput_ = nullptr;
  QLineEdit* tbInput_ = nullptr;
  QPushButton* cbOk_ = nullptr;
  QProgressBar* prg_ = nullptr;
  QToolBar* tbToolBar_ = nullptr;
  QLabel* status_panel_ = nullptr;
  QElapsedTimer status_painted_;
  // A text waits for the panel, which takes it when events next run.
  bool status_pending_ = false;
  // Dialogue lines of long work wait to go in together.
  struct PendingLine {
    QString text;
    Colour colour;
  };
  std::vector<PendingLine> pending_lines_;
  QElapsedTimer events_run_;
  // Long work updates the window at most this often.
  static constexpr qint64 kRefreshMilliseconds = 20;
  QLabel* date_panel_ = nullptr;
  QLabel* time_panel_ = nullptr;
  QTimer* clock_ = nullptr;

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
