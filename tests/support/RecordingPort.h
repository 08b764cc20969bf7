#pragma once
// A user port that writes down every message so tests can assert the exact texts.
#include "core/UserPort.h"

#include <QStringList>
#include <QList>

namespace tessaly::test {

class RecordingPort : public UserPort {
public:
  QStringList warnings, informations, errors, confirms;
  QString statusText[4];
  QList<QPair<int, int>> progressCalls;
  bool nextAnswer = false;  // what confirm() answers
  int processEventsCalls = 0;

  void warning(const QString& t) override { warnings << t; }
  void information(const QString& t) override { informations << t; }
  void error(const QString& t) override { errors << t; }
  bool confirm(const QString& t) override {
    confirms << t;
    return nextAnswer;
  }
  void status(int label, const QString& t) override {
    if (label >= 1 && label <= 3) statusText[label] = t;
  }
  void progress(int maximum, int value) override { progressCalls.append({maximum, value}); }
  void processEvents() override { ++processEventsCalls; }
};

}  // namespace tessaly::test
