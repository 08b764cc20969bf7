#pragma once
// The "Content" tool window: the user pastes any page, HTML source or list, and the Pinterest pin
// or board links found in it are appended to the link box that opened the window.
#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tessaly {
class UserPort;
}

namespace tessaly::gui {

class UserGuideForm;

class ExtractInputForm : public QDialog {
  Q_OBJECT
public:
  // `siteRoot` is the Pinterest web site root the found links are built on; the port shows the
  // warnings. Both must outlive the window.
  ExtractInputForm(UserPort& port, const QString& siteRoot, QWidget* parent = nullptr);

  // "pins" or "boards", and the box the links go to (the Pins tab's PinsMemo, or the board
  // import dialog's link box). Caption and instructions follow the type when the window shows.
  void setLinkType(const QString& linkType, QPlainTextEdit* target);
  QString linkType() const { return linkType_; }

  // "Pin" or "Board": the word the caption and instructions use for a link type.
  static QString typeWord(const QString& linkType);
  static QString captionFor(const QString& linkType);
  static QString instructionsFor(const QString& linkType);
  // The user guide's section "Help" opens at: "Pins", or "Boards and People" for board links.
  static QString helpSectionFor(const QString& linkType);
  // "Help": the user guide, in a window of this dialog's own so that it can be read while the
  // dialog waits for input.
  void HelpBtn2Click();

public Q_SLOTS:
  void PasteBtnClick();
  void ExtractBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void applyTexts();

  UserPort& port_;
  QString root_;
  QString linkType_ = QStringLiteral("pins");
  QPointer<QPlainTextEdit> target_;
  QLabel* InstructionsLabel = nullptr;
  QPushButton* HelpBtn2 = nullptr;
  UserGuideForm* guide_ = nullptr;
  QPlainTextEdit* LinksMemo = nullptr;
};

}  // namespace tessaly::gui
