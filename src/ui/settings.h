// The per-user settings of the main window: application "BOQ", group
// "Settings" (placement in twips, window state, whether chat lines are
// learned: 1 or 0) and group "Opzioni" (the current vocabulary file). Every key and its default is in the one table
// below; values are stored as text.
#pragma once

#include <QRect>
#include <QString>

namespace boq {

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

// The window state as stored: 0 normal, 1 minimised, 2 maximised.
enum class StoredWindowState { kNormal = 0, kMinimised = 1, kMaximised = 2 };

// What the main window reads when it loads. A value that is absent or not a
// whole number gives its default.
struct MainWindowSettings {
  QRect placement_twips;
  StoredWindowState state = StoredWindowState::kNormal;
  bool learning = true;
  QString vocabulary;
  // The settings name a vocabulary: this is not the program's first start.
  bool vocabulary_named = false;
};
MainWindowSettings ReadMainWindowSettings();

// What the main window writes when it unloads. The placement is written only
// when the window is in the normal state, so it is optional here.
void WritePlacement(const QRect& twips);
void WriteWindowState(StoredWindowState state);
void WriteVocabulary(const QString& file);
void WriteLearning(bool learning);

}  // namespace boq
