#pragma once
// Filling a pin row from its detail answer: the pin record read from the answer (parsed once, on
// the worker), the lists of hashtags, annotations and idea-pin pages, the hidden row data,
// the thumbnail in the grid's picture store and the column map of the pin table.
#include "collectors/DetailKind.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace tessaly {

class ParsedAnswer;
class ResultsTable;

// The pin record: name=value pairs in their fixed order; names are looked up with case ignored.
struct PinRecord {
  QList<QPair<QString, QString>> entries;
  // The value of `name`; empty when the record has no such name.
  QString value(const QString& name) const;
  // True when the answer parsed and carried the pin's data (an id).
  bool isPin = false;
};

// The pins kind for the run engine (runKind()): its worker step parses the answer and names the
// thumbnail to fetch unless the picture store already has it. Must outlive the engine's use.
class PinDetails : public DetailKind<PinRecord> {
public:
  // `pinterestRoot` is the site root of pin page addresses and board links.
  explicit PinDetails(const QString& pinterestRoot);

  // The 60-entry record from the answer text; every missing value is "not-given".
  // Safe on any thread.
  static PinRecord GetPinData(const QString& sourceCode);
  // The same, fetching the pin's detail request with `fetch` first when `sourceCode` is empty
  // and an id is given.
  static void GetPinData(const QString& pinId, PinRecord& pinRecords, const QString& sourceCode,
                         const QString& pinterestRoot, const std::function<QString(const QString&)>& fetch);

  // The media links of an idea pin's pages, each followed by "^"; empty when it has none. Read
  // from the parsed answer (the text forms parse it first).
  static QString GetIdeaPinLinks(const QString& s);
  static QString GetIdeaPinLinks(const ParsedAnswer& answer);
  // The lists of the answer's first "hashtags" and "visual_annotation" members, joined by "," and
  // ", "; "not-given" when absent or empty.
  static QString ScanHashtags(const QString& s);
  static QString ScanHashtags(const ParsedAnswer& answer);
  static QString ScanAnnotations(const QString& s);
  static QString ScanAnnotations(const ParsedAnswer& answer);
  // The picture name of a thumbnail address (after the last "/", before any "?"); "not-given"
  // when the address holds no "http".
  static QString ThumbnailName(const QString& url);

  QString HiddenRowData(const PinRecord& rec) const;
  // Writes column 0, "Image" (a reference to `pictureName`, or the text "not-given") and the
  // pin table's columns; columns the grid lacks are skipped. "Pin ID" is left alone.
  void WritePinRow(ResultsTable& grid, int row, const PinRecord& rec, const QString& pictureName) const;

  // The hand-back for "PINS": the row's values and its picture (fetched by the worker), or, when
  // the answer is not a pin or the picture could not be had, the row's placeholders back so the
  // run's end removes it.
  RowOutcome InsertPinThread(ResultsTable& grid, int row, const ThreadAnswer& answer,
                             const PreparedAnswer* prepared);

  // Every key path a detail answer is read by, in record order ("resource_response|data|…").
  static QStringList detailKeyPaths();

private:
  void writeRow(ResultsTable& grid, int row, const PinRecord& rec, const QString& pictureName) const override {
    WritePinRow(grid, row, rec, pictureName);
  }

  QString root_;
};

}  // namespace tessaly
