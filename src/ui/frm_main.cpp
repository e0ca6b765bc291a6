#include "ui/frm_main.h"

#include <QApplication>
// Qt and the standard library.
#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "brain/chat.h"
#include "files/import.h"
#include "files/vocabulary_file.h"
#include "ui/frm_about.h"
#include "ui/frm_options.h"
#include "ui/qt_text.h"

namespace boq {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultDotsPerInch = 96.0;

const QString kVocabularyFilter = QStringLiteral("Vocabolari *.boq|*.boq|Tutti i file (*.*)|*.*");
// Apri also lists NAME.boq.bak, the file a save replaced.
const QString kOpenVocabularyFilter =
    QStringLiteral("Vocabolari *.boq;*.boq.bak|*.boq;*.boq.bak|Tutti i file (*.*)|*.*");
const QString kTextFilter = QStringLiteral("File di testo *.txt|*.txt|Tutti i file (*.*)|*.*");
const QString kExportFilter =
    QStringLiteral("Rich Text Format *.rtf|*.rtf|File di testo *.txt|*.txt|Tutti i file (*.*)|*.*");

const char* const kClosingQuestion = "Fine della sessione di lavoro.\nSalvo il vocabolario?";
const char* const kHelpMessage =
    "Impossibile visualizzare il sommario della Guida. A questo progetto non \xE8 associato un "
    "file della Guida.";

const SettingKey& KeyOf(Setting id) {
  for (const SettingKey& key : kSettingKeys) {
    if (key.id == id) return key;
  }
  return kSettingKeys[0];
}

// A stored value that is not a whole number counts as absent.
int ReadNumber(const QSettings& settings, Setting id) {
  bool ok = false;
  const int value =
      settings.value(SettingPath(id), SettingDefault(id)).toString().trimmed().toInt(&ok);
  return ok ? value : SettingDefault(id).toInt();
}

double ScreenDotsPerInch(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 0.0;
  return dpi > 0.0 ? dpi : kDefaultDotsPerInch;
}

QColor ToQColor(Colour colour) { return QColor(colour.r, colour.g, colour.b); }

Colour ToColour(const QColor& colour) {
  return Colour{static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                static_cast<uint8_t>(colour.blue())};
}

QFont DialogueFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Arial"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(10);
  font.setWeight(QFont::Black);
  return font;
}

QFont InputFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Fixedsys"), QStringLiteral("DejaVu Sans Mono"),
                    QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(10);
  return font;
}

}  // namespace

int TwipsToPixels(int twips, double dots_per_inch) {
  return static_cast<int>(std::lround(twips * dots_per_inch / kTwipsPerInch));
}

int PixelsToTwips(int pixels, double dots_per_inch) {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / dots_per_inch));
}

QString SettingPath(Setting id) {
  const SettingKey& key = KeyOf(id);
  return QString::fromLatin1(key.group) + QLatin1Char('/') + QString::fromLatin1(key.key);
}

QString SettingDefault(Setting id) { return QString::fromLatin1(KeyOf(id).default_value); }

QString ToQtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString pattern = parts[i + 1].trimmed();
    // The description repeats the pattern ("Vocabolari *.boq", "Tutti i file
    // (*.*)"); Qt shows the pattern itself, so it is dropped there.
    for (const QString& repeated :
         {QLatin1Char(' ') + pattern, QStringLiteral(" (") + pattern + QLatin1Char(')')}) {
      if (description.endsWith(repeated)) description.chop(repeated.size());
    }
    // "*.*" would leave out names without a dot; Qt separates patterns by spaces.
    const QString qt_pattern = pattern == QLatin1String("*.*")
                                   ? QStringLiteral("*")
                                   : QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << description + QStringLiteral(" (") + qt_pattern + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

std::filesystem::path ToPath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

