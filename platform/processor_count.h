// How many threads are worth running: the processors this process is allowed to use.
#pragma once

namespace platform {

// The processors this process may run on (its affinity mask, so taskset and cgroups count); at least 1.
int usableProcessorCount();

}  // namespace platform
