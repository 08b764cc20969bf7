/*
 * Builds the keyword-list dialog of the Trends import and keeps its memo as a list of lines:
 * lines() splits the text and setLines joins it back, and open, copy, paste, duplicate removal and
 * cleaning all go through them. The label above the memo counts non-blank lines and is rewritten
 * on each text change and each show. Go only opens a menu; choosing one of its two items checks
 * that the memo holds text, stores the mode and accepts. showEvent resets that choice, so a later
 * exec starts with no mode chosen.
 */
#include "trends/TrendsImportForm.h"

#include "kit/NamedWidgets.h"
#include "core/AppSettings.h"
#include "core/TextHelpers.h"
#include "core/UserPort.h"
#include "files/ListFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::gui {

namespace {
const QString kFilter = QStringLiteral("Plain Text File (*.TXT *.txt);;All Files (*)");

// Buttons get object names so DoneBtnClick can find Go with findChild.
QPushButton* button(const char* name, const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

// Key for comparing lines: lower-cased after TrimBlanks, so lines that differ only in case count
// as one.
QString normalised(const QString& line) { return TrimBlanks(line).toLower(); }
}  // namespace

const QString TrendsImportForm::emptyWarning = QStringLiteral("You must enter at least one keyword phrase.");

TrendsImportForm::TrendsImportForm(UserPort& port, AppSettings& settings, QWidget* parent)
    : QDialog(parent), port_(port), settings_(settings) {
  setObjectName(QStringLiteral("ImportForm"));
  setWindowTitle(QStringLiteral("Extract Trends From Imported Keywords"));
  setMinimumSize(355, 400);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1);
  KeywordsMemo = new QPlainTextEdit(this);
  KeywordsMemo->setObjectName(QStringLiteral("KeywordsMemo"));
  KeywordsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A custom context menu, so a right click on the memo shows the file menu instead of the
  // editor's own.
  KeywordsMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(KeywordsMemo, 1);

  FilePopup = new QMenu(this);
  FilePopup->setObjectName(QStringLiteral("FilePopup"));
  connect(menuItem(FilePopup, "OpenMI", QStringLiteral("Open")), &QAction::triggered, this, &TrendsImportForm::OpenMIClick);
  connect(menuItem(FilePopup, "SaveMI", QStringLiteral("Save")), &QAction::triggered, this, &TrendsImportForm::SaveMIClick);
  FilePopup->addSeparator();
  connect(menuItem(FilePopup, "CopyMI", QStringLiteral("Copy")), &QAction::triggered, this, &TrendsImportForm::CopyMIClick);
  connect(menuItem(FilePopup, "PasteMI", QStringLiteral("Paste")), &QAction::triggered, this, &TrendsImportForm::PasteMIClick);
  connect(menuItem(FilePopup, "RemoveDuplicatesMI", QStringLiteral("Remove duplicates")), &QAction::triggered, this,
          &TrendsImportForm::RemoveDuplicatesMIClick);
  connect(menuItem(FilePopup, "CleanKeywordsMI", QStringLiteral("Clean keywords")), &QAction::triggered, this,
          &TrendsImportForm::CleanKeywordsMIClick);
  FilePopup->addSeparator();
  // Clear empties the memo; textChanged then updates the count.
  connect(menuItem(FilePopup, "ClearMI", QStringLiteral("Clear")), &QAction::triggered, KeywordsMemo, &QPlainTextEdit::clear);
  connect(KeywordsMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { FilePopup->popup(KeywordsMemo->viewport()->mapToGlobal(pos)); });

  GoPopup = new QMenu(this);
  GoPopup->setObjectName(QStringLiteral("GoPopup"));
  QAction* keywords = GoPopup->addAction(QStringLiteral("Get trends data for keywords"));
  keywords->setObjectName(QStringLiteral("GetTrendsKeywordsMI"));
  QAction* related = GoPopup->addAction(QStringLiteral("Get trends data for related keywords"));
  related->setObjectName(QStringLiteral("GetTrendsRelatedMI"));
  // The two items store "KEYWORDS" or "RELATED"; the Trends tab tests for "RELATED" only.
  connect(keywords, &QAction::triggered, this, [this] { chooseExtraction(QStringLiteral("KEYWORDS")); });
  connect(related, &QAction::triggered, this, [this] { chooseExtraction(QStringLiteral("RELATED")); });

