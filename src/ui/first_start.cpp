/*
 * Picks the vocabulary a first start opens, copying the starter brain into the user's data folder
 * when the remembered file is missing.
 */
#include "ui/first_start.h"

#include <QFile>

#include "brain/display.h"
#include "brain/status.h"
#include "files/starter_brain.h"
#include "files/vocabulary_file.h"

namespace boq {

namespace {

std::filesystem::path ToLocalPath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

}  // namespace

FirstStart FirstStartOfProgram(const QString& program_folder) {
  return {UserDataFolder(), StarterBrainPlaces(ToLocalPath(program_folder))};
}

QString FirstStartVocabulary(const QString& remembered, const FirstStart& first_start,
                             Display& display) {
  // An empty data folder or an existing remembered file ends the work at once, and nothing is
  // copied.
  if (first_start.data_folder.empty() || FileExists(ToLocalPath(remembered))) return remembered;
  std::filesystem::path brain;
  const Status status = ProvideStarterBrain(first_start.data_folder, first_start.starters, brain);
  if (!status.ok()) {
    ShowFailure(display, status);
    return remembered;
  }
  // Even after a successful call, the remembered name is kept unless the brain file is really
  // there.
  if (!FileExists(brain)) return remembered;
  return QFile::decodeName(QByteArray::fromStdString(brain.string()));
}

}  // namespace boq
