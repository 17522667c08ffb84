// A grid made the first time it is reached: a screen nothing draws on or looks at (a visit with
// no sysop's console) costs a start neither its 4 KB nor the pages they would take.
#pragma once

#include <memory>

#include "screen/grid.h"

namespace mp {

class GridOnDemand {
 public:
  LocalScreen& operator*() const {
    if (!grid_) grid_ = std::make_unique<LocalScreen>();
    return *grid_;
  }
  LocalScreen* operator->() const { return &**this; }
  bool Made() const { return grid_ != nullptr; }

 private:
  mutable std::unique_ptr<LocalScreen> grid_;
};

}  // namespace mp
