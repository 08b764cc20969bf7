#pragma once
// The command-line program's user port: messages and progress lines on standard error, no one to
// answer questions. Progress lines are thinned to about one a second so long runs stay readable,
// and drawn only when standard error is a terminal (a script's log gets the messages alone).
// With --quiet only errors and warnings (which say why a run found nothing) are left.
#include "OutputSession.h"

#include "core/UserPort.h"

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

namespace tessaly::cli {

class StderrPort : public UserPort {
public:
  explicit StderrPort(QTextStream& err) : err_(err) {}
  void warning(const QString& text) override { say(text); }
  void information(const QString& text) override {
    if (!OutputSession::current().quiet) say(text);
  }
  void error(const QString& text) override { say(text); }
  bool confirm(const QString& text) override {
    say(text);
    return false;
  }
  // Status line 2 carries the progress ("Processing: 40 of 120", "Pin 3 of 40", "Done"); the
  // first line of each kind, "Done" and then one line a second are shown.
  void status(int label, const QString& text) override {
    if (label != 2 || text.isEmpty() || text == last_) return;
    const OutputSession& session = OutputSession::current();
    if (session.quiet || !session.errIsTerminal) return;
    const bool sameKind = text.section(QLatin1Char(' '), 0, 0) == last_.section(QLatin1Char(' '), 0, 0);
    last_ = text;
    if (sameKind && text != QLatin1String("Done") && clock_.isValid() && clock_.elapsed() < 1000) return;
    clock_.start();
    err_ << text << Qt::endl;
  }
  void progress(int, int) override {}
  void processEvents() override {}
  bool said = false;  // a message (not a progress line) was shown

private:
  void say(const QString& text) {
    said = true;
    err_ << "tessaly-cli: " << text << Qt::endl;
  }
  QTextStream& err_;
  QString last_;
  QElapsedTimer clock_;
};

}  // namespace tessaly::cli