std::vector<ColouredText> DialogueRuns(const QTextDocument& document) {
  std::vector<ColouredText> runs;
  auto add = [&runs](const QString& text, Colour colour) {
    std::string bytes = FromQString(text);
    if (bytes.empty()) return;
    if (!runs.empty() && runs.back().colour == colour) {
      runs.back().text += bytes;
    } else {
      runs.push_back({std::move(bytes), colour});
    }
  };
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid()) {
        add(fragment.text(), ToColour(fragment.charFormat().foreground().color()));
      }
    }
    // The line feed keeps the colour of the text before it.
    if (block.next().isValid())
      add(QStringLiteral("\n"), runs.empty() ? Colour{} : runs.back().colour);
  }
  return runs;
}

frmMain::frmMain(Brain& brain, QWidget* parent) : QMainWindow(parent), brain_(brain) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setWindowIcon(ProgramIcon());
  dialog_folder_ = QDir::currentPath();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateCentralWidget();
  CreateStatusBar();
  ReadSettings();
}

frmMain::~frmMain() {
  if (busy_cursor_) QApplication::restoreOverrideCursor();
}

void frmMain::CreateActions() {
  auto make = [this](const char* name, const QString& caption, QKeySequence shortcut,
                     void (frmMain::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (handler != nullptr) connect(action, &QAction::triggered, this, handler);
    return action;
  };
  auto stub = [this](const char* name, const QString& caption, QKeySequence shortcut,
                     const char* message) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, message] { ShowStub(message); });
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
  mnuConversioniEsporta_ = make("mnuConversioniEsporta", QStringLiteral("&Esporta"), {}, nullptr);
  mnuFileProperties_ = make("mnuFileProperties", QStringLiteral(u"&Propriet\u00E0"), {}, nullptr);
  mnuFilePageSetup_ = make("mnuFilePageSetup", QStringLiteral("&Imposta pagina..."), {},
                           &frmMain::mnuFilePageSetup_Click);
  mnuFilePrintPreview_ = stub("mnuFilePrintPreview", QStringLiteral("Antepri&ma di stampa"), {},
                              "Posizione del codice per Anteprima di stampa.");
  mnuFilePrint_ = stub("mnuFilePrint", QStringLiteral("S&tampa..."),
                       QKeySequence(Qt::CTRL | Qt::Key_P), "Posizione del codice per Stampa.");
  mnuFileSend_ =
      stub("mnuFileSend", QStringLiteral("I&nvia..."), {}, "Posizione del codice per Invia");
  mnuFileExit_ = new QAction(QStringLiteral("&Esci"), this);
  mnuFileExit_->setObjectName(QStringLiteral("mnuFileExit"));
  connect(mnuFileExit_, &QAction::triggered, this, &QWidget::close);

  mnuEditUndo_ = stub("mnuEditUndo", QStringLiteral("&Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                      "Posizione del codice per Annulla");
  mnuEditCut_ = stub("mnuEditCut", QStringLiteral("&Taglia"), QKeySequence(Qt::CTRL | Qt::Key_X),
                     "Posizione del codice per Taglia");
  mnuEditCopy_ = stub("mnuEditCopy", QStringLiteral("&Copia"), QKeySequence(Qt::CTRL | Qt::Key_C),
                      "Posizione del codice per Copia");
  mnuEditPaste_ = stub("mnuEditPaste", QStringLiteral("&Incolla"),
                       QKeySequence(Qt::CTRL | Qt::Key_V), "Posizione del codice per Incolla");
  mnuEditPasteSpecial_ = stub("mnuEditPasteSpecial", QStringLiteral("Inc&olla speciale..."), {},
                              "Posizione del codice per Incolla speciale");
  miEsportaDialogo_ = make("miEsportaDialogo", QStringLiteral("&Esporta dialogo..."), {},
                           &frmMain::miEsportaDialogo_Click);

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
  connect(mnuViewRefresh_, &QAction::triggered, this, [this] { rtf_->viewport()->repaint(); });
  mnuViewOptions_ =
      make("mnuViewOptions", QStringLiteral("&Opzioni..."), {}, &frmMain::mnuViewOptions_Click);
  mnuViewLearning_ = new QAction(QStringLiteral("&Apprendimento"), this);
  mnuViewLearning_->setObjectName(QStringLiteral("mnuViewLearning"));
  mnuViewLearning_->setCheckable(true);
  mnuViewLearning_->setChecked(true);

  mnuHelpContents_ = new QAction(QStringLiteral("&Sommario"), this);
  mnuHelpContents_->setObjectName(QStringLiteral("mnuHelpContents"));
  connect(mnuHelpContents_, &QAction::triggered, this, &frmMain::ShowHelp);
  mnuHelpSearch_ = new QAction(QStringLiteral("&Cerca argomento..."), this);
  mnuHelpSearch_->setObjectName(QStringLiteral("mnuHelpSearch"));
  connect(mnuHelpSearch_, &QAction::triggered, this, &frmMain::ShowHelp);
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

void frmMain::CreateToolBar() {
  tbToolBar_ = addToolBar(QStringLiteral("Barra degli strumenti"));
  tbToolBar_->setObjectName(QStringLiteral("tbToolBar"));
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
    connect(action, &QAction::triggered, menu_item, &QAction::trigger);
  }
  connect(mnuViewToolbar_, &QAction::toggled, tbToolBar_, &QWidget::setVisible);
}

void frmMain::CreateCentralWidget() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  rtf_ = new QTextEdit(central);
  rtf_->setObjectName(QStringLiteral("rtf"));
  rtf_->setReadOnly(true);
  // Only the program writes the dialogue: no undo steps are kept for it.
  rtf_->setUndoRedoEnabled(false);
  rtf_->setAcceptRichText(false);
  rtf_->setFocusPolicy(Qt::NoFocus);
  rtf_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  rtf_->setFont(DialogueFont());
  rtf_->document()->setDefaultFont(DialogueFont());
  layout->addWidget(rtf_, 1);

  bottom_band_ = new QStackedWidget(central);
  pbInput_ = new QWidget(bottom_band_);
  pbInput_->setObjectName(QStringLiteral("pbInput"));
  auto* input_layout = new QHBoxLayout(pbInput_);
  input_layout->setContentsMargins(2, 2, 2, 2);
  input_layout->setSpacing(4);
  tbInput_ = new QLineEdit(pbInput_);
  tbInput_->setObjectName(QStringLiteral("tbInput"));
  tbInput_->setFont(InputFont());
  tbInput_->installEventFilter(this);
  cbOk_ = new QPushButton(QStringLiteral("OK"), pbInput_);
  cbOk_->setObjectName(QStringLiteral("cbOk"));
  cbOk_->setDefault(true);
  cbOk_->setFocusPolicy(Qt::NoFocus);
  input_layout->addWidget(tbInput_, 1);
  input_layout->addWidget(cbOk_);
  connect(cbOk_, &QPushButton::clicked, this, &frmMain::cbOk_Click);
  connect(tbInput_, &QLineEdit::returnPressed, cbOk_, &QPushButton::click);

  prg_ = new QProgressBar(bottom_band_);
  prg_->setObjectName(QStringLiteral("prg"));
  prg_->setRange(0, 100);
  prg_->setValue(0);
  bottom_band_->addWidget(pbInput_);
  bottom_band_->addWidget(prg_);
  bottom_band_->setCurrentWidget(pbInput_);
  bottom_band_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(bottom_band_);

  setCentralWidget(central);
  setFocusProxy(tbInput_);
}

