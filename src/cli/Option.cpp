/*
 * Makes the Argument and Option declarations that the parser checks words against and the help
 * prints. Each factory pairs a value name and help text with a ValueCheck, which returns empty
 * text for a good value or one phrase naming the problem. Flags carry no check and no value name,
 * and takesValue tells them apart by that empty value name.
 */
#include "Option.h"

#include "TableOutput.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// Blank means empty after trimming, so "  " is refused just like "".
ValueCheck notBlank(const QString& name) {
  return [name](const QString& value) {
    return value.trimmed().isEmpty() ? name + u" is empty"_s : QString();
  };
}

}  // namespace

Argument Argument::text(const QString& name, const QString& help) {
  // Required, not repeated and not a file to read.
  return Argument{name, help, true, false, false, notBlank(name)};
}

Argument Argument::file(const QString& name, const QString& help, ValueCheck check) {
  // A check that is given replaces the blank test rather than adding to it.
  return Argument{name, help, true, false, true, check ? std::move(check) : notBlank(name)};
}

QString Option::synopsis() const {
  const QString words = takesValue() ? name + u' ' + valueName : name;
  return required ? words : u'[' + words + u']';
}

QString Option::fullHelp() const {
  return defaultValue.isEmpty() ? help : help + u" (default: "_s + defaultValue + u')';
}

Option Option::integer(const QString& name, const QString& valueName, const QString& help, int min, int max,
                       const QString& defaultValue) {
  const QString range = QString::number(min) + u" to "_s + QString::number(max);
  auto check = [name, min, max, range](const QString& value) {
    bool ok = false;
    // Read wider than int so that a huge number is refused, not wrapped.
    const qlonglong n = value.toLongLong(&ok);
    // Example with min 1 and max 10: "11", "x" and "99999999999" all fail, and the last one fails
    // without wrapping into the range.
    return ok && n >= min && n <= max ? QString() : name + u" takes a whole number from "_s + range;
  };
  return Option{name, valueName, help + u", "_s + range, defaultValue, false, check};
}

Option Option::count(const QString& name, const QString& help, int defaultValue) {
  return integer(name, u"N"_s, help, 1, kMaxCount, QString::number(defaultValue));
}

Option Option::choice(const QString& name, const QStringList& choices, const QString& help,
                      const QString& defaultValue) {
  // The value name lists the choices, so usage shows an option such as "[--format csv|jsonl]".
  const QString list = choices.join(u'|');
  auto check = [name, choices](const QString& value) {
    return choices.contains(value) ? QString() : name + u" takes "_s + choices.join(u" or "_s);
  };
  return Option{name, list, help, defaultValue, false, check};
}

Option Option::text(const QString& name, const QString& valueName, const QString& help) {
  return Option{name, valueName, help, {}, false, notBlank(name)};
}

Option Option::flag(const QString& name, const QString& help) { return Option{name, {}, help, {}, false, {}}; }

Option Option::output(TableId table) {
  const QString accepted = TableOutput::acceptedText(table);
  auto check = [table, accepted](const QString& value) {
    return TableOutput::accepts(table, value) ? QString() : u"OUT must end in "_s + accepted;
  };
  // The only factory here that sets required, so -o shows without brackets in usage.
  return Option{u"-o"_s, u"OUT"_s, u"the file to write, as its extension says: "_s + accepted + u"; - for standard output"_s,
                {}, true, check};
}

}  // namespace tessaly::cli
