#pragma once
// What the two "how many to extract" dialogs (a board's or user's pins, a user's boards) share:
// the count list and the Analyze / Cancel row.
#include "kit/NamedWidgets.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>

namespace tessaly::gui {

// "All", then counts from 10 to 2000; 50 chosen.
inline QComboBox* extractCountBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems({QStringLiteral("All"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
                 QStringLiteral("100"), QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("200"),
                 QStringLiteral("250"), QStringLiteral("500"), QStringLiteral("750"), QStringLiteral("1000"),
                 QStringLiteral("1500"), QStringLiteral("2000")});
  box->setCurrentText(QStringLiteral("50"));
  return box;
}

// "Analyze" (the default button, "GoBtn") runs `go`; "Cancel" ("CancelBtn") rejects the dialog.
template <typename Dialog>
QHBoxLayout* analyzeButtons(Dialog* dialog, void (Dialog::*go)()) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* analyze = namedButton("GoBtn", QStringLiteral("Analyze"), dialog);
  analyze->setDefault(true);
  auto* cancel = namedButton("CancelBtn", QStringLiteral("Cancel"), dialog);
  row->addWidget(analyze);
  row->addWidget(cancel);
  QObject::connect(analyze, &QPushButton::clicked, dialog, go);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return row;
}

}  // namespace tessaly::gui
