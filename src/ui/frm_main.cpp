/*
 * Runs the main window: a read-only dialogue box above a band that shows either the input line
 * with its OK button or a progress bar, with menus, a tool bar and status, date and time panels.
 * The constructor builds actions, menus, tool bar, central widget and status bar in that order,
 * hands their widgets to ShowOn, reads the settings and makes the recovery copy last. Commands on
 * the brain, files, printing and dialogs go through RunCommand. current_file_, disk_seen_ and
 * file_dialog_ change only after an open or save succeeds, so Salva can tell when another program
 * has changed the file since; the first show starts Form_Activate, and a close asks whether to
 * save.
 */
#include "ui/frm_main.h"

#include <QApplication>
// Qt and the standard library.
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "brain/chat.h"
#include "files/brain_lock.h"
#include "files/import.h"
#include "files/sentence_export.h"
#include "files/vocabulary_file.h"
#include "ui/changed_file.h"
#include "ui/elided_label.h"
#include "ui/frm_about.h"
#include "ui/frm_guida.h"
#include "ui/frm_options.h"
#include "ui/qt_text.h"
#include "ui/recovery.h"

namespace boq {

namespace {

// Used when there is no screen at all, or the screen reports zero or fewer dots per inch.
constexpr double kDefaultDotsPerInch = 96.0;

const char* const kNoMailProgram =
    "Nessun programma di posta elettronica \xE8 configurato: impossibile inviare il dialogo.";
const QString kMailSubject = QStringLiteral("Dialogo con BOQ");
const char* const kClosingQuestion = "Fine della sessione di lavoro.\nSalvo il vocabolario?";

// The window's own screen, else the primary one; the value turns the settings' twips into pixels
// and back, for the screen the window is on at the moment of the call.
double ScreenDotsPerInch(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 0.0;
  return dpi > 0.0 ? dpi : kDefaultDotsPerInch;
}

// window moved and, where it must, shrunk to lie wholly inside area.
QRect FitInto(QRect window, const QRect& area) {
  // The size is cut down first, so the upper bound of each clamp is never below its lower one, as
  // std::clamp needs. right() is left()+width()-1, hence the +1. Example: area 0..1919, window 600
  // wide at 1500: the width stays 600 and left is clamped to at most 1920-600 = 1320.
  window.setWidth(std::min(window.width(), area.width()));
  window.setHeight(std::min(window.height(), area.height()));
  window.moveLeft(std::clamp(window.left(), area.left(), area.right() + 1 - window.width()));
  window.moveTop(std::clamp(window.top(), area.top(), area.bottom() + 1 - window.height()));
  return window;
}

// Qt uses the first family in the list that is installed; the style hint steers the fallback when
// none of them is.
QFont DialogueFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Arial"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(10);
  font.setWeight(QFont::Black);
  return font;
}

// A fixed-pitch font for the input line, with the same fallback rule as the dialogue's.
QFont InputFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Fixedsys"), QStringLiteral("DejaVu Sans Mono"),
                    QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(10);
  return font;
}

}  // namespace

// file_dialog_ starts in the current directory. ShowOn needs the widgets the Create calls make, so
// it follows them, and ReadSettings follows CreateActions because it sets the Apprendimento check.
// The recovery copy comes last and asks the window whether it is busy through the lambda.
frmMain::frmMain(Brain& brain, QWidget* parent)
    : QMainWindow(parent), brain_(brain), file_dialog_(QDir::currentPath()) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setWindowIcon(ProgramIcon());
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateCentralWidget();
  CreateStatusBar();
  ShowOn({.window = this,
          .dialogue = rtf_,
          .status_panel = status_panel_,
          .date_panel = date_panel_,
          .time_panel = time_panel_,
          .bottom_band = bottom_band_,
          .input_strip = pbInput_,
          .input_line = tbInput_,
          .progress = prg_});
  ReadSettings();
  auto busy = [this] { return IsBusy(); };
  recovery_ = new RecoveryCopy(brain_, *this, busy, this);
}

frmMain::~frmMain() = default;

