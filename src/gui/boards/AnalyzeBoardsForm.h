#pragma once
// "Extract Board Data": how many of a user's boards to list; the addresses found go to the board
// import dialog, which the caller then shows.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

namespace tessaly::gui {

struct ToolContext;

class AnalyzeBoardsForm : public QDialog {
  Q_OBJECT
public:
  // `context` must outlive the dialog.
  AnalyzeBoardsForm(ToolContext& context, QWidget* parent = nullptr);

  // What the caller sets before showing it: the source table ("UserGrid"), the user and the
  // user's board count (also shown in TotalBoardsLabel).
  void setSource(const QString& gridName, const QString& userName, int totalBoards);
  bool doExtract() const { return doExtract_; }
  int requestsMade() const { return requestsMade_; }
  QComboBox* totalBox() const { return TotalBoardsCBX; }

public Q_SLOTS:
  void GoBtnClick();

Q_SIGNALS:
  // The user's board addresses, for the import dialog's link list.
  void boardsFound(const QStringList& addresses);

protected:
  void showEvent(QShowEvent* event) override;

private:
  ToolContext& ctx_;
  QString gridName_;
  QString userName_;
  int totalBoards_ = 0;
  bool doExtract_ = false;
  int requestsMade_ = 0;
  QComboBox* TotalBoardsCBX = nullptr;
  QLabel* TotalBoardsLabel = nullptr;
};

}  // namespace tessaly::gui
