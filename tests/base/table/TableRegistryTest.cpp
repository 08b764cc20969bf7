#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "table/TableSet.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

using namespace tessaly;

namespace {

QStringList defaultTitles(const TableSpec& spec) {
  QStringList titles;
  for (const DefaultColumn& c : spec.defaultColumns) titles.append(QLatin1String(c.title));
  return titles;
}

}  // namespace

TEST(TableRegistry, EveryTableHasACompleteSpec) {
  ASSERT_EQ(int(allTables().size()), kTableCount);
  QSet<QString> names, captions, extensions, defaultFileNames;
  for (size_t i = 0; i < allTables().size(); ++i) {
    const TableId id = allTables()[i];
    const TableSpec& spec = tableSpec(id);
    SCOPED_TRACE(spec.gridName.toStdString());
    // The tables are stored by id, so the list must run through the enumeration in order.
    EXPECT_EQ(size_t(id), i);
    EXPECT_EQ(spec.id, id);

    EXPECT_FALSE(spec.gridName.isEmpty());
    EXPECT_EQ(tableIdByName(spec.gridName), id) << "name round trip";
    EXPECT_EQ(tableSpecByName(spec.gridName), &spec);
    EXPECT_FALSE(spec.caption.isEmpty());

    const QStringList titles = defaultTitles(spec);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size()) << "a title twice";
    EXPECT_TRUE(titles.contains(spec.keyColumn)) << spec.keyColumn.toStdString();
    EXPECT_TRUE(titles.contains(spec.searchColumn)) << spec.searchColumn.toStdString();
    if (!spec.annotationViewerColumn.isEmpty()) {
      EXPECT_TRUE(titles.contains(spec.annotationViewerColumn));
    }
    if (spec.chartRows || spec.chartText) {
      EXPECT_TRUE(titles.contains(QStringLiteral("Chart")));
    }

    EXPECT_FALSE(spec.projectExtension.isEmpty());
    EXPECT_EQ(spec.projectExtension, spec.projectExtension.toLower());
    EXPECT_FALSE(spec.projectDefaultName.isEmpty());
    EXPECT_TRUE(spec.projectFilter.endsWith(QStringLiteral("|*.") + spec.projectExtension.toUpper()))
        << spec.projectFilter.toStdString();
    EXPECT_TRUE(spec.projectFilter.contains(QStringLiteral("(*.") + spec.projectExtension + u')'));

    names.insert(spec.gridName);
    captions.insert(spec.caption);
    extensions.insert(spec.projectExtension);
    defaultFileNames.insert(spec.projectDefaultName);
  }
  EXPECT_EQ(names.size(), kTableCount);
  EXPECT_EQ(captions.size(), kTableCount);
  EXPECT_EQ(extensions.size(), kTableCount) << "a project file must name its table";
  EXPECT_EQ(defaultFileNames.size(), kTableCount);
}

TEST(TableRegistry, OnlyExactTableNamesAreFound) {
  for (const char* name : {"", "pingrid", "PinGrid ", "Pins", "Grid", "KEGrid2"}) {
    EXPECT_FALSE(tableIdByName(QLatin1String(name)).has_value()) << name;
    EXPECT_EQ(tableSpecByName(QLatin1String(name)), nullptr) << name;
    EXPECT_FALSE(isTable(QLatin1String(name), TableId::Pins)) << name;
  }
  EXPECT_TRUE(isTable(QStringLiteral("KEGrid"), TableId::KE));
  EXPECT_FALSE(isTable(QStringLiteral("KEGrid"), TableId::Keywords));
}

// The table set, the column catalogue and the registry must agree on names and order, as the
// settings file and the project files are written by name.
TEST(TableRegistry, TableSetAndCatalogueFollowTheRegistry) {
  TableSet tables;
  const QStringList lines = GridCatalogue::defaultLines();
  ASSERT_EQ(tables.all().size(), kTableCount);
  ASSERT_EQ(lines.size(), kTableCount);
  ASSERT_EQ(TableSet::gridNames().size(), kTableCount);
  for (size_t i = 0; i < allTables().size(); ++i) {
    const TableId id = allTables()[i];
    const TableSpec& spec = tableSpec(id);
    ResultsTable& table = tables.table(id);
    EXPECT_EQ(table.name(), spec.gridName);
    EXPECT_EQ(tables.all().at(qsizetype(i)), &table);
    EXPECT_EQ(tables.GetGridObjectByName(spec.gridName), &table);
    EXPECT_EQ(TableSet::gridNames().at(qsizetype(i)), spec.gridName);
    EXPECT_EQ(table.hasPictureStore(), spec.hasPictures) << spec.gridName.toStdString();
    EXPECT_EQ(GridCatalogue::gridNameOf(lines.at(qsizetype(i))), spec.gridName);
    EXPECT_EQ(GridCatalogue::entriesOf(lines.at(qsizetype(i))).size(), qsizetype(spec.defaultColumns.size()));
  }
  EXPECT_EQ(tables.GetGridObjectByName(QStringLiteral("NoGrid")), nullptr);
}