// Builds one action: an empty key sequence leaves it without a shortcut, and a null handler leaves
// it unconnected.
void frmMain::CreateActions() {
  auto make = [this](const char* name, const QString& caption, QKeySequence shortcut,
                     void (frmMain::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (handler != nullptr) connect(action, &QAction::triggered, this, handler);
    return action;
  };

  mnuFileNew_ = make("mnuFileNew", QStringLiteral("Nu&ovo"), QKeySequence(Qt::CTRL | Qt::Key_N),
                     &frmMain::mnuFileNew_Click);
  mnuFileOpen_ = make("mnuFileOpen", QStringLiteral("&Apri"), QKeySequence(Qt::CTRL | Qt::Key_O),
                      &frmMain::mnuFileOpen_Click);
  mnuFileSave_ = make("mnuFileSave", QStringLiteral("&Salva"), QKeySequence(Qt::CTRL | Qt::Key_S),
                      &frmMain::mnuFileSave_Click);
  mnuFileSaveAs_ = make("mnuFileSaveAs", QStringLiteral("Sal&va con nome..."), {},
                        &frmMain::mnuFileSaveAs_Click);
  mnuConversioniImporta_ = make("mnuConversioniImporta", QStringLiteral("&Importa"), {},
                                &frmMain::mnuConversioniImporta_Click);
  mnuConversioniEsporta_ = make("mnuConversioniEsporta", QStringLiteral("&Esporta"), {},
                                &frmMain::mnuConversioniEsporta_Click);
  mnuFileProperties_ = make("mnuFileProperties", QStringLiteral(u"&Propriet\u00E0"), {},
                            &frmMain::mnuFileProperties_Click);
  mnuFilePageSetup_ = make("mnuFilePageSetup", QStringLiteral("&Imposta pagina..."), {},
                           &frmMain::mnuFilePageSetup_Click);
  mnuFilePrintPreview_ = make("mnuFilePrintPreview", QStringLiteral("Antepri&ma di stampa"), {},
                              &frmMain::mnuFilePrintPreview_Click);
  mnuFilePrint_ = make("mnuFilePrint", QStringLiteral("S&tampa..."),
                       QKeySequence(Qt::CTRL | Qt::Key_P), &frmMain::mnuFilePrint_Click);
  mnuFileSend_ = make("mnuFileSend", QStringLiteral("I&nvia..."), {}, &frmMain::mnuFileSend_Click);
  // Esci closes the window instead of calling a handler, so it takes the same path as a close from
  // the title bar: closeEvent asks whether to save.
  mnuFileExit_ = new QAction(QStringLiteral("&Esci"), this);
  mnuFileExit_->setObjectName(QStringLiteral("mnuFileExit"));
  connect(mnuFileExit_, &QAction::triggered, this, &QWidget::close);

  mnuEditUndo_ = make("mnuEditUndo", QStringLiteral("&Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                      &frmMain::mnuEditUndo_Click);
  mnuEditCut_ = make("mnuEditCut", QStringLiteral("&Taglia"), QKeySequence(Qt::CTRL | Qt::Key_X),
                     &frmMain::mnuEditCut_Click);
  mnuEditCopy_ = make("mnuEditCopy", QStringLiteral("&Copia"), QKeySequence(Qt::CTRL | Qt::Key_C),
                      &frmMain::mnuEditCopy_Click);
  mnuEditPaste_ = make("mnuEditPaste", QStringLiteral("&Incolla"),
                       QKeySequence(Qt::CTRL | Qt::Key_V), &frmMain::mnuEditPaste_Click);
  mnuEditPasteSpecial_ = make("mnuEditPasteSpecial", QStringLiteral("Inc&olla speciale..."), {},
                              &frmMain::mnuEditPasteSpecial_Click);
  miEsportaDialogo_ = make("miEsportaDialogo", QStringLiteral("&Esporta dialogo..."), {},
                           &frmMain::miEsportaDialogo_Click);

  // The two bar switches are connected to their bars' setVisible in CreateToolBar and
  // CreateStatusBar, once the bars exist.
  mnuViewToolbar_ = new QAction(QStringLiteral("Barra degli &strumenti"), this);
  mnuViewToolbar_->setObjectName(QStringLiteral("mnuViewToolbar"));
  mnuViewToolbar_->setCheckable(true);
  mnuViewToolbar_->setChecked(true);
  mnuViewStatusBar_ = new QAction(QStringLiteral("&Barra di stato"), this);
  mnuViewStatusBar_->setObjectName(QStringLiteral("mnuViewStatusBar"));
  mnuViewStatusBar_->setCheckable(true);
  mnuViewStatusBar_->setChecked(true);
  mnuViewRefresh_ = new QAction(QStringLiteral("&Aggiorna"), this);
  mnuViewRefresh_->setObjectName(QStringLiteral("mnuViewRefresh"));
  // Aggiorna repaints the visible part of the dialogue at once, without touching its text.
  connect(mnuViewRefresh_, &QAction::triggered, this, [this] { rtf_->viewport()->repaint(); });
  mnuViewOptions_ =
      make("mnuViewOptions", QStringLiteral("&Opzioni..."), {}, &frmMain::mnuViewOptions_Click);
  // Whether a chat turn also teaches the brain: cbOk_Click passes the check to ChatTurn, and the
  // settings keep it between runs.
  mnuViewLearning_ = new QAction(QStringLiteral("&Apprendimento"), this);
  mnuViewLearning_->setObjectName(QStringLiteral("mnuViewLearning"));
  mnuViewLearning_->setCheckable(true);
  mnuViewLearning_->setChecked(true);

  mnuHelpContents_ = new QAction(QStringLiteral("&Sommario"), this);
  mnuHelpContents_->setObjectName(QStringLiteral("mnuHelpContents"));
  // The guide window is made on first use and then reused by both help items.
  connect(mnuHelpContents_, &QAction::triggered, this, [this] { Guide().ShowContents(); });
  mnuHelpSearch_ = new QAction(QStringLiteral("&Cerca argomento..."), this);
  mnuHelpSearch_->setObjectName(QStringLiteral("mnuHelpSearch"));
  connect(mnuHelpSearch_, &QAction::triggered, this, [this] { Guide().ShowSearch(); });
  mnuHelpAbout_ = make("mnuHelpAbout", QStringLiteral("&Informazioni su BOQ..."),
                       QKeySequence(Qt::CTRL | Qt::Key_I), &frmMain::mnuHelpAbout_Click);
}

void frmMain::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  file->addAction(mnuFileNew_);
  file->addAction(mnuFileOpen_);
  file->addSeparator();
  file->addAction(mnuFileSave_);
  file->addAction(mnuFileSaveAs_);
  file->addSeparator();
  QMenu* conversioni = file->addMenu(QStringLiteral("Conversioni"));
  conversioni->setObjectName(QStringLiteral("mnuConversioni"));
  conversioni->addAction(mnuConversioniImporta_);
  conversioni->addAction(mnuConversioniEsporta_);
  file->addSeparator();
  file->addAction(mnuFileProperties_);
  file->addAction(mnuFilePageSetup_);
  file->addAction(mnuFilePrintPreview_);
  file->addAction(mnuFilePrint_);
  file->addSeparator();
  file->addAction(mnuFileSend_);
  file->addSeparator();
  file->addAction(mnuFileExit_);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Modifica"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  edit->addAction(mnuEditUndo_);
  edit->addSeparator();
  edit->addAction(mnuEditCut_);
  edit->addAction(mnuEditCopy_);
  edit->addAction(mnuEditPaste_);
  edit->addAction(mnuEditPasteSpecial_);
  edit->addAction(miEsportaDialogo_);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Visualizza"));
  view->setObjectName(QStringLiteral("mnuView"));
  view->addAction(mnuViewToolbar_);
  view->addAction(mnuViewStatusBar_);
  view->addSeparator();
  view->addAction(mnuViewRefresh_);
  view->addAction(mnuViewOptions_);
  view->addAction(mnuViewLearning_);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  help->addAction(mnuHelpContents_);
  help->addAction(mnuHelpSearch_);
  help->addSeparator();
  help->addAction(mnuHelpAbout_);
}

// The bar cannot be moved, floated or hidden from a context menu; the Visualizza item toggles it.
void frmMain::CreateToolBar() {
  tbToolBar_ = addToolBar(QStringLiteral("Barra degli strumenti"));
  tbToolBar_->setObjectName(QStringLiteral("tbToolBar"));
  tbToolBar_->setAccessibleName(QStringLiteral("Barra degli strumenti"));
  tbToolBar_->setMovable(false);
  tbToolBar_->setFloatable(false);
  tbToolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
  tbToolBar_->setIconSize(QSize(24, 24));

  struct Button {
    const char* key;
    const char* tooltip;
    const char* theme_icon;
    QStyle::StandardPixmap fallback;
    QAction* menu_item;
  };
  // Each button takes the desktop theme's icon, or the style's standard one when the theme lacks
  // it, and gives the same icon to its menu item.
  const Button buttons[] = {
      {"New", "Nuovo", "document-new", QStyle::SP_FileIcon, mnuFileNew_},
      {"Open", "Apri", "document-open", QStyle::SP_DialogOpenButton, mnuFileOpen_},
      {"Save", "Salva", "document-save", QStyle::SP_DialogSaveButton, mnuFileSave_},
      {"Print", "Stampa", "document-print", QStyle::SP_FileDialogContentsView, mnuFilePrint_},
  };
  for (const Button& button : buttons) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(button.theme_icon),
                                        style()->standardIcon(button.fallback));
    button.menu_item->setIcon(icon);
    auto* action = tbToolBar_->addAction(icon, QString::fromLatin1(button.tooltip));
    action->setObjectName(QString::fromLatin1(button.key));
    action->setToolTip(QString::fromLatin1(button.tooltip));
    QAction* menu_item = button.menu_item;
    // A tool button triggers its menu item rather than the handler, so both run one connection; a
    // disabled item's trigger does nothing.
    connect(action, &QAction::triggered, menu_item, &QAction::trigger);
  }
  // toggled rather than triggered: a setChecked from code also shows or hides the bar.
  connect(mnuViewToolbar_, &QAction::toggled, tbToolBar_, &QWidget::setVisible);
}

