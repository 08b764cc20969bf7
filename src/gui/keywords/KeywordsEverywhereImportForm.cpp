#include "keywords/KeywordsEverywhereImportForm.h"

#include "core/TextHelpers.h"
#include "core/UserPort.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::gui {

using namespace Qt::StringLiterals;

const QString KeywordsEverywhereImportForm::emptyWarning = u"You must enter at least one keyword phrase."_s;

KeywordsEverywhereImportForm::KeywordsEverywhereImportForm(UserPort& port, QWidget* parent)
    : QDialog(parent), port_(port) {
  setObjectName(u"KeywordsEverywhereImportForm"_s);
  setWindowTitle(u"Import Keywords"_s);
  resize(500, 420);
  countLabel_ = new QLabel(this);
  countLabel_->setObjectName(u"KeywordsCountLabel"_s);
  KeywordsMemo = new QPlainTextEdit(this);
  KeywordsMemo->setObjectName(u"KeywordsMemo"_s);
  KeywordsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(KeywordsMemo, &QPlainTextEdit::textChanged, this, &KeywordsEverywhereImportForm::updateCount);

  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
  };
  auto* cancel = button("CancelBtn", u"Cancel"_s);
  auto* clear = button("ClearBtn", u"Clear"_s);
  auto* file = button("FileBtn", u"File"_s);
  auto* go = button("GoBtn", u"Go"_s);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(clear, &QPushButton::clicked, KeywordsMemo, &QPlainTextEdit::clear);
  connect(go, &QPushButton::clicked, this, &KeywordsEverywhereImportForm::GoBtnClick);

  FilePopup = new QMenu(this);
  FilePopup->setObjectName(u"FilePopup"_s);
  FilePopup->addAction(u"Open"_s, this, &KeywordsEverywhereImportForm::openFile);
  FilePopup->addAction(u"Save"_s, this, &KeywordsEverywhereImportForm::saveFile);
  FilePopup->addAction(u"Copy"_s, this, [this] { QApplication::clipboard()->setText(KeywordsMemo->toPlainText()); });
  FilePopup->addAction(u"Paste"_s, this, [this] { KeywordsMemo->insertPlainText(QApplication::clipboard()->text()); });
  FilePopup->addAction(u"Remove duplicates"_s, this, [this] {
    QStringList l = lines();
    RemoveDuplicatesTS(l);
    KeywordsMemo->setPlainText(l.join(u'\n'));
  });
  FilePopup->addAction(u"Clean keywords"_s, this, [this] {
    QStringList l = lines();
    CleanMemo(l);
    KeywordsMemo->setPlainText(l.join(u'\n'));
  });
  FilePopup->addAction(u"Clear"_s, KeywordsMemo, &QPlainTextEdit::clear);
  connect(file, &QPushButton::clicked, this,
          [this, file] { FilePopup->popup(file->mapToGlobal(QPoint(0, file->height()))); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cancel);
  buttons->addWidget(clear);
  buttons->addWidget(file);
  buttons->addStretch(1);
  buttons->addWidget(go);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(countLabel_);
  layout->addWidget(KeywordsMemo, 1);
  layout->addLayout(buttons);
  updateCount();
}

QStringList KeywordsEverywhereImportForm::lines() const {
  QString text = KeywordsMemo->toPlainText();
  if (text.endsWith(u'\n')) text.chop(1);
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void KeywordsEverywhereImportForm::appendItems(const QStringList& items) {
  QStringList l = lines();
  l << items;
  KeywordsMemo->setPlainText(l.join(u'\n'));
}

void KeywordsEverywhereImportForm::updateCount() {
  int count = 0;
  for (const QString& line : lines())
    if (!line.trimmed().isEmpty()) ++count;
  countLabel_->setText(u"Insert one keyword phrase per line (%1):"_s.arg(count));
}

void KeywordsEverywhereImportForm::GoBtnClick() {
  if (KeywordsMemo->toPlainText().trimmed().isEmpty()) {
    port_.warning(emptyWarning);
    return;
  }
  doExtraction = true;
  accept();
}

void KeywordsEverywhereImportForm::showEvent(QShowEvent* event) {
  doExtraction = false;
  QDialog::showEvent(event);
  KeywordsMemo->setFocus();
}

void KeywordsEverywhereImportForm::openFile() {
  const QString name =
      QFileDialog::getOpenFileName(this, u"Open"_s, {}, u"Plain Text File (*.txt *.TXT);;All Files (*)"_s);
  if (name.isEmpty()) return;
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) return;
  // A keyword list is small; anything much bigger is not one.
  QString text = QString::fromUtf8(f.read(16 * 1024 * 1024));
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text.remove(u'\r');
  KeywordsMemo->setPlainText(text);
}

void KeywordsEverywhereImportForm::saveFile() {
  const QString name =
      QFileDialog::getSaveFileName(this, u"Save"_s, u"keywords.txt"_s, u"Plain Text File (*.txt *.TXT)"_s);
  if (name.isEmpty()) return;
  QFile f(name);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write("\xEF\xBB\xBF" + lines().join(u"\r\n"_s).toUtf8());
}

}  // namespace tessaly::gui
