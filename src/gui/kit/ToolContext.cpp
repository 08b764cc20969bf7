/*
 * Lets a tool tab start a query as a job, and gives unbuilt tools an empty controls frame.
 */
#include "kit/ToolContext.h"

#include "kit/ResultsGrids.h"
#include "tools/Job.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTabWidget>

namespace tessaly::gui {

ToolTab::~ToolTab() = default;

RunStart ToolTab::startQuery(ToolContext& context, const Query& query) {
  // Assigning to job_ destroys the previous job, so a tab keeps only its latest job alive.
  job_ = std::make_unique<Job>(context.bench, query, context.grids.table(query.table()));
  return job_->start();
}

QWidget* PlaceholderTab::controls() {
  auto frame = [](const QString& name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    auto* layout = new QHBoxLayout(f);
    layout->setContentsMargins(0, 0, 0, 0);
    return f;
  };
  // Without inner tabs the bare frame is made without a parent; the window takes it over once
  // placed.
  if (innerTabs_.isEmpty()) return frame(frameName_, nullptr);
  auto* tabs = new QTabWidget;
  tabs->setObjectName(frameName_);
  tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  for (const auto& [name, caption] : std::as_const(innerTabs_)) tabs->addTab(frame(name, tabs), caption);
  tabs->setCurrentIndex(0);
  return tabs;
}

}  // namespace tessaly::gui
