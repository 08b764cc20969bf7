#pragma once
// Builds the results tables' context menus (GridPopup, KeywordGridPopup, AnnotationsGridPopup)
// and the check-box menu ChecksPopup, and adapts a menu to the table it opens on. Each action
// carries its objectName, its caption and, in the property "command", what it does; commands of
// tools that are not wired yet carry "later" and start disabled, and the sends start disabled
// until the menu opens and finds their receiving tool registered.
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace tessaly::gui {

// The "command" property values the window dispatches on.
namespace MenuCommand {
inline constexpr const char* kProperty = "command";
inline constexpr const char* Later = "later";  // belongs to a tool that wires it itself
inline constexpr const char* SelectChecksHighlighted = "SelectChecksHighlighted";
inline constexpr const char* UnSelectChecksHighlighted = "UnSelectChecksHighlighted";
inline constexpr const char* SelectChecksAll = "SelectChecksAll";
inline constexpr const char* UnselectChecksAll = "UnselectChecksAll";
inline constexpr const char* DeleteSelectedRows = "DeleteSelectedRows";
inline constexpr const char* DeleteUnSelectedRows = "DeleteUnSelectedRows";
inline constexpr const char* DeleteHighlightedRows = "DeleteHighlightedRows";
inline constexpr const char* RemoveDuplicates = "RemoveDuplicates";
inline constexpr const char* ClearAll = "ClearAll";
inline constexpr const char* CopySelectedRows = "CopySelectedRows";
inline constexpr const char* CopyAllRows = "CopyAllRows";
inline constexpr const char* CopyHighlightedItems = "CopyHighlightedItems";
inline constexpr const char* ColumnCopy = "ColumnCopy";  // by caption
inline constexpr const char* GridSearch = "GridSearch";  // by caption (the site)
inline constexpr const char* ShowFilters = "ShowFilters";
inline constexpr const char* LoadFilters = "LoadFilters";
inline constexpr const char* DeleteFilters = "DeleteFilters";
inline constexpr const char* ResetColWidths = "ResetColWidths";
inline constexpr const char* AutoFitColWidths = "AutoFitColWidths";
// The cross-tool sends and the per-board/per-user pin analysis (menus/TransferCommands.h).
inline constexpr const char* SendToPinSearch = "SendToPinSearch";
inline constexpr const char* SendToBoardSearch = "SendToBoardSearch";
inline constexpr const char* SendToPeopleSearch = "SendToPeopleSearch";
inline constexpr const char* SendSelectedToTrends = "SendSelectedToTrends";
inline constexpr const char* SendAllToTrends = "SendAllToTrends";
inline constexpr const char* SendSelectedToKE = "SendSelectedToKE";
inline constexpr const char* SendAllToKE = "SendAllToKE";
inline constexpr const char* SendSelectedKeywordsToAnnotations = "SendSelectedKeywordsToAnnotations";
inline constexpr const char* SendAllKeywordsToAnnotations = "SendAllKeywordsToAnnotations";
inline constexpr const char* SendSelectedPinsToAnnotations = "SendSelectedPinsToAnnotations";
inline constexpr const char* SendAllPinsToAnnotations = "SendAllPinsToAnnotations";
inline constexpr const char* SendSelectedAnnotationsToAnnotations = "SendSelectedAnnotationsToAnnotations";
inline constexpr const char* SendAllAnnotationsToAnnotations = "SendAllAnnotationsToAnnotations";
inline constexpr const char* SendSelectedInterestsToAnnotations = "SendSelectedInterestsToAnnotations";
inline constexpr const char* SendAllInterestsToAnnotations = "SendAllInterestsToAnnotations";
inline constexpr const char* AnalyzeSelectedBoardPins = "AnalyzeSelectedBoardPins";
inline constexpr const char* AnalyzeSelectedUserPins = "AnalyzeSelectedUserPins";
inline constexpr const char* AnalyzeSelectedUserBoards = "AnalyzeSelectedUserBoards";
}  // namespace MenuCommand

QMenu* buildGridPopup(QWidget* parent);
QMenu* buildKeywordGridPopup(QWidget* parent);
QMenu* buildAnnotationsGridPopup(QWidget* parent);
QMenu* buildChecksPopup(QWidget* parent);

// The context menu's name for a table: "GridPopup" (pins, boards, people), "KeywordGridPopup"
// (keywords, trends, Keywords Everywhere), "AnnotationsGridPopup"; "" for others.
QString contextMenuNameFor(const QString& gridName);

// GridPopupPopup / KeywordGridPopupPopup on a real menu: every item shown, then what the table
// does not offer hidden. AnnotationsGridPopup is left as it is.
void adaptGridPopup(QMenu* menu, const QString& gridName);
void adaptKeywordGridPopup(QMenu* menu, const QString& gridName);
// Adapts whichever of the three menus `menu` is.
void adaptContextMenu(QMenu* menu, const QString& gridName);
// KeywordFilePopupPopup: renames the File menu's keyword items (objectNames SaveKeywordsToCSVMI,
// SaveKeywordsToTXTMI, CopyAllKeywordsKeywordGridMI, CopySelectedKeywordsKeywordGridMI,
// CopyHighlightedKeywordsMI) for the table.
void KeywordFilePopupPopup(QMenu* menu, const QString& gridName);

// The action named `objectName` in `menu` or its submenus; nullptr when none.
QAction* findMenuAction(const QMenu* menu, const QString& objectName);
// Whether an action is visible to the user: it and every submenu above it up to `menu`.
bool isShownIn(const QMenu* menu, const QAction* action);

}  // namespace tessaly::gui
