#pragma once
// The values tracking passes around: what an item is, the figures seen for it in one run, and a
// run's outcome. Shared by the history store, the diff rules and the project-file diff, so none
// of them depends on another's storage.
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tessaly::tracking {

// Stored as these numbers: never renumber, only append.
enum class ItemKind : int { Pin = 1, Board = 2, User = 3, Keyword = 4, Annotation = 5 };
QString itemKindName(ItemKind kind);  // "pin", "board", ...
std::optional<ItemKind> itemKindByName(const QString& name);

// Every figure a tracked item can carry. The first eight are whole counts, the trend figures are
// decimals; each has its own typed column in the store. Append only: the store's column order
// follows this list.
enum class Figure : int {
  Saves,
  Repins,
  Comments,
  Reactions,
  Followers,
  PinCount,
  BoardCount,
  SearchVolume,
  Trend1Month,
  Trend3Month,
  Trend6Month,
  TrendTotal,
  TrendSlope,
  TrendSpike,
};
inline constexpr int kFigureCount = 14;
inline constexpr int kCountFigures = 8;  // Saves .. SearchVolume are whole numbers
inline bool isCount(Figure f) { return int(f) < kCountFigures; }
// The caption a table shows ("Saves", "Pin Count", "Trend Slope", ...).
QString figureCaption(Figure f);
// The store's column name ("saves", "pin_count", ...).
const char* figureColumn(Figure f);
const std::array<Figure, kFigureCount>& allFigures();

struct Figures {
  std::array<std::optional<double>, kFigureCount> values{};
  std::optional<double> operator[](Figure f) const { return values[size_t(f)]; }
  std::optional<double>& operator[](Figure f) { return values[size_t(f)]; }
  bool operator==(const Figures&) const = default;
};

// One item as one run saw it.
struct Observation {
  ItemKind kind = ItemKind::Pin;
  QString key;    // the item's id: pin id, board id, user id, the keyword itself
  QString label;  // what a person reads: title, board name, user name; may be empty
  int rank = 0;   // 1-based place in the results
  Figures figures;
  bool mine = false;
};

// Stored as these numbers: never renumber, only append.
enum class RunStatus : int { Running = 0, Ok = 1, Failed = 2, Stopped = 3 };
QString runStatusName(RunStatus s);  // "running", "ok", "failed", "stopped"
// A run whose every item was reached; only such a run can say an item is gone or new.
inline bool isComplete(RunStatus s) { return s == RunStatus::Ok; }

// What one run saw, in rank order.
struct Snapshot {
  RunStatus status = RunStatus::Ok;
  QList<Observation> items;
};

}  // namespace tessaly::tracking
