/*
 * Reads string values from fixed key paths under a resource answer's data object into an ordered
 * list of name/value pairs, and finds them again by name with case ignored. ReadRecordFields fills
 * the record, RecordKeyPaths gives the same full paths it reads, and ChooseThumbnail decides
 * whether a thumbnail must be fetched along with the answer.
 */
#include "collectors/ResourceRecord.h"

#include "collectors/PinDetails.h"
#include "core/ParsedAnswer.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"

namespace tessaly {

// A linear scan where the first match wins when a name repeats. An empty result means the name is
// absent, because ReadRecordFields never stores an empty value.
QString ResourceRecord::value(const QString& name) const {
  for (const auto& [n, v] : entries)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

bool ResourceRecord::has(const QString& name) const {
  for (const auto& e : entries)
    if (e.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void ReadRecordFields(const ParsedAnswer& answer, std::span<const RecordField> fields, ResourceRecord& record,
                      const char* singleLineField) {
  // Built once and shared by every call. RecordKeyPaths joins the same prefix, so both list
  // identical paths.
  static const QString prefix = QStringLiteral("resource_response|data|");
  for (const RecordField& f : fields) {
    QString v = CleanWebText(answer.value(prefix + QLatin1String(f.path)));
    // Compared by content with qstrcmp, not by pointer. A null singleLineField leaves every value
    // as cleaned.
    if (singleLineField && qstrcmp(f.name, singleLineField) == 0) v = RemoveNewLinesInCell(v);
    // Every field read gets an entry, so has() is true for each of them even when the answer
    // lacked the value.
    if (v.isEmpty()) v = notGivenText;
    // Entries are appended, never replaced. Reading twice into one record repeats names, and
    // value() then returns the first.
    record.entries.append({QString::fromLatin1(f.name), v});
  }
}

QStringList RecordKeyPaths(std::span<const RecordField> fields) {
  QStringList paths;
  for (const RecordField& f : fields) paths << QStringLiteral("resource_response|data|") + QLatin1String(f.path);
  return paths;
}

QString ChooseThumbnail(const QString& address, const KnownPictures& known, QString& extraUrl) {
  const QString name = PinDetails::ThumbnailName(address);
  // extraUrl is left as the caller passed it unless the thumbnail has a real name that is not in
  // `known`.
  if (name != notGivenText && !known.contains(name)) extraUrl = address;
  return name;
}

}  // namespace tessaly
