#pragma once
// A table as JSON Lines for scripts and data tools: one object per row, one line each, keyed by
// the titles of the columns on show. Ids are strings (18-digit ids survive any reader), counts
// numbers, dates ISO 8601, links their plain address, a row's picture its web address. Written
// in pieces as the rows are walked, so a large table never sits in memory twice.
#include <QString>

class QIODevice;

namespace tessaly {

class ResultsTable;
class UserPort;

struct JsonLinesOptions {
  bool onlyShown = false;  // rows a filter hides are left out
};

class JsonLinesExport {
public:
  // UTF-8 without a byte-order mark, "\n" after every object. False when a write fails.
  static bool write(const ResultsTable& grid, QIODevice* device, const JsonLinesOptions& options = {});
  // Refuses an empty table ("The table is empty"); writes through a temporary file renamed on
  // success. A failed write is reported as an error and leaves no file behind.
  static bool save(const ResultsTable& grid, const QString& fileName, UserPort& port,
                   const JsonLinesOptions& options = {});
};

}  // namespace tessaly
