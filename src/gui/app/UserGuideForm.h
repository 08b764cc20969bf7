#pragma once
// The user guide shipped with the program, shown locally. Web links go to the desktop browser
// through the http/https-only opener; nothing is loaded from the network here.
#include <QDialog>

class QListWidget;
class QTextBrowser;
class QTextDocument;
class QUrl;

namespace tessaly::gui {

class UserGuideForm : public QDialog {
  Q_OBJECT
public:
  explicit UserGuideForm(QWidget* parent = nullptr);

  QTextBrowser* browser() const { return browser_; }
  // The guide's sections beside the text; a click scrolls to one.
  QListWidget* contents() const { return contents_; }
  // The guide's Markdown text from the program's resources.
  static QString guideText();
  // The anchor a heading gets, as Markdown writers link to it: "Boards and People" ->
  // "boards-and-people".
  static QString anchorFor(const QString& heading);
  // Gives every heading of `doc` its anchor: Markdown loaded into a document gets none, so the
  // contents links would lead nowhere.
  static void addHeadingAnchors(QTextDocument* doc);
  // A clicked link: anchors inside the guide scroll, web addresses open in the browser, anything
  // else is refused. True when something was done.
  bool followLink(const QUrl& url);
  // Scrolls the heading whose text is `heading` ("Pins") to the top; false when there is none.
  bool showSection(const QString& heading);

private:
  QTextBrowser* browser_ = nullptr;
  QListWidget* contents_ = nullptr;
};

}  // namespace tessaly::gui
