/*
 * Builds the text that copy commands hand to the caller for the clipboard, taken from a
 * ResultsTable's cells. DoGridCopyAction walks the displayed rows and joins fields with tabs and
 * rows with CR LF, while DoColumnCopy maps a menu caption to one column and a row choice and joins
 * that column's distinct values. Both take their rows from ChosenRows, DisplayedRows or
 * HighlightedRows, read each cell through copiedText or visibleText, and report through the
 * UserPort's status labels and warnings. An empty result always means nothing is to be copied.
 */
#include "table/GridClipboard.h"

#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "table/CellMarkup.h"
#include "table/ColumnKinds.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QSet>

namespace tessaly {
namespace {

// Separates rows and values in the copied text.
const QString kCrLf = QStringLiteral("\r\n");

// The address between the first two double quotes (a link cell's target); "" when none.
QString quotedAddress(const QString& cell) {
  // E.g. `<a href="p1">Pin</a>` gives "p1"; a cell with fewer than two double quotes gives "".
  const QString s = cell.trimmed();
  const qsizetype a = s.indexOf(u'"');
  const qsizetype b = a < 0 ? -1 : s.indexOf(u'"', a + 1);
  return b < 0 ? QString() : s.mid(a + 1, b - a - 1);
}

// Empty and repeated values are dropped, keeping each value's first position; e.g. "a", "b", "a",
// "" gives "a\r\nb". Matching is case-sensitive.
QString joinDistinct(const QStringList& values) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& v : values)
    if (!v.isEmpty() && !seen.contains(v)) {
      seen.insert(v);
      out.append(v);
    }
  return out.join(kCrLf).trimmed();
}

}  // namespace

QString ColourCodeOf(const QString& cell) {
  const QString s = cell.trimmed();
  // Only a marked-up colour cell carries a code; "not-given" and the like stay as they are.
  if (!s.contains(u'>')) return {};
  // The code is everything from the last '#' on with double quotes removed, e.g. `x>"#abc"` gives
  // "#abc".
  const qsizetype hash = s.lastIndexOf(u'#');
  if (hash < 0) return {};
  QString code = s.mid(hash);
  code.remove(u'"');
  return code.trimmed();
}

namespace {
// A dominant-colour cell without a code falls back to its visible text like any other cell.
QString copiedText(const ResultsTable& grid, int col, int row, int dominantCol) {
  if (col == dominantCol)
    if (QString code = ColourCodeOf(grid.cell(col, row)); !code.isEmpty()) return code;
  // What the grid shows: cutting between ">" and "<" loses a title such as "5 > 3 reasons".
  return grid.visibleText(col, row).trimmed();
}
}  // namespace

QString CopiedCellText(const ResultsTable& grid, int col, int row) {
  // The colour column is looked up again on each call.
  return copiedText(grid, col, row, GetColIndex(grid, QStringLiteral("Dominant Color")));
}

