/*
 * Checks that the table registry is a complete and self-consistent description of every table, and
 * that TableSet and GridCatalogue list the same tables in the same order. The registry is read
 * through allTables, tableInfo and the lookups by name. The first test walks each entry: names
 * round-trip, and the key, search, annotation and chart columns are among the default titles.
 * Project-file and filter-file facts must be present together or absent together, and distinct
 * values are counted across all tables. The other tests check that only exact names are found, and
 * compare a fresh TableSet and the default catalogue lines with the registry entry by entry.
 */
#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "table/TableSet.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

using namespace tessaly;

namespace {

// Keeps the default column titles in declared order, repeats included, so the test can detect a
// title given twice.
QStringList defaultTitles(const TableInfo& info) {
  QStringList titles;
  for (const DefaultColumn& c : info.defaultColumns) titles.append(QLatin1String(c.title));
  return titles;
}

}  // namespace

TEST(TableRegistry, EveryTableHasACompleteSpec) {
  // kTableCount is asserted first so the loops below and the counts at the end all measure against
  // the same number.
  ASSERT_EQ(int(allTables().size()), kTableCount);
  // Filled across the loop; since a set drops repeats, comparing its size to a count afterwards
  // shows whether the values were all distinct.
  QSet<QString> names, captions, extensions, defaultFileNames, filterExtensions;
  for (size_t i = 0; i < allTables().size(); ++i) {
    const TableId id = allTables()[i];
    const TableInfo& info = tableInfo(id);
    SCOPED_TRACE(info.gridName.toStdString());
    // The tables are stored by id, so the list must run through the enumeration in order.
    EXPECT_EQ(size_t(id), i);
    // The entry found by id must carry that same id.
    EXPECT_EQ(info.id, id);

    EXPECT_FALSE(info.gridName.isEmpty());
    EXPECT_EQ(tableIdByName(info.gridName), id) << "name round trip";
    // The lookup by name returns the same stored entry, compared by address.
    EXPECT_EQ(tableInfoByName(info.gridName), &info);
    EXPECT_FALSE(info.caption.isEmpty());

    const QStringList titles = defaultTitles(info);
    ASSERT_FALSE(titles.isEmpty());
    // A set built from the titles is smaller than the list exactly when some title appears twice.
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size()) << "a title twice";
    EXPECT_TRUE(titles.contains(info.keyColumn)) << info.keyColumn.toStdString();
    EXPECT_TRUE(titles.contains(info.searchColumn)) << info.searchColumn.toStdString();
    if (!info.annotationViewerColumn.isEmpty()) {
      EXPECT_TRUE(titles.contains(info.annotationViewerColumn));
    }
    // Either chart flag needs a Chart column to draw into.
    if (info.chartRows || info.chartText) {
      EXPECT_TRUE(titles.contains(QStringLiteral("Chart")));
    }

    // A table without a project file (the changes and ranks tables are only ever written out) has
    // none of its facts.
    EXPECT_EQ(info.projectExtension.isEmpty(), info.projectDefaultName.isEmpty());
    // Extension, default name and dialog filter are all set or all empty.
    EXPECT_EQ(info.projectExtension.isEmpty(), info.projectFilter.isEmpty());
    if (!info.projectExtension.isEmpty()) {
      // For an extension abc, the filter must be lower-case abc inside '(*.abc)' and end with
      // '|*.ABC'.
      EXPECT_EQ(info.projectExtension, info.projectExtension.toLower());
      EXPECT_TRUE(info.projectFilter.endsWith(QStringLiteral("|*.") + info.projectExtension.toUpper()))
          << info.projectFilter.toStdString();
      EXPECT_TRUE(info.projectFilter.contains(QStringLiteral("(*.") + info.projectExtension + u')'));
      extensions.insert(info.projectExtension);
      defaultFileNames.insert(info.projectDefaultName);
    }

    // A table either saves its filters under its own extension or not at all.
    EXPECT_EQ(info.filterFileExtension.isEmpty(), info.filterFileDefaultName.isEmpty());
    // The filter-file extension, default name and dialog filter likewise come all together or not
    // at all.
    EXPECT_EQ(info.filterFileExtension.isEmpty(), info.filterFileDialogFilter.isEmpty());
    if (!info.filterFileExtension.isEmpty()) {
      // Unlike the project filter, no dot is added between '|*' and the upper-cased extension
      // here.
      EXPECT_TRUE(info.filterFileDialogFilter.endsWith(QStringLiteral("|*") + info.filterFileExtension.toUpper()));
      filterExtensions.insert(info.filterFileExtension);
    }

    names.insert(info.gridName);
    captions.insert(info.caption);
  }
  // Every table has its own grid name and its own caption.
  EXPECT_EQ(names.size(), kTableCount);
  EXPECT_EQ(captions.size(), kTableCount);
  EXPECT_EQ(extensions.size(), kTableCount - 2)
      << "a project file must name its table; the changes and ranks tables have none";
  // The default project file names are distinct across the tables that have project files.
  EXPECT_EQ(defaultFileNames.size(), kTableCount - 2);
  EXPECT_EQ(filterExtensions.size(), kTableCount - 1) << "every table but the annotations saves filters";
  // No filter extension is also a project extension.
  for (const QString& ext : filterExtensions) EXPECT_FALSE(extensions.contains(ext)) << ext.toStdString();
}

