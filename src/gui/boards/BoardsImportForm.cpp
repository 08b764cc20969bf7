/*
 * Collects Pinterest board links one per line, typed in or brought from a text file, the clipboard
 * or the content extractor dialog. The popup menu and the buttons all act on LinksMemo, and
 * showCount keeps the label's count of non-blank lines current. Go accepts only when the text is
 * not blank, and it sets doBoardSearch_, which each show clears, so a caller reads that flag after
 * the dialog closes to learn whether to search. Open and Save also record the chosen folder as the
 * working directory.
 */
#include "boards/BoardsImportForm.h"

#include "kit/NamedWidgets.h"
#include "collectors/BoardSearch.h"
#include "collectors/ExtractInputForm.h"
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
// Both cases of the extension are listed, so either spelling shows where file names are
// case-sensitive.
const QString kFilter = QStringLiteral("Plain Text File (*.TXT *.txt);;All Files (*)");
}  // namespace

BoardsImportForm::BoardsImportForm(UserPort& port, AppSettings& settings, ExtractInputForm& extractor,
                                   const QString& siteRoot, QWidget* parent)
    : QDialog(parent), port_(port), settings_(settings), extractor_(extractor), root_(siteRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
  // The loop above strips every trailing slash, so a root ending in two slashes loses both.
  setObjectName(QStringLiteral("BoardsImportForm"));
  setWindowTitle(QStringLiteral("Insert Board Links"));
  setMinimumSize(355, 400);
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(QStringLiteral("The board links must include the full website link. Example:\n") + exampleLink(),
                          this);
  hint->setObjectName(QStringLiteral("Label2"));
  hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(hint);
  Label1 = new QLabel(QStringLiteral("Insert one board link per line (0):"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1);
  LinksMemo = new QPlainTextEdit(this);
  LinksMemo->setObjectName(QStringLiteral("LinksMemo"));
  LinksMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A custom policy, so right-clicking the text shows FilePopup instead of the editor's own menu;
  // the position arrives in viewport coordinates, hence the mapping below.
  LinksMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(LinksMemo, 1);

  FilePopup = new QMenu(this);
  FilePopup->setObjectName(QStringLiteral("FilePopup"));
  connect(menuItem(FilePopup, "SeedsOpenMI", QStringLiteral("Open")), &QAction::triggered, this, &BoardsImportForm::SeedsOpenMIClick);
  connect(menuItem(FilePopup, "SeedsSaveMI", QStringLiteral("Save")), &QAction::triggered, this, &BoardsImportForm::SeedsSaveMIClick);
  FilePopup->addSeparator();
  connect(menuItem(FilePopup, "SeedsCopyMI", QStringLiteral("Copy")), &QAction::triggered, this, &BoardsImportForm::SeedsCopyMIClick);
  connect(menuItem(FilePopup, "SeedsPasteMI", QStringLiteral("Paste")), &QAction::triggered, this, &BoardsImportForm::SeedsPasteMIClick);
  connect(menuItem(FilePopup, "SeedsRemoveDuplicatesMI", QStringLiteral("Remove duplicates")), &QAction::triggered, this,
          &BoardsImportForm::SeedsRemoveDuplicatesMIClick);
  FilePopup->addSeparator();
  connect(menuItem(FilePopup, "SeedsClearALLMI", QStringLiteral("Clear")), &QAction::triggered, LinksMemo, &QPlainTextEdit::clear);
  connect(LinksMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { FilePopup->popup(LinksMemo->viewport()->mapToGlobal(pos)); });

  auto* row = new QHBoxLayout;
  auto* file = namedButton("FileBtn", QStringLiteral("File"), this);
  auto* clear = namedButton("ClearBtn", QStringLiteral("Clear"), this);
  auto* content = namedButton("ContentBtn", QStringLiteral("Content"), this);
  auto* go = namedButton("DoneBtn", QStringLiteral("Go"), this);
  auto* cancel = namedButton("CancelBtn", QStringLiteral("Cancel"), this);
  go->setDefault(true);
  row->addWidget(file);
  row->addWidget(clear);
  row->addWidget(content);
  row->addStretch(1);
  row->addWidget(go);
  row->addWidget(cancel);
  layout->addLayout(row);
  // The menu opens just under the button's bottom-left corner.
  connect(file, &QPushButton::clicked, this, [this, file] { FilePopup->popup(file->mapToGlobal(QPoint(0, file->height()))); });
  connect(clear, &QPushButton::clicked, LinksMemo, &QPlainTextEdit::clear);
  connect(content, &QPushButton::clicked, this, &BoardsImportForm::ContentBtnClick);
  connect(go, &QPushButton::clicked, this, &BoardsImportForm::DoneBtnClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Every edit, whether typed or set in code, refreshes the count.
  connect(LinksMemo, &QPlainTextEdit::textChanged, this, &BoardsImportForm::showCount);
}

QString BoardsImportForm::exampleLink() const {
  return QStringLiteral("https://www.pinterest.com/username/board-name/");
}

QStringList BoardsImportForm::lines() const { return LinksMemo->toPlainText().split(QLatin1Char('\n')); }

void BoardsImportForm::setLines(const QStringList& lines) { LinksMemo->setPlainText(lines.join(QLatin1Char('\n'))); }

void BoardsImportForm::showCount() {
  // Counts non-blank lines only: the lines "a", "" and " b" give 2.
  int n = 0;
  for (const QString& l : lines())
    if (!l.trimmed().isEmpty()) ++n;
  Label1->setText(QStringLiteral("Insert one board link per line (") + QString::number(n) + QStringLiteral("):"));
}

void BoardsImportForm::showEvent(QShowEvent* event) {
  // Cleared so that a Go from an earlier showing does not count for this one.
  doBoardSearch_ = false;
  showCount();
  QDialog::showEvent(event);
}

void BoardsImportForm::DoneBtnClick() {
  // Whitespace-only text is refused with a message and the dialog stays open.
  if (LinksMemo->toPlainText().trimmed().isEmpty()) {
    port_.information(QStringLiteral("You must enter at least one Pinterest board link"));
    return;
  }
  doBoardSearch_ = true;
  accept();
}

bool BoardsImportForm::loadLinksFile(const QString& path) {
  const ListFileRead read = ListFiles::readList(path);
  // Read errors and empty files are reported through port_, and the memo is left untouched.
  if (!read.ok()) {
    port_.error(read.error);
    return false;
  }
  if (read.lines.isEmpty()) {
    port_.warning(QStringLiteral("the file was empty"));
    return false;
  }
  QStringList memo = lines();
  // Only what NewBoardLinks returns from the file is appended; the current memo lines are passed
  // to it alongside.
  const QStringList added = NewBoardLinks(read.lines, memo);
  if (added.isEmpty()) {
    port_.information(
        QStringLiteral("No valid Pinterest Board links were found in the file. All links must be the correct format. "
                       "Example: ") +
        exampleLink());
    return false;
  }
  while (!memo.isEmpty() && memo.last().trimmed().isEmpty()) memo.removeLast();
  // Trailing blank lines were dropped first, so the new links follow the last real one: a memo of
  // "a" and "" plus "b" gives "a" and "b". An empty memo splits to one blank line, which is
  // removed.
  setLines(memo + added);
  return true;
}

bool BoardsImportForm::saveLinksFile(const QString& path) {
  // The saved name always ends in the txt extension, and blank lines are left out.
  return ListFiles::saveNonBlankLines(lines(), ForceExtension(path, QStringLiteral("txt")), port_);
}

void BoardsImportForm::SeedsOpenMIClick() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), settings_.WorkingDir, kFilter);
  if (path.isEmpty()) return;
  // The folder is remembered and saved before loading, so it sticks even when the file turns out
  // to hold no valid links.
  settings_.WorkingDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
  settings_.SaveWorkingDir();
  loadLinksFile(path);
}

