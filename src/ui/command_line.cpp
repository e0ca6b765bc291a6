/*
 * Parses boq's arguments with QCommandLineParser into one StartRequest, checked in a fixed order:
 * help, then version, then a parse error or unknown option, then more than one file, and only then
 * a run, with the file made absolute. The help and error texts are the program's own, not the
 * parser's generated ones.
 */
#include "ui/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "ui/program_info.h"

namespace boq {

namespace {

// Held as UTF-8 bytes and turned into a QString with fromUtf8 when help is asked for.
constexpr const char* kHelpText =
    "Uso: boq [OPZIONE]... [FILE.boq]\n"
    "\n"
    "BOQ, un programma che impara a conversare in italiano.\n"
    "\n"
    "Si scrive una frase e si preme Invio: BOQ la mostra, la impara e risponde con\n"
    "una frase sua, costruita con tutto ci\xC3\xB2 che ha imparato finora. Quello che\n"
    "impara, il suo cervello, sta nei file vocabolario (.boq).\n"
    "\n"
    "All'avvio BOQ apre FILE.boq come farebbe il comando Apri del menu File, e da\n"
    "quel momento \xC3\xA8 il vocabolario corrente. Senza FILE.boq apre l'ultimo\n"
    "vocabolario usato. Al primo avvio copia il vocabolario iniziale THINK.BOQ\n"
    "nella cartella dei dati ~/.local/share/BOQ e lo apre.\n"
    "\n"
    "Opzioni:\n"
    "  -h, --help     mostra questo aiuto ed esce\n"
    "  -v, --version  mostra la versione ed esce\n"
    "\n"
    "Valgono anche le opzioni comuni dei programmi Qt, come -platform e -style.\n"
    "Per conversare da un terminale c'\xC3\xA8 boq-cli.\n";

// Every wrong-call text starts with "boq: " and ends with a line that points to --help.
QString WrongCall(const QString& reason) {
  return QStringLiteral("boq: ") + reason +
         QStringLiteral("\nPer maggiori informazioni: boq --help\n");
}

}  // namespace

StartRequest ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("mostra questo aiuto ed esce"));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("mostra la versione ed esce"));
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("FILE.boq"),
                               QStringLiteral("il vocabolario da aprire all'avvio"));
  // parse rather than process, so the parser neither prints nor exits by itself; help and version
  // are checked before its result is looked at.
  const bool parsed = parser.parse(arguments);

  StartRequest request;
  if (parser.isSet(help)) {
    request.action = StartRequest::Action::kHelp;
    request.text = QString::fromUtf8(kHelpText);
    return request;
  }
  if (parser.isSet(version)) {
    request.action = StartRequest::Action::kVersion;
    // BOQ_VERSION is a string literal joined to the others at compile time.
    request.text = QStringLiteral("boq " BOQ_VERSION "\n");
    return request;
  }
  request.action = StartRequest::Action::kWrongCall;
  // The first unknown option is named when there is one; any other parse error uses the parser's
  // own text.
  if (!parsed) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) {
      request.text = WrongCall(parser.errorText());
    } else {
      // The parser gives option names without dashes: "x" from "-x" gets one dash back, "frob"
      // from "--frob" gets two.
      const QString dashes =
          unknown.constFirst().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
      request.text =
          WrongCall(QStringLiteral("opzione sconosciuta: ") + dashes + unknown.constFirst());
    }
    return request;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    request.text = WrongCall(QStringLiteral("un solo FILE.boq alla volta"));
    return request;
  }
  request.action = StartRequest::Action::kRun;
  // An empty argument counts as no file; a relative name is made absolute against the current
  // directory, without checking that the file exists.
  if (!files.isEmpty() && !files.constFirst().isEmpty()) {
    request.file = QFileInfo(files.constFirst()).absoluteFilePath();
  }
  return request;
}

}  // namespace boq