TEST(TableRegistry, OnlyExactTableNamesAreFound) {
  // Covers empty, lower-case, trailing-space, partial and suffixed names: lookups neither trim,
  // ignore case, nor match part of a name.
  for (const char* name : {"", "pingrid", "PinGrid ", "Pins", "Grid", "KEGrid2"}) {
    EXPECT_FALSE(tableIdByName(QLatin1String(name)).has_value()) << name;
    EXPECT_EQ(tableInfoByName(QLatin1String(name)), nullptr) << name;
    EXPECT_FALSE(isTable(QLatin1String(name), TableId::Pins)) << name;
  }
  // isTable is true only for the one id the name belongs to.
  EXPECT_TRUE(isTable(QStringLiteral("KEGrid"), TableId::KE));
  EXPECT_FALSE(isTable(QStringLiteral("KEGrid"), TableId::Keywords));
}

// The table set, the column catalogue and the registry must agree on names and order, as the
// settings file and the project files are written by name.
TEST(TableRegistry, TableSetAndCatalogueFollowTheRegistry) {
  TableSet tables;
  // One catalogue line per table, in registry order.
  const QStringList lines = GridCatalogue::defaultLines();
  ASSERT_EQ(tables.all().size(), kTableCount);
  ASSERT_EQ(lines.size(), kTableCount);
  ASSERT_EQ(TableSet::gridNames().size(), kTableCount);
  for (size_t i = 0; i < allTables().size(); ++i) {
    const TableId id = allTables()[i];
    const TableInfo& info = tableInfo(id);
    ResultsTable& table = tables.table(id);
    EXPECT_EQ(table.name(), info.gridName);
    // all() holds the same objects table() returns, in registry order.
    EXPECT_EQ(tables.all().at(qsizetype(i)), &table);
    // The lookup by grid name returns the object itself, not a copy.
    EXPECT_EQ(tables.GetGridObjectByName(info.gridName), &table);
    EXPECT_EQ(TableSet::gridNames().at(qsizetype(i)), info.gridName);
    // A table has a picture store exactly when the registry says it has pictures.
    EXPECT_EQ(table.hasPictureStore(), info.hasPictures) << info.gridName.toStdString();
    EXPECT_EQ(GridCatalogue::gridNameOf(lines.at(qsizetype(i))), info.gridName);
    // Each catalogue line names its table and holds one entry per default column.
    EXPECT_EQ(GridCatalogue::entriesOf(lines.at(qsizetype(i))).size(), qsizetype(info.defaultColumns.size()));
  }
  // An unknown name yields nullptr.
  EXPECT_EQ(tables.GetGridObjectByName(QStringLiteral("NoGrid")), nullptr);
}