void frmMain::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  status_panel_ = new QLabel(QStringLiteral("Stato"), bar);
  status_panel_->setObjectName(QStringLiteral("StatusPanel"));
  status_panel_->setTextFormat(Qt::PlainText);
  date_panel_ = new QLabel(bar);
  date_panel_->setObjectName(QStringLiteral("DatePanel"));
  date_panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  time_panel_ = new QLabel(bar);
  time_panel_->setObjectName(QStringLiteral("TimePanel"));
  time_panel_->setTextFormat(Qt::PlainText);
  time_panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  time_panel_->setAlignment(Qt::AlignCenter);
  time_panel_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 12);
  bar->addWidget(status_panel_, 1);
  bar->addPermanentWidget(date_panel_);
  bar->addPermanentWidget(time_panel_);
  connect(mnuViewStatusBar_, &QAction::toggled, bar, &QWidget::setVisible);

  clock_ = new QTimer(this);
  connect(clock_, &QTimer::timeout, this, &frmMain::UpdateClock);
  clock_->start(1000);
  UpdateClock();
}

void frmMain::UpdateClock() {
  date_panel_->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  if (!panel_shows_text_)
    time_panel_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void frmMain::ReadSettings() {
  const QSettings settings(QStringLiteral("BOQ"), QStringLiteral("BOQ"));
  const double dpi = ScreenDotsPerInch(this);
  auto default_of = [](Setting id) { return SettingDefault(id).toInt(); };
  QRect twips(ReadNumber(settings, Setting::kMainLeft), ReadNumber(settings, Setting::kMainTop),
              ReadNumber(settings, Setting::kMainWidth),
              ReadNumber(settings, Setting::kMainHeight));
  auto to_pixels = [dpi](const QRect& r) {
    return QRect(TwipsToPixels(r.x(), dpi), TwipsToPixels(r.y(), dpi),
                 TwipsToPixels(r.width(), dpi), TwipsToPixels(r.height(), dpi));
  };
  if (to_pixels(twips).width() <= 0 || to_pixels(twips).height() <= 0) {
    twips.setSize(QSize(default_of(Setting::kMainWidth), default_of(Setting::kMainHeight)));
  }
  // A place on a screen that is no longer there would leave the window out of
  // sight.
  bool on_a_screen = false;
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(to_pixels(twips))) on_a_screen = true;
  }
  if (!on_a_screen) {
    twips.moveTopLeft(QPoint(default_of(Setting::kMainLeft), default_of(Setting::kMainTop)));
  }
  read_twips_ = twips;
  read_pixels_ = to_pixels(twips);
  move(read_pixels_.topLeft());
  resize(read_pixels_.size());

  switch (ReadNumber(settings, Setting::kMainWindowState)) {
    case 1:
      setWindowState(Qt::WindowMinimized);
      break;
    case 2:
      setWindowState(Qt::WindowMaximized);
      break;
    default:
      setWindowState(Qt::WindowNoState);
      break;
  }
  mnuViewLearning_->setChecked(ReadNumber(settings, Setting::kApprendimento) != 0);
  current_file_ =
      settings.value(SettingPath(Setting::kVocabolario), SettingDefault(Setting::kVocabolario))
          .toString();
}

