/*
 * A modal dialog for a bookmark's label, link and folder. prepare must run before each showing: it
 * fills the fields, rebuilds the folder list and stores the callback that applies the result.
 * "Done" trims and checks the label and the link, passes them with the folder to that callback,
 * and accepts the dialog.
 */
#include "browser/BookmarkForm.h"

#include "core/UserPort.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::gui {

BookmarkForm::BookmarkForm(UserPort& port, QWidget* parent) : QDialog(parent), port_(port) {
  setObjectName(QStringLiteral("BookmarkForm"));
  setWindowTitle(QStringLiteral("Bookmark"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  LabelEdit = new QLineEdit(this);
  LabelEdit->setObjectName(QStringLiteral("LabelEdit"));
  LinkEdit = new QLineEdit(this);
  LinkEdit->setObjectName(QStringLiteral("LinkEdit"));
  FoldersCBX = new QComboBox(this);
  FoldersCBX->setObjectName(QStringLiteral("FoldersCBX"));
  // A new folder name may be typed as well as picked.
  FoldersCBX->setEditable(true);
  // A typed folder name stays as the box's text without being added to the list.
  FoldersCBX->setInsertPolicy(QComboBox::NoInsert);
  form->addRow(QStringLiteral("Bookmark Label:"), LabelEdit);
  form->addRow(QStringLiteral("Bookmark Link:"), LinkEdit);
  form->addRow(QStringLiteral("Folder (optional):"), FoldersCBX);
  auto* buttons = new QHBoxLayout;
  DoneBtn = new QPushButton(QStringLiteral("Create Bookmark"), this);
  DoneBtn->setObjectName(QStringLiteral("DoneBtn"));
  DoneBtn->setDefault(true);
  auto* closeBtn = new QPushButton(QStringLiteral("Close"), this);
  closeBtn->setObjectName(QStringLiteral("CloseBtn"));
  closeBtn->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(DoneBtn);
  buttons->addWidget(closeBtn);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(424, qMax(151, sizeHint().height()));
  connect(DoneBtn, &QPushButton::clicked, this, &BookmarkForm::DoneBtnClick);
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void BookmarkForm::prepare(Mode mode, const QString& label, const QString& link, const QString& folder,
                           const QStringList& folders, Apply apply) {
  LabelEdit->setText(label);
  LinkEdit->setText(link);
  FoldersCBX->clear();
  // The empty first entry stands for no folder.
  FoldersCBX->addItem(QString());
  FoldersCBX->addItems(folders);
  // Because the box is editable, a folder missing from the list still shows as typed text.
  FoldersCBX->setCurrentText(folder);
  // A folder is chosen only when creating; in edit mode the box is shown but locked.
  FoldersCBX->setEnabled(mode == Mode::Create);
  DoneBtn->setText(mode == Mode::Create ? QStringLiteral("Create Bookmark") : QStringLiteral("Edit Bookmark"));
  apply_ = std::move(apply);
}

void BookmarkForm::DoneBtnClick() {
  const QString label = LabelEdit->text().trimmed();
  const QString link = LinkEdit->text().trimmed();
  // The label is checked before the link, and each failure keeps the dialog open after one
  // warning.
  if (label.isEmpty()) {
    port_.warning(QStringLiteral("Enter a bookmark label"));
    return;
  }
  if (link.isEmpty()) {
    port_.warning(QStringLiteral("Enter a bookmark link"));
    return;
  }
  // The dialog is accepted even when no callback was set.
  if (apply_) apply_(label, link, FoldersCBX->currentText().trimmed());
  accept();
}

void BookmarkForm::showEvent(QShowEvent* event) {
  // Centered over the parent's top-level window before focus goes to the label.
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  LabelEdit->setFocus();
  QDialog::showEvent(event);
}

}  // namespace tessaly::gui
