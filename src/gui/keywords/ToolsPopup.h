#pragma once
// The tool bar's "Tools" menu: windows that are tools of their own rather than tabs. Its items
// stay disabled while the tool they open is not part of this window.
#include <QMenu>

#include <functional>

namespace tessaly::gui {

class SendTargets;

class ToolsPopup : public QMenu {
  Q_OBJECT
public:
  // `targets` answers the window's send targets when the menu opens (null before the tools exist).
  explicit ToolsPopup(std::function<const SendTargets*()> targets, QWidget* parent = nullptr);

  // Whether the Keywords Everywhere window can be reached (its import list is a send target).
  static bool keywordsEverywhereAvailable(const SendTargets* targets);
  // Shows the Keywords Everywhere window (its "KEWindow" target) and nothing more: opening it
  // neither imports nor asks for data; only a send does.
  static void openKeywordsEverywhere(const SendTargets* targets);

private:
  std::function<const SendTargets*()> targets_;
};

}  // namespace tessaly::gui
