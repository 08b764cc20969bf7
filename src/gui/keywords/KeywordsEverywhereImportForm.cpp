/*
 * The dialog where keyword phrases are gathered, one per line, before the Keywords Everywhere
 * window asks for their data. The constructor builds the memo, the count label, four buttons and
 * the File menu, which opens both from the File button and from a right click in the memo. Every
 * change to the memo refreshes the count through updateCount. lines() is the one reader of the
 * memo that appending, deduplicating, cleaning, counting and saving all use. Go sets doExtraction
 * and accepts only when the memo holds non-space text; showEvent sets doExtraction back to false
 * on every showing, so a dialog closed any other way leaves it false.
 */
#include "keywords/KeywordsEverywhereImportForm.h"

#include "kit/NamedWidgets.h"
#include "core/AppSettings.h"
#include "core/TextHelpers.h"
#include "core/UserPort.h"
#include "files/ListFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace tessaly::gui {

using namespace Qt::StringLiterals;

const QString KeywordsEverywhereImportForm::emptyWarning = u"You must enter at least one keyword phrase."_s;

namespace {
const QString kFilter = u"Plain Text File (*.TXT *.txt);;All Files (*)"_s;
// The key for duplicate checks in loadKeywordsFile: TrimBlanks applied, then lower-cased, so " Dog
// Toy" and "dog toy" give the same key.
QString normalised(const QString& line) { return TrimBlanks(line).toLower(); }
}  // namespace

KeywordsEverywhereImportForm::KeywordsEverywhereImportForm(UserPort& port, AppSettings& settings, QWidget* parent)
    : QDialog(parent), port_(port), settings_(settings) {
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
    // No button becomes the dialog's automatic default, so Return does not press Go or Cancel
    // through QDialog's default-button handling.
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
  connect(menuItem(FilePopup, "OpenMI", u"Open"_s), &QAction::triggered, this, &KeywordsEverywhereImportForm::OpenMIClick);
  connect(menuItem(FilePopup, "SaveMI", u"Save"_s), &QAction::triggered, this, &KeywordsEverywhereImportForm::SaveMIClick);
  FilePopup->addSeparator();
  // Copy takes the memo's text with TrimBlanks applied, not the raw text.
  connect(menuItem(FilePopup, "CopyMI", u"Copy"_s), &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(TrimBlanks(KeywordsMemo->toPlainText())); });
  connect(menuItem(FilePopup, "PasteMI", u"Paste"_s), &QAction::triggered, this,
          &KeywordsEverywhereImportForm::PasteMIClick);
  connect(menuItem(FilePopup, "RemoveDuplicatesMI", u"Remove duplicates"_s), &QAction::triggered, this, [this] {
    QStringList l = lines();
    // The memo is rewritten from the processed lines; setPlainText also resets the memo's undo
    // history and cursor.
    RemoveDuplicatesTS(l);
    KeywordsMemo->setPlainText(l.join(u'\n'));
  });
  connect(menuItem(FilePopup, "CleanKeywordsMI", u"Clean keywords"_s), &QAction::triggered, this, [this] {
    QStringList l = lines();
    CleanMemo(l);
    KeywordsMemo->setPlainText(l.join(u'\n'));
  });
  FilePopup->addSeparator();
  connect(menuItem(FilePopup, "ClearMI", u"Clear"_s), &QAction::triggered, KeywordsMemo, &QPlainTextEdit::clear);
  KeywordsMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(KeywordsMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { FilePopup->popup(KeywordsMemo->viewport()->mapToGlobal(pos)); });
  // Both file dialogs start in the settings' WorkingDir; Save suggests keywords.txt there, relying
  // on WorkingDir ending in '/' as OpenMIClick and SaveMIClick store it.
  chooseOpenFile = [this] { return QFileDialog::getOpenFileName(this, u"Open"_s, settings_.WorkingDir, kFilter); };
  chooseSaveFile = [this] {
    return QFileDialog::getSaveFileName(this, u"Save"_s, settings_.WorkingDir + u"keywords.txt"_s, kFilter);
  };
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
  // A single trailing newline is dropped first, so "a\nb\n" gives ["a", "b"] and not a third empty
  // entry; an empty memo gives an empty list rather than split's [""].
  if (text.endsWith(u'\n')) text.chop(1);
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void KeywordsEverywhereImportForm::appendItems(const QStringList& items) {
  QStringList l = lines();
  // Items are added after the current lines as they are, with no duplicate check.
  l << items;
  KeywordsMemo->setPlainText(l.join(u'\n'));
}

void KeywordsEverywhereImportForm::updateCount() {
  int count = 0;
  // Only lines with non-space text count: "dog\n\n cat" shows (2).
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

bool KeywordsEverywhereImportForm::loadKeywordsFile(const QString& path) {
  const ListFileRead read = ListFiles::readList(path);
  // A read failure is reported as an error and leaves the memo unchanged.
  if (!read.ok()) {
    port_.error(read.error);
    return false;
  }
  if (read.lines.isEmpty()) {
    port_.warning(u"the file was empty"_s);
    return false;
  }
  // Keywords already in the list (sent from a table, say) stay; the file's new ones follow.
  QStringList memo = lines();
  QSet<QString> known;
  for (const QString& l : memo) known.insert(normalised(l));
  while (!memo.isEmpty() && TrimBlanks(memo.last()).isEmpty()) memo.removeLast();
  for (const QString& line : read.lines) {
    // Repeats inside the file are skipped too, because each kept line joins `known`: memo "Dog"
    // plus file "dog", "cat", "Cat" gives "Dog\ncat".
    if (known.contains(normalised(line))) continue;
    known.insert(normalised(line));
    memo << line;
  }
  KeywordsMemo->setPlainText(memo.join(u'\n'));
  return true;
}

bool KeywordsEverywhereImportForm::saveKeywordsFile(const QString& path) {
  // The path gets the txt extension from ForceExtension. port_ goes along to
  // ListFiles::saveNonBlankLines.
  return ListFiles::saveNonBlankLines(lines(), ForceExtension(path, u"txt"_s), port_);
}

void KeywordsEverywhereImportForm::OpenMIClick() {
  const QString path = chooseOpenFile ? chooseOpenFile() : QString();
  // A cancelled dialog or a missing chooser gives an empty path, and WorkingDir stays as it was.
  if (path.isEmpty()) return;
  // The folder is kept with a trailing '/', the form the Save default path is built from.
  settings_.WorkingDir = QFileInfo(path).absolutePath() + u'/';
  settings_.SaveWorkingDir();
  loadKeywordsFile(path);
}

void KeywordsEverywhereImportForm::SaveMIClick() {
  // The check comes before the dialog, so no file is asked for when there is nothing to save.
  if (TrimBlanks(KeywordsMemo->toPlainText()).isEmpty()) {
    port_.warning(u"The data is empty."_s);
    return;
  }
  const QString path = chooseSaveFile ? chooseSaveFile() : QString();
  if (path.isEmpty()) return;
  settings_.WorkingDir = QFileInfo(path).absolutePath() + u'/';
  settings_.SaveWorkingDir();
  saveKeywordsFile(path);
}

void KeywordsEverywhereImportForm::PasteMIClick() {
  const QString current = KeywordsMemo->toPlainText();
  const QString clip = QApplication::clipboard()->text();
  // When the memo holds only blanks, the clipboard text replaces it; otherwise it is added after a
  // newline.
  KeywordsMemo->setPlainText(TrimBlanks(current).isEmpty() ? clip : current + u'\n' + clip);
}

}  // namespace tessaly::gui