void BoardsImportForm::SeedsSaveMIClick() {
  if (LinksMemo->toPlainText().trimmed().isEmpty()) {
    port_.warning(QStringLiteral("The data is empty."));
    return;
  }
  // Suggests board-links.txt in the working directory.
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save"),
                                                    settings_.WorkingDir + QStringLiteral("board-links.txt"), kFilter);
  if (path.isEmpty()) return;
  settings_.WorkingDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
  settings_.SaveWorkingDir();
  saveLinksFile(path);
}

// Copies the whole text trimmed, not the selection.
void BoardsImportForm::SeedsCopyMIClick() { QApplication::clipboard()->setText(LinksMemo->toPlainText().trimmed()); }

void BoardsImportForm::SeedsPasteMIClick() {
  const QString current = LinksMemo->toPlainText().trimmed();
  const QString clip = QApplication::clipboard()->text();
  // Clipboard text goes on its own line after the trimmed current text; when the memo is empty it
  // takes the clipboard text alone.
  LinksMemo->setPlainText(current.isEmpty() ? clip : current + QLatin1Char('\n') + clip);
  showCount();
}

void BoardsImportForm::SeedsRemoveDuplicatesMIClick() {
  QStringList l = lines();
  // Works on the list in place, blank lines included, and the memo is then rewritten from the
  // result.
  RemoveDuplicatesTS(l);
  setLines(l);
}

void BoardsImportForm::ContentBtnClick() {
  // Points the extractor at boards with LinksMemo passed as its target, then runs it modally; the
  // count is refreshed after it closes.
  extractor_.setLinkType(QStringLiteral("boards"), LinksMemo);
  extractor_.exec();
  showCount();
}

}  // namespace tessaly::gui
