/*
 * A tool dialog where the user pastes any content; "Extract Links" finds pin or board links in it
 * and appends the new ones to a target text box, then closes. setLinkType picks the link type and
 * the target. That type drives the caption, the instructions and the help section, and the texts
 * are applied again each time the dialog is shown. "Help" opens a user guide window that the
 * dialog creates once and keeps.
 */
#include "collectors/ExtractInputForm.h"

#include "app/UserGuideForm.h"

#include "collectors/PinLinks.h"
#include "core/UserPort.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessaly::gui {

ExtractInputForm::ExtractInputForm(UserPort& port, const QString& siteRoot, QWidget* parent)
    : QDialog(parent), port_(port), root_(siteRoot) {
  setObjectName(QStringLiteral("ExtractInputForm"));
  setWindowFlag(Qt::Tool, true);
  setMinimumSize(535, 400);
  resize(535, 400);

  auto* layout = new QVBoxLayout(this);
  InstructionsLabel = new QLabel(this);
  InstructionsLabel->setObjectName(QStringLiteral("InstructionsLabel"));
  InstructionsLabel->setWordWrap(true);
  layout->addWidget(InstructionsLabel);

  LinksMemo = new QPlainTextEdit(this);
  LinksMemo->setObjectName(QStringLiteral("LinksMemo"));
  layout->addWidget(LinksMemo, 1);

  auto* buttons = new QHBoxLayout;
  // autoDefault is off for every button, so Enter does not click whichever button last had focus.
  auto button = [this, buttons](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  HelpBtn2 = button("HelpBtn2", QStringLiteral("Help"));
  HelpBtn2->setToolTip(QStringLiteral("Open the user guide at this tool"));
  connect(HelpBtn2, &QPushButton::clicked, this, &ExtractInputForm::HelpBtn2Click);
  buttons->addStretch(1);
  auto* paste = button("PasteBtn", QStringLiteral("Paste"));
  auto* clear = button("ClearBtn", QStringLiteral("Clear"));
  auto* extract = button("ExtractBtn", QStringLiteral("Extract Links"));
  auto* cancel = button("CancelBtn", QStringLiteral("Cancel"));
  layout->addLayout(buttons);

  connect(paste, &QPushButton::clicked, this, &ExtractInputForm::PasteBtnClick);
  // Clear empties only the paste box; the target box is left alone.
  connect(clear, &QPushButton::clicked, LinksMemo, &QPlainTextEdit::clear);
  connect(extract, &QPushButton::clicked, this, &ExtractInputForm::ExtractBtnClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Until setLinkType is called, the texts are those for "pins".
  applyTexts();
}

QString ExtractInputForm::typeWord(const QString& linkType) {
  // Any type other than "boards" gets the pin wording.
  return linkType == QLatin1String("boards") ? QStringLiteral("Board") : QStringLiteral("Pin");
}

QString ExtractInputForm::captionFor(const QString& linkType) {
  return QStringLiteral("Extract Pinterest ") + typeWord(linkType) + QStringLiteral(" Links From Given Input");
}

QString ExtractInputForm::instructionsFor(const QString& linkType) {
  return QStringLiteral("Insert content that contains pinterest ") + typeWord(linkType).toLower() +
         QStringLiteral(" links in the input box then ") +
         QStringLiteral("click the \"Extract Links\" button. The content can be html source code from ") +
         QStringLiteral("Google search results, from a Facebook page, list of links, or a page on pinterest. ") +
         QStringLiteral("For more assistance, click \"Help\" to read about this tool in the user guide.");
}

void ExtractInputForm::setLinkType(const QString& linkType, QPlainTextEdit* target) {
  // The type is normalised, so linkType_ is always "pins" or "boards". For example, "boards " with
  // a trailing space becomes "pins".
  linkType_ = linkType == QLatin1String("boards") ? QStringLiteral("boards") : QStringLiteral("pins");
  target_ = target;
  applyTexts();
}

void ExtractInputForm::applyTexts() {
  setWindowTitle(captionFor(linkType_));
  InstructionsLabel->setText(instructionsFor(linkType_));
}

void ExtractInputForm::showEvent(QShowEvent* event) {
  applyTexts();
  // The dialog is centred on the owner window's frame. Without a parent, it keeps the position the
  // window system gives it.
  if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
    move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  QDialog::showEvent(event);
}

QString ExtractInputForm::helpSectionFor(const QString& linkType) {
  return linkType == QLatin1String("boards") ? QStringLiteral("Boards and People") : QStringLiteral("Pins");
}

void ExtractInputForm::HelpBtn2Click() {
  // The guide is made only once, as this dialog's child, and later clicks reuse it. The section is
  // chosen after show() so the window exists.
  if (!guide_) {
    guide_ = new UserGuideForm(this);
    guide_->resize(700, 560);
  }
  guide_->show();
  guide_->showSection(helpSectionFor(linkType_));
  guide_->raise();
  guide_->activateWindow();
}

void ExtractInputForm::PasteBtnClick() {
  // Each paste is added after a newline, so repeated pastes add up. A paste into an empty box
  // starts with a blank line.
  LinksMemo->setPlainText(LinksMemo->toPlainText() + QLatin1Char('\n') + QApplication::clipboard()->text());
}

void ExtractInputForm::ExtractBtnClick() {
  // The target's present lines are passed to ExtractLinksInto. Only the entries it adds after
  // index `before` are written back.
  QStringList lines = target_ ? MemoLines(target_->toPlainText()) : QStringList();
  const qsizetype before = lines.size();
  // When extraction fails, nothing is written and the dialog stays open.
  if (!ExtractLinksInto(LinksMemo->toPlainText(), linkType_, root_, lines, port_)) return;
  // If the target box has been destroyed, the QPointer is null: the links are found but written
  // nowhere, and the dialog still accepts. Example: the target holds "a\nb" and c and d are found;
  // the text becomes "a\nb\nc\nd".
  if (target_ && lines.size() > before) {
    // Appending keeps what the user already typed (blank lines included) exactly as it was.
    QString text = target_->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    text += lines.mid(before).join(QLatin1Char('\n'));
    target_->setPlainText(text);
  }
  accept();
}

}  // namespace tessaly::gui
