/*
 * Builds the whole splash window in its constructor: a raised box frame filled with a
 * white-to-light-blue gradient, the program icon, the company and product names, a platform and
 * version pair sharing one right edge, and the company and warning lines, then centres the window
 * on the primary screen. Positions are given in twips and converted by Px, except the icon's size;
 * the helpers make plain-text labels in a sans-serif font.
 */
#include "ui/frm_splash.h"

#include <QApplication>
// Qt and the standard library.
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPalette>
#include <QScreen>

#include "brain/display.h"
#include "ui/frm_about.h"
#include "ui/program_info.h"
#include "ui/qt_text.h"

namespace boq {

namespace {

// The window is laid out in twips, 1/1440 inch, at 96 dots per inch.
int Px(int twips) { return twips * 96 / 1440; }

QFont ArialFont(double points, bool bold) {
  QFont font;
  // Qt takes the first family of the list that is installed, so a system without Arial still gets
  // a sans-serif face.
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, double points, bool bold) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // Plain text, so a title is never read as rich text markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(ArialFont(points, bold));
  return label;
}

// A label sized to its text whose right edge stays where it was designed.
void PlaceRightAligned(QLabel* label, int right, int top) {
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The label is sized to its text first, since its left edge is computed from that width: with
  // right 471 and a width of 120, it moves to x 351.
  label->adjustSize();
  label->move(right - label->width(), top);
}

}  // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  // Integer division: 7455 twips gives 497 pixels and 4710 gives 314.
  setFixedSize(Px(7455), Px(4710));

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Raised);
  frame->setLineWidth(1);
  frame->setGeometry(Px(45), Px(45), Px(7380), Px(4590));
  // The gradient is built after setGeometry, so it spans the frame's real height of 306 pixels.
  QLinearGradient light(0, 0, 0, frame->height());
  light.setColorAt(0, QColor(255, 255, 255));
  light.setColorAt(1, QColor(214, 226, 242));
  QPalette palette = frame->palette();
  palette.setBrush(QPalette::Window, light);
  frame->setPalette(palette);
  frame->setAutoFillBackground(true);

  auto* picLogo = new QLabel(frame);
  picLogo->setObjectName(QStringLiteral("picLogo"));
  picLogo->setPixmap(ProgramIcon().pixmap(64, 64));
  picLogo->setGeometry(Px(510), Px(855), 64, 64);

  QLabel* lblCompanyProduct =
      AddLabel(frame, "lblCompanyProduct", QString::fromLatin1(kCompanyName), 18, true);
  lblCompanyProduct->adjustSize();
  lblCompanyProduct->move(Px(2505), Px(765) - 8);

  QLabel* lblProductName =
      AddLabel(frame, "lblProductName", QString::fromLatin1(kAppTitle), 32.25, true);
  lblProductName->adjustSize();
  lblProductName->move(Px(2670), Px(1200));

  const int right_edge = Px(7065);
  PlaceRightAligned(AddLabel(frame, "lblPlatform", QStringLiteral("Piattaforma"), 15.75, true),
                    right_edge, Px(2400));
  PlaceRightAligned(
      AddLabel(frame, "lblVersion", QStringLiteral("Version ") + VersionText(), 12, true),
      right_edge, Px(2760));

  QLabel* lblCompany = AddLabel(frame, "lblCompany", QStringLiteral(u"Societ\u00E0"), 8.25, false);
  lblCompany->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A fixed 161-pixel box ending at 471, the same right edge as the platform and version labels.
  lblCompany->setGeometry(right_edge - Px(2415), Px(3330), Px(2415), Px(255));

  QLabel* lblWarning = AddLabel(frame, "lblWarning", QStringLiteral("Avviso"), 8.25, false);
  lblWarning->setGeometry(Px(300), Px(3720), Px(6855), Px(255));

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Skipped when there is no primary screen, leaving the window where Qt puts it.
    move(screen->availableGeometry().center() - rect().center());
  }
}

}  // namespace boq
