/*
 * Saves the query of a tool tab or dialog as a named tracked search in the history store. The
 * button refuses a missing query, or one with no terms unless it is a latest-trends query, or one
 * `Tracker::readQuery` cannot read back. Only then does `TrackSearchForm` ask for a name and an
 * interval. `saveTrackedSearch` then checks the name, checks read-back again and refuses a name
 * already stored before adding the search. An empty string back means it was saved; anything else
 * is the message to show.
 */
#include "tracking/TrackSearch.h"

#include "kit/MessageBoxPort.h"
#include "kit/NamedWidgets.h"
#include "kit/ToolContext.h"
#include "tools/Query.h"
#include "tools/Workbench.h"
#include "tracking/HistoryStore.h"
#include "tracking/Tracker.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tessaly::gui {

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {
// Seconds in a day; the interval chooser stores its choices in seconds, with 0 for "On request".
constexpr qint64 kDay = 24 * 3600;
}

QString saveTrackedSearch(const AppSettings& settings, SecretStore* secrets, const Query& query, const QString& name,
                          qint64 intervalSeconds) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return u"Enter a name for the tracked search."_s;
  // Id 0 marks a new record; the tool is stored by name and the query as the text `Tracker`
  // writes.
  const SavedQuery saved{0, trimmed, queryToolName(query.tool), Tracker::queryText(query), intervalSeconds};
  // A search the tracker could not read back would only ever be stored as failed runs.
  QString why;
  if (!Tracker::readQuery(saved, &why)) return u"This search cannot be tracked: "_s + why;
  HistoryStore store;
  if (!store.openConfigured(settings, secrets)) return store.error();
  // Names are compared after trimming, so " Cats " collides with an existing "Cats".
  if (store.query(trimmed))
    return u"A tracked search named \""_s + trimmed + u"\" already exists in "_s + store.shownLocation() +
           u". Choose another name, or remove that one on the Tracking tab first."_s;
  if (!store.addQuery(saved)) return store.error();
  return {};
}

// Blank terms are skipped: {"cats", " ", "dogs", "birds"} gives "cats and 2 more", one term gives
// itself, and none gives an empty string through `value(0)`.
QString suggestedTrackName(const Query& query) {
  QStringList terms;
  for (const QString& t : query.terms)
    if (!t.trimmed().isEmpty()) terms << t.trimmed();
  if (terms.size() <= 1) return terms.value(0);
  return terms.first() + u" and %1 more"_s.arg(terms.size() - 1);
}

TrackSearchForm::TrackSearchForm(QWidget* parent) : QDialog(parent) {
  setObjectName(u"TrackSearchForm"_s);
  setWindowTitle(u"Track this search"_s);
  auto* layout = new QFormLayout(this);
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName(u"TrackNameEdit"_s);
  nameEdit_->setMinimumWidth(260);
  intervalBox_ = new QComboBox(this);
  intervalBox_->setObjectName(u"TrackIntervalCBX"_s);
  intervalBox_->addItem(u"On request"_s, qint64(0));
  intervalBox_->addItem(u"1d"_s, kDay);
  intervalBox_->addItem(u"7d"_s, 7 * kDay);
  layout->addRow(u"Name:"_s, nameEdit_);
  layout->addRow(u"Run every:"_s, intervalBox_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(u"TrackButtons"_s);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TrackSearchForm::setSuggestedName(const QString& name) {
  nameEdit_->setText(name);
  nameEdit_->selectAll();
}

// Trimmed like the name `saveTrackedSearch` stores, so the hint after saving shows the stored
// name.
QString TrackSearchForm::name() const { return nameEdit_->text().trimmed(); }

qint64 TrackSearchForm::intervalSeconds() const { return intervalBox_->currentData().toLongLong(); }

QPushButton* trackSearchButton(ToolContext& context, ToolTab& tab, const char* objectName, QWidget* parent) {
  // The tab is captured by reference for each click, so it must outlive the button.
  return trackSearchButton(context, [&tab] { return tab.currentQuery(); }, objectName, parent);
}

QPushButton* trackSearchButton(ToolContext& context, std::function<std::optional<Query>()> current,
                               const char* objectName, QWidget* parent) {
  auto* button = namedButton(objectName, u"Track this search"_s, "appointment-new", parent);
  button->setToolTip(u"Save this search under a name: the Tracking tab runs it again and shows what changed"_s);
  // The button is the connection's context, so the handler goes with it; `context` is held by
  // reference and must outlive the button.
  QObject::connect(button, &QPushButton::clicked, button, [&context, button, current = std::move(current)] {
    const std::optional<Query> query = current();
    if (!query) {
      context.port.warning(u"There is no search here to track."_s);
      return;
    }
    // The latest trends are the only search without terms of its own.
    if (query->tool != QueryTool::TrendsLatest && suggestedTrackName(*query).isEmpty()) {
      context.port.warning(u"Type a keyword or phrase to search for first, then track this search."_s);
      return;
    }
    QString why;
    // Only readability is checked here, so the name and interval are left empty;
    // `saveTrackedSearch` repeats the check with the real values.
    if (!Tracker::readQuery({0, {}, queryToolName(query->tool), Tracker::queryText(*query), 0}, &why)) {
      context.port.warning(u"This search cannot be tracked yet: "_s + why);
      return;
    }
    // Over the window that holds the button: parented to the main window, it would bring the main
    // window up over a tool window such as Keywords Everywhere.
    TrackSearchForm form(button->window());
    form.setSuggestedName(suggestedTrackName(*query));
    if (form.exec() != QDialog::Accepted) return;
    const QString problem =
        saveTrackedSearch(context.bench.settings(), context.secrets, *query, form.name(), form.intervalSeconds());
    if (!problem.isEmpty()) {
      context.port.warning(problem);
      return;
    }
    context.showHint(u"Tracking \""_s + form.name() + u"\": run it on the Tracking tab"_s);
  });
  return button;
}

void addTrackListButton(ToolContext& context, QDialog& dialog, std::function<std::optional<Query>()> current,
                        const char* objectName) {
  QPushButton* button = trackSearchButton(context, std::move(current), objectName, &dialog);
  auto* go = dialog.findChild<QWidget*>(u"DoneBtn"_s);
  bool placed = false;
  for (QBoxLayout* row : dialog.findChildren<QBoxLayout*>()) {
    // Before the stretch that pushes "Go" and "Cancel" to the right.
    if (const int at = go ? row->indexOf(go) : -1; at >= 0) {
      // The widget just before "Go" is taken to be the stretch; with "Go" first, the button goes
      // to index 0.
      row->insertWidget(std::max(0, at - 1), button);
      placed = true;
      break;
    }
  }
  // With no "DoneBtn" in any row, the button is added at the end of the dialog's top layout.
  if (!placed) dialog.layout()->addWidget(button);
  // These dialogs set a floor of their own below what their row of buttons needs; with one more
  // button the floor rises to the row, or the captions are cut.
  dialog.ensurePolished();
  // Raised only, never lowered: a floor of 300 with a button row needing 420 becomes 420.
  dialog.setMinimumWidth(std::max(dialog.minimumWidth(), dialog.layout()->minimumSize().width()));
}

}  // namespace tessaly::gui