void frmMain::WriteSettings() {
  QSettings settings(QStringLiteral("BOQ"), QStringLiteral("BOQ"));
  const double dpi = ScreenDotsPerInch(this);
  int state = 0;
  if (isMinimized()) {
    state = 1;
  } else if (isMaximized() || isFullScreen()) {
    state = 2;
  }
  if (state == 0) {
    // A value the window did not change is written back as it was read, so
    // that rounding to whole pixels does not move the window a little at
    // every start.
    auto store = [&](Setting id, int pixels, int read_pixels, int read_twips) {
      const int value = pixels == read_pixels ? read_twips : PixelsToTwips(pixels, dpi);
      settings.setValue(SettingPath(id), QString::number(value));
    };
    store(Setting::kMainLeft, x(), read_pixels_.x(), read_twips_.x());
    store(Setting::kMainTop, y(), read_pixels_.y(), read_twips_.y());
    store(Setting::kMainWidth, width(), read_pixels_.width(), read_twips_.width());
    store(Setting::kMainHeight, height(), read_pixels_.height(), read_twips_.height());
  }
  settings.setValue(SettingPath(Setting::kMainWindowState), QString::number(state));
  settings.setValue(SettingPath(Setting::kApprendimento),
                    QString::number(mnuViewLearning_->isChecked() ? 1 : 0));
  settings.setValue(SettingPath(Setting::kVocabolario), current_file_);
}

// ---------------------------------------------------------------- Display

void frmMain::SetStatus(const std::string& text) {
  status_text_ = text;
  // Shown at once, also while a long computation processes no events; an
  // answer or an import sets thousands of texts, so the panel takes a new
  // text and is painted at most fifty times a second, which the eye cannot
  // tell apart. The last text reaches the panel as soon as events run again.
  if (!status_painted_.isValid() || status_painted_.elapsed() >= kRefreshMilliseconds) {
    ShowStatusText();
    status_panel_->repaint();
    status_painted_.start();
  } else if (!status_pending_) {
    status_pending_ = true;
    QTimer::singleShot(0, this, [this] {
      if (status_pending_) ShowStatusText();
    });
  }
}

