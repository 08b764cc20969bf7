#pragma once
// "Track this search": a tab's current search saved in the history store under a name, with an
// optional interval for scheduled runs ("tessaly-cli track run --due" or the Tracking tab).
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessaly {
class AppSettings;
class SecretStore;
struct Query;
}  // namespace tessaly

namespace tessaly::gui {

struct ToolContext;
class ToolTab;

// Saves `query` as a tracked search in the store the settings name (`secrets` holds a shared
// store's password). Empty when saved; else the message to show, naming the store's file where
// the store is at fault.
QString saveTrackedSearch(const AppSettings& settings, SecretStore* secrets, const Query& query, const QString& name,
                          qint64 intervalSeconds);

// The name "Track this search" offers: the search term, or the first of several and how many more.
QString suggestedTrackName(const Query& query);

// The name and the interval of a search to track.
class TrackSearchForm : public QDialog {
  Q_OBJECT
public:
  explicit TrackSearchForm(QWidget* parent = nullptr);
  void setSuggestedName(const QString& name);
  QString name() const;
  // 0 for "on request", else one day or one week in seconds.
  qint64 intervalSeconds() const;

private:
  QLineEdit* nameEdit_ = nullptr;
  QComboBox* intervalBox_ = nullptr;
};

// A "Track this search" button that asks `tab` for its current search, then for a name and an
// interval, and saves it; a search the tab cannot give yet, or a name already taken, is refused
// with a message.
QPushButton* trackSearchButton(ToolContext& context, ToolTab& tab, const char* objectName, QWidget* parent);
// The same for a window that is not a tab: `current` gives its search as its controls stand.
QPushButton* trackSearchButton(ToolContext& context, std::function<std::optional<Query>()> current,
                               const char* objectName, QWidget* parent);
// The same in a list dialog (the Boards, People and Trends imports), placed before its "Go"
// ("DoneBtn"): `current` reads the list the dialog holds now.
void addTrackListButton(ToolContext& context, QDialog& dialog, std::function<std::optional<Query>()> current,
                        const char* objectName);

}  // namespace tessaly::gui
