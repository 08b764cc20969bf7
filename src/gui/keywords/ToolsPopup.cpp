/*
 * The "Tools" menu asks targets_ for the window's send targets every time it is about to open and
 * enables its single item only if Keywords Everywhere can be reached. The item starts disabled
 * until the first check.
 */
#include "keywords/ToolsPopup.h"

#include "kit/SendTargets.h"

#include <QAction>

namespace tessaly::gui {

ToolsPopup::ToolsPopup(std::function<const SendTargets*()> targets, QWidget* parent)
    : QMenu(parent), targets_(std::move(targets)) {
  setObjectName(QStringLiteral("ToolsPopup"));
  QAction* ke = addAction(QStringLiteral("Keyword Everywhere Tool"));
  ke->setObjectName(QStringLiteral("KeywordsEverywhereMI"));
  connect(this, &QMenu::aboutToShow, this, [this, ke] { ke->setEnabled(keywordsEverywhereAvailable(targets_())); });
  connect(ke, &QAction::triggered, this, [this] { openKeywordsEverywhere(targets_()); });
  ke->setEnabled(false);
}

bool ToolsPopup::keywordsEverywhereAvailable(const SendTargets* targets) {
  // A null targets pointer, from before the tools exist, counts as unavailable.
  return targets && targets->has(QStringLiteral("KEImportMemo"));
}

void ToolsPopup::openKeywordsEverywhere(const SendTargets* targets) {
  // An empty list goes to "KEWindow", which only shows the window.
  if (keywordsEverywhereAvailable(targets)) targets->send(QStringLiteral("KEWindow"), {});
}

}  // namespace tessaly::gui
