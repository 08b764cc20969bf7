#pragma once
// The Annotations tab of the main window: the search, pin-link and keyword collectors that fill
// AnnotationGrid, the related and additional annotations of ticked rows, and the re-extract items
// of the table's menu.
#include "kit/ToolContext.h"

#include <QObject>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tessaly {
class Annotations;
class ResultsTable;
}  // namespace tessaly

namespace tessaly::gui {

class AnnotationsTab : public ToolTab {
  Q_OBJECT
public:
  // `context` must outlive the tab.
  AnnotationsTab(ToolContext& context, QObject* parent = nullptr);
  ~AnnotationsTab() override;

  // The frame holding AnnotationsTabControl and the buttons that work on the table's rows.
  QWidget* controls() override;
  // The phrase search as its search button would start it.
  // The search of the page shown: the phrase, the pins list or the keywords list.
  std::optional<Query> currentQuery() const override;
  QTabWidget* tabControl() const { return AnnotationsTabControl; }

  // Adds the items the memo does not hold yet (case ignored), then shows the memo.
  static void addMissingLines(QPlainTextEdit* memo, const QStringList& items);

public Q_SLOTS:
  void TopicSearchBtnClick();
  void TopicExtractFromPinsBtnClick();
  void TopicsKeywordsExtractBtnClick();
  void GetRelatedTopicsBtnClick();
  void GetAdditionsTopicsBtnClick();
  void TopicClearBtnClick();
  void reExtract(const QString& dtype);

private:
  // What page `page` (0 phrase, 1 pins links, 2 keywords) searches with its controls as they are.
  Query pageQuery(int page) const;
  void buildSearchFrame(QWidget* frame);
  QPlainTextEdit* buildMemoFrame(QWidget* frame, const char* memo, const QString& caption, const char* total,
                                 const char* search, const char* fileBtn, const char* clearBtn, QLabel** totalLabel);
  void wireGridMenu();
  void buildFilePopup();
  // The File menu of the two memos acts on the memo it was opened for (its button or its own
  // context menu), and names its items after what that memo holds.
  void AnnotationsFilePopupPopup();
  bool fileMenuOnKeywords() const;
  bool AnnSaveMIClick();
  bool importIntoMemo(const QString& filter, const QString& extension);
  void rememberFolder(const QString& fileName);
  void showSubTab(int index);
  ResultsTable& grid();
  bool runOn();

  ToolContext& ctx_;
  Annotations& tool_;
  QWidget* frame_ = nullptr;
  QTabWidget* AnnotationsTabControl = nullptr;
  QLineEdit* TopicSearchEdit = nullptr;
  QComboBox* TopicsSearchInCBX = nullptr;
  QComboBox* MaxTopicsCB = nullptr;
  QPlainTextEdit* TopicPinsMemo = nullptr;
  QLabel* TopicPinsTotalLabel = nullptr;
  QPlainTextEdit* TopicKeywordsMemo = nullptr;
  QLabel* TopicKeywordsTotalLabel = nullptr;
  QMenu* AnnotationsFilePopup = nullptr;
  QAction* AnnSaveMI = nullptr;
  QAction* AnnImportTxtMI = nullptr;
  QAction* AnnImportProjectMI = nullptr;
  QPlainTextEdit* fileMenuMemo_ = nullptr;
};

}  // namespace tessaly::gui
