// japaneseSystemReason through strerror_l with a Japanese locale made once (never the program's own
// locale, which stays as the user set it), so it is safe from any thread.
#include "platform/japanese_reason.h"

#include <locale.h>
#include <string.h>

#include <cerrno>

namespace platform {
namespace {

// The Japanese locale, or 0 where none is installed. Made once and kept for the program's life.
locale_t japaneseLocale() {
    static const locale_t locale = [] {
        for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8"}) {
            if (const locale_t made = ::newlocale(LC_ALL_MASK, name, locale_t{}); made != locale_t{})
                return made;
        }
        return locale_t{};
    }();
    return locale;
}

}  // namespace

std::string japaneseSystemReason(int code) {
    const locale_t locale = japaneseLocale();
    if (locale == locale_t{}) return ::strerror(code);
    return ::strerror_l(code, locale);
}

bool hasJapaneseSystemReasons() {
    // The locale alone is not enough: without the library's catalogue the text stays English.
    return japaneseLocale() != locale_t{} && japaneseSystemReason(ENOENT) != ::strerror(ENOENT);
}

std::string japaneseReason(const FileError& error) {
    return error.systemCode() != 0 ? japaneseSystemReason(error.systemCode()) : error.reason();
}

}  // namespace platform
