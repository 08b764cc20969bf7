/*
 * A dialog that asks how many pins to collect from one board or user row. The caller calls
 * setSource first; "Analyze" then writes that source into the workbench's shared AnalyzePins state
 * and runs its search with the chosen count. When the search reports pins to extract, the dialog
 * emits their addresses and closes.
 */
#include "collectors/AnalyzePinsForm.h"

#include "kit/ToolContext.h"
#include "kit/WindowSizes.h"
#include "collectors/AnalyzeDialogParts.h"
#include "table/TableRegistry.h"
#include "tools/Workbench.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaly::gui {

AnalyzePinsForm::AnalyzePinsForm(ToolContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
  setObjectName(QStringLiteral("AnalyzePinsForm"));
  WindowSizes::keepTitleReadable(this);
  auto* layout = new QVBoxLayout(this);

  auto* choice = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Total pins to extract:"), this);
  label->setObjectName(QStringLiteral("TotalPinsToExtractLabel"));
  TotalPinsCBX = extractCountBox("TotalPinsCBX", this);
  label->setBuddy(TotalPinsCBX);
  TotalPinsLabel = new QLabel(this);
  TotalPinsLabel->setObjectName(QStringLiteral("TotalPinsLabel"));
  choice->addWidget(label);
  choice->addWidget(TotalPinsCBX);
  choice->addWidget(TotalPinsLabel, 1);
  layout->addLayout(choice);

  layout->addLayout(analyzeButtons(this, &AnalyzePinsForm::GoBtnClick));
}

void AnalyzePinsForm::setSource(const QString& gridName, const QString& boardIdOrUser, int totalPins) {
  gridName_ = gridName;
  source_ = boardIdOrUser;
  totalPins_ = totalPins;
  // Cleared for each new source, so extractFlag never reports the result of a previous row.
  doExtract_ = false;
  // The count alone beside the choice reads as a figure without a meaning.
  TotalPinsLabel->setText(QStringLiteral("Total pins found: ") + QLocale(QLocale::English).toString(totalPins));
}

void AnalyzePinsForm::GoBtnClick() {
  AnalyzePins& pins = ctx_.bench.pins().analyze;
  // The shared state may still hold the last run's board or user; clearing both keeps exactly one
  // of them set below.
  pins.boardId.clear();
  pins.userName.clear();
  pins.doExtract = false;
  pins.source = tableIdByName(gridName_);
  // Any grid other than Boards is taken as a user row.
  if (isTable(gridName_, TableId::Boards)) pins.boardId = source_;
  else pins.userName = source_;
  pins.totalPins = totalPins_;
  // The count goes as the combo's text, so it is either "All" or one of the listed numbers.
  const QStringList addresses = pins.GoBtnClick(TotalPinsCBX->currentText());
  // Copied even when nothing is found, so the caller can still read how many requests were spent.
  requestsMade_ = pins.requestsMade;
  doExtract_ = pins.doExtract;
  // With nothing to extract, the dialog stays open, so the user can pick another count or cancel.
  if (!doExtract_) return;

  Q_EMIT pinsFound(addresses);
  accept();
}

}  // namespace tessaly::gui
