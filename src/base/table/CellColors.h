#pragma once
// The colours the program gives cells and rows itself: readable text on a picked background, and
// the row colour that follows a row's check box.
#include <QString>
#include <QtGlobal>

namespace tessaly {

class ResultsTable;

// "#000000" (dark text) or "#ffffff" for a "#rrggbb" background colour.
QString GetContrastColorHex(const QString& color);
// Row background `argb` when the row's check box is ticked, none otherwise.
void ToggleGridRowColor(ResultsTable& grid, int row, quint32 argb);

}  // namespace tessaly