void frmMain::ShowStatusText() {
  status_pending_ = false;
  status_panel_->setText(ToQString(status_text_));
}

std::string frmMain::GetStatus() const { return status_text_; }

void frmMain::ShowPanelText(const std::string& text) {
  panel_shows_text_ = true;
  time_panel_->setText(ToQString(text));
  time_panel_->repaint();
}

void frmMain::ShowPanelTime() {
  panel_shows_text_ = false;
  UpdateClock();
  time_panel_->repaint();
}

MessageResult frmMain::ShowMessage(const std::string& text, const std::string& title,
                                   MessageIcon icon, MessageButtons buttons) {
  FlushDialogue();
  QMessageBox box(DialogParent());
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setWindowTitle(ToQString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(text));
  switch (icon) {
    case MessageIcon::kNone:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::kCritical:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageIcon::kExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    const char16_t* caption;
    MessageResult result;
  };
  std::vector<Choice> choices;
  switch (buttons) {
    case MessageButtons::kOk:
      choices = {{QMessageBox::Ok, u"OK", MessageResult::kOk}};
      break;
    case MessageButtons::kYesNo:
      choices = {{QMessageBox::Yes, u"&S\u00EC", MessageResult::kYes},
                 {QMessageBox::No, u"&No", MessageResult::kNo}};
      break;
    case MessageButtons::kYesNoCancel:
      choices = {{QMessageBox::Yes, u"&S\u00EC", MessageResult::kYes},
                 {QMessageBox::No, u"&No", MessageResult::kNo},
                 {QMessageBox::Cancel, u"Annulla", MessageResult::kCancel}};
      break;
    case MessageButtons::kAbortRetryIgnore:
      choices = {{QMessageBox::Abort, u"&Interrompi", MessageResult::kAbort},
                 {QMessageBox::Retry, u"&Riprova", MessageResult::kRetry},
                 {QMessageBox::Ignore, u"&Ignora", MessageResult::kIgnore}};
      break;
  }
  QMessageBox::StandardButtons standard;
  for (const Choice& choice : choices) standard |= choice.button;
  box.setStandardButtons(standard);
  for (const Choice& choice : choices) {
    QAbstractButton* button = box.button(choice.button);
    button->setText(QString::fromUtf16(choice.caption));
    button->setIcon(QIcon());
  }
  box.setDefaultButton(choices.front().button);
  if (buttons == MessageButtons::kYesNoCancel) box.setEscapeButton(QMessageBox::Cancel);

  // The arrow, not the hourglass, over a question asked in a busy section.
  if (busy_cursor_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (busy_cursor_) QApplication::restoreOverrideCursor();

  const QAbstractButton* clicked = box.clickedButton();
  for (const Choice& choice : choices) {
    if (clicked == box.button(choice.button)) return choice.result;
  }
  // Closed without a button: the box's way out.
  return DefaultAnswer(buttons);
}

std::string frmMain::InputBox(const std::string& prompt, const std::string& title,
                              const std::string& proposed) {
  FlushDialogue();
  QInputDialog dialog(DialogParent());
  dialog.setObjectName(QStringLiteral("InputBox"));
  dialog.setWindowTitle(ToQString(title));
  dialog.setLabelText(ToQString(prompt));
  dialog.setTextValue(ToQString(proposed));
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("Annulla"));
  if (busy_cursor_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (busy_cursor_) QApplication::restoreOverrideCursor();
  return accepted ? FromQString(dialog.textValue()) : std::string();
}

void frmMain::Beep() { QApplication::beep(); }

void frmMain::ProcessEvents() {
  // Repaints and progress go on; clicks and keys wait until the work is done.
  // An import asks for every line it learns, and every run repaints the
  // dialogue: fifty runs a second keep the window as lively.
  if (events_run_.isValid() && events_run_.elapsed() < kRefreshMilliseconds) return;
  FlushDialogue();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  events_run_.start();
}

void frmMain::AppendDialogueLine(const std::string& text, Colour colour) {
  pending_lines_.push_back({ToQString(text), colour});
  // Long work (an import) adds its lines together when the window is next
  // brought up to date: one edit of many lines costs a fraction of as many
  // edits of one.
  if (BusyCounter() <= 0) FlushDialogue();
}

void frmMain::FlushDialogue() {
  if (pending_lines_.empty()) return;
  QTextCursor cursor(rtf_->document());
  cursor.movePosition(QTextCursor::End);
  int start = cursor.position();
  cursor.beginEditBlock();
  for (const PendingLine& line : pending_lines_) {
    start = cursor.position();
    QTextCharFormat format;
    format.setForeground(ToQColor(line.colour));
    cursor.insertText(line.text, format);
    cursor.insertText(QStringLiteral("\n"), format);
  }
  cursor.endEditBlock();
  pending_lines_.clear();
  // The insertion point stays at the start of the last line, which is shown.
  QTextCursor view = rtf_->textCursor();
  view.setPosition(start);
  rtf_->setTextCursor(view);
  rtf_->ensureCursorVisible();
}

namespace {

// Whether every character of [from, to) in document already has the colour
// of mark, so that merging mark there would change nothing.
bool HasColourOf(const QTextDocument& document, int from, int to, const QTextCharFormat& mark) {
  const QVariant colour = mark.property(QTextFormat::ForegroundBrush);
  for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int start = fragment.position();
      if (start + fragment.length() <= from || start >= to) continue;
      if (fragment.charFormat().property(QTextFormat::ForegroundBrush) != colour) return false;
    }
  }
  return true;
}

}  // namespace

