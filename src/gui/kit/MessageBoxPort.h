#pragma once
// The window's answer to tool logic: modal message boxes, the status bar labels and the
// progress area. Tests switch the boxes off and script the answers instead.
#include "core/UserPort.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class QLabel;
class QProgressBar;
class QWidget;

namespace tessaly::gui {

class TabStatus;

class MessageBoxPort : public UserPort {
public:
  enum class Kind { Warning, Information, Error, Confirm };
  struct Message {
    Kind kind;
    QString text;
  };

  // The labels are StatusLabel1..3; progressArea is shown and hidden around progressBar.
  MessageBoxPort(QWidget* owner, QLabel* status1, QLabel* status2, QLabel* status3, QWidget* progressArea,
                 QProgressBar* progressBar);

  void warning(const QString& text) override;
  void information(const QString& text) override;
  void error(const QString& text) override;
  bool confirm(const QString& text) override;
  // A question whose "No" throws work away: "Yes" is the default button and Escape answers
  // "Yes" too, so a stray Enter or Escape never loses anything.
  bool confirmKeeping(const QString& text);
  void status(int label, const QString& text) override;
  // The main window keeps status texts per tab: they go there instead of straight to the labels.
  void setTabStatus(TabStatus* lines) { tabStatus_ = lines; }
  void progress(int maximum, int value) override;
  void processEvents() override;

  // Test hooks. While boxes are suppressed nothing modal is shown: every message is recorded in
  // messages() and confirm() answers the scripted answer (No when none is queued).
  // setNextAnswer() alone answers the next confirm() without a box, boxes suppressed or not.
  void setBoxesSuppressed(bool on) { suppressed_ = on; }
  void setNextAnswer(bool yes) { nextAnswer_ = yes; }
  const QList<Message>& messages() const { return messages_; }
  void clearMessages() { messages_.clear(); }

  // The window a box opens over: the modal dialog or active window that asked, else the owner.
  QWidget* boxParent() const;

private:
  void show(Kind kind, const QString& text);
  bool ask(const QString& text, bool yesIsSafe);

  QPointer<QWidget> owner_;
  QPointer<QLabel> labels_[3];
  QPointer<QWidget> progressArea_;
  QPointer<QProgressBar> progressBar_;
  TabStatus* tabStatus_ = nullptr;
  bool suppressed_ = false;
  std::optional<bool> nextAnswer_;
  QList<Message> messages_;
};

}  // namespace tessaly::gui
