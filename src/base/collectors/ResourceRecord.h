#pragma once
// What the board and user detail kinds read the same way: named values at fixed key paths of a
// resource answer, cleaned as web text, "not-given" where the answer has none.
#include "collectors/KnownPictures.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <span>

namespace tessaly {

class ParsedAnswer;

struct RecordField {
  const char* name;
  const char* path;  // after "resource_response|data|"
};

struct ResourceRecord {
  QList<QPair<QString, QString>> entries;
  // The value of `name` (case ignored); empty when the record has no such name.
  QString value(const QString& name) const;
  bool has(const QString& name) const;
};

// Appends one entry per field. The value of `singleLineField` (when given) has its line breaks
// turned into blanks, so the words stay apart in a cell.
void ReadRecordFields(const ParsedAnswer& answer, std::span<const RecordField> fields, ResourceRecord& record,
                      const char* singleLineField = nullptr);
// The full key paths of the fields, for the benchmarks and the answer checks.
QStringList RecordKeyPaths(std::span<const RecordField> fields);

// The store name of the thumbnail at `address`; `extraUrl` becomes the address when the worker
// must fetch it with its answer (the table does not hold it yet, and there is one).
QString ChooseThumbnail(const QString& address, const KnownPictures& known, QString& extraUrl);

}  // namespace tessaly
