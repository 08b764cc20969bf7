#pragma once
// The pins dialog of a board or user row: how many of its pins to collect; the addresses found
// replace the Pins tab's link list, which the caller then analyzes.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

namespace tessaly::gui {

struct ToolContext;

class AnalyzePinsForm : public QDialog {
  Q_OBJECT
public:
  // `context` must outlive the dialog; its fetches and messages go through the window's port.
  AnalyzePinsForm(ToolContext& context, QWidget* parent = nullptr);

  // What the caller sets before showing the dialog: "BoardGrid" with a board id, or "UserGrid"
  // with a user name, and the item's pin count (also written into TotalPinsLabel).
  void setSource(const QString& gridName, const QString& boardIdOrUser, int totalPins);
  QString gridName() const { return gridName_; }

  // Set when pins were found and put into PinsMemo: the caller then starts the Analyze run.
  bool extractFlag() const { return doExtract_; }
  // Requests the last "Analyze" made.
  int requestsMade() const { return requestsMade_; }

public Q_SLOTS:
  void GoBtnClick();

Q_SIGNALS:
  // Pins were found: their addresses, for the pin list the caller then analyzes.
  void pinsFound(const QStringList& addresses);

private:
  ToolContext& ctx_;
  QString gridName_;
  QString source_;
  int totalPins_ = 0;
  bool doExtract_ = false;
  int requestsMade_ = 0;
  QComboBox* TotalPinsCBX = nullptr;
  QLabel* TotalPinsLabel = nullptr;
};

}  // namespace tessaly::gui
