#pragma once
// Files dropped on a keyword or trends table: dragging is accepted (as a copy) only while the
// table holds data, and the dropped files' names go to a handler (the search-volume import).
#include <QObject>
#include <QStringList>
#include <functional>

namespace tessaly {
class ResultsTable;
}

namespace tessaly::gui {

class GridView;

class GridDropFilter : public QObject {
  Q_OBJECT
public:
  using FilesDropped = std::function<void(ResultsTable& grid, const QStringList& fileNames)>;

  // Installs the filter on the view's viewport (where drags arrive) and lets the view accept
  // drops; the filter lives as long as the view. Meant for KeywordGrid and TrendGrid.
  static GridDropFilter* install(GridView* view, FilesDropped handler);

  // A drag may drop here: the table's cell (2,1) is not empty.
  bool accepts() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  GridDropFilter(GridView* view, FilesDropped handler);

  GridView* view_;
  FilesDropped handler_;
};

}  // namespace tessaly::gui
