#pragma once
// Where the "Send to …" commands of one tool deliver into another: each tool tab registers the
// inputs it owns ("PinsSearchEdit", "BoardsSearchEdit", "TopicKeywordsMemo", …) with what a
// delivery does there (fill the input, show the tab). The menus know target names, not tabs.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace tessaly::gui {

class SendTargets {
public:
  using Delivery = std::function<void(const QStringList& items)>;
  // What an input holds now, for senders that add only what is new to it (the browser's add
  // buttons close their window only when something was added).
  using Reader = std::function<QStringList()>;

  // A later registration of the same name replaces the earlier one.
  void add(const QString& name, Delivery delivery) { targets_.insert(name, std::move(delivery)); }
  // The tool owning `name` goes (its menu items turn disabled again).
  void remove(const QString& name) { targets_.remove(name); }
  // Whether a tool owning `name` exists (menu items for missing tools stay disabled).
  bool has(const QString& name) const { return targets_.contains(name); }
  // False when no tool owns `name`.
  bool send(const QString& name, const QStringList& items) const {
    const auto it = targets_.constFind(name);
    if (it == targets_.cend()) return false;
    (*it)(items);
    return true;
  }

  void addReader(const QString& name, Reader reader) { readers_.insert(name, std::move(reader)); }
  // The input's lines; empty when no tool lets `name` be read.
  QStringList read(const QString& name) const {
    const auto it = readers_.constFind(name);
    return it == readers_.cend() ? QStringList() : (*it)();
  }

private:
  QHash<QString, Delivery> targets_;
  QHash<QString, Reader> readers_;
};

}  // namespace tessaly::gui
