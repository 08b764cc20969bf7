/*
 * Names for item kinds and run statuses, and each figure's caption and store column. The figure
 * facts come from one table indexed by the figure's numeric value.
 */
#include "tracking/TrackingTypes.h"

namespace tessaly::tracking {

namespace {

struct FigureFacts {
  const char* caption;
  const char* column;
};

// Entry i describes Figure(i), so the order must follow the enum exactly. A shifted entry gives a
// figure another figure's caption and store column.
constexpr FigureFacts kFigures[kFigureCount] = {
    {"Saves", "saves"},
    {"Repins", "repins"},
    {"Comments", "comments"},
    {"Reactions", "reactions"},
    {"Followers", "followers"},
    {"Pin Count", "pin_count"},
    {"Board Count", "board_count"},
    {"Search Volume", "search_volume"},
    {"1 Month Average", "trend_1m"},
    {"3 Month Average", "trend_3m"},
    {"6 Month Average", "trend_6m"},
    {"Total Average", "trend_total"},
    {"Trend Slope", "trend_slope"},
    {"Trending Spike", "trend_spike"},
};

}  // namespace

QString itemKindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Pin: return QStringLiteral("pin");
    case ItemKind::Board: return QStringLiteral("board");
    case ItemKind::User: return QStringLiteral("user");
    case ItemKind::Keyword: return QStringLiteral("keyword");
    case ItemKind::Annotation: return QStringLiteral("annotation");
  }
  // Reached only for a value outside the enum.
  return QStringLiteral("item");
}

std::optional<ItemKind> itemKindByName(const QString& name) {
  // The name is trimmed and case is ignored: " Board " finds Board. Any other name gives
  // std::nullopt.
  for (ItemKind k : {ItemKind::Pin, ItemKind::Board, ItemKind::User, ItemKind::Keyword, ItemKind::Annotation})
    if (itemKindName(k).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return k;
  return std::nullopt;
}

QString figureCaption(Figure f) { return QLatin1String(kFigures[int(f)].caption); }
const char* figureColumn(Figure f) { return kFigures[int(f)].column; }

const std::array<Figure, kFigureCount>& allFigures() {
  // Built once, on the first call: Figure(0) to Figure(13) in enum order.
  static const std::array<Figure, kFigureCount> all = [] {
    std::array<Figure, kFigureCount> out{};
    for (int i = 0; i < kFigureCount; ++i) out[size_t(i)] = Figure(i);
    return out;
  }();
  return all;
}

QString runStatusName(RunStatus s) {
  switch (s) {
    case RunStatus::Running: return QStringLiteral("running");
    case RunStatus::Ok: return QStringLiteral("ok");
    case RunStatus::Failed: return QStringLiteral("failed");
    case RunStatus::Stopped: return QStringLiteral("stopped");
  }
  // Reached only for a value outside the enum.
  return QStringLiteral("unknown");
}

}  // namespace tessaly::tracking
