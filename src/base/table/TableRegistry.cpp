/*
 * Gathers the fixed facts of every table kind: default columns, key and search columns, project
 * and filter file naming, CSV layout, menu families, and the context-menu items each kind hides.
 * infos() builds them once, on first use. For each id it calls makeInfo for the basic facts, then
 * addMenuFacts for the menu ones, and stores the entry at the index of its TableId. tableInfo,
 * tableIdByName and tableInfoByName only read that built array, which lasts until the program
 * ends, so references and pointers into it stay valid. allTables gives the ids in the order used
 * both to fill the array and to search it.
 */
#include "table/TableRegistry.h"

namespace tessaly {
namespace {

// The default columns of each table: title, width in pixels (0 hides the column until the user
// shows it) and type word.
const DefaultColumn kPinGrid[] = {
    {"Image", 50, "none"},
    {"Pin ID", 150, "text"},
    {"Title", 300, "text"},
    {"Saves", 150, "number"},
    {"Shares", 150, "number"},
    {"Repins", 150, "number"},
    {"Comments", 150, "number"},
    {"Removes", 150, "number"},
    {"Good Idea", 150, "number"},
    {"Love", 150, "number"},
    {"Thanks", 150, "number"},
    {"Wow", 150, "number"},
    {"Laughing", 150, "number"},
    {"Total Reactions", 150, "number"},
    {"Description", 300, "text"},
    {"Category", 150, "text"},
    {"Hashtags", 300, "text"},
    {"Created", 150, "text"},
    {"Method", 150, "text"},
    {"Domain", 150, "text"},
    {"Site Name", 150, "text"},
    {"Link", 150, "text"},
    {"Dominant Color", 150, "text"},
    {"Image Signature", 150, "text"},
    {"Is Repin", 150, "text"},
    {"Is Promoted", 150, "text"},
    {"Is Video", 150, "text"},
    {"Is Story", 150, "text"},
    {"Is Group Board", 150, "text"},
    {"Is AI Modified", 150, "text"},
    {"Video link", 150, "text"},
    {"Video Length", 150, "number"},
    {"Video Thumbnail", 150, "text"},
    {"Pinner Image", 150, "text"},
    {"Pinner Username", 150, "text"},
    {"Pinner Name", 150, "text"},
    {"Pinner Location", 150, "text"},
    {"Pinner Followers", 150, "number"},
    {"Board Name", 150, "text"},
    {"Board Link", 150, "text"},
    {"Board Category", 150, "text"},
    {"Board Image", 150, "text"},
    {"Creator Image", 150, "text"},
    {"Creator Username", 150, "text"},
    {"Creator Name", 150, "text"},
    {"Creator Location", 150, "text"},
    {"Creator Link", 150, "text"},
    {"Creator Followers", 150, "number"},
    {"Promoter Image", 150, "text"},
    {"Promoter Username", 150, "text"},
    {"Promoter Name", 150, "text"},
    {"Promoter Location", 150, "text"},
    {"Promoter Link", 150, "text"},
    {"Promoter Followers", 150, "number"},
    {"Annotations", 350, "text"}};

// Like pins, boards open with a 50-pixel "Image" column typed "none". "Related Interests" is the
// column the board entry names as its annotation viewer column.
const DefaultColumn kBoardGrid[] = {
    {"Image", 50, "none"},
    {"Board ID", 150, "text"},
    {"Board Name", 150, "text"},
    {"Board Followers", 150, "number"},
    {"Pin Count", 150, "number"},
    {"Board Link", 150, "text"},
    {"Description", 300, "text"},
    {"Can Join Board", 150, "text"},
    {"Is Group Board", 150, "text"},
    {"Topic", 150, "text"},
    {"Category", 150, "text"},
    {"Last Modified", 150, "text"},
    {"Owner Name", 150, "text"},
    {"Owner Followers", 150, "number"},
    {"Owner Username", 150, "text"},
    {"Owner Country", 150, "text"},
    {"Owner Url", 150, "text"},
    {"Related Interests", 350, "text"}};

// No people column starts hidden. "Username" is the column addMenuFacts gives people as both
// pinSourceColumn and boardSourceColumn, and "Name" is its search column.
const DefaultColumn kUserGrid[] = {
    {"Image", 50, "none"},
    {"User ID", 150, "text"},
    {"Username", 150, "text"},
    {"Name", 150, "text"},
    {"Followers", 150, "number"},
    {"Following", 150, "number"},
    {"Board Count", 150, "number"},
    {"Pin Count", 150, "number"},
    {"Video Pin Count", 150, "number"},
    {"Store Pin Count", 150, "number"},
    {"Interest Count", 150, "number"},
    {"Profile Views", 150, "number"},
    {"Profile Reach", 150, "number"},
    {"Group Board Count", 150, "number"},
    {"Last Pin", 150, "text"},
    {"Location", 150, "text"},
    {"Website", 150, "text"},
    {"Domain Verified", 150, "text"},
    {"Merchant Verified", 150, "text"},
    {"About", 150, "text"}};

// "Monthly Searches", "CPC" and "Competition" start at width 0, so they stay hidden until the user
// shows them; the trends table treats the same three columns the same way.
const DefaultColumn kKeywordGrid[] = {
    {"Rank", 80, "number"},
    {"Word Count", 100, "number"},
    {"Character Count", 120, "number"},
    {"Seed", 100, "text"},
    {"Keyword", 200, "text"},
    {"Monthly Searches", 0, "number"},
    {"CPC", 0, "number"},
    {"Competition", 0, "number"}};

// "Chart", typed "none", comes first in place of a picture column, and the three volume columns at
// the end again start at width 0.
const DefaultColumn kTrendGrid[] = {
    {"Chart", 153, "none"},
    {"Keyword", 200, "text"},
    {"Seed", 200, "text"},
    {"Country", 80, "text"},
    {"Word Count", 100, "number"},
    {"Character Count", 120, "number"},
    {"1 Month Average", 200, "number"},
    {"3 Month Average", 200, "number"},
    {"6 Month Average", 200, "number"},
    {"Total Average", 200, "number"},
    {"Trend Slope", 200, "number"},
    {"Trending Spike", 200, "number"},
    {"Monthly Searches", 0, "number"},
    {"CPC", 0, "number"},
    {"Competition", 0, "number"}};

// Unlike the keywords and trends lists, "Volume", "CPC" and "Competition" here are shown at 150
// pixels, and a "Date" column sits before the averages.
const DefaultColumn kKEGrid[] = {
    {"Chart", 153, "none"},
    {"Keyword", 150, "text"},
    {"Word Count", 150, "number"},
    {"Character Count", 150, "number"},
    {"Country", 150, "text"},
    {"Volume", 150, "number"},
    {"CPC", 150, "number"},
    {"Competition", 150, "number"},
    {"Date", 160, "text"},
    {"1 Month Average", 200, "number"},
    {"3 Month Average", 200, "number"},
    {"6 Month Average", 200, "number"},
    {"Total Average", 150, "number"},
    {"Trend Slope", 150, "number"},
    {"Trending Spike", 150, "number"}};

// No picture column, matching hasPictures false in this table's entry; "Annotation" is both its
// key and its search column.
const DefaultColumn kAnnotationGrid[] = {
    {"Annotation", 180, "text"},
    {"Word Count", 100, "number"},
    {"Character Count", 120, "number"},
    {"Search Volume", 150, "number"},
    {"Follower Count", 150, "number"},
    {"Last Updated", 150, "text"},
    {"Annotation Id", 100, "text"},
    {"Category Tree", 200, "text"},
    {"Link", 280, "text"}};

// What changed between two runs of a search: one row per item, each figure before and after.
const DefaultColumn kChangesGrid[] = {
    {"Kind", 80, "text"},
    {"Item", 180, "text"},
    {"Label", 250, "text"},
    {"Change", 110, "text"},
    {"Mine", 60, "text"},
    {"Old Rank", 90, "number"},
    {"New Rank", 90, "number"},
    {"Rank Move", 90, "number"},
    {"Saves Before", 120, "number"},
    {"Saves After", 120, "number"},
    {"Saves Change", 120, "number"},
    {"Saves Change %", 120, "number"},
    {"Repins Before", 120, "number"},
    {"Repins After", 120, "number"},
    {"Repins Change", 120, "number"},
    {"Repins Change %", 120, "number"},
    {"Comments Before", 120, "number"},
    {"Comments After", 120, "number"},
    {"Comments Change", 120, "number"},
    {"Comments Change %", 120, "number"},
    {"Reactions Before", 120, "number"},
    {"Reactions After", 120, "number"},
    {"Reactions Change", 120, "number"},
    {"Reactions Change %", 120, "number"},
    {"Followers Before", 120, "number"},
    {"Followers After", 120, "number"},
    {"Followers Change", 120, "number"},
    {"Followers Change %", 120, "number"},
    {"Pin Count Before", 120, "number"},
    {"Pin Count After", 120, "number"},
    {"Pin Count Change", 120, "number"},
    {"Pin Count Change %", 120, "number"},
    {"Board Count Before", 120, "number"},
    {"Board Count After", 120, "number"},
    {"Board Count Change", 120, "number"},
    {"Board Count Change %", 120, "number"},
    {"Search Volume Before", 120, "number"},
    {"Search Volume After", 120, "number"},
    {"Search Volume Change", 120, "number"},
    {"Search Volume Change %", 120, "number"},
    {"1 Month Average Before", 120, "number"},
    {"1 Month Average After", 120, "number"},
    {"1 Month Average Change", 120, "number"},
    {"1 Month Average Change %", 120, "number"},
    {"3 Month Average Before", 120, "number"},
    {"3 Month Average After", 120, "number"},
    {"3 Month Average Change", 120, "number"},
    {"3 Month Average Change %", 120, "number"},
    {"6 Month Average Before", 120, "number"},
    {"6 Month Average After", 120, "number"},
    {"6 Month Average Change", 120, "number"},
    {"6 Month Average Change %", 120, "number"},
    {"Total Average Before", 120, "number"},
    {"Total Average After", 120, "number"},
    {"Total Average Change", 120, "number"},
    {"Total Average Change %", 120, "number"},
    {"Trend Slope Before", 120, "number"},
    {"Trend Slope After", 120, "number"},
    {"Trend Slope Change", 120, "number"},
    {"Trend Slope Change %", 120, "number"},
    {"Trending Spike Before", 120, "number"},
    {"Trending Spike After", 120, "number"},
    {"Trending Spike Change", 120, "number"},
    {"Trending Spike Change %", 120, "number"}};

// Where my items ranked: one row per tracked search, run and item of mine; the place first, the
// ids after it.
const DefaultColumn kRanksGrid[] = {
    {"Search", 120, "text"},
    {"Keyword", 150, "text"},
    {"Run Time", 125, "text"},
    {"Label", 280, "text"},
    {"Rank", 60, "number"},
    {"Rank Move", 85, "number"},
    {"Result", 110, "text"},
    {"Run Status", 85, "text"},
    {"Kind", 55, "text"},
    {"Item", 170, "text"},
    {"Run", 55, "number"}};

// Returns one table's basic facts; the menu facts are filled in afterwards by addMenuFacts.
// Designated initializers must name fields in the order TableInfo declares them. Any field left
// out takes its default, as hasFeed does for every table after people, and as the menu fields do
// for all of them.
TableInfo makeInfo(TableId id) {
  // No default: a table added to TableId without its facts draws a -Wswitch warning here.
  switch (id) {
    // Every keyColumn and searchColumn below names a column in that table's own default list (here
    // "Pin ID" and "Title"), so renaming a default column needs its entry kept in step.
    case TableId::Pins:
      // Each projectFilter is a description holding a lower-case pattern, then "|" and the same
      // pattern in capitals.
      return {.id = id,
              .gridName = QStringLiteral("PinGrid"),
              .caption = QStringLiteral("Pins"),
              .defaultColumns = kPinGrid,
              .hasPictures = true,
              .keyColumn = QStringLiteral("Pin ID"),
              .searchColumn = QStringLiteral("Title"),
              .projectExtension = QStringLiteral("qzdf"),
              .projectDefaultName = QStringLiteral("qz-pins"),
              .projectFilter = QStringLiteral("Tessaly Pins Project File (*.qzdf)|*.QZDF"),
              .keepsFileColumns = false,
              .chartText = false,
              .chartRows = false,
              .filterFileExtension = QStringLiteral("qpff"),
              .filterFileDefaultName = QStringLiteral("pins-filters"),
              .filterFileDialogFilter = QStringLiteral("Tessaly Pins Filter File (*QPFF)|*QPFF"),
              .csvLayout = CsvLayout::Generic,
              .contextMenu = ContextMenuFamily::Grid,
              .fileMenu = FileMenuFamily::Grid,
              .annotationViewerColumn = QStringLiteral("Annotations"),
              .hasFeed = true};
    // Keyed on "Board ID" and searched by "Board Name". The annotation viewer column is "Related
    // Interests", where pins use "Annotations".
    case TableId::Boards:
      return {.id = id,
              .gridName = QStringLiteral("BoardGrid"),
              .caption = QStringLiteral("Boards"),
              .defaultColumns = kBoardGrid,
              .hasPictures = true,
              .keyColumn = QStringLiteral("Board ID"),
              .searchColumn = QStringLiteral("Board Name"),
              .projectExtension = QStringLiteral("qzbf"),
              .projectDefaultName = QStringLiteral("qz-boards"),
              .projectFilter = QStringLiteral("Tessaly Boards Project File (*.qzbf)|*.QZBF"),
              .keepsFileColumns = false,
              .chartText = false,
              .chartRows = false,
              .filterFileExtension = QStringLiteral("qbff"),
              .filterFileDefaultName = QStringLiteral("boards-filters"),
              .filterFileDialogFilter = QStringLiteral("Tessaly Boards Filter File (*QBFF)|*QBFF"),
              .csvLayout = CsvLayout::Generic,
              .contextMenu = ContextMenuFamily::Grid,
              .fileMenu = FileMenuFamily::Grid,
              .annotationViewerColumn = QStringLiteral("Related Interests"),
              .hasFeed = true};
    // The caption reads "People" while gridName stays "UserGrid", and name lookups go by gridName.
    // From this table on, every entry leaves annotationViewerColumn empty.
    case TableId::Users:
      return {.id = id,
              .gridName = QStringLiteral("UserGrid"),
              .caption = QStringLiteral("People"),
              .defaultColumns = kUserGrid,
              .hasPictures = true,
              .keyColumn = QStringLiteral("User ID"),
              .searchColumn = QStringLiteral("Name"),
              .projectExtension = QStringLiteral("qzpf"),
              .projectDefaultName = QStringLiteral("qz-people"),
              .projectFilter = QStringLiteral("Tessaly People Project File (*.qzpf)|*.QZPF"),
              .keepsFileColumns = false,
              .chartText = false,
              .chartRows = false,
              .filterFileExtension = QStringLiteral("qeff"),
              .filterFileDefaultName = QStringLiteral("people-filters"),
              .filterFileDialogFilter = QStringLiteral("Tessaly People Filter File (*QEFF)|*QEFF"),
              .csvLayout = CsvLayout::Generic,
              .contextMenu = ContextMenuFamily::Grid,
              .fileMenu = FileMenuFamily::Grid,
              .annotationViewerColumn = QString(),
              .hasFeed = true};
    // Key and search column are both "Keyword", as for trends and KE. The CSV layout, context menu
    // and File menu all use the keyword families, and hasFeed is not set.
    case TableId::Keywords:
      return {.id = id,
              .gridName = QStringLiteral("KeywordGrid"),
              .caption = QStringLiteral("Keywords"),
              .defaultColumns = kKeywordGrid,
              .hasPictures = true,
              .keyColumn = QStringLiteral("Keyword"),
              .searchColumn = QStringLiteral("Keyword"),
              .projectExtension = QStringLiteral("qzkf"),
              .projectDefaultName = QStringLiteral("qz-keywords-data"),
              .projectFilter = QStringLiteral("Tessaly Keywords Project File (*.qzkf)|*.QZKF"),
              .keepsFileColumns = false,
              .chartText = false,
              .chartRows = false,
              .filterFileExtension = QStringLiteral("qkff"),
              .filterFileDefaultName = QStringLiteral("keywords-filters"),
              .filterFileDialogFilter = QStringLiteral("Tessaly Keywords Filter File (*QKFF)|*QKFF"),
              .csvLayout = CsvLayout::Keywords,
              .contextMenu = ContextMenuFamily::Keyword,
              .fileMenu = FileMenuFamily::Keyword,
              .annotationViewerColumn = QString()};
    // The only table with both chartText and chartRows set.
    case TableId::Trends:
      return {.id = id,
              .gridName = QStringLiteral("TrendGrid"),
              .caption = QStringLiteral("Trends"),
              .defaultColumns = kTrendGrid,
              .hasPictures = true,
              .keyColumn = QStringLiteral("Keyword"),
              .searchColumn = QStringLiteral("Keyword"),
              .projectExtension = QStringLiteral("qztf"),
              .projectDefaultName = QStringLiteral("qz-trends-data"),
              .projectFilter = QStringLiteral("Tessaly Trends Project File (*.qztf)|*.QZTF"),
              .keepsFileColumns = false,
              .chartText = true,
              .chartRows = true,
              .filterFileExtension = QStringLiteral("qtff"),
              .filterFileDefaultName = QStringLiteral("trends-filters"),
              .filterFileDialogFilter = QStringLiteral("Tessaly Trends Filter File (*QTFF)|*QTFF"),
              .csvLayout = CsvLayout::Trends,
              .contextMenu = ContextMenuFamily::Keyword,
              .fileMenu = FileMenuFamily::Keyword,
              .annotationViewerColumn = QString()};
    // chartText is set but chartRows is not, and fileMenu is FileMenuFamily::None where the other
    // keyword tables use Keyword.
    case TableId::KE:
      return {.id = id,
              .gridName = QStringLiteral("KEGrid"),
              .caption = QStringLiteral("Keywords Everywhere Data"),
              .defaultColumns = kKEGrid,
              .hasPictures = true,
              .keyColumn = QStringLiteral("Keyword"),
              .searchColumn = QStringLiteral("Keyword"),
              .projectExtension = QStringLiteral("qkdf"),
              .projectDefaultName = QStringLiteral("qz-keywords-everywhere-data"),
              .projectFilter = QStringLiteral("Tessaly Keywords Everywhere Data File (*.qkdf)|*.QKDF"),
              // The service decides the columns; a file keeps what the service sent back then.
              .keepsFileColumns = true,
              .chartText = true,
              .chartRows = false,
              .filterFileExtension = QStringLiteral("qkef"),
              .filterFileDefaultName = QStringLiteral("keywords-everywhere-filters"),
              .filterFileDialogFilter = QStringLiteral("Tessaly Keywords Everywhere Filter File (*QKEF)|*QKEF"),
              .csvLayout = CsvLayout::KeywordsEverywhere,
              .contextMenu = ContextMenuFamily::Keyword,
              .fileMenu = FileMenuFamily::None,
              .annotationViewerColumn = QString()};
    // The only table whose filter-file fields are all empty and the only one using the Annotations
    // context-menu family, yet its File menu is the keyword family.
    case TableId::Annotations:
      return {.id = id,
              .gridName = QStringLiteral("AnnotationGrid"),
              .caption = QStringLiteral("Annotations"),
              .defaultColumns = kAnnotationGrid,
              .hasPictures = false,
              .keyColumn = QStringLiteral("Annotation"),
              .searchColumn = QStringLiteral("Annotation"),
              .projectExtension = QStringLiteral("qzaf"),
              .projectDefaultName = QStringLiteral("qz-annotations-data"),
              .projectFilter = QStringLiteral("Tessaly Annotations Project File (*.qzaf)|*.QZAF"),
              .keepsFileColumns = false,
              .chartText = false,
              .chartRows = false,
              .filterFileExtension = QString(),
              .filterFileDefaultName = QString(),
              .filterFileDialogFilter = QString(),
              .csvLayout = CsvLayout::Annotations,
              .contextMenu = ContextMenuFamily::Annotations,
              .fileMenu = FileMenuFamily::Keyword,
              .annotationViewerColumn = QString()};
    // Keyed on "Item" and searched by "Label"; it keeps filter files while its project fields are
    // empty.
    case TableId::Changes:
      // Written from two runs, never edited or loaded: no project file, a File menu that only saves.
      return {.id = id,
              .gridName = QStringLiteral("ChangesGrid"),
              .caption = QStringLiteral("Changes"),
              .defaultColumns = kChangesGrid,
              .hasPictures = false,
              .keyColumn = QStringLiteral("Item"),
              .searchColumn = QStringLiteral("Label"),
              .projectExtension = QString(),
              .projectDefaultName = QString(),
              .projectFilter = QString(),
              .keepsFileColumns = false,
              .chartText = false,
              .chartRows = false,
              .filterFileExtension = QStringLiteral("qcff"),
              .filterFileDefaultName = QStringLiteral("changes-filters"),
              .filterFileDialogFilter = QStringLiteral("Tessaly Changes Filter File (*QCFF)|*QCFF"),
              .csvLayout = CsvLayout::Generic,
              .contextMenu = ContextMenuFamily::Keyword,
              .fileMenu = FileMenuFamily::Written,
              .annotationViewerColumn = QString()};
    // Matches the changes entry apart from names, columns and filter-file naming.
    case TableId::Ranks:
      // Read from the history store, like the changes table: written out, never loaded.
      return {.id = id,
              .gridName = QStringLiteral("RanksGrid"),
              .caption = QStringLiteral("Ranks"),
              .defaultColumns = kRanksGrid,
              .hasPictures = false,
              .keyColumn = QStringLiteral("Item"),
              .searchColumn = QStringLiteral("Label"),
              .projectExtension = QString(),
              .projectDefaultName = QString(),
              .projectFilter = QString(),
              .keepsFileColumns = false,
              .chartText = false,
              .chartRows = false,
              .filterFileExtension = QStringLiteral("qrff"),
              .filterFileDefaultName = QStringLiteral("ranks-filters"),
              .filterFileDialogFilter = QStringLiteral("Tessaly Ranks Filter File (*QRFF)|*QRFF"),
              .csvLayout = CsvLayout::Generic,
              .contextMenu = ContextMenuFamily::Keyword,
              .fileMenu = FileMenuFamily::Written,
              .annotationViewerColumn = QString()};
  }
  return {};  // an id outside the enumeration: an empty info, which the registry test rejects
}

// What each table's context menu leaves out: the menu is one for pins, boards and people (and
// one for the keyword tables), so each table hides the items that make no sense for its rows.
const QStringList kBoardLinkCopies = {QStringLiteral("Copy ALL board links to clipboard"),
                                      QStringLiteral("Copy SELECTED board links to clipboard")};
// Each list pairs an ALL and a SELECTED caption, so a table hides both forms of a command
// together. These two go on boards and pins.
const QStringList kUserLinkCopies = {QStringLiteral("Copy ALL user links to clipboard"),
                                     QStringLiteral("Copy SELECTED user links to clipboard")};
// Hidden on boards and people, leaving pin-link copies to the pins table.
const QStringList kPinLinkCopies = {QStringLiteral("Copy ALL pin links to clipboard"),
                                    QStringLiteral("Copy SELECTED pin links to clipboard")};
// Hidden on boards and people; pins keep them, since "Image Signature" is one of the pin columns.
const QStringList kSignatureCopies = {QStringLiteral("Copy ALL Image Signatures to clipboard"),
                                      QStringLiteral("Copy SELECTED Image Signatures to clipboard")};
// Both the pin and the annotation sends are hidden on boards and people.
const QStringList kAnnotationSends = {
    QStringLiteral("Send SELECTED Pins to Annotations Tool"), QStringLiteral("Send ALL Pins to Annotations Tool"),
    QStringLiteral("Send SELECTED Annotations to Annotations Tool"),
    QStringLiteral("Send ALL Annotations to Annotations Tool")};
// Hidden from the trends table itself and from KE, changes and ranks.
const QStringList kTrendsSends = {QStringLiteral("Send SELECTED to Trends tool"),
                                  QStringLiteral("Send ALL to Trends tool")};
// Hidden on pins and people, leaving these sends to boards, which hold the "Related Interests"
// column.
const QStringList kRelatedInterests = {QStringLiteral("Send SELECTED Related Interests to Annotations Tool"),
                                       QStringLiteral("Send ALL Related Interests to Annotations Tool")};


// Adds the menu facts after makeInfo: hidden captions, hidden separators and the pin and board
// source columns. The caption lists are joined with +, so their order follows the named lists.
// Like makeInfo, the switch has no default, so a new TableId draws a -Wswitch warning here too.
void addMenuFacts(TableInfo& info) {
  switch (info.id) {
    // Pins hide the analysis commands for a chosen board or user and the board and user link
    // copies, but keep the pin ones.
    case TableId::Pins:
      info.hiddenMenuCaptions = QStringList{QStringLiteral("Analyze Pins for SELECTED Board"),
                                            QStringLiteral("Analyze Pins for SELECTED User"),
                                            QStringLiteral("Analyze Boards for SELECTED User")} +
                                kRelatedInterests + kBoardLinkCopies + kUserLinkCopies;
      break;
    // Boards hide the pin-only commands and sets pinSourceColumn to "Board ID", one of the board
    // columns.
    case TableId::Boards:
      info.hiddenMenuCaptions = QStringList{QStringLiteral("Download SELECTED images/videos"),
                                            QStringLiteral("Analyze Pins for SELECTED User"),
                                            QStringLiteral("Analyze Boards for SELECTED User"),
                                            QStringLiteral("Copy SELECTED hashtags to clipboard")} +
                                kAnnotationSends + kPinLinkCopies + kUserLinkCopies + kSignatureCopies;
      info.pinSourceColumn = QStringLiteral("Board ID");
      break;
    // People set both pinSourceColumn and boardSourceColumn to "Username"; pins set neither and
    // boards only the first.
    case TableId::Users:
      info.hiddenMenuCaptions = QStringList{QStringLiteral("Download SELECTED images/videos"),
                                            QStringLiteral("Analyze Pins for SELECTED Board"),
                                            QStringLiteral("Copy SELECTED hashtags to clipboard")} +
                                kAnnotationSends + kRelatedInterests + kBoardLinkCopies + kPinLinkCopies +
                                kSignatureCopies;
      info.pinSourceColumn = QStringLiteral("Username");
      info.boardSourceColumn = QStringLiteral("Username");
      break;
    // Trends hide only their own sends, plus the separator numbered 3.
    case TableId::Trends:
      info.hiddenMenuCaptions = kTrendsSends;
      info.hiddenMenuSeparators = {3};
      break;
    // KE, changes and ranks share one list: the trends sends, "Get Search Volume", the KE tool
    // sends and the keyword annotation sends, with separators 3, 7, 9 and 12.
    case TableId::KE:
    // The changes table lists what a search saw; it feeds no tool, as the service's table does not.
    case TableId::Changes:
    case TableId::Ranks:
      info.hiddenMenuCaptions =
          kTrendsSends + QStringList{QStringLiteral("Get Search Volume"),
                                     QStringLiteral("Send SELECTED to Keywords Everywhere tool"),
                                     QStringLiteral("Send ALL to Keywords Everywhere tool"),
                                     QStringLiteral("Send SELECTED Keywords to Annotations tool"),
                                     QStringLiteral("Send ALL Keywords to Annotations tool")};
      info.hiddenMenuSeparators = {3, 7, 9, 12};
      break;
    case TableId::Keywords:  // the keyword menu was made for it
    // Annotations add nothing, so their hidden lists stay empty.
    case TableId::Annotations:
      break;
  }
}

// The lambda runs once, on the first call, and C++ makes that initialization thread-safe.
// addMenuFacts must follow makeInfo, because makeInfo's result replaces the whole entry.
const std::array<TableInfo, kTableCount>& infos() {
  static const std::array<TableInfo, kTableCount> all = [] {
    // Value-initialized, so an id missing from allTables would keep an empty entry.
    std::array<TableInfo, kTableCount> out{};
    for (TableId id : allTables()) {
      out[size_t(id)] = makeInfo(id);
      addMenuFacts(out[size_t(id)]);
    }
    return out;
  }();
  return all;
}

}  // namespace

// Lists every TableId once. Its order is the order in which tableIdByName scans the entries and
// returns the first matching gridName.
const std::array<TableId, kTableCount>& allTables() {
  static constexpr std::array<TableId, kTableCount> ids = {TableId::Pins,     TableId::Boards, TableId::Users,
                                                           TableId::Keywords, TableId::Trends, TableId::KE,
                                                           TableId::Annotations, TableId::Changes,
                                                           TableId::Ranks};
  return ids;
}

// Indexes by the enum's value, so every TableId must be below kTableCount, as infos() needs when
// it fills the array.
const TableInfo& tableInfo(TableId id) { return infos()[size_t(id)]; }

// Exact, case-sensitive comparison, so "pingrid" finds nothing and gives nullopt.
std::optional<TableId> tableIdByName(const QString& gridName) {
  for (const TableInfo& s : infos())
    if (s.gridName == gridName) return s.id;
  return std::nullopt;
}

// Points into the static array, valid for the program's life; nullptr for an unknown name.
const TableInfo* tableInfoByName(const QString& gridName) {
  const std::optional<TableId> id = tableIdByName(gridName);
  return id ? &tableInfo(*id) : nullptr;
}

}  // namespace tessaly
