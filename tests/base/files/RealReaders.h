#pragma once
// Files read back by readers this program did not write: Python's csv, json and html.parser
// modules, as scripts and data tools would read them. Each answers a JSON document that the test
// compares with what the grid shows.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace tessaly::test {

inline bool havePython() { return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(); }

// Runs `script` with the file holding `bytes` as its argument; its standard output parsed as JSON.
inline QJsonDocument readWithPython(const QByteArray& bytes, const char* script) {
  QTemporaryFile file;
  if (!file.open() || file.write(bytes) != bytes.size()) return {};
  file.flush();
  QProcess p;
  p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file.fileName()});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QJsonDocument::fromJson(p.readAllStandardOutput());
}

// Every record of a CSV file as Python's csv module reads it (the byte-order mark taken off).
inline QList<QStringList> pythonCsvRows(const QByteArray& bytes) {
  static const char* script =
      "import csv, json, sys\n"
      "with open(sys.argv[1], encoding='utf-8-sig', newline='', errors='strict') as f:\n"
      "    print(json.dumps(list(csv.reader(f))))\n";
  QList<QStringList> rows;
  for (const auto& r : readWithPython(bytes, script).array()) {
    QStringList fields;
    for (const auto& f : r.toArray()) fields << f.toString();
    rows << fields;
  }
  return rows;
}

// Every line of a JSON Lines file through json.loads; the objects as one JSON array. A line that
// is not one JSON object fails the script (an empty document comes back).
inline QJsonArray pythonJsonLines(const QByteArray& bytes) {
  static const char* script =
      "import json, sys\n"
      "out = []\n"
      "with open(sys.argv[1], encoding='utf-8', errors='strict') as f:\n"
      "    for line in f:\n"
      "        o = json.loads(line)\n"
      "        assert isinstance(o, dict) and line.endswith('\\n')\n"
      "        out.append(o)\n"
      "print(json.dumps(out))\n";
  return readWithPython(bytes, script).array();
}

}  // namespace tessaly::test
