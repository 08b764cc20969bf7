/*
 * Builds the web search addresses for ticked table rows. SearchSites gives the fixed list of
 * sites. GridSearchAddresses picks a site by caption and finds the grid's search column through
 * the table registry. For each displayed row that is ticked and has a non-blank cell, it passes
 * the cell's text to SearchAddress (the link text when the cell holds markup). SearchAddress gives
 * "" for anything that does not parse as an http or https address with a host. At most
 * kMaxSearchPages addresses come out, and an empty result always ends in a warning through the
 * port.
 */
#include "table/WebSearches.h"

#include "core/UserPort.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/RowOperations.h"
#include "table/TableRegistry.h"

#include <QUrl>

namespace tessaly {

// The list order is the submenu's order. GridSearchAddresses matches sites by caption and keeps
// the last match, so if two sites shared a caption, the later one would be used.
QList<SearchSite> SearchSites() {
  return {
      {QStringLiteral("Google trends"), QStringLiteral("https://trends.google.com"), QStringLiteral("/trends/explore#q=")},
      {QStringLiteral("Google Search"), QStringLiteral("https://www.google.com"), QStringLiteral("/search?num=100&q=")},
      {QStringLiteral("Bing Search"), QStringLiteral("https://www.bing.com"), QStringLiteral("/search?q=")},
      {QStringLiteral("Google Shopping"), QStringLiteral("https://www.google.com"),
       QStringLiteral("/search?num=100&tbm=shop&q=")},
      {QStringLiteral("Amazon"), QStringLiteral("https://www.amazon.com"), QStringLiteral("/s/?field-keywords=")},
      {QStringLiteral("eBay"), QStringLiteral("https://www.ebay.com"), QStringLiteral("/sch/i.html?_nkw=")},
      {QStringLiteral("Etsy"), QStringLiteral("https://www.etsy.com"), QStringLiteral("/ca/search?q=")},
      {QStringLiteral("AliExpress"), QStringLiteral("https://www.aliexpress.com"),
       QStringLiteral("/wholesale?site=glo&g=n&needQuery=n&SearchText=")},
      {QStringLiteral("Alibaba"), QStringLiteral("https://www.alibaba.com"), QStringLiteral("/trade/search?SearchText=")},
      {QStringLiteral("Wish"), QStringLiteral("https://www.wish.com"), QStringLiteral("/search/")},
  };
}

// A grid name the registry does not know gives an empty column title.
QString SearchColumnTitle(const QString& gridName) {
  const TableInfo* info = tableInfoByName(gridName);
  return info ? info->searchColumn : QString();
}

QString SearchAddress(const SearchSite& site, const QString& text) {
  // Percent-encode everything but the unreserved characters; a blank reads "+" as the sites expect.
  QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
  // For example, "red cake" encodes to "red%20cake" and then reads "red+cake". A literal "+" in
  // the text was already encoded as "%2B", so it stays distinct from a blank.
  encoded.replace(QLatin1String("%20"), QLatin1String("+"));
  const QString address = site.root + site.pathAndQuery + encoded;
  // StrictMode makes a malformed address invalid instead of corrected, so the checks below see
  // exactly what would be opened.
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return {};
  return address;
}

QStringList GridSearchAddresses(const ResultsTable& grid, const QString& caption, UserPort& port) {
  QStringList out;
  // `site` points into `sites`, which lives until the function returns, so the pointer stays valid
  // through the row loop.
  const SearchSite* site = nullptr;
  const QList<SearchSite> sites = SearchSites();
  for (const SearchSite& s : sites)
    if (s.caption == caption) site = &s;
  const int col = GetColIndex(grid, SearchColumnTitle(grid.name()));
  // No rows are read when the caption matches no site or the column index is below 1. Both cases
  // fall through to the warning.
  if (site && col >= 1) {
    for (int r : DisplayedRows(grid)) {
      // The cap is checked before each row, so once 10 addresses are collected, no later ticked
      // row is read.
      if (out.size() >= kMaxSearchPages) break;
      const QString cell = grid.cell(col, r);
      // Blank cells and unticked rows are skipped. An address SearchAddress refuses is also
      // skipped, and it does not count toward the cap.
      if (cell.trimmed().isEmpty() || !grid.isChecked(r)) continue;
      const QString text = cell.contains(u'>') ? cellLinkText(cell) : cell;
      const QString address = SearchAddress(*site, text.trimmed());
      if (!address.isEmpty()) out.append(address);
    }
  }
  // This one warning covers every empty outcome: unknown caption, no search column, no ticked row,
  // or every address refused.
  if (out.isEmpty())
    port.warning(QStringLiteral("You must select at least one checkbox in the first column to search ") + caption +
                 QStringLiteral(". Please note you can only select a total of 10 products to search at one time."));
  return out;
}

}  // namespace tessaly
