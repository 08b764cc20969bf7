#include "TableOutput.h"

#include "core/AppSettings.h"
#include "OutputSession.h"

#include "files/CsvExport.h"
#include "files/JsonLinesExport.h"
#include "files/ProjectFiles.h"
#include "files/XlsxExport.h"
#include "reports/HtmlReport.h"
#include "table/ResultsTable.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

struct Writer {
  QString extension;
  std::function<bool(ResultsTable&, QIODevice*, const AppSettings*, const OutputOptions&)> write;
};

QList<Writer> writersFor(TableId id) {
  const TableInfo& info = tableInfo(id);
  QList<Writer> writers;
  if (const ProjectKind* kind = ProjectFiles::kindForGrid(info.gridName))
    writers << Writer{kind->extension,
                      [](ResultsTable& t, QIODevice* d, const AppSettings*, const OutputOptions&) {
                        return ProjectFiles::writeProject(t, d);
                      }};
  // The formats every table has; HTML and XLSX join here.
  const auto csv = [](ResultsTable& t, QIODevice* d, const AppSettings* s, const OutputOptions& o) {
    CsvOptions options = CsvExport::optionsFrom(s);
    options.plainNumbers = options.plainNumbers || o.plainNumbers;
    options.byteOrderMark = !o.toStandardOutput;
    return CsvExport::saveTable(t, d, options);
  };
  writers << Writer{u"csv"_s, csv} << Writer{u"txt"_s, csv};
  // The report pages belong to the tables with pictures and cards: pins, boards and people.
  if (info.hasFeed)
    writers << Writer{u"html"_s, [](ResultsTable& t, QIODevice* d, const AppSettings* s, const OutputOptions& o) {
                        return HtmlReport::write(t, o.feed ? ReportKind::Feed : ReportKind::Table, d,
                                                 ReportOptions{s ? s->hosts().pinterest : QString()});
                      }};
  writers << Writer{u"xlsx"_s, [](ResultsTable& t, QIODevice* d, const AppSettings*, const OutputOptions& o) {
                      XlsxReport report;
                      const bool ok = XlsxExport::write(t, d, {}, &report);
                      if (ok && o.notes) {
                        const auto* file = qobject_cast<const QFileDevice*>(d);
                        *o.notes << XlsxExport::notes(report, file ? file->fileName() : QString());
                      }
                      return ok;
                    }};
  writers << Writer{u"jsonl"_s, [](ResultsTable& t, QIODevice* d, const AppSettings*, const OutputOptions&) {
                      return JsonLinesExport::write(t, d);
                    }};
  return writers;
}

const Writer* writerFor(const QList<Writer>& writers, const QString& target) {
  const QString ext = isStandardOutput(target) ? OutputSession::current().format : QFileInfo(target).suffix().toLower();
  for (const Writer& w : writers)
    if (w.extension == ext) return &w;
  return nullptr;
}

}  // namespace

QStringList TableOutput::extensionsFor(TableId id) {
  QStringList list;
  for (const Writer& w : writersFor(id)) list << w.extension;
  return list;
}

bool TableOutput::accepts(TableId id, const QString& target) {
  // Standard output takes CSV or JSON Lines, which every table has; --format chooses.
  if (isStandardOutput(target)) return true;
  return writerFor(writersFor(id), target) != nullptr;
}

QString TableOutput::acceptedText(TableId id) {
  QStringList list = extensionsFor(id);
  for (QString& ext : list) ext.prepend(u'.');
  const QString last = list.takeLast();
  return list.isEmpty() ? last : list.join(u", "_s) + u" or "_s + last;
}

bool writeTable(ResultsTable& table, const QString& target, QTextStream& err, const AppSettings* settings,
                const OutputOptions& options) {
  const std::optional<TableId> id = tableIdByName(table.name());
  const QList<Writer> writers = id ? writersFor(*id) : QList<Writer>();
  const Writer* writer = writerFor(writers, target);
  if (!writer) {
    err << "tessaly-cli: " << table.name() << " cannot be written as " << target << "; it takes "
        << (id ? TableOutput::acceptedText(*id) : QString()) << Qt::endl;
    return false;
  }
  OutputOptions o = options;
  o.plainNumbers = o.plainNumbers || OutputSession::current().plainNumbers;
  if (isStandardOutput(target)) {
    o.toStandardOutput = true;
    const OutputSession& session = OutputSession::current();
    bool ok = false;
    if (session.stdoutDevice) {
      ok = writer->write(table, session.stdoutDevice, settings, o);
    } else if (session.out) {
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      ok = writer->write(table, &buffer, settings, o);
      *session.out << QString::fromUtf8(buffer.data());
      session.out->flush();
    }
    if (!ok) err << "tessaly-cli: could not write to standard output" << Qt::endl;
    return ok;
  }
  QSaveFile file(target);
  QStringList notes;
  if (!o.notes) o.notes = &notes;
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) ok = writer->write(table, &file, settings, o);
  if (ok) ok = file.commit();
  else file.cancelWriting();
  if (!ok) err << "tessaly-cli: could not write " << target << Qt::endl;
  if (ok)
    for (const QString& note : notes) err << "tessaly-cli: " << note << Qt::endl;
  return ok;
}

}  // namespace tessaly::cli