void frmMain::CreateCentralWidget() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // A plain text box lays out only the lines in view, so a dialogue of tens
  // of thousands of lines (a large import) grows as fast as a short one; its
  // lines still carry their colours.
  rtf_ = new QPlainTextEdit(central);
  // The dialogue's object name, like the others here, lets the widget be found by name with
  // findChild.
  rtf_->setObjectName(QStringLiteral("rtf"));
  rtf_->setReadOnly(true);
  // Only the program writes the dialogue: no undo steps are kept for it.
  rtf_->setUndoRedoEnabled(false);
  // The dialogue takes the focus to be read and copied from; what is typed
  // there goes on to the input line.
  rtf_->setFocusPolicy(Qt::StrongFocus);
  rtf_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The window's filter lets the edit shortcuts reach the menu and sends typed keys on to the
  // input line.
  rtf_->installEventFilter(this);
  rtf_->setAccessibleName(QStringLiteral("Dialogo"));
  rtf_->setTabChangesFocus(true);
  // The colours of the lines are chosen for a light page: it stays light
  // under a dark desktop palette.
  QPalette page = rtf_->palette();
  page.setColor(QPalette::Base, Qt::white);
  page.setColor(QPalette::Text, Qt::black);
  rtf_->setPalette(page);
  rtf_->setFont(DialogueFont());
  rtf_->document()->setDefaultFont(DialogueFont());
  layout->addWidget(rtf_, 1);

  // The band holds the input strip and the progress bar, one shown at a time; it starts on the
  // input strip.
  bottom_band_ = new QStackedWidget(central);
  pbInput_ = new QWidget(bottom_band_);
  pbInput_->setObjectName(QStringLiteral("pbInput"));
  auto* input_layout = new QHBoxLayout(pbInput_);
  input_layout->setContentsMargins(2, 2, 2, 2);
  input_layout->setSpacing(4);
  tbInput_ = new QLineEdit(pbInput_);
  tbInput_->setObjectName(QStringLiteral("tbInput"));
  tbInput_->setFont(InputFont());
  tbInput_->setAccessibleName(QStringLiteral("Frase per BOQ"));
  tbInput_->installEventFilter(this);
  cbOk_ = new QPushButton(QStringLiteral("OK"), pbInput_);
  cbOk_->setObjectName(QStringLiteral("cbOk"));
  // Default button of the window; Return in the input line is wired to its click below.
  cbOk_->setDefault(true);
  // Reached by Tab; a click leaves the focus in the input line.
  cbOk_->setFocusPolicy(Qt::TabFocus);
  cbOk_->setAccessibleName(QStringLiteral("OK"));
  input_layout->addWidget(tbInput_, 1);
  input_layout->addWidget(cbOk_);
  connect(cbOk_, &QPushButton::clicked, this, &frmMain::cbOk_Click);
  // Return and the OK button both end in cbOk_Click, through one click signal.
  connect(tbInput_, &QLineEdit::returnPressed, cbOk_, &QPushButton::click);

  prg_ = new QProgressBar(bottom_band_);
  prg_->setObjectName(QStringLiteral("prg"));
  prg_->setAccessibleName(QStringLiteral("Avanzamento"));
  // The bar counts per cent, from 0 to 100.
  prg_->setRange(0, 100);
  prg_->setValue(0);
  bottom_band_->addWidget(pbInput_);
  bottom_band_->addWidget(prg_);
  bottom_band_->setCurrentWidget(pbInput_);
  // Fixed height: any extra room goes to the dialogue.
  bottom_band_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(bottom_band_);

  setCentralWidget(central);
  // From the keyboard: the input line, its OK button, the dialogue. (The
  // window takes no focus proxy: Tab would skip the dialogue.)
  setTabOrder(tbInput_, cbOk_);
  setTabOrder(cbOk_, rtf_);
}

