// The main window's one file dialog: what it is asked, the folder it keeps
// from one use to the next, and the file filters of the commands.
#pragma once

#include <QString>
#include <filesystem>
#include <utility>

class QWidget;

namespace boq {

// One question to the file dialog.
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

inline constexpr const char* kVocabularyFilter = "Vocabolari *.boq|*.boq|Tutti i file (*.*)|*.*";
// Apri also lists NAME.boq.bak, the file a save replaced.
inline constexpr const char* kOpenVocabularyFilter =
    "Vocabolari *.boq;*.boq.bak|*.boq;*.boq.bak|Tutti i file (*.*)|*.*";
inline constexpr const char* kTextFilter = "File di testo *.txt|*.txt|Tutti i file (*.*)|*.*";
inline constexpr const char* kExportFilter =
    "Rich Text Format *.rtf|*.rtf|File di testo *.txt|*.txt|Tutti i file (*.*)|*.*";

// "Vocabolari *.boq|*.boq|Tutti i file (*.*)|*.*" as a Qt name filter:
// "Vocabolari (*.boq);;Tutti i file (*)".
QString ToQtFilter(const QString& filter);
std::filesystem::path ToPath(const QString& name);

// The per-user data folder, where the program keeps its vocabularies
// ($XDG_DATA_HOME/BOQ, usually ~/.local/share/BOQ); made if missing.
QString DataFolder();

// Whether folder lies in /proc, /sys or /dev, whose files are no documents
// and can block whoever reads them (/proc/kmsg waits for kernel messages).
bool IsPseudoFileSystem(const QString& folder);

// What the file dialog keeps between uses, as a dialog object keeps its
// settings: the last question asked and the folder a bare name lies in.
class FileDialogMemory {
 public:
  explicit FileDialogMemory(QString folder) : folder_(std::move(folder)) {}

  // choice with its proposed name made whole: a bare name lies in the kept
  // folder, and no name proposes the kept folder itself. A folder in a
  // pseudo file system gives way to the data folder. The result is kept as
  // the last question.
  FileChoice Prepare(FileChoice choice);
  // Called when a command succeeded with path: the next dialog opens in its
  // folder, and proposes path where it repeats the last question. A folder
  // the dialog merely showed, or where a command failed, is not kept.
  void Remember(const QString& path);

  const FileChoice& last() const { return last_; }
  const QString& folder() const { return folder_; }

 private:
  FileChoice last_;
  QString folder_;
};

// Shows the platform's file dialog on parent; returns the file chosen, or an
// empty string when the user cancels.
QString ShowFileDialog(QWidget* parent, const FileChoice& choice);

}  // namespace boq
