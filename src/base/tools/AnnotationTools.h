#pragma once
// The annotation tools, assembled once on a workbench: the "TOPICS" kind registered with its run
// engine, and the collectors that fill AnnotationGrid.
#include "collectors/Annotations.h"

namespace tessaly {

class Workbench;

class AnnotationTools {
public:
  explicit AnnotationTools(Workbench& bench);

  Annotations collectors;
};

}  // namespace tessaly
