#include "core/RecentFiles.h"

#include "core/AppSettings.h"

#include <QFileInfo>

namespace tessaly {

namespace {
// A line break cannot be part of a file name the dialogs hand back, so it separates the entries.
constexpr QChar kSeparator = u'\n';

void write(const AppSettings& settings, const QStringList& names) {
  settings.setValue(setting::RecentFileList, names.join(kSeparator));
}
}  // namespace

QStringList RecentFiles::list(const AppSettings& settings) {
  QStringList out;
  for (const QString& name : settings.value(setting::RecentFileList).split(kSeparator, Qt::SkipEmptyParts))
    if (!out.contains(name) && out.size() < kMaximum) out << name;
  return out;
}

void RecentFiles::add(const AppSettings& settings, const QString& fileName) {
  if (fileName.trimmed().isEmpty()) return;
  const QString absolute = QFileInfo(fileName).absoluteFilePath();
  QStringList names = list(settings);
  names.removeAll(absolute);
  names.prepend(absolute);
  write(settings, names.mid(0, kMaximum));
}

void RecentFiles::remove(const AppSettings& settings, const QString& fileName) {
  QStringList names = list(settings);
  if (names.removeAll(fileName) > 0) write(settings, names);
}

}  // namespace tessaly
