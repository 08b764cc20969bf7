#pragma once
// The trend chart ("Searches Over Time"): a TrendGrid row's weekly search interest on a 0 to 100
// scale, as bars or a line, with a link to the term's page on the trends site.
#include "charts/ChartWindow.h"

namespace tessaly::gui {

class ChartForm : public ChartWindow {
  Q_OBJECT
public:
  static const ChartWindowKind& windowKind();
  // `trendGrid` is the Trends tab's table; it must outlive the window.
  ChartForm(ResultsTable& trendGrid, AppSettings& settings, QWidget* parent = nullptr);
};

}  // namespace tessaly::gui
