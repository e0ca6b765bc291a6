// The main window for Qt Tests, with every question answered by the test.
#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "brain/display.h"
#include "ui/frm_main.h"

namespace boq {

// A message box the window showed.
struct Box {
  std::string text;
  std::string title;
  MessageIcon icon;
  MessageButtons buttons;
};

// The main window with its questions answered by the script, recording
// every box, file dialog and status text. With no answer queued, a box takes
// OK, No, Cancel or Ignore and a file dialog is cancelled; the print and
// page-setup dialogs and the mail program are never opened for real.
class ScriptedMain : public frmMain {
 public:
  explicit ScriptedMain(Brain& brain) : frmMain(brain) {}

  MessageResult ShowMessage(const std::string& text, const std::string& title, MessageIcon icon,
                            MessageButtons buttons) override {
    boxes.push_back({text, title, icon, buttons});
    if (!answers.empty()) {
      const MessageResult answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return DefaultAnswer(buttons);
  }

  void SetStatus(const std::string& text) override {
    frmMain::SetStatus(text);
    statuses.push_back(text);
  }

  void SetPerCent(float percent) override {
    frmMain::SetPerCent(percent);
    const QWidget* prg = findChild<QWidget*>(QStringLiteral("prg"));
    const QWidget* input = findChild<QWidget*>(QStringLiteral("pbInput"));
    if (prg->isVisibleTo(this) && !input->isVisibleTo(this)) ++percents_in_progress_mode;
    if (on_percent) on_percent();
  }

  std::deque<MessageResult> answers;
  std::vector<Box> boxes;
  std::deque<QString> files;
  std::vector<FileChoice> choices;
  std::vector<std::string> statuses;
  int percents_in_progress_mode = 0;
  std::function<void()> on_percent;
  // Where the print dialog sends the next print (a PDF); empty cancels it.
  QString print_to;
  int page_setups = 0;
  // Whether a mail program takes the links, and the links it was given.
  bool mail_program = true;
  std::vector<QUrl> mail_links;
  std::vector<QPageLayout> printed_layouts;

 protected:
  bool OpenMailProgram(const QUrl& link) override {
    mail_links.push_back(link);
    return mail_program;
  }
  bool AskPageSetup(QPrinter& printer) override {
    ++page_setups;
    printer.setPageOrientation(QPageLayout::Landscape);
    return true;
  }
  bool AskPrint(QPrinter& printer) override {
    if (print_to.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(print_to);
    printed_layouts.push_back(printer.pageLayout());
    return true;
  }
  QString ChooseFile(const FileChoice& choice) override {
    choices.push_back(choice);
    if (files.empty()) return {};
    const QString file = files.front();
    files.pop_front();
    return file;
  }
};

}  // namespace boq
