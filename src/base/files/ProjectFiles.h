#pragma once
// Saving and loading a tool's table as its project file (or exporting it as CSV/TXT), without
// the file dialogs: the window picks the names, this does the rest and talks through a UserPort.
#include "table/TableRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace tessaly {

class AppSettings;
class GridCatalogue;
class ResultsTable;
class UserPort;

// One kind of project file: the table it belongs to and how the dialogs offer it.
struct ProjectKind {
  TableId id;
  QString gridName;
  QString extension;    // lower case, no dot
  QString defaultName;  // without extension
  QString filter;       // dialog filter: description "|" pattern
};

enum class SaveFormat { Project, Csv, Txt };

class ProjectFiles {
public:
  // The seven kinds, in catalogue order.
  static const QList<ProjectKind>& kinds();
  static const ProjectKind* kindForGrid(const QString& gridName);
  static const ProjectKind* kindFor(TableId id);
  static const ProjectKind* kindForExtension(const QString& extension);  // case ignored

  // A save command's format from its menu item's name: "csv" in it, else "txt", else project.
  static SaveFormat formatForCommand(const QString& componentName);
  static QString extensionFor(const ProjectKind& kind, SaveFormat format);
  static QString filterFor(const ProjectKind& kind, SaveFormat format);
  // "qz-pins.qzdf", "qz-pins.csv", ...
  static QString defaultFileNameFor(const ProjectKind& kind, SaveFormat format);

  // The column that carries each row's picture: "Image", else "Chart"; -1 when none.
  static int pictureColumn(const ResultsTable& grid);

  // The project file of `grid`, each row's picture travelling inside its hidden data. The table
  // itself is left untouched. False when a write fails.
  static bool writeProject(ResultsTable& grid, QIODevice* device);

  // Refuses an empty table ("The table is empty"), forces the format's extension onto
  // `fileName`, writes the project file or the table's CSV layout, and on success makes the
  // file's folder the working folder (when `settings` is given). A failed write is reported as
  // an error and leaves no half-written file behind. `savedAs` receives the name written.
  static bool save(ResultsTable& grid, const QString& fileName, SaveFormat format, UserPort& port,
                   AppSettings* settings = nullptr, QString* savedAs = nullptr);

  struct LoadResult {
    int filesLoaded = 0;
    int rowsLoaded = 0;
    bool complete = false;  // every file was loaded
  };
  // Appends the rows of each file in turn (row 1 of an empty table is filled first). Stops at a
  // file with another extension or without readable data; what was loaded before stays. Files
  // from an older catalogue get the missing columns. The working folder becomes the last file's
  // folder (when `settings` is given).
  static LoadResult load(ResultsTable& grid, const QStringList& fileNames, const GridCatalogue& catalogue,
                         UserPort& port, AppSettings* settings = nullptr);
  // One file's contents from an open device; `fileName` is used in messages only.
  static bool loadDevice(ResultsTable& grid, QIODevice* device, const QString& fileName,
                         const GridCatalogue& catalogue, UserPort& port, int* rowsLoaded = nullptr);
};

}  // namespace tessaly
