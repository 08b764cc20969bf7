/*
 * Builds the widgets a tool page's tables sit in and raises a side table's page on demand. Each
 * host is an empty vertical box with zero margins, named after its table's grid and recorded in
 * `hosts` under that name. A tool with side tables gets one tab page per table instead of a single
 * host.
 */
#include "kit/TableHosts.h"

#include "kit/ToolInfo.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace tessaly::gui {

namespace {

QWidget* makeHost(TableId id, QWidget* parent, QHash<QString, QWidget*>& hosts) {
  const QString name = tableInfo(id).gridName;
  auto* host = new QWidget(parent);
  host->setObjectName(name + QStringLiteral("Host"));
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  hosts.insert(name, host);
  return host;
}

}  // namespace

QWidget* buildTableHosts(const ToolInfo& tool, QWidget* parent, QHash<QString, QWidget*>& hosts) {
  if (tool.sideTables.empty()) return makeHost(tool.table, parent, hosts);
  auto* pages = new QTabWidget(parent);
  pages->setObjectName(tool.pageName + QStringLiteral("Tables"));
  pages->setDocumentMode(true);
  // Pages follow toolTables order, so the tool's own table is always the first tab and its side
  // tables follow.
  for (const auto& [id, bar] : toolTables(tool)) pages->addTab(makeHost(id, pages, hosts), tableInfo(id).caption);
  return pages;
}

void bringToFront(QWidget* widget) {
  // A tab widget's pages sit in its inner stack, so the tab widget is the page's grandparent.
  for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
      if (const int i = tabs->indexOf(w); i >= 0) tabs->setCurrentIndex(i);
}

}  // namespace tessaly::gui
