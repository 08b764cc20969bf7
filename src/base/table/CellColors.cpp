/*
 * Picks black or white text for a hex background by weighted brightness, and sets or clears a
 * row's colour from its check box.
 */
#include "table/CellColors.h"

#include "table/ResultsTable.h"

namespace tessaly {

QString GetContrastColorHex(const QString& color) {
  const QString c = color.trimmed().toLower();
  const QString black = QStringLiteral("#000000");
  const QString white = QStringLiteral("#ffffff");
  if (c == QLatin1String("#ffffff") || c == QLatin1String("#fff")) return black;
  if (c == QLatin1String("#000000") || c == QLatin1String("#000")) return white;
  QString hex = c.startsWith(QLatin1Char('#')) ? c.mid(1) : c;
  if (hex.size() == 3) hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
  // A byte that is not hexadecimal counts as 0 rather than stopping the cell from being written.
  auto byteAt = [&hex](int i) {
    bool ok = false;
    const int v = hex.mid(i, 2).toInt(&ok, 16);
    return ok ? v : 0;
  };
  // E.g. "#808080" gives 128/255 ≈ 0.502, so 1 − 0.502 < 0.5 and black is chosen; "#7f7f7f" gives
  // 0.498 and white.
  const double luminance = (0.299 * byteAt(0) + 0.587 * byteAt(2) + 0.114 * byteAt(4)) / 255.0;
  return 1.0 - luminance < 0.5 ? black : white;
}

void ToggleGridRowColor(ResultsTable& grid, int row, quint32 argb) {
  grid.setRowColor(row, grid.isChecked(row) ? argb : 0);
}

}  // namespace tessaly
