/*
 * Holds the fixed list of tools the main window offers and answers lookups over it. toolInfos
 * builds the list once, on its first call, and every other function here walks it, so a tool's
 * place in the list decides its tab index. Each tool has one main table with its command bar and
 * may add side tables. toolTables joins them in that order, and toolForTable and toolTabIndex
 * search both kinds, while toolGridNames lists main tables only.
 */
#include "kit/ToolInfo.h"

#include "annotations/AnnotationsTab.h"
#include "boards/BoardsTab.h"
#include "collectors/PinsTab.h"
#include "keywords/KeywordsTab.h"
#include "people/PeopleTab.h"
#include "trends/TrendsTab.h"
#include "tracking/TrackingTab.h"

namespace tessaly::gui {

namespace {

// One instantiation per tool fills each entry's makeTab, so the list can create a tool's tab
// without its type being named where the tab is made.
template <typename Tab>
ToolTab* make(ToolContext& context, QObject* parent) {
  return new Tab(context, parent);
}

// Reads the bytes as Latin-1, so only characters within Latin-1 come through as written; every
// string passed here is plain ASCII.
QString s(const char* text) { return QString::fromLatin1(text); }

}  // namespace

const std::vector<ToolInfo>& toolInfos() {
  // A function-local static, built on the first call and kept for the program's life, so pointers
  // into it stay valid. Fields an entry leaves out keep their defaults, so only Tracking has side
  // tables. Each bar holds six names; tools with only file, filter and column buttons leave the
  // last three empty.
  static const std::vector<ToolInfo> tools = {
      {.caption = s("Keywords"),
       .pageName = s("KeywordsTab"),
       .table = TableId::Keywords,
       .homeLine = s("Grows seed words into keyword ideas with their search figures."),
       .makeTab = make<KeywordsTab>,
       .bar = {s("KeywordsFileBtn"), s("KeywordsFiltersBtn"), s("KeywordsColumnsBtn"), {}, {}, {}},
       .searchButtons = {s("KeywordsSearchBtn")},
       .sendTargets = {s("KeywordsSearchEdit")}},
      {.caption = s("Trends"),
       .pageName = s("TrendsTab"),
       .table = TableId::Trends,
       .homeLine = s("Shows how interest in keywords rises and falls over time."),
       .makeTab = make<TrendsTab>,
       .bar = {s("TrendsFileBtn"), s("TrendsFiltersBtn"), s("TrendsColumnsBtn"), {}, {}, {}},
       .searchButtons = {s("TrendsBtn")},
       .sendTargets = {s("TrendsImportMemo")}},
      {.caption = s("Pins"),
       .pageName = s("PinsTab"),
       .table = TableId::Pins,
       .homeLine = s("Collects pins by search phrase, by category or from a list of pin links, with their details."),
       .makeTab = make<PinsTab>,
       .bar = {s("PinsFileBtn"), s("PinsFilterBtn"), s("PinColumnsBtn"), s("WrapCellTextCBX"), s("ImageSizeTB"),
               s("ImageSizeLabel")},
       .searchButtons = {s("SearchBtn"), s("CategorySearchBtn"), s("ManualAnalyzeBtn")},
       .sendTargets = {s("PinsSearchEdit"), s("PinsMemo"), s("AnalyzePins")}},
      {.caption = s("Boards"),
       .pageName = s("BoardsTab"),
       .table = TableId::Boards,
       .homeLine = s("Collects boards by search phrase, by link or by user."),
       .makeTab = make<BoardsTab>,
       .bar = {s("BoardsFileBtn"), s("BoardsFiltersBtn"), s("BoardsColumnsBtn"), s("BoardsWrapCellTextCBX"),
               s("BoardsImageSizeTB"), s("BoardsImageSizeLabel")},
       .searchButtons = {s("BoardsSearchBtn")},
       .sendTargets = {s("BoardsSearchEdit"), s("BoardsImportMemo"), s("BoardsImportLinks"),
                       s("AnalyzeBoardsForUser")}},
      {.caption = s("People"),
       .pageName = s("PeopleTab"),
       .table = TableId::Users,
       .homeLine = s("Collects user profiles by search phrase or by link."),
       .makeTab = make<PeopleTab>,
       .bar = {s("UsersFileBtn"), s("UsersFiltersBtn"), s("PeopleColumnsBtn"), s("UsersWrapCellTextCBX"),
               s("UsersImageSizeTB"), s("UsersImageSizeLabel")},
       .searchButtons = {s("SearchPeopleBtn")},
       .sendTargets = {s("PeopleSearchEdit"), s("UsersImportMemo")}},
      {.caption = s("Annotations"),
       .pageName = s("AnnotationsTab"),
       .table = TableId::Annotations,
       .homeLine = s("Finds the topics attached to pins and keywords."),
       .makeTab = make<AnnotationsTab>,
       .bar = {s("TopicFileBtn"), s("TopicFilterBtn"), s("AnnotationsColumnsBtn"), {}, {}, {}},
       .searchButtons = {s("TopicSearchBtn"), s("TopicExtractFromPinsBtn"), s("TopicsKeywordsExtractBtn")},
       .sendTargets = {s("TopicKeywordsMemo"), s("TopicPinsMemo")}},
      {.caption = s("Tracking"),
       .pageName = s("TrackingTab"),
       .table = TableId::Changes,
       .homeLine = s("Runs saved searches again and shows what changed since the last run."),
       .makeTab = make<TrackingTab>,
       .bar = {s("ChangesFileBtn"), s("ChangesFiltersBtn"), s("ChangesColumnsBtn"), {}, {}, {}},
       .searchButtons = {s("TrackRunBtn")},
       .sendTargets = {},
       .sideTables = {{TableId::Ranks, {s("RanksFileBtn"), s("RanksFiltersBtn"), s("RanksColumnsBtn"), {}, {}, {}}}}},
  };
  return tools;
}

QList<std::pair<TableId, CommandBarNames>> toolTables(const ToolInfo& tool) {
  // The main table always comes first, then the side tables in their listed order; for Tracking
  // this gives Changes, then Ranks.
  QList<std::pair<TableId, CommandBarNames>> out{{tool.table, tool.bar}};
  for (const SideTable& side : tool.sideTables) out.append({side.table, side.bar});
  return out;
}

const ToolInfo* toolForTable(TableId table) {
  // Returns the first tool whose main or side table is `table`, as a pointer into the static list,
  // so Ranks resolves to Tracking; nullptr when no tool has it.
  for (const ToolInfo& t : toolInfos())
    for (const auto& [id, bar] : toolTables(t))
      if (id == table) return &t;
  return nullptr;
}

int toolTabIndex(const QString& gridName) {
  const std::vector<ToolInfo>& tools = toolInfos();
  // The result is one more than the tool's position and side tables match too: a Keywords table's
  // grid name gives 1 and the Ranks side table's gives 7. The result is -1 when nothing matches.
  for (size_t i = 0; i < tools.size(); ++i)
    for (const auto& [id, bar] : toolTables(tools[i]))
      if (tableInfo(id).gridName == gridName) return int(i) + 1;
  return -1;
}

QStringList toolGridNames() {
  QStringList names;
  // Only each tool's main table is listed, in toolInfos order, so the Ranks side table's grid name
  // is absent.
  for (const ToolInfo& t : toolInfos()) names << tableInfo(t.table).gridName;
  return names;
}

}  // namespace tessaly::gui
