#pragma once
// The detail kinds that fill one row from one answer and its thumbnail (pins, boards, people).
// They differ only in their record and the way it is written into a row; the worker step and the
// hand-back are written once here, so the kinds cannot drift apart in the order of their checks.
#include "collectors/KnownPictures.h"
#include "collectors/ResourceRecord.h"
#include "core/Texts.h"
#include "engine/RowCleanup.h"
#include "engine/RunKind.h"
#include "table/ResultsTable.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>

namespace tessaly {

// What sets one detail kind apart from the others.
template <class Record>
struct DetailParts {
  QString tag;           // in the request tag: "PINS", "BOARDS", "USERS"
  QString noun;          // in "Pin 3 of 40"
  QString pictureEntry;  // the record entry holding the thumbnail's address
  // Reads the record from an answer. Runs on the workers: it must touch nothing but its argument.
  Record (*read)(const QString& body) = nullptr;
  // The answer was one of the kind (it parsed and named its item).
  bool (*isKind)(const Record& record) = nullptr;
};

// The columns of a detail table by title, matched as the column lookup matches them (trimmed,
// case ignored, the first of a title wins); read once per row instead of once per value.
class RowColumns {
public:
  explicit RowColumns(const ResultsTable& grid);
  // -1 when the grid has no such column.
  int index(const QString& title) const { return cols_.value(title.toLower(), -1); }
  // Columns the grid lacks are skipped.
  void put(ResultsTable& grid, int row, const char* title, const QString& value) const;
  // "Image": a reference to `pictureName`, or the text "not-given" for that name.
  void putPicture(ResultsTable& grid, int row, const QString& pictureName) const;

private:
  QHash<QString, int> cols_;
};

template <class Record>
class DetailKind {
public:
  // The kind for the run engine: its worker step reads the answer and names the thumbnail to
  // fetch unless the picture store already has it. Must outlive the engine's use of it.
  RunKind runKind() {
    RunKind k;
    k.kind = parts_.tag;
    k.mediaColumn = QStringLiteral("Image");
    k.noun = parts_.noun;
    k.prepare = [parts = parts_, known = known_](const QString& body) -> std::shared_ptr<PreparedAnswer> {
      return prepare(parts, *known, body);
    };
    k.insert = [this](ResultsTable& grid, int row, const ThreadAnswer& answer, const PreparedAnswer* prepared) {
      return insertAnswer(grid, row, answer, prepared);
    };
    k.deleteNotGivenAtEnd = true;
    k.beforeRun = [this](const ResultsTable& grid) { syncPictureNames(grid); };
    return k;
  }

  // Takes the names `grid`'s picture store holds now, so the workers skip downloading them.
  void syncPictureNames(const ResultsTable& grid) { known_->reset(grid.pictures().names()); }

protected:
  explicit DetailKind(DetailParts<Record> parts)
      : parts_(std::move(parts)), known_(std::make_shared<KnownPictures>()) {}
  ~DetailKind() = default;
  DetailKind(const DetailKind&) = default;
  DetailKind& operator=(const DetailKind&) = default;

  // Writes `row` from the record; "Image" shows `pictureName` or the text "not-given".
  virtual void writeRow(ResultsTable& grid, int row, const Record& rec, const QString& pictureName) const = 0;

  // The hand-back: an answer not of the kind gives the row its placeholders back and leaves the
  // picture store alone; otherwise the thumbnail is stored and the row written, or, when the
  // picture could not be had, the placeholders come back. Either way the run's end removes a row
  // left with its placeholders. `prepared` is the worker step's work (read again when absent).
  RowOutcome insertAnswer(ResultsTable& grid, int row, const ThreadAnswer& answer, const PreparedAnswer* prepared) {
    const auto* done = dynamic_cast<const Prepared*>(prepared);
    std::shared_ptr<Prepared> own;
    if (!done) {
      own = prepare(parts_, *known_, answer.body);
      done = own.get();
    }
    if (!parts_.isKind(done->record)) {
      DeletePageExtracting(grid, row);
      return RowOutcome::BadAnswer;
    }
    if (!StoreFetchedPicture(grid, done->pictureName, answer, *known_)) {
      DeletePageExtracting(grid, row);
      return RowOutcome::PictureFailed;
    }
    writeRow(grid, row, done->record, done->pictureName);
    // Columns the writer leaves alone (a pin's "Pin ID") lose their marker now, not at the end.
    DeletePageExtracting(grid, row);
    return done->pictureName == notGivenText ? RowOutcome::NoPicture : RowOutcome::Filled;
  }

private:
  struct Prepared : PreparedAnswer {
    Record record;
    QString pictureName;
  };

  static std::shared_ptr<Prepared> prepare(const DetailParts<Record>& parts, const KnownPictures& known,
                                           const QString& body) {
    auto p = std::make_shared<Prepared>();
    p->record = parts.read(body);
    p->pictureName = ChooseThumbnail(p->record.value(parts.pictureEntry), known, p->extraUrl);
    // An answer not of the kind brings no picture worth fetching.
    if (!parts.isKind(p->record)) p->extraUrl.clear();
    return p;
  }

  DetailParts<Record> parts_;
  std::shared_ptr<KnownPictures> known_;
};

}  // namespace tessaly
