/*
 * Writes a results table to a file or to standard output, choosing the writer from the table's
 * registered writer list. For a file the writer is picked by the target's extension, and for "-"
 * by the run's format in OutputSession. `writeTable` finds the table's id from its name, picks the
 * writer and builds WriteOptions from the caller's options and the session. Standard output goes
 * to the session's raw device when there is one, and otherwise through a memory buffer into its
 * text stream. A file goes through QSaveFile, so it appears only when the whole write succeeded.
 */
#include "TableOutput.h"

#include "core/AppSettings.h"
#include "OutputSession.h"

#include "files/TableWriters.h"
#include "table/ResultsTable.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

const TableWriter* writerFor(const QList<TableWriter>& writers, const QString& target) {
  // For "-" the session's format stands in for an extension; otherwise the suffix is lower-cased,
  // so "OUT.CSV" finds the same writer as "out.csv".
  return tableWriterFor(writers, isStandardOutput(target) ? OutputSession::current().format
                                                          : QFileInfo(target).suffix().toLower());
}

WriteOptions writeOptions(const OutputOptions& o, const AppSettings* settings) {
  WriteOptions w;
  w.settings = settings;
  w.feed = o.feed;
  w.plainNumbers = o.plainNumbers;
  // Only files get a byte-order mark; anything sent to standard output never has one.
  w.byteOrderMark = !o.toStandardOutput;
  w.notes = o.notes;
  return w;
}

}  // namespace

QStringList TableOutput::extensionsFor(TableId id) {
  QStringList list;
  for (const TableWriter& w : tableWriters(id)) list << w.extension;
  return list;
}

bool TableOutput::accepts(TableId id, const QString& target) {
  // Standard output takes CSV or JSON Lines, which every table has; --format chooses.
  if (isStandardOutput(target)) return true;
  return writerFor(tableWriters(id), target) != nullptr;
}

QString TableOutput::acceptedText(TableId id) {
  QStringList list = extensionsFor(id);
  for (QString& ext : list) ext.prepend(u'.');
  // The last extension is joined with "or": ["qzdf","csv","txt"] becomes ".qzdf, .csv or .txt",
  // and a single extension comes back alone.
  const QString last = list.takeLast();
  return list.isEmpty() ? last : list.join(u", "_s) + u" or "_s + last;
}

bool writeTable(ResultsTable& table, const QString& target, QTextStream& err, const AppSettings* settings,
                const OutputOptions& options) {
  const std::optional<TableId> id = tableIdByName(table.name());
  // A table whose name is not registered gets no writers, so writerFor finds nothing and the
  // message lists no accepted extensions.
  const QList<TableWriter> writers = id ? tableWriters(*id) : QList<TableWriter>();
  const TableWriter* writer = writerFor(writers, target);
  if (!writer) {
    err << "tessaly-cli: " << table.name() << " cannot be written as " << target << "; it takes "
        << (id ? TableOutput::acceptedText(*id) : QString()) << Qt::endl;
    return false;
  }
  OutputOptions o = options;
  // Plain numbers apply when either the caller or the session's settings ask for them.
  o.plainNumbers = o.plainNumbers || OutputSession::current().plainNumbers;
  if (isStandardOutput(target)) {
    o.toStandardOutput = true;
    const OutputSession& session = OutputSession::current();
    bool ok = false;
    if (session.stdoutDevice) {
      ok = writer->write(table, session.stdoutDevice, writeOptions(o, settings));
    } else if (session.out) {
      // Without a raw device, the writer fills a memory buffer, which reaches the text stream as
      // UTF-8 text. If the session has neither a device nor a stream, ok stays false and the
      // failure is reported.
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      ok = writer->write(table, &buffer, writeOptions(o, settings));
      *session.out << QString::fromUtf8(buffer.data());
      session.out->flush();
    }
    if (!ok) err << "tessaly-cli: could not write to standard output" << Qt::endl;
    return ok;
  }
  QSaveFile file(target);
  QStringList notes;
  // Notes are collected locally only when the caller passed no list, so they can be printed below.
  // A caller's own list receives them instead, and nothing is printed here.
  if (!o.notes) o.notes = &notes;
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) ok = writer->write(table, &file, writeOptions(o, settings));
  // Commit only follows a successful open and write. Any earlier failure cancels, so the target is
  // left as it was.
  if (ok) ok = file.commit();
  else file.cancelWriting();
  if (!ok) err << "tessaly-cli: could not write " << target << Qt::endl;
  if (ok)
    for (const QString& note : notes) err << "tessaly-cli: " << note << Qt::endl;
  return ok;
}

}  // namespace tessaly::cli