void frmMain::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  // A text too long for the panel ends in "…"; its tooltip is the whole text.
  status_panel_ = new ElidedLabel(bar);
  status_panel_->setObjectName(QStringLiteral("StatusPanel"));
  status_panel_->setAccessibleName(QStringLiteral("Stato"));
  status_panel_->setText(QStringLiteral("Stato"));
  status_panel_->setToolTip(status_panel_->text());
  date_panel_ = new QLabel(bar);
  date_panel_->setObjectName(QStringLiteral("DatePanel"));
  date_panel_->setAccessibleName(QStringLiteral("Data"));
  date_panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  time_panel_ = new QLabel(bar);
  time_panel_->setObjectName(QStringLiteral("TimePanel"));
  time_panel_->setAccessibleName(QStringLiteral("Ora"));
  time_panel_->setTextFormat(Qt::PlainText);
  time_panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  time_panel_->setAlignment(Qt::AlignCenter);
  // Wide enough for an eight-character time in the window's font, plus 12 pixels for the sunken
  // frame.
  time_panel_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 12);
  // The status panel takes the spare width; date and time are permanent widgets on the right.
  bar->addWidget(status_panel_, 1);
  bar->addPermanentWidget(date_panel_);
  bar->addPermanentWidget(time_panel_);
  // As with the tool bar, toggled also follows a setChecked made from code.
  connect(mnuViewStatusBar_, &QAction::toggled, bar, &QWidget::setVisible);
}

// The placement is stored in twips and turned into pixels at the screen's dots per inch. A size of
// zero or less gives way to the default size, a place off every screen to the default top-left
// corner, and the result is then fitted into the free area of the screen under its centre.
void frmMain::ReadSettings() {
  const MainWindowSettings read = ReadMainWindowSettings();
  const double dpi = ScreenDotsPerInch(this);
  auto default_of = [](Setting id) { return SettingDefault(id).toInt(); };
  QRect twips = read.placement_twips;
  auto to_pixels = [dpi](const QRect& r) {
    return QRect(TwipsToPixels(r.x(), dpi), TwipsToPixels(r.y(), dpi),
                 TwipsToPixels(r.width(), dpi), TwipsToPixels(r.height(), dpi));
  };
  // Checked in pixels: a few twips can round to zero pixels.
  if (to_pixels(twips).width() <= 0 || to_pixels(twips).height() <= 0) {
    twips.setSize(QSize(default_of(Setting::kMainWidth), default_of(Setting::kMainHeight)));
  }
  // A place on a screen that is no longer there would leave the window out of
  // sight.
  bool on_a_screen = false;
  // An overlap with the free area of any one screen is enough to keep the stored position.
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(to_pixels(twips))) on_a_screen = true;
  }
  if (!on_a_screen) {
    twips.moveTopLeft(QPoint(default_of(Setting::kMainLeft), default_of(Setting::kMainTop)));
  }
  // The whole window lies on the free area of its screen (without panels
  // and docks): a place or size stored on a larger screen, or the default
  // size at a large scale factor, would leave the input line off the edge.
  const QRect wanted = to_pixels(twips);
  // The centre may lie on no screen, and then the primary screen is used.
  const QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect fitted = screen != nullptr ? FitInto(wanted, screen->availableGeometry()) : wanted;
  // When fitting changed nothing the twips read are kept as they were; otherwise the fitted pixels
  // are turned back into twips. With read_pixels_, this lets WriteSettings tell an untouched value
  // from a changed one.
  read_twips_ =
      fitted == wanted
          ? twips
          : QRect(PixelsToTwips(fitted.x(), dpi), PixelsToTwips(fitted.y(), dpi),
                  PixelsToTwips(fitted.width(), dpi), PixelsToTwips(fitted.height(), dpi));
  read_pixels_ = fitted;
  move(read_pixels_.topLeft());
  resize(read_pixels_.size());

  switch (read.state) {
    case StoredWindowState::kMinimised:
      setWindowState(Qt::WindowMinimized);
      break;
    case StoredWindowState::kMaximised:
      setWindowState(Qt::WindowMaximized);
      break;
    case StoredWindowState::kNormal:
      setWindowState(Qt::WindowNoState);
      break;
  }
  // vocabulary_in_settings_ says whether the settings named a vocabulary; Form_Activate takes the
  // first-start path only when they did not.
  current_file_ = read.vocabulary;
  vocabulary_in_settings_ = read.vocabulary_named;
  mnuViewLearning_->setChecked(read.learning);
}

// The placement is written only for a normal window, so a maximised or minimised one leaves its
// last normal placement in the settings; full screen is stored as maximised.
void frmMain::WriteSettings() {
  const double dpi = ScreenDotsPerInch(this);
  StoredWindowState state = StoredWindowState::kNormal;
  if (isMinimized()) {
    state = StoredWindowState::kMinimised;
  } else if (isMaximized() || isFullScreen()) {
    state = StoredWindowState::kMaximised;
  }
  if (state == StoredWindowState::kNormal) {
    // A value the window did not change is written back as it was read, so
    // that rounding to whole pixels does not move the window a little at
    // every start.
    auto stored = [dpi](int pixels, int read_pixels, int read_twips) {
      return pixels == read_pixels ? read_twips : PixelsToTwips(pixels, dpi);
    };
    WritePlacement(QRect(stored(x(), read_pixels_.x(), read_twips_.x()),
                         stored(y(), read_pixels_.y(), read_twips_.y()),
                         stored(width(), read_pixels_.width(), read_twips_.width()),
                         stored(height(), read_pixels_.height(), read_twips_.height())));
  }
  WriteWindowState(state);
  WriteLearning(mnuViewLearning_->isChecked());
  WriteVocabulary(current_file_);
}

// ---------------------------------------------------------------- Commands

