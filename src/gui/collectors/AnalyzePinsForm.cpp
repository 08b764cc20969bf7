#include "collectors/AnalyzePinsForm.h"

#include "app/ToolContext.h"
#include "table/TableRegistry.h"
#include "tools/Workbench.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaly::gui {

AnalyzePinsForm::AnalyzePinsForm(ToolContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
  setObjectName(QStringLiteral("AnalyzePinsForm"));
  auto* layout = new QVBoxLayout(this);

  auto* choice = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Total pins to extract:"), this);
  label->setObjectName(QStringLiteral("TotalPinsToExtractLabel"));
  TotalPinsCBX = new QComboBox(this);
  TotalPinsCBX->setObjectName(QStringLiteral("TotalPinsCBX"));
  TotalPinsCBX->addItems({QStringLiteral("All"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
                          QStringLiteral("100"), QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("200"),
                          QStringLiteral("250"), QStringLiteral("500"), QStringLiteral("750"), QStringLiteral("1000"),
                          QStringLiteral("1500"), QStringLiteral("2000")});
  TotalPinsCBX->setCurrentText(QStringLiteral("50"));
  label->setBuddy(TotalPinsCBX);
  TotalPinsLabel = new QLabel(this);
  TotalPinsLabel->setObjectName(QStringLiteral("TotalPinsLabel"));
  choice->addWidget(label);
  choice->addWidget(TotalPinsCBX);
  choice->addWidget(TotalPinsLabel, 1);
  layout->addLayout(choice);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* go = new QPushButton(QStringLiteral("Analyze"), this);
  go->setObjectName(QStringLiteral("GoBtn"));
  go->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  buttons->addWidget(go);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(go, &QPushButton::clicked, this, &AnalyzePinsForm::GoBtnClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AnalyzePinsForm::setSource(const QString& gridName, const QString& boardIdOrUser, int totalPins) {
  gridName_ = gridName;
  source_ = boardIdOrUser;
  totalPins_ = totalPins;
  doExtract_ = false;
  TotalPinsLabel->setText(QString::number(totalPins));
}

void AnalyzePinsForm::GoBtnClick() {
  AnalyzePins& pins = ctx_.bench.pins().analyze;
  pins.boardId.clear();
  pins.userName.clear();
  pins.doExtract = false;
  pins.gridName = gridName_;
  if (isTable(gridName_, TableId::Boards)) pins.boardId = source_;
  else pins.userName = source_;
  pins.totalPins = totalPins_;
  const QStringList addresses = pins.GoBtnClick(TotalPinsCBX->currentText());
  requestsMade_ = pins.requestsMade;
  doExtract_ = pins.doExtract;
  if (!doExtract_) return;

  Q_EMIT pinsFound(addresses);
  accept();
}

}  // namespace tessaly::gui
