#pragma once
// What a tool tab may use of the main window, and nothing more: the workbench its tools run on,
// the tables with their views, the message port, the run controls, the window as the parent of
// its dialogs, and a few window services. Tabs never search the window's widgets by name.
#include "tools/Job.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tessaly {
class SecretStore;
class Workbench;
}

namespace tessaly::gui {

class MessageBoxPort;
class ResultsGrids;
class RunControls;
class SendTargets;

// The link kind the browser search window is opened for: the Pins tab keeps a pin kind ("Pins and
// Ads", "Pins Only", "Ads Only"), the Boards and People tabs set "Boards" and "Users".
enum class BrowserSearchKind { Pins, Boards, Users };

struct ToolContext {
  Workbench& bench;
  ResultsGrids& grids;
  MessageBoxPort& port;
  RunControls& runs;
  // The inputs other tools' "Send to …" commands deliver into; each tab registers its own.
  SendTargets& targets;
  QWidget* window;
  // A short notice in StatusLabel3, cleared three seconds later.
  std::function<void(const QString&)> showHint;
  // "Open last working folder", "Open install folder", "Open data folder".
  std::function<void()> openWorkingDir, openInstallFolder, openDataFolder;
  // Brings a tool tab to the front by its caption ("Pins").
  std::function<void(const QString&)> showTab;
  // Shows the browser search window for a kind of link ("Browser" of the Pins, Boards and People
  // tabs). Empty where no browser exists (tests of single tabs).
  std::function<void(BrowserSearchKind)> openBrowserSearch = {};
  // The user's secrets (the keychain); null where none are kept (tests of single tabs).
  SecretStore* secrets = nullptr;
};

// A tool tab: builds the controls above its table and reacts to them. The window owns it.
class ToolTab : public QObject {
public:
  using QObject::QObject;
  ~ToolTab() override;
  // The controls above the tab's table, made once; the window takes ownership of the widget.
  virtual QWidget* controls() = 0;
  // The search the tab's controls describe now, as its search button would start it, for "Track
  // this search"; std::nullopt for a tab (or an inner tab) whose searches cannot be tracked.
  virtual std::optional<Query> currentQuery() const { return std::nullopt; }

protected:
  // Starts what the tab's controls ask for as a job into the window's table of its kind, as the
  // command line and scheduled runs start theirs. The tab's end handling (the engine's signals,
  // the tool's summary) goes on as before; the job lives until the next one.
  RunStart startQuery(ToolContext& context, const Query& query);

private:
  std::unique_ptr<Job> job_;
};

// A tab whose tool is not built yet: its controls frame stays empty (or holds empty inner tabs).
class PlaceholderTab : public ToolTab {
public:
  // `frameName` names the empty frame; with `innerTabs`, the frame is a tab widget of that name
  // holding one empty frame per (objectName, caption) pair.
  PlaceholderTab(QString frameName, QList<QPair<QString, QString>> innerTabs, QObject* parent)
      : ToolTab(parent), frameName_(std::move(frameName)), innerTabs_(std::move(innerTabs)) {}
  QWidget* controls() override;

private:
  QString frameName_;
  QList<QPair<QString, QString>> innerTabs_;
};

}  // namespace tessaly::gui
