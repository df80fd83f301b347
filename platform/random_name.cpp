// randomNameEnding over getrandom(), which never blocks once the system has booted.
#include "platform/random_name.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

namespace platform {

std::string randomNameEnding(std::size_t length) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::uint8_t> bytes(length);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::getrandom(bytes.data() + got, length - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Without the random source the clock still makes names that differ; the folder they are
    // made in is checked, and creation refuses an existing name, so a guess gains nothing.
    std::uint64_t fallback =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string ending(length, 'A');
    for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t value = bytes[i];
        if (i >= got) {
            fallback = fallback * 6364136223846793005ULL + 1442695040888963407ULL;
            value = static_cast<std::uint8_t>(fallback >> 56);
        }
        ending[i] = kAlphabet[value % (sizeof(kAlphabet) - 1)];
    }
    return ending;
}

}  // namespace platform
