/*
 * Asks how many of a user's boards to extract, then hands the job to the workbench's shared
 * AnalyzeBoards object. setSource must come before Go, because GoBtnClick copies the source table,
 * user and board count into that object before calling it. The dialog closes with boardsFound only
 * when the object reports doExtract.
 */
#include "boards/AnalyzeBoardsForm.h"

#include "kit/ToolContext.h"
#include "kit/WindowSizes.h"
#include "collectors/AnalyzeDialogParts.h"
#include "tools/Workbench.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::gui {

AnalyzeBoardsForm::AnalyzeBoardsForm(ToolContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
  setObjectName(QStringLiteral("AnalyzeBoardsForm"));
  setWindowTitle(QStringLiteral("Extract Board Data"));
  WindowSizes::keepTitleReadable(this);
  auto* layout = new QVBoxLayout(this);
  TotalBoardsLabel = new QLabel(QStringLiteral("Total boards found:"), this);
  TotalBoardsLabel->setObjectName(QStringLiteral("TotalBoardsLabel"));
  layout->addWidget(TotalBoardsLabel);
  auto* choice = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Total boards to extract:"), this);
  TotalBoardsCBX = extractCountBox("TotalBoardsCBX", this);
  label->setBuddy(TotalBoardsCBX);
  choice->addWidget(label);
  choice->addWidget(TotalBoardsCBX, 1);
  layout->addLayout(choice);
  layout->addLayout(analyzeButtons(this, &AnalyzeBoardsForm::GoBtnClick));
}

void AnalyzeBoardsForm::setSource(const QString& gridName, const QString& userName, int totalBoards) {
  gridName_ = gridName;
  userName_ = userName;
  totalBoards_ = totalBoards;
  TotalBoardsLabel->setText(QStringLiteral("Total boards found: ") + QString::number(totalBoards));
}

void AnalyzeBoardsForm::showEvent(QShowEvent* event) {
  // Cleared on each show, so a result from an earlier run is not read as this one's.
  doExtract_ = false;
  QDialog::showEvent(event);
}

void AnalyzeBoardsForm::GoBtnClick() {
  AnalyzeBoards& boards = ctx_.bench.boards().analyze;
  // The stored grid name is turned into its table id only here, at the moment of the call.
  boards.source = tableIdByName(gridName_);
  boards.userName = userName_;
  boards.totalBoards = totalBoards_;
  const QStringList addresses = boards.GoBtnClick(TotalBoardsCBX->currentText());
  // The request count is kept even when nothing is extracted; in that case the dialog stays open
  // without emitting.
  requestsMade_ = boards.requestsMade;
  doExtract_ = boards.doExtract;
  if (!doExtract_) return;
  Q_EMIT boardsFound(addresses);
  accept();
}

}  // namespace tessaly::gui