void frmMain::RunCommand(const std::function<void()>& command) {
  // A command asked for while the window is busy is dropped, not queued, and then the dialogue is
  // not flushed and the focus not moved.
  if (IsBusy()) return;
  // Counts this command as running for as long as it lasts, nested ones included.
  ++command_depth_;
  try {
    command();
  } catch (const std::exception& failure) {
    while (BusyCounter() > 0) BusyOff();
    // A failure first undoes the busy state the command left: the busy counter goes to zero, a
    // running per-cent display stops and the cursor comes back, so the window takes input again.
    // Only std::exception is caught here.
    if (InProgressMode()) StopPerCent();
    unsetCursor();
    ShowMessage(std::string("Errore:") + failure.what(), kAppTitle, MessageIcon::kCritical,
                MessageButtons::kOk);
  }
  // Reached on success and on failure alike: after every command that ran, the dialogue is flushed
  // and the input line takes the focus.
  --command_depth_;
  FlushDialogue();
  FocusInput();
}

void frmMain::cbOk_Click() {
  RunCommand([this] {
    // The line is taken and the box cleared before the turn, so it is empty while the brain
    // answers; the recovery copy is told afterwards that the brain changed.
    const std::string line = FromQString(tbInput_->text());
    tbInput_->clear();
    ChatTurn(brain_, *this, line, mnuViewLearning_->isChecked());
    recovery_->BrainChanged(current_file_);
  });
}

void frmMain::mnuFileNew_Click() {
  // Only the brain is reset: current_file_ and disk_seen_ stay, so a later Salva still aims at the
  // same file and checks it for changes.
  RunCommand([this] { ResetBrain(brain_, *this); });
}

void frmMain::mnuFileOpen_Click() {
  RunCommand([this] { OpenCommand(); });
}

void frmMain::mnuFileSave_Click() {
  RunCommand([this] { SaveCommand(); });
}

void frmMain::OpenCommand() {
  FileChoice choice;
  choice.mode = FileChoice::Mode::kOpen;
  choice.title = QStringLiteral("Apertura vocabolario di BOQ");
  choice.filter = QString::fromLatin1(kOpenVocabularyFilter);
  // The dialog opens on the current file.
  choice.initial_name = QFileInfo(current_file_).absoluteFilePath();
  choice.must_exist = true;
  const QString path = AskFile(choice);
  if (path.isEmpty()) return;
  // A file that did not load is not taken as the current one, so that a later
  // Salva cannot write the brain over a file the user never had loaded.
  // Seen before it is read: a change during the load counts as a change.
  const FileFingerprint seen = FingerprintOf(ToPath(path));
  const Status opened = OpenVocabulary(brain_, *this, ToPath(path));
  ShowFailure(*this, opened);
  // Only a successful load drops the recovery copy of the old brain, makes path current, keeps its
  // fingerprint and moves the dialog's folder.
  if (opened.ok()) {
    recovery_->Discard();
    current_file_ = path;
    disk_seen_ = seen;
    file_dialog_.Remember(path);
  }
}

// Used at start-up. False without a current file, without a newer copy, when the user declines
// (the copy is then deleted), or when the copy fails to load. On success the brain holds the copy,
// while current_file_ still names the vocabulary.
bool frmMain::RestoreRecoveryCopy() {
  if (current_file_.isEmpty()) return false;
  const QString copy = RecoveryCopy::NewerCopyOf(current_file_);
  if (copy.isEmpty()) return false;
  if (!AskRestoreRecoveryCopy(*this, current_file_, copy)) {
    QFile::remove(copy);
    return false;
  }
  const Status opened = OpenVocabulary(brain_, *this, ToPath(copy));
  ShowFailure(*this, opened);
  if (!opened.ok()) return false;
  // Salva writes it over the vocabulary as it is on disk now.
  disk_seen_ = FingerprintOf(ToPath(current_file_));
  // Tells the recovery object that the brain now comes from a copy of current_file_.
  recovery_->Restored(current_file_);
  SetStatus("Copia di recupero ripristinata: il vocabolario non \xE8 ancora salvato.");
  return true;
}

bool frmMain::SaveCommand() {
  // Each name question starts from the last question asked and is turned into a save with the
  // "boq" suffix that asks before it replaces a file.
  auto ask_name = [this] {
    FileChoice choice = file_dialog_.last();
    choice.mode = FileChoice::Mode::kSave;
    choice.title = QStringLiteral("Salvataggio vocabolario di BOQ");
    choice.filter = QString::fromLatin1(kVocabularyFilter);
    choice.must_exist = false;
    choice.confirm_overwrite = true;
    choice.default_suffix = QStringLiteral("boq");
    return AskFile(choice);
  };
  // A name the user has just chosen was confirmed in the file dialog.
  bool name_just_chosen = false;
  // Without a current file the name is asked first; no name chosen means nothing is saved.
  if (current_file_.isEmpty()) {
    const QString path = ask_name();
    if (path.isEmpty()) return false;
    current_file_ = path;
    name_just_chosen = true;
  }
  // The file is the window's alone while it is checked and written: a
  // boq-cli that is changing it makes the save fail rather than be lost.
  BrainLock lock;
  Status locked = lock.Acquire(ToPath(current_file_));
  // The change check runs only with the lock held and only for a file the window already knew.
  // Example: the file was loaded and another program then rewrote it; ChangedSince against
  // disk_seen_ is true, and the user picks overwrite, another name or nothing.
  if (locked.ok() && !name_just_chosen && ChangedSince(ToPath(current_file_), disk_seen_)) {
    switch (AskAboutChangedFile(*this, current_file_)) {
      case ChangedFileChoice::kOverwrite:
        break;
      case ChangedFileChoice::kSaveElsewhere: {
        const QString path = ask_name();
        if (path.isEmpty()) return false;
        current_file_ = path;
        // The new name takes its own lock; a failure here ends in the message below, as for the
        // first name.
        locked = lock.Acquire(ToPath(current_file_));
        break;
      }
      case ChangedFileChoice::kCancel:
        return false;
    }
  }
  if (!locked.ok()) {
    ShowFailure(*this, locked);
    return false;
  }
  // Busy only for the write itself.
  BusyOn();
  const Status saved = fSave(brain_, *this, ToPath(current_file_));
  BusyOff();
  ShowFailure(*this, saved);
  if (saved.ok()) {
    // The fingerprint is taken after the write, so the next Salva does not see the file just saved
    // as changed.
    disk_seen_ = FingerprintOf(ToPath(current_file_));
    recovery_->Discard();
    file_dialog_.Remember(current_file_);
  }
  // closeEvent uses the result to decide whether the window may close.
  return saved.ok();
}

