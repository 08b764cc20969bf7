#pragma once
// Filling a board row from its detail answer: the board record (parsed once, on the worker), the
// hidden row data, the cover picture in the grid's picture store and the column map of BoardGrid.
#include "collectors/DetailKind.h"
#include "collectors/ResourceRecord.h"
#include "core/HiddenData.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace tessaly {

class ResultsTable;

// The board record: name=value pairs in their fixed order; a missing or empty value is
// "not-given". "related interests" is present only when the answer carries the list.
struct BoardRecord : ResourceRecord {
  // True when the answer parsed and named its board (an id).
  bool isBoard = false;
};

// The boards kind for the run engine (runKind()): its worker step parses the answer and names the
// cover picture to fetch unless the picture store already has it. Must outlive the engine's use.
class BoardDetails : public DetailKind<BoardRecord> {
public:
  // `pinterestRoot` is the site root of the board links.
  explicit BoardDetails(const QString& pinterestRoot);

  // The record from the answer text. Safe on any thread.
  static BoardRecord GetBoardData(const QString& sourceCode);
  // The same, fetching the board's detail request with `fetch` first when `sourceCode` is empty
  // and an owner and slug are given.
  static void GetBoardData(const QString& username, const QString& slug, const QString& sourceCode,
                           BoardRecord& boardRecords, const QString& pinterestRoot,
                           const std::function<QString(const QString&)>& fetch);

  // "Last Modified": the date before its "+" offset, trimmed; empty without a "+".
  static QString LastModifiedText(const QString& modified);
  // The hidden row data after the detail step: the old items, the missing board id and owner
  // follower count, then the cover and owner picture addresses.
  static QString DetailHiddenData(const QString& hidden, const BoardRecord& rec, const QString& ownerFollowers);

  // Writes column 0 and every BoardGrid column from the record; "Image" shows `pictureName` or
  // the text "not-given". Columns the grid lacks are skipped.
  void WriteBoardRow(ResultsTable& grid, int row, const BoardRecord& rec, const QString& pictureName) const;

  // The hand-back for "BOARDS" (InsertBoardThread).
  RowOutcome InsertBoardThread(ResultsTable& grid, int row, const ThreadAnswer& answer,
                               const PreparedAnswer* prepared);

private:
  void writeRow(ResultsTable& grid, int row, const BoardRecord& rec, const QString& pictureName) const override {
    WriteBoardRow(grid, row, rec, pictureName);
  }

  QString root_;
};

}  // namespace tessaly
