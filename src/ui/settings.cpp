/*
 * Reads and writes the main window's settings through QSettings under "BOQ"/"BOQ". Each key's
 * group, name and default come from kSettingKeys. Values are written as text and parsed back, and
 * a missing or malformed number yields the table's default.
 */
#include "ui/settings.h"

#include <QSettings>
#include <cmath>

namespace boq {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// Linear search; an id absent from the table falls back to the first entry.
const SettingKey& KeyOf(Setting id) {
  for (const SettingKey& key : kSettingKeys) {
    if (key.id == id) return key;
  }
  return kSettingKeys[0];
}

// Each call opens its own QSettings object, which writes pending changes back when destroyed.
QSettings Store() { return QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ")); }

// A stored value that is not a whole number counts as absent.
int ReadNumber(const QSettings& settings, Setting id) {
  bool ok = false;
  // A missing key reads as the default text; spaces are trimmed, and text such as "12.5" fails
  // toInt and gives the default.
  const int value =
      settings.value(SettingPath(id), SettingDefault(id)).toString().trimmed().toInt(&ok);
  return ok ? value : SettingDefault(id).toInt();
}

}  // namespace

QString SettingPath(Setting id) {
  const SettingKey& key = KeyOf(id);
  return QString::fromLatin1(key.group) + QLatin1Char('/') + QString::fromLatin1(key.key);
}

QString SettingDefault(Setting id) { return QString::fromLatin1(KeyOf(id).default_value); }

int TwipsToPixels(int twips, double dots_per_inch) {
  // Example: 6500 twips at 96 dpi is 6500 * 96 / 1440 = 433.3, rounded to 433 pixels.
  return static_cast<int>(std::lround(twips * dots_per_inch / kTwipsPerInch));
}

int PixelsToTwips(int pixels, double dots_per_inch) {
  // Example: 433 pixels at 96 dpi is 6495 twips, so a round trip can drift by a few twips.
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / dots_per_inch));
}

MainWindowSettings ReadMainWindowSettings() {
  const QSettings settings = Store();
  MainWindowSettings read;
  read.placement_twips =
      QRect(ReadNumber(settings, Setting::kMainLeft), ReadNumber(settings, Setting::kMainTop),
            ReadNumber(settings, Setting::kMainWidth), ReadNumber(settings, Setting::kMainHeight));
  switch (ReadNumber(settings, Setting::kMainWindowState)) {
    case 1:
      read.state = StoredWindowState::kMinimised;
      break;
    case 2:
      read.state = StoredWindowState::kMaximised;
      break;
    // Any other stored number, such as 7 or -1, restores the normal state.
    default:
      read.state = StoredWindowState::kNormal;
      break;
  }
  // Any nonzero number, not only 1, turns learning on.
  read.learning = ReadNumber(settings, Setting::kApprendimento) != 0;
  read.vocabulary =
      settings.value(SettingPath(Setting::kVocabolario), SettingDefault(Setting::kVocabolario))
          .toString();
  // True only when the key is stored, even if its value equals the default.
  read.vocabulary_named = settings.contains(SettingPath(Setting::kVocabolario));
  return read;
}

void WritePlacement(const QRect& twips) {
  QSettings settings = Store();
  settings.setValue(SettingPath(Setting::kMainLeft), QString::number(twips.x()));
  settings.setValue(SettingPath(Setting::kMainTop), QString::number(twips.y()));
  settings.setValue(SettingPath(Setting::kMainWidth), QString::number(twips.width()));
  settings.setValue(SettingPath(Setting::kMainHeight), QString::number(twips.height()));
}

void WriteLearning(bool learning) {
  Store().setValue(SettingPath(Setting::kApprendimento), learning ? QStringLiteral("1")
                                                                  : QStringLiteral("0"));
}

void WriteWindowState(StoredWindowState state) {
  // Stores 0, 1 or 2, the same numbers the switch above reads back.
  Store().setValue(SettingPath(Setting::kMainWindowState),
                   QString::number(static_cast<int>(state)));
}

void WriteVocabulary(const QString& file) {
  Store().setValue(SettingPath(Setting::kVocabolario), file);
}

}  // namespace boq