void frmMain::MarkWord(const std::string& word) {
  FlushDialogue();
  if (word.empty()) return;
  // QChar::toLower maps one unit to one unit, so positions stay those of the
  // document, and accented capitals meet their small letters.
  auto fold = [](QString text) {
    for (QChar& c : text) c = c.toLower();
    return text;
  };
  const QString needle = fold(ToQString(word));
  QTextDocument* document = rtf_->document();
  const QString text = fold(document->toPlainText());
  if (needle.isEmpty()) return;

  QTextCharFormat red;
  red.setForeground(ToQColor(kKeywordColour));
  // Overlapping occurrences count: "aa" marks all of "aaa". A span that is
  // red already stays as it is: merging the same colour again would change
  // nothing, yet still lay its line out anew.
  std::vector<std::pair<int, int>> spans;
  int marked_to = -1;
  for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
    const int from = std::max<int>(static_cast<int>(at), marked_to);
    const int to = static_cast<int>(at + needle.size());
    if (from < to && !HasColourOf(*document, from, to, red)) spans.emplace_back(from, to);
    marked_to = std::max(marked_to, to);
  }
  // Each change lays out its line and places every line after it again;
  // one edit of many changes lays out everything between the first and the
  // last once, which is cheaper only when the changes are many.
  constexpr size_t kManyChanges = 32;
  QTextCursor cursor(document);
  if (spans.size() > kManyChanges) cursor.beginEditBlock();
  for (const auto& [from, to] : spans) {
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(red);
  }
  if (spans.size() > kManyChanges) cursor.endEditBlock();
}

void frmMain::StartPerCent() {
  bottom_band_->setCurrentWidget(prg_);
  repaint();
}

void frmMain::SetPerCent(float percent) {
  if (!std::isfinite(percent)) return;
  // QProgressBar repaints at once when the shown value changes.
  prg_->setValue(std::clamp(static_cast<int>(std::lround(percent)), 0, 100));
}

void frmMain::StopPerCent() {
  bottom_band_->setCurrentWidget(pbInput_);
  repaint();
  FocusInput();
}

void frmMain::ShowBusyPointer(bool busy) {
  if (busy && !busy_cursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_cursor_ = true;
  } else if (!busy && busy_cursor_) {
    QApplication::restoreOverrideCursor();
    busy_cursor_ = false;
  }
  if (!busy) FlushDialogue();
}

// ---------------------------------------------------------------- Commands

