#pragma once
// The options that come before the command: service addresses, data folder, workers, request
// timeout and proxy. Declared once in GlobalOptions.cpp with where each value goes.
#include "Option.h"
#include "ParsedArgs.h"

#include "core/AppSettings.h"
#include "tools/Workbench.h"

namespace tessaly::cli {

struct GlobalOptions {
  HostOverrides overrides;
  int threads = 0;  // 0: the "NumThreads" setting
  int maxTimeSeconds = 0;  // 0: no limit on the whole command
  bool quiet = false;
  bool plainNumbers = false;
  QString format = QStringLiteral("csv");  // what `-o -` writes

  WorkbenchOptions workbench() const {
    WorkbenchOptions o{overrides, threads};
    o.maxTimeSeconds = maxTimeSeconds;
    return o;
  }

  // Every global option in help order, `--version` and `--help` last.
  static QList<Option> declarations();
  // The values of the options given (each already checked against its declaration).
  static GlobalOptions from(const ParsedArgs& args);
};

}  // namespace tessaly::cli
