#pragma once
// The search volume history ("Search Volume History"): a KEGrid row's monthly volumes as bars
// scaled to the largest month, counts with thousands separators.
#include "charts/ChartWindow.h"

namespace tessaly::gui {

class KeywordsEverywhereChartForm : public ChartWindow {
  Q_OBJECT
public:
  static const ChartWindowKind& windowKind();
  // `keGrid` is the Keywords Everywhere window's table; it must outlive the window.
  KeywordsEverywhereChartForm(ResultsTable& keGrid, AppSettings& settings, QWidget* parent = nullptr);
};

}  // namespace tessaly::gui
