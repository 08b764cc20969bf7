/*
 * A dialog that holds a plain-text list of user links or names, one per line, with a file popup
 * offered both by right-clicking the memo and by the File button. The label above the memo counts
 * the non-blank lines and is refreshed on every text change and each time the dialog is shown.
 * "Go" succeeds only when there is some non-blank text; it then sets doUserSearch and accepts.
 * showEvent resets the flag, so a caller reading it after exec sees true only after a Go in that
 * same showing. Open and Save go through the replaceable chooseOpenFile and chooseSaveFile
 * callbacks and record the chosen folder as the working directory.
 */
#include "people/UsersImportForm.h"

#include "kit/NamedWidgets.h"
#include "collectors/UserLinks.h"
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
#include <QSaveFile>
#include <QScreen>
#include <QTextStream>
#include <QVBoxLayout>

namespace tessaly::gui {

namespace {
// Shared by both file dialogs; the first entry is the preselected filter.
const QString kFilter = QStringLiteral("Plain Text File (*.TXT *.txt);;All Files (*)");
}  // namespace

UsersImportForm::UsersImportForm(UserPort& port, AppSettings& settings, QWidget* parent)
    : QDialog(parent), port_(port), settings_(settings) {
  setObjectName(QStringLiteral("UsersImportForm"));
  setWindowTitle(QStringLiteral("Insert User Links"));
  setMinimumSize(355, 400);
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(QStringLiteral("Examples: ") + ExampleUserAddress() + QStringLiteral(" or: ") +
                              ExampleUserName(),
                          this);
  hint->setObjectName(QStringLiteral("Label2"));
  hint->setWordWrap(true);
  // Plain text, so the example address and name are shown exactly as written and never read as
  // markup.
  hint->setTextFormat(Qt::PlainText);
  // The "(0)" is replaced by showCount as soon as the text changes or the dialog is shown.
  Label1 = new QLabel(QStringLiteral("Insert one user link or username per line (0):"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  LinksMemo = new QPlainTextEdit(this);
  LinksMemo->setObjectName(QStringLiteral("LinksMemo"));
  // The custom policy swaps the editor's built-in menu for FilePopup, through
  // customContextMenuRequested.
  LinksMemo->setContextMenuPolicy(Qt::CustomContextMenu);

  FilePopup = new QMenu(this);
  FilePopup->setObjectName(QStringLiteral("FilePopup"));
  // Adds an action to FilePopup, gives it an objectName so it can be found by name, and connects
  // it to a slot of this dialog.
  auto item = [this](const char* name, const QString& text, void (UsersImportForm::*slot)()) {
    QAction* a = FilePopup->addAction(text);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, slot);
  };
  item("SeedsOpenMI", QStringLiteral("Open"), &UsersImportForm::SeedsOpenMIClick);
  item("SeedsSaveMI", QStringLiteral("Save"), &UsersImportForm::SeedsSaveMIClick);
  FilePopup->addSeparator();
  item("SeedsCopyMI", QStringLiteral("Copy"), &UsersImportForm::SeedsCopyMIClick);
  item("SeedsPasteMI", QStringLiteral("Paste"), &UsersImportForm::SeedsPasteMIClick);
  item("SeedsRemoveDuplicatesMI", QStringLiteral("Remove duplicates"), &UsersImportForm::SeedsRemoveDuplicatesMIClick);
  FilePopup->addSeparator();
  item("SeedsClearALLMI", QStringLiteral("Clear"), &UsersImportForm::clearLinks);
  connect(LinksMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { FilePopup->popup(LinksMemo->viewport()->mapToGlobal(p)); });
  connect(LinksMemo, &QPlainTextEdit::textChanged, this, &UsersImportForm::showCount);

  auto* buttons = new QHBoxLayout;
  auto* file = namedButton("FileBtn", QStringLiteral("File"), this);
  auto* clear = namedButton("ClearBtn", QStringLiteral("Clear"), this);
  auto* go = namedButton("DoneBtn", QStringLiteral("Go"), this);
  auto* cancel = namedButton("CancelBtn", QStringLiteral("Cancel"), this);
  // The memo takes Enter as a new line, so the default button only answers Enter when focus is
  // elsewhere.
  go->setDefault(true);
  buttons->addWidget(file);
  buttons->addWidget(clear);
  buttons->addStretch(1);
  buttons->addWidget(go);
  buttons->addWidget(cancel);
  // Drops the popup just below the button's bottom-left corner.
  connect(file, &QPushButton::clicked, this, [this, file] { FilePopup->popup(file->mapToGlobal(QPoint(0, file->height()))); });
  connect(clear, &QPushButton::clicked, this, &UsersImportForm::clearLinks);
  connect(go, &QPushButton::clicked, this, &UsersImportForm::DoneBtnClick);
  // Cancel leaves doUserSearch false, because showEvent already reset it.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  layout->addWidget(hint);
  layout->addWidget(Label1);
  layout->addWidget(LinksMemo, 1);
  layout->addLayout(buttons);

  // The default callbacks open the standard file dialogs in the working directory; tests can
  // replace them.
  chooseOpenFile = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), settings_.WorkingDir, kFilter);
  };
  chooseSaveFile = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save"),
                                        settings_.WorkingDir + QStringLiteral("/user-links.txt"), kFilter);
  };
}

