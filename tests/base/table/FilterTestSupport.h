#pragma once
// One filter item in a line, for the filter and row-operation tests.
#include "table/FilterEngine.h"

inline tessaly::FilterItem filterItem(int col, const QString& cond, tessaly::FilterOperation op,
                                      tessaly::FilterSource source = tessaly::FilterSource::Raw, bool = false,
                                      const QString& prefix = {}, const QString& suffix = {}) {
  tessaly::FilterItem it;
  it.column = col;
  it.condition = cond;
  it.operation = op;
  it.source = source;
  it.prefix = prefix;
  it.suffix = suffix;
  return it;
}