void frmMain::mnuFileSaveAs_Click() {
  RunCommand([this] {
    FileChoice choice;
    choice.mode = FileChoice::Mode::kSave;
    choice.title = QStringLiteral("Salvataggio vocabolario di BOQ");
    choice.filter = QString::fromLatin1(kVocabularyFilter);
    // A bare name, which Prepare places in the folder kept from the last successful command.
    choice.initial_name = QStringLiteral("Think.BOQ");
    choice.default_suffix = QStringLiteral("boq");
    const QString path = AskFile(choice);
    if (path.isEmpty()) return;
    // The target is locked as in Salva; current_file_ never changes here.
    BrainLock lock;
    const Status locked = lock.Acquire(ToPath(path));
    if (!locked.ok()) {
      ShowFailure(*this, locked);
      return;
    }
    const Status saved = fSave(brain_, *this, ToPath(path));
    ShowFailure(*this, saved);
    // Saved over the current file itself: that is the file on disk now.
    if (saved.ok() && QFileInfo(path) == QFileInfo(current_file_)) {
      disk_seen_ = FingerprintOf(ToPath(path));
      recovery_->Discard();
    }
    if (saved.ok()) file_dialog_.Remember(path);
  });
}

void frmMain::mnuConversioniImporta_Click() {
  RunCommand([this] {
    FileChoice choice;
    choice.mode = FileChoice::Mode::kOpen;
    choice.title = QStringLiteral("Importazioni file ASCII");
    choice.filter = QString::fromLatin1(kTextFilter);
    choice.must_exist = true;
    const QString path = AskFile(choice);
    if (path.isEmpty()) return;
    // The busy cursor and the per-cent bar last for the import; both are taken down before the
    // result is shown.
    setCursor(Qt::BusyCursor);
    StartPerCent();
    SetPerCent(0);
    const Status imported =
        ImportAscii(brain_, *this, ToPath(path), [this](uint64_t done, uint64_t size) {
          // Per cent of the bytes read: 250 of 1000 gives 25. An empty file gives 100 instead of a
          // division by zero.
          SetPerCent(size > 0 ? static_cast<float>(100.0 * done / size) : 100.0f);
        });
    StopPerCent();
    if (imported.ok()) file_dialog_.Remember(path);
    unsetCursor();
    // Told on success and on failure alike.
    recovery_->BrainChanged(current_file_);
    ShowFailure(*this, imported);
  });
}

void frmMain::mnuConversioniEsporta_Click() {
  RunCommand([this] {
    FileChoice choice;
    choice.mode = FileChoice::Mode::kSave;
    choice.title = QStringLiteral("Esportazione frasi");
    choice.filter = QString::fromLatin1(kTextFilter);
    choice.initial_name = QStringLiteral("Frasi.txt");
    choice.default_suffix = QStringLiteral("txt");
    const QString path = AskFile(choice);
    if (path.isEmpty()) return;
    // Sentences are written straight from the brain, without busy state or progress bar.
    const Status exported = ExportSentences(brain_, ToPath(path));
    ShowFailure(*this, exported);
    if (exported.ok()) {
      file_dialog_.Remember(path);
      // The status line gives the number of sentences in the brain.
      SetStatus("Frasi esportate: " + std::to_string(SentenceCount(brain_)));
    }
  });
}

void frmMain::miEsportaDialogo_Click() {
  RunCommand([this] {
    FileChoice choice;
    choice.mode = FileChoice::Mode::kSave;
    choice.title = QStringLiteral("Esportazione dialogo");
    choice.filter = QString::fromLatin1(kExportFilter);
    choice.initial_name = QStringLiteral("Dialogo.RTF");
    // The file dialog does not ask before it replaces a file here.
    choice.confirm_overwrite = false;
    const QString path = AskFile(choice);
    if (path.isEmpty()) return;
    // MarkAllLines runs before the document is read, as before printing.
    MarkAllLines();
    const Status exported = ExportDialogue(DialogueRuns(*rtf_->document()), ToPath(path));
    ShowFailure(*this, exported);
    if (exported.ok()) file_dialog_.Remember(path);
  });
}

// ------------------------------------------------------------------- Edit

QLineEdit* frmMain::FocusedInputLine() const {
  // The edit commands act on the input line only while it has the keyboard focus; Copia also works
  // in the dialogue.
  return QApplication::focusWidget() == tbInput_ ? tbInput_ : nullptr;
}

void frmMain::mnuEditUndo_Click() {
  if (QLineEdit* line = FocusedInputLine()) line->undo();
}

void frmMain::mnuEditCut_Click() {
  if (QLineEdit* line = FocusedInputLine()) line->cut();
}

void frmMain::mnuEditCopy_Click() {
  if (QLineEdit* line = FocusedInputLine()) {
    line->copy();
  } else if (QApplication::focusWidget() == rtf_) {
    rtf_->copy();
  }
}

void frmMain::mnuEditPaste_Click() {
  if (QLineEdit* line = FocusedInputLine()) line->paste();
}

void frmMain::mnuEditPasteSpecial_Click() {
  QLineEdit* line = FocusedInputLine();
  if (line == nullptr) return;
  // The clipboard's plain text only, its line breaks as spaces: the input
  // line holds one sentence.
  QString text = QGuiApplication::clipboard()->text();
  // A CR LF pair goes first so that it becomes one space, not two: "a\r\nb" gives "a b".
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  // Inserted at the cursor like typed text, replacing any selection.
  line->insert(text);
}

