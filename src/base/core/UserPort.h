#pragma once
// What tool logic may ask of whoever shows it: the window answers with message boxes and the
// status bar, the command-line program with standard error, tests with a recorder.
#include <QString>

namespace tessaly {

class UserPort {
public:
  virtual ~UserPort() = default;
  virtual void warning(const QString& text) = 0;            // ShowWarningMessage
  virtual void information(const QString& text) = 0;        // ShowInfoMessage
  virtual void error(const QString& text) = 0;              // ShowErrorMessage
  virtual bool confirm(const QString& text) = 0;            // ConfirmMessage: Yes -> true
  virtual void status(int label, const QString& text) = 0;  // StatusLabel1..3
  virtual void progress(int maximum, int value) = 0;        // ProgressBar1; maximum < 0 hides
  virtual void processEvents() = 0;                         // keep the window live during long work
};

// A port that shows nothing and answers "No"; for code paths that run without a user.
class SilentPort : public UserPort {
public:
  void warning(const QString&) override {}
  void information(const QString&) override {}
  void error(const QString&) override {}
  bool confirm(const QString&) override { return false; }
  void status(int, const QString&) override {}
  void progress(int, int) override {}
  void processEvents() override {}
};

}  // namespace tessaly
