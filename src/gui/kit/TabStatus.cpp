#include "kit/TabStatus.h"

namespace tessaly::gui {

TabStatus::TabStatus(std::function<void(int, const QString&)> show) : show_(std::move(show)) {}

void TabStatus::setShownTab(int tab) {
  shown_ = tab;
  // Looking at another tab after a run has ended hands the labels back to that tab; a run still
  // going keeps its own.
  if (!running_) runTab_ = -1;
  const Lines lines = lines_.value(tab);
  for (int label = 1; label <= 3; ++label) show_(label, lines[size_t(label - 1)]);
}

void TabStatus::beginRun() {
  // A search phase and the detail run that follows it are one run for the user.
  if (runTab_ < 0) runTab_ = shown_;
  running_ = true;
}

void TabStatus::endRun() { running_ = false; }

void TabStatus::closeRun() {
  if (!running_) runTab_ = -1;
}

void TabStatus::write(int tab, int label, const QString& text) {
  if (label < 1 || label > 3) return;
  lines_[tab][size_t(label - 1)] = text;
  if (tab == shown_) show_(label, text);
}

QString TabStatus::text(int tab, int label) const {
  if (label < 1 || label > 3) return {};
  return lines_.value(tab)[size_t(label - 1)];
}

}  // namespace tessaly::gui