void frmMain::RunCommand(const std::function<void()>& command) {
  if (IsBusy()) return;
  ++command_depth_;
  try {
    command();
  } catch (const std::exception& failure) {
    while (BusyCounter() > 0) BusyOff();
    if (bottom_band_->currentWidget() == prg_) StopPerCent();
    unsetCursor();
    ShowMessage(std::string("Errore:") + failure.what(), kAppTitle, MessageIcon::kCritical,
                MessageButtons::kOk);
  }
  --command_depth_;
  FlushDialogue();
  FocusInput();
}

void frmMain::cbOk_Click() {
  RunCommand([this] {
    const std::string line = FromQString(tbInput_->text());
    tbInput_->clear();
    ChatTurn(brain_, *this, line, mnuViewLearning_->isChecked());
  });
}

void frmMain::mnuFileNew_Click() {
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
  choice.filter = kOpenVocabularyFilter;
  choice.initial_name = QFileInfo(current_file_).absoluteFilePath();
  choice.must_exist = true;
  const QString path = AskFile(choice);
  if (path.isEmpty()) return;
  // A file that did not load is not taken as the current one, so that a later
  // Salva cannot write the brain over a file the user never had loaded.
  const Status opened = OpenVocabulary(brain_, *this, ToPath(path));
  ShowFailure(*this, opened);
  if (opened.ok()) current_file_ = path;
}

bool frmMain::SaveCommand() {
  if (current_file_.isEmpty()) {
    FileChoice choice = dialog_;
    choice.mode = FileChoice::Mode::kSave;
    choice.title = QStringLiteral("Salvataggio vocabolario di BOQ");
    choice.filter = kVocabularyFilter;
    choice.must_exist = false;
    choice.confirm_overwrite = true;
    choice.default_suffix = QStringLiteral("boq");
    const QString path = AskFile(choice);
    if (path.isEmpty()) return false;
    current_file_ = path;
  }
  BusyOn();
  const Status saved = fSave(brain_, *this, ToPath(current_file_));
  BusyOff();
  ShowFailure(*this, saved);
  return saved.ok();
}

void frmMain::mnuFileSaveAs_Click() {
  RunCommand([this] {
    FileChoice choice;
    choice.mode = FileChoice::Mode::kSave;
    choice.title = QStringLiteral("Salvataggio vocabolario di BOQ");
    choice.filter = kVocabularyFilter;
    choice.initial_name = QStringLiteral("Think.BOQ");
    choice.default_suffix = QStringLiteral("boq");
    const QString path = AskFile(choice);
    if (path.isEmpty()) return;
    ShowFailure(*this, fSave(brain_, *this, ToPath(path)));
  });
}

void frmMain::mnuConversioniImporta_Click() {
  RunCommand([this] {
    FileChoice choice;
    choice.mode = FileChoice::Mode::kOpen;
    choice.title = QStringLiteral("Importazioni file ASCII");
    choice.filter = kTextFilter;
    choice.must_exist = true;
    const QString path = AskFile(choice);
    if (path.isEmpty()) return;
    setCursor(Qt::BusyCursor);
    StartPerCent();
    SetPerCent(0);
    const Status imported =
        ImportAscii(brain_, *this, ToPath(path), [this](uint64_t done, uint64_t size) {
          SetPerCent(size > 0 ? static_cast<float>(100.0 * done / size) : 100.0f);
        });
    StopPerCent();
    unsetCursor();
    ShowFailure(*this, imported);
  });
}

void frmMain::miEsportaDialogo_Click() {
  RunCommand([this] {
    FileChoice choice;
    choice.mode = FileChoice::Mode::kSave;
    choice.title = QStringLiteral("Esportazione dialogo");
    choice.filter = kExportFilter;
    choice.initial_name = QStringLiteral("Dialogo.RTF");
    choice.confirm_overwrite = false;
    const QString path = AskFile(choice);
    if (path.isEmpty()) return;
    FlushDialogue();
    ShowFailure(*this, ExportDialogue(DialogueRuns(*rtf_->document()), ToPath(path)));
  });
}

void frmMain::mnuFilePageSetup_Click() {
  RunCommand([this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.exec();
  });
}

