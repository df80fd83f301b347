// raiseDescriptorLimit over getrlimit and setrlimit.
#include "platform/descriptor_limit.h"

#include <sys/resource.h>

namespace platform {

std::size_t raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // An unlimited count is more than any budget asks for.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1u << 20)) return std::size_t{1} << 20;
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace platform
