#pragma once
// The project files the user opened or saved last, newest first, kept in the settings file under
// setting::RecentFileList ("RecentFiles") so the Home page can offer them again after a restart.
#include <QString>
#include <QStringList>

namespace tessaly {

class AppSettings;

class RecentFiles {
public:
  static constexpr int kMaximum = 10;

  // Newest first; never more than kMaximum, never a name twice.
  static QStringList list(const AppSettings& settings);
  // Puts `fileName` (made absolute) in front, dropping an older entry for the same file.
  static void add(const AppSettings& settings, const QString& fileName);
  static void remove(const AppSettings& settings, const QString& fileName);
};

}  // namespace tessaly
