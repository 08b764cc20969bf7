/*
 * Works on the shared results table. It resolves a choice word (ALL, SELECTED, UNSELECTED,
 * HIGHLIGHTED) or a menu caption into displayed data rows, then acts on them: ticks check boxes,
 * deletes rows, drops repeated keys, builds tab- and CR LF-separated text for the clipboard, or
 * builds search addresses from checked rows. Every row choice goes through DisplayedRows, so rows
 * hidden by a filter never take part. Results go back to the caller as return values, and messages
 * go out through UserPort. The menu half sets the visibility of popup entries by grid name: each
 * popup first shows everything, then hides that grid's captions.
 */
#include "table/RowOperations.h"

#include "core/RunState.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "table/GridCompare.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QSet>
#include <QUrl>
#include <cmath>

namespace tessaly {
namespace {

// Line and row separator in every copied text.
const QString kCrLf = QStringLiteral("\r\n");

// The highlighted cells as a per-row set of columns, for rows that exist.
QSet<int> highlightedRows(const ResultsTable& grid, const HighlightedCells& cells, int firstCol = 0) {
  // Only points with columns from firstCol up and rows from 1 to rowCount-1 count. The title row
  // and points outside the table are dropped, and several cells in one row collapse into one
  // entry.
  QSet<int> rows;
  for (const QPoint& p : cells)
    if (p.x() >= firstCol && p.x() < grid.colCount() && p.y() >= 1 && p.y() < grid.rowCount()) rows.insert(p.y());
  return rows;
}

// The visible text of a key or search cell: for a link, the text between its first ">" and the
// next "<".
QString linkText(const QString& cell) {
  // For a cell like <a href="P">Blue</a>, gt is the first '>' and lt is the '<' of the closing
  // tag, giving Blue. A cell with no '>' comes back whole, and one with no later '<' gives
  // everything after the '>'.
  const qsizetype gt = cell.indexOf(u'>');
  if (gt < 0) return cell;
  const qsizetype lt = cell.indexOf(u'<', gt + 1);
  return lt < 0 ? cell.mid(gt + 1) : cell.mid(gt + 1, lt - gt - 1);
}

// The address between the first two double quotes (a link cell's target); "" when none.
QString quotedAddress(const QString& cell) {
  // For a cell like <a href="P">x</a> this gives P. A cell with only one double quote gives an
  // empty string, because b stays -1.
  const QString s = cell.trimmed();
  const qsizetype a = s.indexOf(u'"');
  const qsizetype b = a < 0 ? -1 : s.indexOf(u'"', a + 1);
  return b < 0 ? QString() : s.mid(a + 1, b - a - 1);
}

QString joinDistinct(const QStringList& values) {
  // Keeps each value's first position, skips empty values and compares exactly, case included. For
  // example, {"a", "", "b", "a"} becomes "a\r\nb". The trim on the joined text also strips blanks
  // at the two ends.
  QStringList out;
  QSet<QString> seen;
  for (const QString& v : values)
    if (!v.isEmpty() && !seen.contains(v)) {
      seen.insert(v);
      out.append(v);
    }
  return out.join(kCrLf).trimmed();
}

// Grids are told apart by their object name, as in KeyColumnTitle and the menu functions below.
bool isAnnotationGrid(const ResultsTable& grid) { return grid.name() == QLatin1String("AnnotationGrid"); }

}  // namespace

QList<int> DisplayedRows(const ResultsTable& grid) {
  // Data rows 1 to rowCount-1 in table order, skipping hidden ones. An empty table yields an empty
  // list.
  QList<int> rows;
  rows.reserve(grid.rowCount());
  for (int r = 1; r < grid.rowCount(); ++r)
    if (!grid.isRowHidden(r)) rows.append(r);
  return rows;
}

// Words are matched case and all. Any word other than the four gives an empty list. HIGHLIGHTED
// counts a highlighted check-box cell (column 0) too.
QList<int> ChosenRows(const ResultsTable& grid, const QString& word, const HighlightedCells& highlighted) {
  QList<int> rows;
  if (word == QLatin1String("ALL")) return DisplayedRows(grid);
  if (word == QLatin1String("SELECTED") || word == QLatin1String("UNSELECTED")) {
    const bool want = word == QLatin1String("SELECTED");
    for (int r : DisplayedRows(grid))
      if (grid.isChecked(r) == want) rows.append(r);
  } else if (word == QLatin1String("HIGHLIGHTED")) {
    const QSet<int> hl = highlightedRows(grid, highlighted);
    for (int r : DisplayedRows(grid))
      if (hl.contains(r)) rows.append(r);
  }
  return rows;
}

// Counts only displayed checked rows, so a checked row hidden by a filter is not included.
int GetSelectedRows(const ResultsTable& grid) { return int(ChosenRows(grid, QStringLiteral("SELECTED")).size()); }
int GetNumSelected(const ResultsTable& grid) { return GetSelectedRows(grid); }

// Any other grid name gives an empty title.
QString KeyColumnTitle(const QString& gridName) {
  if (gridName == QLatin1String("KeywordGrid") || gridName == QLatin1String("TrendGrid") ||
      gridName == QLatin1String("KEGrid"))
    return QStringLiteral("Keyword");
  if (gridName == QLatin1String("PinGrid")) return QStringLiteral("Pin ID");
  if (gridName == QLatin1String("BoardGrid")) return QStringLiteral("Board ID");
  if (gridName == QLatin1String("UserGrid")) return QStringLiteral("User ID");
  if (gridName == QLatin1String("AnnotationGrid")) return QStringLiteral("Annotation");
  return {};
}

// Rows are chosen before any box changes, and the bracket makes the whole batch one announcement.
// The status line then counts every displayed checked row, not only the rows changed here.
void DoCheckboxesHighlighted(ResultsTable& grid, bool state, const HighlightedCells& highlighted, UserPort& port) {
  grid.beginUpdate();
  for (int r : ChosenRows(grid, QStringLiteral("HIGHLIGHTED"), highlighted)) {
    grid.setChecked(r, state);
    ToggleGridRowColor(grid, r, myLightRed);
  }
  grid.endUpdate();
  port.status(3, QStringLiteral("Selected rows: ") + QString::number(GetSelectedRows(grid)));
}

void DoCheckboxes(ResultsTable& grid, bool state, UserPort& port) {
  // The row list is taken once and reused for the count. The status reports the number of
  // displayed rows when checking and 0 when unchecking.
  const QList<int> rows = DisplayedRows(grid);
  grid.beginUpdate();
  for (int r : rows) {
    grid.setChecked(r, state);
    ToggleGridRowColor(grid, r, myLightRed);
  }
  grid.endUpdate();
  port.status(3, QStringLiteral("Selected rows: ") + QString::number(state ? rows.size() : 0));
}

int DeleteGridRows(ResultsTable& grid, const QString& keyTitle, const QString& kind,
                   const HighlightedCells& highlighted, UserPort& port, const RebuildGrid& rebuild) {
  Q_UNUSED(keyTitle);
  // An empty grid is rebuilt and nothing is counted as deleted.
  if (isGridEmpty(grid)) {
    rebuild(grid);
    return 0;
  }
  const QList<int> chosen = ChosenRows(grid, kind, highlighted);
  // Only SELECTED and HIGHLIGHTED warn when nothing matched. ALL and other words return 0
  // silently.
  if (chosen.isEmpty()) {
    if (kind == QLatin1String("SELECTED"))
      port.warning(QStringLiteral("No rows are selected. You must select the checkbox for at least one row."));
    else if (kind == QLatin1String("HIGHLIGHTED"))
      port.warning(QStringLiteral("No rows are highlighted. You must highlight at least one cell in a row."));
    return 0;
  }
  FilterEngine& filter = FilterEngine::of(grid);
  const bool filtered = !filter.isEmpty();
  // Without a filter, choosing every data row (rowCount-1 rows) rebuilds the grid instead of
  // removing rows one by one. The count is still returned.
  if (!filtered && chosen.size() == grid.rowCount() - 1) {
    rebuild(grid);
    return int(chosen.size());
  }
  grid.beginUpdate();
  // With a filter, every row is shown before removal, and filter.apply() afterwards sets the
  // hiding again for the rows left.
  if (filtered)
    for (int r = 1; r < grid.rowCount(); ++r) grid.setRowHidden(r, false);
  grid.removeRows(chosen);
  grid.endUpdate();
  // A grid left with only its title row is rebuilt.
  if (grid.rowCount() <= 1) rebuild(grid);
  else if (filtered) filter.apply();
  return int(chosen.size());
}

int RemoveGridDuplicates(ResultsTable& grid, int keyCol, UserPort& port, const RunState& run) {
  // Same steps as the key-column duplicate removal: sort up, mark, sort down, delete. The
  // difference is that the compared key is the link's visible text from linkText. The return value
  // is the number of rows marked.
  if (keyCol < 0 || keyCol >= grid.colCount()) return 0;
  const int rows = grid.rowCount();
  port.progress(rows, 0);
  port.status(2, QStringLiteral("sorting data"));
  grid.sortColumns() = {SortColumn{keyCol, true}};
  sortGrid(grid);

  port.status(2, QStringLiteral("finding duplicates"));
  // For example, 1000 rows give step 20 (about 2%), and 10 rows give step 1, through the max.
  const int step = std::max(1, int(std::lround(rows / 50.0)));
  int duplicates = 0;
  grid.beginUpdate();
  QString prev = linkText(grid.cell(keyCol, 1));
  for (int r = 2; r < rows; ++r) {
    // An abort ends marking early, but rows already marked still count and are still deleted
    // below.
    if (run.myabort.load()) break;
    const QString key = linkText(grid.cell(keyCol, r));
    if (key == prev) {
      grid.setCell(keyCol, r, QString());
      ++duplicates;
    }
    // The original key is kept, so in a run of equal keys every row after the first is marked.
    prev = key;
    if (r % step == 0) {
      port.progress(rows, r);
      port.status(2, QStringLiteral("Processing ") + QString::number(r) + QStringLiteral(" of ") + QString::number(rows));
      port.processEvents();
    }
  }
  grid.endUpdate();

  port.status(2, QStringLiteral("removing duplicates"));
  grid.sortColumns() = {SortColumn{keyCol, false}};
  sortGrid(grid);
  if (duplicates > 0) {
    // Emptied keys sort first in either direction, so the marked rows now lead the table.
    QList<int> marked;
    for (int r = 1; r < grid.rowCount() && grid.cell(keyCol, r).trimmed().isEmpty(); ++r) marked.append(r);
    grid.removeRows(marked);
  }
  port.status(2, QString::number(duplicates) + QStringLiteral(" duplicates removed"));
  port.progress(-1, 0);
  return duplicates;
}

QString ColourCodeOf(const QString& cell) {
  // Gives the text from the last '#' to the end, with every double quote removed and blanks
  // trimmed. For example, <c>#A1" gives #A1. A cell without '>', or without '#', gives an empty
  // string.
  const QString s = cell.trimmed();
  // Only a marked-up colour cell carries a code; "not-given" and the like stay as they are.
  if (!s.contains(u'>')) return {};
  const qsizetype hash = s.lastIndexOf(u'#');
  if (hash < 0) return {};
  QString code = s.mid(hash);
  code.remove(u'"');
  return code.trimmed();
}

namespace {
QString copiedText(const ResultsTable& grid, int col, int row, int dominantCol) {
  // The reference binds to the copy returned by cell(), which lives until the function returns.
  const QString& cell = grid.cell(col, row);
  // Only the "Dominant Color" column is reduced to its code, and only when one is found. Every
  // other cell goes through ParseOutData.
  if (col == dominantCol)
    if (QString code = ColourCodeOf(cell); !code.isEmpty()) return code;
  return ParseOutData(cell);
}
}  // namespace

QString CopiedCellText(const ResultsTable& grid, int col, int row) {
  // The column is looked up on each call. DoGridCopyAction looks it up once for a whole copy.
  return copiedText(grid, col, row, GetColIndex(grid, QStringLiteral("Dominant Color")));
}

QString DoGridCopyAction(const ResultsTable& grid, const QString& choice, const QString& data,
                         const HighlightedCells& highlighted, UserPort& port) {
  // "ITEMS" copies the highlighted cells and ignores the choice word. "ROWS" copies all data
  // columns of the chosen rows. Any other value is taken as a column title, and an unknown title
  // gives an empty text.
  const bool items = data == QLatin1String("ITEMS");
  const bool wholeRows = data == QLatin1String("ROWS");
  const int dataCol = (items || wholeRows) ? -1 : GetColIndex(grid, data);
  if (!items && !wholeRows && dataCol < 0) return {};
  const int dominant = GetColIndex(grid, QStringLiteral("Dominant Color"));
  QSet<quint64> hlCells;
  // Each highlighted cell is packed into one 64-bit key, with the row in the high half and the
  // column in the low half. For example, column 3 of row 5 becomes (5 << 32) | 3.
  for (const QPoint& p : highlighted) hlCells.insert((quint64(quint32(p.y())) << 32) | quint32(p.x()));
  // A set makes the per-row membership test below cheap.
  const QSet<int> chosen = [&] {
    const QList<int> rows = ChosenRows(grid, choice, highlighted);
    return QSet<int>(rows.begin(), rows.end());
  }();

  QStringList rowTexts;
  for (int r : DisplayedRows(grid)) {
    QString line;
    if (items) {
      // Column 0, the check box, is never copied.
      for (int c = 1; c < grid.colCount(); ++c) {
        if (!hlCells.contains((quint64(quint32(r)) << 32) | quint32(c))) continue;
        const QString v = copiedText(grid, c, r, dominant);
        if (!v.isEmpty()) line += v + u'\t';
      }
    } else if (chosen.contains(r)) {
      const int first = wholeRows ? 1 : dataCol;
      const int last = wholeRows ? grid.colCount() - 1 : dataCol;
      for (int c = first; c <= last; ++c) {
        const QString v = copiedText(grid, c, r, dominant);
        if (!v.isEmpty()) line += v + u'\t';
      }
    }
    // Values are joined with tabs. Trimming drops the last tab, and an empty line adds no row.
    line = line.trimmed();
    if (!line.isEmpty()) rowTexts.append(line);
  }
  QString text;
  for (const QString& t : rowTexts) text += t + kCrLf;
  text = text.trimmed();
  // The text is only returned; the port just gets a status when there is something to copy.
  if (!text.isEmpty()) port.status(2, QStringLiteral("The data has been copied to the clipboard"));
  return text;
}

QString DoColumnCopy(const ResultsTable& grid, const QString& caption, const HighlightedCells& highlighted,
                     UserPort& port) {
  const QString noSelection = QStringLiteral("There are no selected rows. Select the row checkboxes for the ");
  // The choice word comes from the caption's wording. HIGHLIGHTED is tested first, then SELECTED,
  // and anything else means ALL.
  const QString word = caption.contains(QLatin1String("HIGHLIGHTED")) ? QStringLiteral("HIGHLIGHTED")
                       : caption.contains(QLatin1String("SELECTED"))  ? QStringLiteral("SELECTED")
                                                                      : QStringLiteral("ALL");
  const bool annotations = isAnnotationGrid(grid);
  // Link copies the address inside the cell's quotes. Hashtags splits the cell on commas. Plain
  // copies the trimmed cell.
  enum Kind { Link, Plain, Hashtags } kind = Plain;
  QString column, message, warning;

  if (caption == QLatin1String("Copy ALL pin links to clipboard") ||
      caption == QLatin1String("Copy SELECTED pin links to clipboard")) {
    kind = Link;
    column = QStringLiteral("Pin ID");
    message = QStringLiteral("Pin links have been copied to clipboard");
    warning = noSelection + QStringLiteral("pins you want.");
  } else if (caption == QLatin1String("Copy ALL board links to clipboard") ||
             caption == QLatin1String("Copy SELECTED board links to clipboard")) {
    kind = Link;
    column = QStringLiteral("Board Link");
    message = QStringLiteral("Board links have been copied to clipboard");
    warning = noSelection + QStringLiteral("boards you want.");
  } else if (caption == QLatin1String("Copy ALL user links to clipboard") ||
             caption == QLatin1String("Copy SELECTED user links to clipboard")) {
    kind = Link;
    column = QStringLiteral("User ID");
    message = QStringLiteral("User links have been copied to clipboard");
    warning = noSelection + QStringLiteral("users you want.");
  } else if (caption == QLatin1String("Copy ALL Image Signatures to clipboard") ||
             caption == QLatin1String("Copy SELECTED Image Signatures to clipboard")) {
    column = QStringLiteral("Image Signature");
    message = QStringLiteral("Image signatures have been copied to clipboard");
  } else if (caption == QLatin1String("Copy SELECTED hashtags to clipboard")) {
    kind = Hashtags;
    column = QStringLiteral("Hashtags");
    message = QStringLiteral("Hashtags have been copied to clipboard");
    warning = noSelection + QStringLiteral("keywords you want.");
  } else if (caption == QLatin1String("Copy ALL keywords to clipboard") ||
             caption == QLatin1String("Copy ALL annotations to clipboard")) {
    column = annotations ? QStringLiteral("Annotation") : QStringLiteral("Keyword");
    message = (annotations ? QStringLiteral("Annotations") : QStringLiteral("Keywords")) +
              QStringLiteral(" have been copied to clipboard");
  } else if (caption == QLatin1String("Copy SELECTED keywords to clipboard") ||
             caption == QLatin1String("Copy SELECTED annotations to clipboard")) {
    column = annotations ? QStringLiteral("Annotation") : QStringLiteral("Keyword");
    message = QStringLiteral("Keywords have been copied to clipboard");
    warning = noSelection + (annotations ? QStringLiteral("annotations") : QStringLiteral("keywords")) +
              QStringLiteral(" you want.");
  } else if (caption == QLatin1String("Copy ALL Keywords") || caption == QLatin1String("Copy ALL Annotations") ||
             caption == QLatin1String("Copy SELECTED Keywords") ||
             caption == QLatin1String("Copy SELECTED Annotations") ||
             caption == QLatin1String("Copy HIGHLIGHTED Keywords") ||
             caption == QLatin1String("Copy HIGHLIGHTED Annotations")) {
    column = annotations ? QStringLiteral("Annotation") : QStringLiteral("Keyword");
    message = QStringLiteral("Keywords have been copied to clipboard");
    warning = noSelection + QStringLiteral("keywords you want.");
  } else {
    // An unknown caption copies nothing and shows no message.
    return {};
  }

  const int col = GetColIndex(grid, column);
  QList<int> rows;
  if (word == QLatin1String("HIGHLIGHTED")) {
    // Only cells of the data columns count; the check-box column is not an item.
    const QSet<int> hl = highlightedRows(grid, highlighted, 1);
    for (int r : DisplayedRows(grid))
      if (hl.contains(r)) rows.append(r);
  } else {
    rows = ChosenRows(grid, word, highlighted);
  }
  // Only a SELECTED copy with no checked rows warns, and only when its branch set a warning. The
  // image-signature and ALL keyword branches leave it empty.
  if (word == QLatin1String("SELECTED") && rows.isEmpty()) {
    if (!warning.isEmpty()) port.warning(warning);
    return {};
  }
  // A missing column, or the check-box column, gives no text.
  if (col < 1) return {};

  QStringList values;
  for (int r : rows) {
    const QString cell = grid.cell(col, r).trimmed();
    if (kind == Link) {
      values.append(quotedAddress(cell));
    } else if (kind == Hashtags) {
      // Empty cells and the not-given text add no hashtags.
      if (cell.isEmpty() || cell == notGivenText) continue;
      for (const QString& part : cell.split(u','))
        values.append(part.trimmed());
    } else {
      values.append(cell);
    }
  }
  // Repeated values appear once, in first-seen order.
  const QString text = joinDistinct(values);
  if (text.isEmpty()) {
    if (kind == Hashtags) port.warning(QStringLiteral("No hashtags were given for the selected rows"));
    return {};
  }
  port.status(3, message);
  return text;
}

QList<SearchSite> SearchSites() {
  // Each entry holds the menu caption, the root, and the path and query that the encoded text is
  // appended to.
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

QString SearchColumnTitle(const QString& gridName) {
  if (gridName == QLatin1String("PinGrid")) return QStringLiteral("Title");
  if (gridName == QLatin1String("BoardGrid")) return QStringLiteral("Board Name");
  if (gridName == QLatin1String("UserGrid")) return QStringLiteral("Name");
  // Unknown grid names end up with an empty title.
  return KeyColumnTitle(gridName);  // Keyword / Annotation
}

QString SearchAddress(const SearchSite& site, const QString& text) {
  // Percent-encode everything but the unreserved characters; a blank reads "+" as the sites expect.
  QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
  encoded.replace(QLatin1String("%20"), QLatin1String("+"));
  const QString address = site.root + site.pathAndQuery + encoded;
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // An address that fails a strict parse, has no host, or is not http or https gives an empty
  // string, and the caller skips it.
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return {};
  return address;
}

QStringList GridSearchAddresses(const ResultsTable& grid, const QString& caption, UserPort& port) {
  QStringList out;
  const SearchSite* site = nullptr;
  const QList<SearchSite> sites = SearchSites();
  // The loop does not stop at a match, so with repeated captions the last one wins. The site
  // points into the local sites list, which outlives its use below.
  for (const SearchSite& s : sites)
    if (s.caption == caption) site = &s;
  const int col = GetColIndex(grid, SearchColumnTitle(grid.name()));
  if (site && col >= 1) {
    for (int r : DisplayedRows(grid)) {
      // At most kMaxSearchPages addresses are made. Rows past that are ignored.
      if (out.size() >= kMaxSearchPages) break;
      const QString cell = grid.cell(col, r);
      // Blank cells and unchecked rows are skipped.
      if (cell.trimmed().isEmpty() || !grid.isChecked(r)) continue;
      const QString text = cell.contains(u'>') ? linkText(cell) : cell;
      const QString address = SearchAddress(*site, text.trimmed());
      if (!address.isEmpty()) out.append(address);
    }
  }
  // The same warning covers every empty result: no matching site, no search column, or no usable
  // checked row.
  if (out.isEmpty())
    port.warning(QStringLiteral("You must select at least one checkbox in the first column to search ") + caption +
                 QStringLiteral(". Please note you can only select a total of 10 products to search at one time."));
  return out;
}

// --- menus ------------------------------------------------------------------------------------

namespace {

// Captions compare without case and surrounding blanks, so "Checkboxes " matches "checkboxes".
QString menuKey(const QString& caption) { return caption.trimmed().toLower(); }

void showAll(MenuEntries& menu) {
  // Each popup starts from a fully shown menu at every depth, so hiding left over from another
  // grid is undone.
  for (MenuEntry& e : menu) {
    e.visible = true;
    showAll(e.children);
  }
}

void hideEverywhere(MenuEntries& menu, const QString& key) {
  for (MenuEntry& e : menu) {
    // Hides every matching non-separator entry at any depth, not only the first.
    if (!e.separator && menuKey(e.caption) == key) e.visible = false;
    hideEverywhere(e.children, key);
  }
}

const QStringList kBoardLinkCopies = {QStringLiteral("Copy ALL board links to clipboard"),
                                      QStringLiteral("Copy SELECTED board links to clipboard")};
const QStringList kUserLinkCopies = {QStringLiteral("Copy ALL user links to clipboard"),
                                     QStringLiteral("Copy SELECTED user links to clipboard")};
const QStringList kPinLinkCopies = {QStringLiteral("Copy ALL pin links to clipboard"),
                                    QStringLiteral("Copy SELECTED pin links to clipboard")};
const QStringList kSignatureCopies = {QStringLiteral("Copy ALL Image Signatures to clipboard"),
                                      QStringLiteral("Copy SELECTED Image Signatures to clipboard")};
const QStringList kAnnotationSends = {
    QStringLiteral("Send SELECTED Pins to Annotations Tool"), QStringLiteral("Send ALL Pins to Annotations Tool"),
    QStringLiteral("Send SELECTED Annotations to Annotations Tool"),
    QStringLiteral("Send ALL Annotations to Annotations Tool")};
const QStringList kRelatedInterests = {QStringLiteral("Send SELECTED Related Interests to Annotations Tool"),
                                       QStringLiteral("Send ALL Related Interests to Annotations Tool")};

}  // namespace

void HideMenuItem(MenuEntries& menu, const QString& caption, const QString& subCaption) {
  const QString key = menuKey(caption);
  const QString subKey = menuKey(subCaption);
  // Looks only at top-level entries. With a sub-caption, it looks one level down and hides the
  // first matching child. It stops after one hide, and an unmatched caption changes nothing.
  for (MenuEntry& e : menu) {
    if (e.separator || menuKey(e.caption) != key) continue;
    if (subKey.isEmpty()) {
      e.visible = false;
      return;
    }
    for (MenuEntry& child : e.children)
      if (!child.separator && menuKey(child.caption) == subKey) {
        child.visible = false;
        return;
      }
  }
}

QStringList GridPopupHiddenCaptions(const QString& gridName) {
  // Grids not named here hide nothing.
  if (gridName == QLatin1String("PinGrid"))
    return QStringList{QStringLiteral("Analyze Pins for SELECTED Board"), QStringLiteral("Analyze Pins for SELECTED User"),
                       QStringLiteral("Analyze Boards for SELECTED User")} +
           kRelatedInterests + kBoardLinkCopies + kUserLinkCopies;
  if (gridName == QLatin1String("BoardGrid"))
    return QStringList{QStringLiteral("Download SELECTED images/videos"), QStringLiteral("Analyze Pins for SELECTED User"),
                       QStringLiteral("Analyze Boards for SELECTED User"),
                       QStringLiteral("Copy SELECTED hashtags to clipboard")} +
           kAnnotationSends + kPinLinkCopies + kUserLinkCopies + kSignatureCopies;
  if (gridName == QLatin1String("UserGrid"))
    return QStringList{QStringLiteral("Download SELECTED images/videos"), QStringLiteral("Analyze Pins for SELECTED Board"),
                       QStringLiteral("Copy SELECTED hashtags to clipboard")} +
           kAnnotationSends + kRelatedInterests + kBoardLinkCopies + kPinLinkCopies + kSignatureCopies;
  return {};
}

void GridPopupPopup(MenuEntries& menu, const QString& gridName) {
  showAll(menu);
  for (const QString& caption : GridPopupHiddenCaptions(gridName)) hideEverywhere(menu, menuKey(caption));
  if (gridName == QLatin1String("UserGrid")) {
    // Starting at 1 guarantees menu[i - 1] exists. Only the separator directly before the first
    // top-level "checkboxes" entry is hidden.
    for (qsizetype i = 1; i < menu.size(); ++i)
      if (!menu[i].separator && menuKey(menu[i].caption) == QLatin1String("checkboxes") && menu[i - 1].separator) {
        menu[i - 1].visible = false;
        break;
      }
  }
}

QStringList KeywordGridPopupHiddenCaptions(const QString& gridName) {
  const QStringList trends = {QStringLiteral("Send SELECTED to Trends tool"), QStringLiteral("Send ALL to Trends tool")};
  // Grids other than these two hide nothing.
  if (gridName == QLatin1String("TrendGrid")) return trends;
  if (gridName == QLatin1String("KEGrid"))
    return trends + QStringList{QStringLiteral("Get Search Volume"), QStringLiteral("Send SELECTED to Keywords Everywhere tool"),
                                QStringLiteral("Send ALL to Keywords Everywhere tool"),
                                QStringLiteral("Send SELECTED Keywords to Annotations tool"),
                                QStringLiteral("Send ALL Keywords to Annotations tool")};
  return {};
}

QList<int> KeywordGridPopupHiddenSeparators(const QString& gridName) {
  // Positions count from 1, so 3 refers to menu[2].
  if (gridName == QLatin1String("TrendGrid")) return {3};
  if (gridName == QLatin1String("KEGrid")) return {3, 7, 9, 12};
  return {};
}

void KeywordGridPopupPopup(MenuEntries& menu, const QString& gridName) {
  showAll(menu);
  // Unlike GridPopupPopup, the captions are hidden only at the top level, through HideMenuItem.
  for (const QString& caption : KeywordGridPopupHiddenCaptions(gridName)) HideMenuItem(menu, caption);
  // Only a separator is hidden by position, so a rearranged menu never loses a command this way.
  for (int pos : KeywordGridPopupHiddenSeparators(gridName))
    if (pos >= 1 && pos <= menu.size() && menu[pos - 1].separator) menu[pos - 1].visible = false;
}

QStringList KeywordFilePopupCaptions(const QString& gridName) {
  // The copy captions here match the "Copy ... Keywords/Annotations" branch of DoColumnCopy. Any
  // grid other than AnnotationGrid gets the keyword wording.
  if (gridName == QLatin1String("AnnotationGrid"))
    return {QStringLiteral("Save Annotations to CSV"), QStringLiteral("Save Annotations to TXT"),
            QStringLiteral("Copy ALL Annotations"), QStringLiteral("Copy SELECTED Annotations"),
            QStringLiteral("Copy HIGHLIGHTED Annotations")};
  return {QStringLiteral("Save keywords to CSV"), QStringLiteral("Save keywords to TXT"), QStringLiteral("Copy ALL Keywords"),
          QStringLiteral("Copy SELECTED Keywords"), QStringLiteral("Copy HIGHLIGHTED Keywords")};
}

}  // namespace tessaly
