#pragma once
// The web searches of the tables: the sites offered and the addresses opened for ticked rows.
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

class ResultsTable;
class UserPort;

// The "Search" submenu. A site's address is root + pathAndQuery + the search text; the text is
// percent-encoded (UTF-8) with blanks as "+", so a cell can never change the address's shape.
struct SearchSite {
  QString caption;       // "Google Search"
  QString root;          // "https://www.google.com"
  QString pathAndQuery;  // "/search?num=100&q="
};
QList<SearchSite> SearchSites();
QString SearchColumnTitle(const QString& gridName);
// The address for `text`; "" unless it is a valid http or https address.
QString SearchAddress(const SearchSite& site, const QString& text);
// The addresses for the SELECTED displayed rows with a non-empty search cell, at most 10; the
// window opens them 350 ms apart. Warns when there is none.
QStringList GridSearchAddresses(const ResultsTable& grid, const QString& caption, UserPort& port);
constexpr int kMaxSearchPages = 10;

}  // namespace tessaly