  auto* row = new QHBoxLayout;
  auto* file = button("FileBtn", QStringLiteral("File"), this);
  auto* clear = button("ClearBtn", QStringLiteral("Clear"), this);
  // Named DoneBtn: DoneBtnClick finds it by that name to place the Go menu.
  auto* go = button("DoneBtn", QStringLiteral("Go"), this);
  auto* cancel = button("CancelBtn", QStringLiteral("Cancel"), this);
  go->setDefault(true);
  row->addWidget(file);
  row->addWidget(clear);
  row->addStretch(1);
  row->addWidget(go);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(file, &QPushButton::clicked, this, [this, file] { FilePopup->popup(file->mapToGlobal(QPoint(0, file->height()))); });
  connect(clear, &QPushButton::clicked, KeywordsMemo, &QPlainTextEdit::clear);
  connect(go, &QPushButton::clicked, this, &TrendsImportForm::DoneBtnClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(KeywordsMemo, &QPlainTextEdit::textChanged, this, &TrendsImportForm::ShowTotal);
  // Called once here so the label shows its count before any edit.
  ShowTotal();
}

QStringList TrendsImportForm::lines() const {
  QStringList out = KeywordsMemo->toPlainText().split(QLatin1Char('\n'));
  // An empty memo splits into one empty string, which is turned into no lines; blank lines
  // elsewhere stay, e.g. "a\n\nb" gives three.
  if (out.size() == 1 && out.first().isEmpty()) out.clear();
  return out;
}

void TrendsImportForm::setLines(const QStringList& lines) { KeywordsMemo->setPlainText(lines.join(QLatin1Char('\n'))); }

// Blank lines are not counted, e.g. "a\n\nb" shows (2).
void TrendsImportForm::ShowTotal() {
  int n = 0;
  for (const QString& l : lines())
    if (!TrimBlanks(l).isEmpty()) ++n;
  Label1->setText(QStringLiteral("Insert one keyword phrase per line (") + QString::number(n) + QStringLiteral("):"));
}

void TrendsImportForm::showEvent(QShowEvent* event) {
  // Reset before each show, so a reused dialog closed by Cancel or its close button reports no
  // choice.
  doExtraction_ = false;
  extractionType_.clear();
  ShowTotal();
  QDialog::showEvent(event);
}

void TrendsImportForm::DoneBtnClick() {
  auto* go = findChild<QPushButton*>(QStringLiteral("DoneBtn"));
  // The menu opens under Go; the dialog stays open until one of its items is chosen.
  GoPopup->popup(go->mapToGlobal(QPoint(0, go->height())));
}

void TrendsImportForm::chooseExtraction(const QString& type) {
  // The memo counts as empty when TrimBlanks leaves nothing; the choice is then refused and the
  // dialog stays open.
  if (TrimBlanks(KeywordsMemo->toPlainText()).isEmpty()) {
    port_.warning(emptyWarning);
    return;
  }
  doExtraction_ = true;
  extractionType_ = type;
  accept();
}

bool TrendsImportForm::loadKeywordsFile(const QString& path) {
  const ListFileRead read = ListFiles::readList(path);
  if (!read.ok()) {
    port_.error(read.error);
    return false;
  }
  // A file read without error but holding no lines is refused as well, leaving the memo untouched.
  if (read.lines.isEmpty()) {
    port_.warning(QStringLiteral("the file was empty"));
    return false;
  }
  QStringList memo = lines();
  QStringList known;
  // Keys are taken from every memo line, blank ones included, so a blank file line is skipped when
  // the memo has one; file lines repeated in the file are added once, e.g. memo "Dog" with file
  // lines "dog", "cat", "Cat" adds only "cat".
  for (const QString& l : memo) known << normalised(l);
  while (!memo.isEmpty() && TrimBlanks(memo.last()).isEmpty()) memo.removeLast();
  for (const QString& line : read.lines) {
    if (known.contains(normalised(line))) continue;
    known << normalised(line);
    memo << line;
  }
  setLines(memo);
  return true;
}

bool TrendsImportForm::saveKeywordsFile(const QString& path) {
  // ForceExtension gives the path a txt extension; saveNonBlankLines reports through the port and
  // its result is returned.
  return ListFiles::saveNonBlankLines(lines(), ForceExtension(path, QStringLiteral("txt")), port_);
}

void TrendsImportForm::OpenMIClick() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), settings_.WorkingDir, kFilter);
  if (path.isEmpty()) return;
  // The chosen folder, with a trailing slash, becomes the working folder for later dialogs and is
  // saved at once; the Save dialog appends a file name to it directly.
  settings_.WorkingDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
  settings_.SaveWorkingDir();
  loadKeywordsFile(path);
}

void TrendsImportForm::SaveMIClick() {
  // An empty memo is refused before the dialog is shown.
  if (TrimBlanks(KeywordsMemo->toPlainText()).isEmpty()) {
    port_.warning(QStringLiteral("The data is empty."));
    return;
  }
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save"),
                                                    settings_.WorkingDir + QStringLiteral("keywords.txt"), kFilter);
  if (path.isEmpty()) return;
  settings_.WorkingDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
  settings_.SaveWorkingDir();
  saveKeywordsFile(path);
}

// The copied text is the whole memo after TrimBlanks.
void TrendsImportForm::CopyMIClick() { QApplication::clipboard()->setText(TrimBlanks(KeywordsMemo->toPlainText())); }

void TrendsImportForm::PasteMIClick() {
  const QString current = KeywordsMemo->toPlainText();
  const QString clip = QApplication::clipboard()->text();
  // Clipboard text replaces a memo that holds only blanks, else follows it on a new line.
  KeywordsMemo->setPlainText(TrimBlanks(current).isEmpty() ? clip : current + QLatin1Char('\n') + clip);
  ShowTotal();
}

void TrendsImportForm::RemoveDuplicatesMIClick() {
  QStringList l = lines();
  // RemoveDuplicatesTS and CleanMemo change the list in place; setLines writes the result back,
  // which also updates the count.
  RemoveDuplicatesTS(l);
  setLines(l);
}

void TrendsImportForm::CleanKeywordsMIClick() {
  QStringList l = lines();
  CleanMemo(l);
  setLines(l);
}

}  // namespace tessaly::gui
