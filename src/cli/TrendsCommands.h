#pragma once
// `trends generate|keywords|related|latest`: the Trends tab's four ways of filling TrendGrid,
// without a window, reading the trends host with the plain HTTP fetcher.
#include "TableCommand.h"

namespace tessaly::cli {

class TrendsGenerateCommand : public TableCommand {
public:
  TrendsGenerateCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

class TrendsKeywordsCommand : public TableCommand {
public:
  TrendsKeywordsCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

class TrendsRelatedCommand : public TableCommand {
public:
  TrendsRelatedCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

class TrendsLatestCommand : public TableCommand {
public:
  TrendsLatestCommand();
  std::optional<Query> query(const Context& context, Workbench& bench, int* status) const override;
};

}  // namespace tessaly::cli
