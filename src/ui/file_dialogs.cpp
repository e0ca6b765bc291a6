/*
 * Supports the main window's file dialog: filters written as "description|pattern" pairs become Qt
 * name filters, Qt file names become std::filesystem paths, and folders under /proc, /sys and /dev
 * are kept away from the dialog. FileDialogMemory completes each question before ShowFileDialog
 * shows it: Prepare fills in the proposed name from the kept folder and records the question, and
 * Remember, after a command succeeded, moves the kept folder and name to the file used.
 */
#include "ui/file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <utility>

namespace boq {

QString ToQtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Goes by pairs; a trailing description without a pattern is dropped. Example: "Vocabolari
  // *.boq|*.boq|Tutti i file (*.*)|*.*" gives "Vocabolari (*.boq)" and "Tutti i file (*)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString pattern = parts[i + 1].trimmed();
    // The description repeats the pattern ("Vocabolari *.boq", "Tutti i file
    // (*.*)"); Qt shows the pattern itself, so it is dropped there.
    for (const QString& repeated :
         {QLatin1Char(' ') + pattern, QStringLiteral(" (") + pattern + QLatin1Char(')')}) {
      // Both forms are tried in turn, the second on the description the first may already have
      // shortened.
      if (description.endsWith(repeated)) description.chop(repeated.size());
    }
    // "*.*" would leave out names without a dot; Qt separates patterns by spaces.
    const QString qt_pattern = pattern == QLatin1String("*.*")
                                   ? QStringLiteral("*")
                                   : QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << description + QStringLiteral(" (") + qt_pattern + QLatin1Char(')');
  }
  // Joined with ";;", the separator ShowFileDialog splits on again.
  return filters.join(QStringLiteral(";;"));
}

std::filesystem::path ToPath(const QString& name) {
  // encodeName gives the bytes of the local file-name encoding, which std::filesystem on a POSIX
  // system takes as they are.
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

QString DataFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/BOQ");
  // mkpath also makes missing parent folders; a failure is not reported and the path is returned
  // anyway.
  QDir().mkpath(folder);
  return folder;
}

bool IsPseudoFileSystem(const QString& folder) {
  auto inside = [](const QString& path) {
    for (const char* root : {"/proc", "/sys", "/dev"}) {
      const QString top = QString::fromLatin1(root);
      // A root counts alone or followed by "/", so "/process" does not match "/proc".
      if (path == top || path.startsWith(top + QLatin1Char('/'))) return true;
    }
    return false;
  };
  const QFileInfo info(folder);
  // A link elsewhere (/dev/fd leads into /proc) counts where it leads.
  const QString canonical = info.canonicalFilePath();
  // The cleaned absolute path is always checked, the canonical one only when it is not empty,
  // which canonicalFilePath gives only for an existing file.
  return inside(QDir::cleanPath(info.absoluteFilePath())) ||
         (!canonical.isEmpty() && inside(canonical));
}

FileChoice FileDialogMemory::Prepare(FileChoice choice) {
  // A kept folder in a pseudo file system gives way to the data folder before any name is placed
  // in it.
  const QString folder = IsPseudoFileSystem(folder_) ? DataFolder() : folder_;
  if (choice.initial_name.isEmpty()) {
    // The trailing "/" marks a folder with no file: ShowFileDialog then selects no name.
    choice.initial_name = QDir(folder).absolutePath() + QLatin1Char('/');
  } else if (QFileInfo(choice.initial_name).isRelative()) {
    // A bare name such as "Think.BOQ" is placed in the folder.
    choice.initial_name = QDir(folder).filePath(choice.initial_name);
  }
  const QFileInfo initial(choice.initial_name);
  // A full path into /proc and the like moves to the data folder, keeping its file name unless it
  // named a folder alone.
  if (IsPseudoFileSystem(initial.absolutePath())) {
    const QString name =
        choice.initial_name.endsWith(QLatin1Char('/')) ? QString() : initial.fileName();
    choice.initial_name = DataFolder() + QLatin1Char('/') + name;
  }
  // The completed question is what last() returns, and what Salva repeats when it asks for a name.
  last_ = choice;
  return choice;
}

void FileDialogMemory::Remember(const QString& path) {
  // The next question opens in the folder of path and, where it repeats the last one, proposes
  // path itself.
  const QString full = QFileInfo(path).absoluteFilePath();
  folder_ = QFileInfo(full).absolutePath();
  last_.initial_name = full;
}

QString ShowFileDialog(QWidget* parent, const FileChoice& choice) {
  QFileDialog dialog(parent, choice.title);
  dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
  const bool save = choice.mode == FileChoice::Mode::kSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Only an open dialog with must_exist insists on an existing file; a save accepts any name.
  dialog.setFileMode(!save && choice.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(ToQtFilter(choice.filter).split(QStringLiteral(";;")));
  // Qt asks before replacing a file by default; this turns that off when the question does not
  // want it.
  if (save && !choice.confirm_overwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!choice.default_suffix.isEmpty()) dialog.setDefaultSuffix(choice.default_suffix);
  const QFileInfo initial(choice.initial_name);
  dialog.setDirectory(initial.absolutePath());
  // A name ending in "/" opens the folder with nothing selected.
  if (!choice.initial_name.endsWith(QLatin1Char('/'))) dialog.selectFile(initial.fileName());
  // Cancel, or an accept with no file, gives an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace boq