void frmMain::mnuViewOptions_Click() {
  RunCommand([this] {
    frmOptions options(brain_, *this, this);
    options.exec();
  });
}

void frmMain::mnuHelpAbout_Click() {
  RunCommand([this] {
    frmAbout about(*this, this);
    about.exec();
  });
}

void frmMain::Form_Activate() {
  if (activated_ || IsBusy()) return;
  activated_ = true;
  RunCommand([this] {
    ResetBrain(brain_, *this);
    if (!current_file_.isEmpty() && FileExists(ToPath(current_file_))) {
      ShowFailure(*this, fLoad(brain_, *this, ToPath(current_file_)));
    } else {
      OpenCommand();
    }
  });
}

QString frmMain::AskFile(FileChoice choice) {
  // A bare name lies in the folder of the last choice.
  if (!choice.initial_name.isEmpty() && QFileInfo(choice.initial_name).isRelative()) {
    choice.initial_name = QDir(dialog_folder_).filePath(choice.initial_name);
  } else if (choice.initial_name.isEmpty()) {
    choice.initial_name = QDir(dialog_folder_).absolutePath() + QLatin1Char('/');
  }
  dialog_ = choice;
  const QString path = ChooseFile(choice);
  if (path.isEmpty()) return {};
  const QString full = QFileInfo(path).absoluteFilePath();
  dialog_folder_ = QFileInfo(full).absolutePath();
  dialog_.initial_name = full;
  return full;
}

QString frmMain::ChooseFile(const FileChoice& choice) {
  QFileDialog dialog(DialogParent(), choice.title);
  dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
  const bool save = choice.mode == FileChoice::Mode::kSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && choice.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(ToQtFilter(choice.filter).split(QStringLiteral(";;")));
  if (save && !choice.confirm_overwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!choice.default_suffix.isEmpty()) dialog.setDefaultSuffix(choice.default_suffix);
  const QFileInfo initial(choice.initial_name);
  dialog.setDirectory(initial.absolutePath());
  if (!choice.initial_name.endsWith(QLatin1Char('/'))) dialog.selectFile(initial.fileName());
  if (busy_cursor_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (busy_cursor_) QApplication::restoreOverrideCursor();
  if (!accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void frmMain::ShowStub(const char* text) {
  ShowMessage(text, kAppTitle, MessageIcon::kNone, MessageButtons::kOk);
}

void frmMain::ShowHelp() {
  ShowMessage(kHelpMessage, FromQString(windowTitle()), MessageIcon::kInformation,
              MessageButtons::kOk);
}

QWidget* frmMain::DialogParent() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr ? modal : this;
}

void frmMain::FocusInput() {
  if (tbInput_->isVisible() && tbInput_->isEnabled()) tbInput_->setFocus();
}

// ---------------------------------------------------------------- Events

void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first activation runs once the window is on the screen, so that the
  // file dialog of Apri has its owner to stand on.
  if (!activated_) QTimer::singleShot(0, this, &frmMain::Form_Activate);
  FocusInput();
}

void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FocusInput();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+Z, Ctrl+X, Ctrl+C and Ctrl+V belong to the menu items, also while
  // the input line has the focus.
  if (watched == tbInput_ && event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* action : {mnuEditUndo_, mnuEditCut_, mnuEditCopy_, mnuEditPaste_}) {
      if (action->shortcut() == pressed) {
        event->ignore();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // Not in the middle of a brain operation: the close waits for the user to
  // ask again.
  if (IsBusy()) {
    event->ignore();
    return;
  }
  ++command_depth_;
  const MessageResult answer = ShowMessage(kClosingQuestion, kAppTitle, MessageIcon::kQuestion,
                                           MessageButtons::kYesNoCancel);
  bool close = answer != MessageResult::kCancel;
  // A save that failed or was cancelled keeps the window open, so that what
  // was learned is not lost with it.
  if (answer == MessageResult::kYes) {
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
  Form_Unload();
  event->accept();
}

void frmMain::Form_Unload() {
  // The other windows still open close first, the most recent first.
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    QWidget* window = *it;
    if (window != this && window->isVisible()) window->close();
  }
  WriteSettings();
  activated_ = false;
}

}  // namespace boq
