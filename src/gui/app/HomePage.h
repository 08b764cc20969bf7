#pragma once
// The Home tab: a local welcome page (no web content) with a line and a start button per tool
// and the project files opened or saved last, which open into their tables with one click.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QListWidget;
class QListWidgetItem;

namespace tessaly {
class AppSettings;
}

namespace tessaly::gui {

class HomePage : public QWidget {
  Q_OBJECT
public:
  struct Tool {
    QString caption;      // the tab's caption, "Pins"
    QString description;  // what it does, in a line
    bool available;       // false while its tab is still empty
  };
  // showTab brings a tab to the front by caption; openFile loads a project file into its table.
  HomePage(const AppSettings& settings, QList<Tool> tools, std::function<void(const QString&)> showTab,
           std::function<void(const QString&)> openFile, QWidget* parent = nullptr);

  // Refills the recent-files list from the settings file.
  void refreshRecentFiles();
  QListWidget* recentFilesList() const { return recentList_; }

  // One line per tool, in tab order.
  static QList<Tool> describeTools(const QStringList& availableCaptions);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void openItem(QListWidgetItem* item);

  const AppSettings& settings_;
  std::function<void(const QString&)> openFile_;
  QListWidget* recentList_ = nullptr;
  bool opening_ = false;
};

}  // namespace tessaly::gui