QString DoGridCopyAction(const ResultsTable& grid, const QString& choice, const QString& data,
                         const HighlightedCells& highlighted, UserPort& port) {
  const bool items = data == QLatin1String("ITEMS");
  const bool wholeRows = data == QLatin1String("ROWS");
  const int dataCol = (items || wholeRows) ? -1 : GetColIndex(grid, data);
  // An unknown column title yields nothing.
  if (!items && !wholeRows && dataCol < 0) return {};
  const int dominant = GetColIndex(grid, QStringLiteral("Dominant Color"));
  QSet<quint64> hlCells;
  // Each highlighted cell is packed into one key with its row in the high 32 bits and its column
  // in the low 32, e.g. row 3, column 2 gives (3 << 32) | 2. The lookup below packs the same way.
  for (const QPoint& p : highlighted) hlCells.insert((quint64(quint32(p.y())) << 32) | quint32(p.x()));
  const QSet<int> chosen = [&] {
    const QList<int> rows = ChosenRows(grid, choice, highlighted);
    return QSet<int>(rows.begin(), rows.end());
  }();

  QStringList rowTexts;
  // Rows are visited in display order. In ITEMS mode the choice is ignored and only highlighted
  // cells count.
  for (int r : DisplayedRows(grid)) {
    QString line;
    if (items) {
      for (int c = 1; c < grid.colCount(); ++c) {
        if (!hlCells.contains((quint64(quint32(r)) << 32) | quint32(c))) continue;
        const QString v = copiedText(grid, c, r, dominant);
        // Empty cells add no field, so no run of tabs appears; the trailing tab is trimmed off
        // below.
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
    line = line.trimmed();
    // Rows that yield no text leave no empty line.
    if (!line.isEmpty()) rowTexts.append(line);
  }
  QString text;
  for (const QString& t : rowTexts) text += t + kCrLf;
  text = text.trimmed();
  // The notice is given only when something is copied.
  if (!text.isEmpty()) port.status(2, QStringLiteral("The data has been copied to the clipboard"));
  return text;
}

QString DoColumnCopy(const ResultsTable& grid, const QString& caption, const HighlightedCells& highlighted,
                     UserPort& port) {
  const QString noSelection = QStringLiteral("There are no selected rows. Select the row checkboxes for the ");
  // HIGHLIGHTED is tested first, then SELECTED; any other caption counts as ALL.
  const QString word = caption.contains(QLatin1String("HIGHLIGHTED")) ? QStringLiteral("HIGHLIGHTED")
                       : caption.contains(QLatin1String("SELECTED"))  ? QStringLiteral("SELECTED")
                                                                      : QStringLiteral("ALL");
  // On the annotations table the keyword captions read the "Annotation" column instead of
  // "Keyword".
  const bool annotations = isTable(grid.name(), TableId::Annotations);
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
    // Image signatures set no warning, so a SELECTED copy with no rows ends silently.
    column = QStringLiteral("Image Signature");
    message = QStringLiteral("Image signatures have been copied to clipboard");
  } else if (caption == QLatin1String("Copy SELECTED hashtags to clipboard")) {
    kind = Hashtags;
    column = QStringLiteral("Hashtags");
    message = QStringLiteral("Hashtags have been copied to clipboard");
    warning = noSelection + QStringLiteral("keywords you want.");
  } else if (caption == QLatin1String("Copy ALL keywords to clipboard") ||
             caption == QLatin1String("Copy ALL annotations to clipboard")) {
    // ALL captions set no warning, as they do not depend on checked rows.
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
    // An unknown caption copies nothing and gives no notice.
    return {};
  }

  const int col = GetColIndex(grid, column);
  QList<int> rows;
  if (word == QLatin1String("HIGHLIGHTED")) {
    // Only cells of the data columns count; the check-box column is not an item.
    const QSet<int> hl = HighlightedRows(grid, highlighted, 1);
    // Displayed order is kept, and only rows with a highlighted cell in column 1 or later are
    // taken.
    for (int r : DisplayedRows(grid))
      if (hl.contains(r)) rows.append(r);
  } else {
    rows = ChosenRows(grid, word, highlighted);
  }
  // The missing-selection warning comes before the column check, so it is shown even when the
  // column is absent.
  if (word == QLatin1String("SELECTED") && rows.isEmpty()) {
    if (!warning.isEmpty()) port.warning(warning);
    return {};
  }
  // A missing column yields nothing.
  if (col < 1) return {};

  QStringList values;
  for (int r : rows) {
    const QString cell = grid.visibleText(col, r).trimmed();
    if (kind == Link) {
      // The address the link leads to, with its "&amp;" read as "&".
      const QString& raw = grid.cell(col, r);
      const CellLink link = readCellLink(raw);
      // The link's own target is preferred; otherwise the address between the first quotes is used
      // with its markup escapes undone.
      values.append(!link.target.isEmpty() ? link.target : unescapeMarkup(quotedAddress(raw)));
    } else if (kind == Hashtags) {
      // Cells that are empty or hold notGivenText are skipped, and the rest are split on ',', so
      // "#a, #b" gives "#a" and "#b".
      if (cell.isEmpty() || cell == notGivenText) continue;
      for (const QString& part : cell.split(u','))
        values.append(part.trimmed());
    } else {
      values.append(cell);
    }
  }
  const QString text = joinDistinct(values);
  if (text.isEmpty()) {
    // Only the hashtag copy warns about an empty result; the others return "" without a notice.
    if (kind == Hashtags) port.warning(QStringLiteral("No hashtags were given for the selected rows"));
    return {};
  }
  // Success is announced on status label 3.
  port.status(3, message);
  return text;
}

}  // namespace tessaly
