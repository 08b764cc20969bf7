/*
 * Builds the folder-name dialog: a line edit with "Create Folder" and "Close" buttons. "Create
 * Folder" and Return in the edit both run DoneBtnClick, which refuses a blank name with a warning
 * and otherwise sets done_ and accepts. "Close" only rejects, so done_ stays false. showEvent
 * clears done_ on each show, centres the dialog and selects the text, so typing replaces a preset
 * name.
 */
#include "browser/FolderNameForm.h"

#include "core/UserPort.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::gui {

FolderNameForm::FolderNameForm(UserPort& port, QWidget* parent) : QDialog(parent), port_(port) {
  setObjectName(QStringLiteral("FolderNameForm"));
  setWindowTitle(QStringLiteral("Bookmark Folder Name"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Bookmark Folder Name:"), this);
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  label->setBuddy(NameEdit);
  auto* buttons = new QHBoxLayout;
  auto* doneBtn = new QPushButton(QStringLiteral("Create Folder"), this);
  doneBtn->setObjectName(QStringLiteral("DoneBtn"));
  // Neither button is a default button, so Return in NameEdit goes only to the returnPressed
  // connection below.
  doneBtn->setAutoDefault(false);
  auto* closeBtn = new QPushButton(QStringLiteral("Close"), this);
  closeBtn->setObjectName(QStringLiteral("CloseBtn"));
  closeBtn->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(doneBtn);
  buttons->addWidget(closeBtn);
  layout->addWidget(label);
  layout->addWidget(NameEdit);
  layout->addLayout(buttons);
  resize(360, sizeHint().height());
  connect(doneBtn, &QPushButton::clicked, this, &FolderNameForm::DoneBtnClick);
  connect(NameEdit, &QLineEdit::returnPressed, this, &FolderNameForm::DoneBtnClick);
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Trimmed here and in DoneBtnClick alike, so a name of only spaces is refused and never handed
// back.
QString FolderNameForm::name() const { return NameEdit->text().trimmed(); }

void FolderNameForm::setName(const QString& name) { NameEdit->setText(name); }

void FolderNameForm::DoneBtnClick() {
  if (NameEdit->text().trimmed().isEmpty()) {
    port_.warning(QStringLiteral("Enter a bookmark folder name"));
    return;
  }
  done_ = true;
  accept();
}

void FolderNameForm::showEvent(QShowEvent* event) {
  done_ = false;
  // Centres on the parent's top-level window: its centre minus half this dialog's size gives the
  // top-left corner.
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  NameEdit->setFocus();
  NameEdit->selectAll();
  QDialog::showEvent(event);
}

}  // namespace tessaly::gui
