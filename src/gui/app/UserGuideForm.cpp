/*
 * Builds the user guide dialog: the guide's Markdown is loaded into a text browser, each heading
 * gets a named anchor, and a list of the top two heading levels sits beside the text in a
 * splitter. Clicks in the list go to showSection, which finds the heading by its text. Clicks on
 * links go to followLink, which scrolls to anchors inside the guide and hands everything else to
 * ShowWebpage.
 */
#include "app/UserGuideForm.h"

#include "core/Shell.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaly::gui {

UserGuideForm::UserGuideForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UserGuideForm"));
  setWindowTitle(QStringLiteral("Tessaly - User guide"));
  setMinimumSize(420, 320);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  // Links never load anything into the view; followLink decides where they go.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  browser_->setMarkdown(guideText());
  // Must follow setMarkdown, which fills the document afresh; anchors added before it would be
  // lost.
  addHeadingAnchors(browser_->document());
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });
  // The sections beside the text: the guide is long, and its own contents scroll away.
  contents_ = new QListWidget(this);
  contents_->setObjectName(QStringLiteral("HelpContentsList"));
  int widest = 0;
  for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    const QString heading = b.text().trimmed();
    if (level < 1 || level > 2 || heading.isEmpty()) continue;
    // Level-2 headings are indented by three spaces only in the shown caption; the UserRole data
    // keeps the bare heading so that showSection can match it exactly.
    auto* item = new QListWidgetItem(QString(level == 2 ? 3 : 0, u' ') + heading, contents_);
    item->setData(Qt::UserRole, heading);
    if (level == 1) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
    }
    widest = std::max(widest, contents_->fontMetrics().horizontalAdvance(item->text()));
  }
  // Widest caption plus 40 pixels, capped at 280: a widest caption of 150 gives 190, one of 300
  // gives 280.
  contents_->setMaximumWidth(std::min(widest + 40, 280));
  connect(contents_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { showSection(item->data(Qt::UserRole).toString()); });
  auto* split = new QSplitter(this);
  split->setChildrenCollapsible(false);
  split->addWidget(contents_);
  split->addWidget(browser_);
  split->setStretchFactor(1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addWidget(buttons);
}

QString UserGuideForm::guideText() {
  QFile f(QStringLiteral(":/docs/user-guide.md"));
  // When the resource cannot be opened, the dialog still shows a short Markdown page saying so
  // instead of an empty view.
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("# Tessaly\n\nThe user guide is missing from this build.");
  return QString::fromUtf8(f.readAll());
}

bool UserGuideForm::showSection(const QString& heading) {
  for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next()) {
    // Any heading level matches, not only the two listed, and the first heading with that trimmed
    // text wins.
    if (b.blockFormat().headingLevel() == 0 || b.text().trimmed() != heading) continue;
    // To the end first, so that moving back to the heading brings it to the top of the view.
    browser_->verticalScrollBar()->setValue(browser_->verticalScrollBar()->maximum());
    QTextCursor at(b);
    browser_->setTextCursor(at);
    browser_->ensureCursorVisible();
    return true;
  }
  return false;
}

QString UserGuideForm::anchorFor(const QString& heading) {
  QString out;
  // Lower-cases the text, keeps letters, digits, '-' and '_', turns each space into '-' and drops
  // everything else: "What's new?" becomes "whats-new", and two spaces in a row give two dashes.
  for (const QChar c : heading.trimmed().toLower()) {
    if (c.isLetterOrNumber() || c == u'-' || c == u'_') out += c;
    else if (c == u' ') out += u'-';
  }
  return out;
}

void UserGuideForm::addHeadingAnchors(QTextDocument* doc) {
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    // Headings with no text get no anchor, since anchorFor would give them an empty name.
    if (block.blockFormat().headingLevel() == 0 || block.text().trimmed().isEmpty()) continue;
    QTextCursor cursor(block);
    // Selects the whole heading block. Merging rather than setting keeps its existing character
    // format while adding the anchor name.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat named;
    named.setAnchor(true);
    named.setAnchorNames({anchorFor(block.text())});
    cursor.mergeCharFormat(named);
  }
}

bool UserGuideForm::followLink(const QUrl& url) {
  // Only a bare fragment such as "#pins" counts as a link inside the guide. A link with a scheme
  // or a path goes to ShowWebpage, and its answer becomes the result.
  if (url.scheme().isEmpty() && url.hasFragment() && url.path().isEmpty()) {
    browser_->scrollToAnchor(url.fragment());
    return true;
  }
  return ShowWebpage(url.toString());
}

}  // namespace tessaly::gui
