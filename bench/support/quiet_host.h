// The search host the scan benchmarks time with: it only counts what is found, so the time is the
// search's own.
#pragma once

#include "engine/search_host.h"

namespace bench {

class QuietHost : public engine::SearchHost {
  public:
    void setProgress(double /*percent*/) override {}
    void Yield() override {}
    void imageFound(const engine::FoundImage& /*image*/) override { ++found; }
    long found = 0;
};

}  // namespace bench
