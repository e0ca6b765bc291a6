/*
 * Turns the answer to one Yes/No/Cancel warning, shown through display with the file's name in its
 * text, into the choice Salva acts on.
 */
#include "ui/changed_file.h"

#include "brain/display.h"
#include "ui/qt_text.h"

namespace boq {

ChangedFileChoice AskAboutChangedFile(Display& display, const QString& file) {
  const std::string text =
      "Il file \"" + FromQString(file) +
      "\" su disco non \xE8 pi\xF9 quello che BOQ ha caricato o salvato per ultimo: un altro "
      "programma lo ha cambiato o sostituito. Sovrascrivendolo, quelle modifiche andrebbero "
      "perse.\n"
      "\n"
      "S\xEC: sovrascrivi il file con il vocabolario di BOQ.\n"
      "No: salva il vocabolario con un altro nome.\n"
      "Annulla: non salvare.";
  // Any result other than Yes or No counts as Cancel, so nothing is written unless the user picked
  // one of the two.
  switch (display.ShowMessage(text, kAppTitle, MessageIcon::kExclamation,
                              MessageButtons::kYesNoCancel)) {
    case MessageResult::kYes:
      return ChangedFileChoice::kOverwrite;
    case MessageResult::kNo:
      return ChangedFileChoice::kSaveElsewhere;
    default:
      return ChangedFileChoice::kCancel;
  }
}

}  // namespace boq
