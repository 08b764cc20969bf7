#pragma once
// `trends generate|keywords|related|latest`: the Trends tab's four ways of filling TrendGrid,
// without a window, reading the trends host with the plain HTTP fetcher.
#include "Command.h"

namespace tessaly::cli {

class TrendsGenerateCommand : public Command {
public:
  TrendsGenerateCommand();
  int run(const Context& context) const override;
};

class TrendsKeywordsCommand : public Command {
public:
  TrendsKeywordsCommand();
  int run(const Context& context) const override;
};

class TrendsRelatedCommand : public Command {
public:
  TrendsRelatedCommand();
  int run(const Context& context) const override;
};

class TrendsLatestCommand : public Command {
public:
  TrendsLatestCommand();
  int run(const Context& context) const override;
};

}  // namespace tessaly::cli