// ------------------------------------------------------------------ Print

QPrinter& frmMain::Printer() {
  // Made on first use at high resolution and kept, so the page setup chosen carries over to
  // printing and to the preview.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void frmMain::PrintDialogue(QPrinter* printer) {
  // Shared by printing and by the preview's paintRequested; the lines are marked before the
  // document is printed.
  MarkAllLines();
  rtf_->document()->print(printer);
}

void frmMain::mnuFilePageSetup_Click() {
  RunCommand([this] { AskPageSetup(Printer()); });
}

void frmMain::mnuFilePrintPreview_Click() {
  RunCommand([this] {
    // Flushed first so the preview also shows lines still waiting to be written.
    FlushDialogue();
    QPrintPreviewDialog preview(&Printer(), this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("Anteprima di stampa"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &frmMain::PrintDialogue);
    preview.exec();
  });
}

void frmMain::mnuFilePrint_Click() {
  RunCommand([this] {
    QPrinter& printer = Printer();
    // Cancelling the print dialog prints nothing and leaves the status line alone.
    if (!AskPrint(printer)) return;
    SetStatus("Stampa...");
    PrintDialogue(&printer);
    SetStatus("Ok.");
  });
}

// ------------------------------------------------------------- Properties

void frmMain::mnuFileProperties_Click() {
  RunCommand([this] {
    // Lists the file's name and folder, its size and last change when it is a regular file, and
    // the brain's figures. Without a current file the name reads (nessuno) and the folder line is
    // left out.
    const QFileInfo file(current_file_);
    QStringList lines;
    lines << QStringLiteral("File: ") +
                 (current_file_.isEmpty() ? QStringLiteral("(nessuno)") : file.fileName());
    if (!current_file_.isEmpty()) lines << QStringLiteral("Cartella: ") + file.absolutePath();
    // A name that does not exist, or that is not a regular file, counts as never saved.
    if (file.isFile()) {
      lines << QStringLiteral("Dimensione: %1 byte").arg(file.size());
      lines << QStringLiteral("Ultimo salvataggio: ") +
                   file.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    } else {
      lines << QStringLiteral("Ultimo salvataggio: mai, il file non esiste");
    }
    // The figures of the options dialog's "Generale" page.
    lines << QStringLiteral("Parole: %1").arg(brain_.Dictionary().High());
    lines << QStringLiteral("Frasi: %1").arg(SentenceCount(brain_));
    lines << QStringLiteral("Dim.: %1").arg(brain_.Vocabulary().size());
    ShowMessage(FromQString(lines.join(QLatin1Char('\n'))), "Propriet\xE0",
                MessageIcon::kInformation, MessageButtons::kOk);
  });
}

// ------------------------------------------------------------------- Send

void frmMain::mnuFileSend_Click() {
  RunCommand([this] {
    FlushDialogue();
    // A mailto: link with the dialogue's plain text as the body; every
    // character outside the unreserved ones is escaped, so "&", "=" and "+"
    // reach the mail program as they are, and line breaks as CR LF.
    QString body = QString::fromStdString(DialogueToPlainText(DialogueRuns(*rtf_->document())));
    // Line breaks become CR LF before encoding, so the body carries them as %0D%0A.
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray link = "mailto:?subject=" + QUrl::toPercentEncoding(kMailSubject) +
                            "&body=" + QUrl::toPercentEncoding(body);
    // fromEncoded takes the link as already encoded, so it is not escaped a second time.
    if (!OpenMailProgram(QUrl::fromEncoded(link))) {
      ShowMessage(kNoMailProgram, kAppTitle, MessageIcon::kExclamation, MessageButtons::kOk);
    }
  });
}

// False when the desktop cannot open the link.
bool frmMain::OpenMailProgram(const QUrl& link) { return QDesktopServices::openUrl(link); }

bool frmMain::AskPageSetup(QPrinter& printer) {
  QPageSetupDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PageSetup"));
  // True only when the user accepts; mnuFilePageSetup_Click does not look at the result.
  return dialog.exec() == QDialog::Accepted;
}

bool frmMain::AskPrint(QPrinter& printer) {
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  dialog.setWindowTitle(QStringLiteral("Stampa"));
  // The dialogue only grows, so a selection is all there is to choose.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  return dialog.exec() == QDialog::Accepted;
}

void frmMain::mnuViewOptions_Click() {
  RunCommand([this] {
    // The options dialog works on the brain directly; after it closes the recovery copy is told
    // the brain changed, whatever the user did there.
    frmOptions options(brain_, *this, this);
    options.exec();
    recovery_->BrainChanged(current_file_);
  });
}

void frmMain::mnuHelpAbout_Click() {
  RunCommand([this] {
    // The About box sends its messages through the window.
    frmAbout about(*this, this);
    about.exec();
  });
}

void frmMain::Form_Activate() {
  // Runs once per show until Form_Unload clears activated_; the flag is set before the command, so
  // a second queued call returns at once.
  if (activated_ || IsBusy()) return;
  activated_ = true;
  RunCommand([this] {
    // The brain starts empty before any file is tried.
    ResetBrain(brain_, *this);
    // A file that does not open is shown and left aside: the start goes on
    // as without it, so that a later save cannot put an empty brain over the
    // vocabulary of the settings.
    if (!start_file_.isEmpty()) {
      const FileFingerprint seen = FingerprintOf(ToPath(start_file_));
      const Status opened = OpenVocabulary(brain_, *this, ToPath(start_file_));
      ShowFailure(*this, opened);
      if (opened.ok()) {
        current_file_ = start_file_;
        disk_seen_ = seen;
        return;
      }
    }
    // Only when the settings named no vocabulary: the first start may replace current_file_ with
    // the starter copy in the data folder.
    if (!vocabulary_in_settings_) {
      current_file_ = FirstStartVocabulary(current_file_, first_start_, *this);
    }
    // A restored recovery copy ends the start-up without loading the file itself.
    if (RestoreRecoveryCopy()) return;
    // Loaded with fLoad, and disk_seen_ set from the fingerprint taken before; an empty or missing
    // current file leads to the Apri dialog instead.
    if (!current_file_.isEmpty() && FileExists(ToPath(current_file_))) {
      const FileFingerprint seen = FingerprintOf(ToPath(current_file_));
      const Status loaded = fLoad(brain_, *this, ToPath(current_file_));
      ShowFailure(*this, loaded);
      if (loaded.ok()) disk_seen_ = seen;
    } else {
      OpenCommand();
    }
  });
}

QString frmMain::AskFile(const FileChoice& choice) {
  // The proposed name is made whole and kept as the last question before the dialog shows; the
  // answer comes back as an absolute path, or empty on cancel.
  const QString path = ChooseFile(file_dialog_.Prepare(choice));
  return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString frmMain::ChooseFile(const FileChoice& choice) {
  // An ArrowPointer is held for as long as the dialog is open.
  const ArrowPointer arrow(*this);
  return ShowFileDialog(DialogParent(), choice);
}

frmGuida& frmMain::Guide() {
  // Parented to the main window, so it is deleted with it.
  if (guide_ == nullptr) guide_ = new frmGuida(this);
  return *guide_;
}

// ---------------------------------------------------------------- Events

void frmMain::showEvent(QShowEvent* event) {
  // The two zero-delay timers run from the event loop once the window is shown, in the order
  // queued: the frame is fitted first, then Form_Activate runs; both are queued only before the
  // first activation.
  QMainWindow::showEvent(event);
  // The frame that the window manager adds is known once the window shows:
  // the frame, too, stays on the screen.
  if (!activated_) QTimer::singleShot(0, this, &frmMain::KeepFrameOnScreen);
  // The first activation runs once the window is on the screen, so that the
  // file dialog of Apri has its owner to stand on.
  if (!activated_) QTimer::singleShot(0, this, &frmMain::Form_Activate);
  // The input line takes the focus at every show.
  FocusInput();
}

void frmMain::KeepFrameOnScreen() {
  // A maximised, minimised or full-screen window is left as it is.
  if (windowState() != Qt::WindowNoState || screen() == nullptr) return;
  const QRect frame = frameGeometry();
  const QRect fitted = FitInto(frame, screen()->availableGeometry());
  if (fitted == frame) return;
  // frameGeometry includes the window manager's border while resize takes the inner size: a frame
  // of 1000x800 over an inner 990x770 gives margins of 10x30, and a frame fitted to 1000x700 is
  // resized to 990x670.
  const QSize margins = frame.size() - size();
  move(fitted.topLeft());
  resize(fitted.size() - margins);
}

void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Whenever the window becomes active again the input line takes the focus.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FocusInput();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+Z, Ctrl+X, Ctrl+C and Ctrl+V belong to the menu items, also while
  // the input line or the dialogue has the focus.
  if ((watched == tbInput_ || watched == rtf_) && event->type() == QEvent::ShortcutOverride) {
    // ShortcutOverride is where a focused widget may claim a key for itself. Ignoring it and
    // filtering it out leaves the key unclaimed, so the action's shortcut fires and the menu
    // handler runs; this holds for those four keys only.
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* action : {mnuEditUndo_, mnuEditCut_, mnuEditCopy_, mnuEditPaste_}) {
      if (action->shortcut() == pressed) {
        event->ignore();
        return true;
      }
    }
  }
  // A key that writes, pressed in the dialogue, writes in the input line.
  if (watched == rtf_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key writes when it brings printable text and neither Ctrl nor Alt; Shift is allowed, so
    // capitals go through.
    const bool writes = !key->text().isEmpty() && key->text().front().isPrint() &&
                        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // The event is sent on to the input line and eaten here. While the line is hidden, as when the
    // band shows the progress bar, or disabled, the key stays with the dialogue.
    if (writes && tbInput_->isEnabled() && tbInput_->isVisible()) {
      tbInput_->setFocus();
      QCoreApplication::sendEvent(tbInput_, event);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // Not in the middle of a brain operation: the close waits for the user to
  // ask again.
  if (IsBusy()) {
    // While busy the close is refused without any question.
    event->ignore();
    return;
  }
  // Counted like a command while the question and the save run.
  ++command_depth_;
  const MessageResult answer = ShowMessage(kClosingQuestion, kAppTitle, MessageIcon::kQuestion,
                                           MessageButtons::kYesNoCancel);
  // No closes without saving; Cancel keeps the window open.
  bool close = answer != MessageResult::kCancel;
  // A save that failed or was cancelled keeps the window open, so that what
  // was learned is not lost with it.
  if (answer == MessageResult::kYes) {
    // Not inside RunCommand, so a failure of the save is caught here: the busy counter is emptied
    // and the window stays open.
    try {
      close = SaveCommand();
    } catch (const std::exception& failure) {
      while (BusyCounter() > 0) BusyOff();
      ShowMessage(std::string("Errore:") + failure.what(), kAppTitle, MessageIcon::kCritical,
                  MessageButtons::kOk);
      close = false;
    }
  }
  --command_depth_;
  if (!close) {
    event->ignore();
    FocusInput();
    return;
  }
  // Settings are written and the other windows closed before the close is accepted.
  Form_Unload();
  event->accept();
}

void frmMain::Form_Unload() {
  // The other windows still open close first, the most recent first.
  const QWidgetList windows = QApplication::topLevelWidgets();
  // Only visible windows other than this one are closed.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    QWidget* window = *it;
    if (window != this && window->isVisible()) window->close();
  }
  // Written once the other windows are gone, with the main window's own placement and state.
  WriteSettings();
  // A normal close: what was not saved was let go on purpose.
  recovery_->Discard();
  // Cleared so a later show runs Form_Activate again.
  activated_ = false;
}

}  // namespace boq