void UsersImportForm::showEvent(QShowEvent* event) {
  // Reset on every showing, so a Go from an earlier showing cannot start a new import.
  doUserSearch = false;
  showCount();
  QDialog::showEvent(event);
}

// Splits on '\n' only, keeping blank lines and spaces. An empty memo gives one empty string.
QStringList UsersImportForm::lines() const { return LinksMemo->toPlainText().split(QLatin1Char('\n')); }

void UsersImportForm::clearLinks() { LinksMemo->clear(); }

// Counts only lines that are not blank: "a\n\n b \n" splits into "a", "", " b ", "" and shows 2.
void UsersImportForm::showCount() {
  int n = 0;
  for (const QString& l : lines())
    if (!l.trimmed().isEmpty()) ++n;
  Label1->setText(QStringLiteral("Insert one user link or username per line (") + QString::number(n) +
                  QStringLiteral("):"));
}

void UsersImportForm::DoneBtnClick() {
  // Whitespace alone counts as empty, so the user gets a message and the dialog stays open.
  if (LinksMemo->toPlainText().trimmed().isEmpty()) {
    port_.information(QStringLiteral("You must enter at least one Pinterest user link"));
    return;
  }
  doUserSearch = true;
  accept();
}

void UsersImportForm::SeedsOpenMIClick() {
  // A missing callback behaves like a cancelled dialog.
  const QString name = chooseOpenFile ? chooseOpenFile() : QString();
  if (name.isEmpty()) return;
  // The folder is saved before the file is read, so it is kept even when reading then fails.
  settings_.WorkingDir = QFileInfo(name).absolutePath();
  settings_.SaveWorkingDir();
  openFile(name);
}

void UsersImportForm::openFile(const QString& fileName) {
  // A read error, an empty file and a file with no usable links each show their own message and
  // leave the memo unchanged.
  const ListFileRead read = ListFiles::readList(fileName);
  if (!read.ok()) {
    port_.error(read.error);
    return;
  }
  if (read.lines.isEmpty()) {
    port_.warning(QStringLiteral("the file was empty"));
    return;
  }
  // LoadUserLinks also receives the memo's current lines; only its added list is used afterwards.
  const UserLinkLoad load = LoadUserLinks(read.lines, lines());
  if (load.added.isEmpty()) {
    port_.information(QStringLiteral("No valid Pinterest user links were found in the file. All links must be the "
                                     "correct format. Example: ") +
                      ExampleUserAddress());
    return;
  }
  QString memo = LinksMemo->toPlainText().trimmed();
  // Appends after the trimmed text, so no blank line lies between old and new lines. A memo "a\n"
  // plus added b and c becomes "a\nb\nc", and an empty memo gets no leading newline.
  for (const QString& l : load.added) memo += (memo.isEmpty() ? QString() : QStringLiteral("\n")) + l;
  LinksMemo->setPlainText(memo);
}

void UsersImportForm::SeedsSaveMIClick() {
  // Nothing is saved when the memo is blank after TrimBlanks.
  if (TrimBlanks(LinksMemo->toPlainText()).isEmpty()) {
    port_.warning(QStringLiteral("The data is empty."));
    return;
  }
  QString name = chooseSaveFile ? chooseSaveFile() : QString();
  if (name.isEmpty()) return;
  name = ForceExtension(name, QStringLiteral("txt"));
  // The folder is taken from the name after ForceExtension, so it matches the path that is
  // written.
  settings_.WorkingDir = QFileInfo(name).absolutePath();
  settings_.SaveWorkingDir();
  ListFiles::saveNonBlankLines(lines(), name, port_, true);
}

// Copies the whole memo with the outer whitespace trimmed.
void UsersImportForm::SeedsCopyMIClick() { QApplication::clipboard()->setText(LinksMemo->toPlainText().trimmed()); }

void UsersImportForm::SeedsPasteMIClick() {
  const QString current = LinksMemo->toPlainText().trimmed();
  const QString clip = QApplication::clipboard()->text();
  // Pastes at the end on a new line, not at the cursor. An empty memo is replaced by the clipboard
  // text.
  LinksMemo->setPlainText(current.isEmpty() ? clip : current + QStringLiteral("\n") + clip);
  // Refreshes the count straight after the text is replaced.
  showCount();
}

void UsersImportForm::SeedsRemoveDuplicatesMIClick() {
  QStringList l = lines();
  // Works on every split line, blank ones included, then joins the result back with '\n'.
  RemoveDuplicatesTS(l);
  LinksMemo->setPlainText(l.join(QLatin1Char('\n')));
}

}  // namespace tessaly::gui
