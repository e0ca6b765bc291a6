/*
 * Builds the About box and the program icon. The icons come from Qt resources compiled into a
 * static library, so they are registered by hand before the first icon is made. The dialog lays
 * out the icon beside title, version and description, a line, then the notice beside the OK and
 * system information buttons, at a size fixed by its layout. The information button tries each
 * listed tool in turn and reports through display when none starts.
 */
#include "ui/frm_about.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "brain/display.h"
#include "ui/program_info.h"
#include "ui/qt_text.h"

// The icons are in boq_ui, a static library: the linker keeps their
// resource only when it is called for by name. Qt wants the call outside
// every namespace.
static void LoadIconResources() { Q_INIT_RESOURCE(boq); }

namespace boq {

QString VersionText() {
  // Each part is written as a plain decimal number with no padding.
  return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

QIcon ProgramIcon() {
  // The static's initializer runs LoadIconResources on the first call only; the language
  // guarantees it runs once even if calls come from several threads.
  static const bool loaded = (LoadIconResources(), true);
  (void)loaded;
  QIcon icon;
  // Each size is added as a file of its own, so Qt can pick the one nearest to each place where
  // the icon is shown.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/boq-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

frmAbout::frmAbout(Display& display, QWidget* parent) : QDialog(parent), display_(display) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("Informazioni su BOQ"));
  setWindowIcon(ProgramIcon());
  // Only a title and a close button are asked for; the size is fixed by the layout's constraint
  // below.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setPixmap(ProgramIcon().pixmap(48, 48));
  picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  auto* lblTitle = new QLabel(QString::fromLatin1(kAppTitle), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont title_font = lblTitle->font();
  // The title is drawn at 1.8 times the label's font size, in bold; the notice further down at 0.9
  // times.
  title_font.setPointSizeF(title_font.pointSizeF() * 1.8);
  title_font.setBold(true);
  lblTitle->setFont(title_font);

  auto* lblVersion = new QLabel(QStringLiteral("Versione ") + VersionText(), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));

  auto* lblDescription = new QLabel(ToQString(kProgramDescription), this);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setWordWrap(true);
  lblDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);

  auto* lblDisclaimer = new QLabel(
      QStringLiteral(u"Avviso: BOQ impara soltanto dalle frasi che riceve. Le sue risposte "
                     u"sono combinazioni di quelle frasi e non esprimono le opinioni di "
                     u"nessuno."),
      this);
  lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  lblDisclaimer->setWordWrap(true);
  lblDisclaimer->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  QFont small_font = lblDisclaimer->font();
  small_font.setPointSizeF(small_font.pointSizeF() * 0.9);
  lblDisclaimer->setFont(small_font);

  cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  // OK is the default button, so Return closes the box; the information button never becomes
  // default when it has the focus.
  cmdOK_->setDefault(true);
  cmdOK_->setAutoDefault(true);
  cmdSysInfo_ = new QPushButton(QStringLiteral("&System Info..."), this);
  cmdSysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));
  cmdSysInfo_->setAutoDefault(false);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo_, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(lblTitle);
  texts->addWidget(lblVersion);
  texts->addSpacing(6);
  // Stretch 1: extra height goes to the description.
  texts->addWidget(lblDescription, 1);

  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  top->addWidget(picIcon, 0, Qt::AlignTop);
  top->addLayout(texts, 1);

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(6);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdSysInfo_);
  buttons->addStretch(1);

  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(16);
  bottom->addWidget(lblDisclaimer, 1);
  bottom->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(10);
  layout->addLayout(top, 1);
  layout->addWidget(separator);
  layout->addLayout(bottom);

  // Somewhat wider than the 5655 twips of old, for today's fonts; the height
  // follows the wrapped texts.
  lblDescription->setMinimumWidth(300);
  lblDisclaimer->setMinimumWidth(280);
  // SetFixedSize makes the dialog exactly as large as its layout asks, once the texts are wrapped
  // at the minimum widths above.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // With the focus on OK, Return or Space closes the box at once.
  cmdOK_->setFocus();
}

void frmAbout::cmdSysInfo_Click() {
  // Each name is looked up in PATH; one that is not found is skipped.
  for (const QString& tool : system_info_tools) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) continue;
    // startDetached runs the program without a shell and without waiting for it; the first one
    // that starts ends the search.
    if (QProcess::startDetached(program, {})) return;
  }
  // Reached when no listed tool is installed or none could be started.
  display_.ShowMessage("Informazioni di sistema non disponibili in questo momento", kAppTitle,
                       MessageIcon::kNone, MessageButtons::kOk);
}

}  // namespace boq
