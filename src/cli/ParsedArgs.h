#pragma once
// The values one command line gave a command: its options (or their defaults) and its
// positional arguments, by the names the command declared.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tessaly::cli {

class ParsedArgs {
public:
  // The value given, else the option's default.
  QString value(const QString& option) const { return values_.value(option); }
  int integer(const QString& option) const { return values_.value(option).toInt(); }
  bool isSet(const QString& option) const { return given_.contains(option); }
  QString argument(const QString& name) const { return arguments_.value(name).value(0); }
  QStringList arguments(const QString& name) const { return arguments_.value(name); }

  void setDefault(const QString& option, const QString& value) { values_.insert(option, value); }
  void set(const QString& option, const QString& value) {
    values_.insert(option, value);
    given_.insert(option);
  }
  void addArgument(const QString& name, const QString& value) { arguments_[name] << value; }

private:
  QHash<QString, QString> values_;
  QSet<QString> given_;
  QHash<QString, QStringList> arguments_;
};

}  // namespace tessaly::cli
