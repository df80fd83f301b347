// parseScanOptions over getopt_long, with its own messages so that each usage error is one line.
#include "cli/scan_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <string_view>

namespace cli {
namespace {

// Turns an argument list into a filled ScanOptions or one error text. A getopt_long loop driven by
// the two tables below returns one code per option, and the switch stores its effect at once, so a
// later option overrides an earlier one. The small helpers check numbers and rebuild option names
// for messages. What the loop leaves over becomes the sources, which are checked last, and the
// first error ends parsing. The long-only codes start at 256 so that none equals a letter's code.
enum LongOnly : int { kValidate = 256, kJson, kLimit, kRange, kVersion, kResources, kDistinct, kIcons };

// The leading ':' makes getopt_long return ':' for a missing value instead of '?', so the switch
// can tell it from an unknown option.
constexpr const char* kShortOptions = ":m:o:qrj:h";

// With a null flag pointer getopt_long returns the fourth field, so "--jobs" and "-j" reach the
// same case. The zero entry ends the table for getopt_long and for the loop in ambiguity().
const option kLongOptions[] = {
    {"method", required_argument, nullptr, 'm'},
    {"out", required_argument, nullptr, 'o'},
    {"validate", no_argument, nullptr, kValidate},
    {"quiet", no_argument, nullptr, 'q'},
    {"json", no_argument, nullptr, kJson},
    {"recursive", no_argument, nullptr, 'r'},
    {"jobs", required_argument, nullptr, 'j'},
    {"limit", required_argument, nullptr, kLimit},
    {"range", required_argument, nullptr, kRange},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"resources", no_argument, nullptr, kResources},
    {"distinct", no_argument, nullptr, kDistinct},
    {"icons", no_argument, nullptr, kIcons},
    {nullptr, 0, nullptr, 0},
};

// The number must fill the whole text: "12k" stops before the end and is refused, as are "", "+5",
// " 5", "-1" and a value too large for 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Splits at the first colon and needs a number on both sides: "100:" fails on its empty length,
// and "1:2:3" because "2:3" is no number.
std::optional<engine::ScanRange> scanRange(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto offset = wholeNumber(text.substr(0, colon));
    const auto length = wholeNumber(text.substr(colon + 1));
    if (!offset || !length) return std::nullopt;
    // A range that reaches past the largest position reaches the end of any source: cut it there.
    return engine::ScanRange{*offset, std::min(*length, INT64_MAX - *offset)};
}

// The option as the user wrote it, for messages: a long one from its argument, a short one by its letter.
std::string optionName(int letter, char** argv, int next) {
    std::string written = next > 0 ? argv[next - 1] : "";
    if (written.starts_with("--")) {
        // Drops an attached value, so "--json=1" is named "--json".
        if (const auto eq = written.find('='); eq != std::string::npos) written.resize(eq);
        return written;
    }
    return std::string("-") + static_cast<char>(letter);
}

// getopt_long's own words for a long option that abbreviates several, or empty when `written`
// (as the user wrote it, "--" included) is not one.
std::string ambiguity(const std::string& written) {
    if (!written.starts_with("--")) return {};
    // Without '=' the count is npos - 2, which substr cuts to the rest of the text; "--re=x" gives
    // 4 - 2 = 2 characters, "re".
    const std::string name = written.substr(2, written.find('=') - 2);
    std::string possibilities;
    int matches = 0;
    for (const option* o = kLongOptions; o->name != nullptr; ++o) {
        // A full name is never ambiguous, even if it also begins another.
        if (name == o->name) return {};
        if (!name.empty() && std::string_view(o->name).starts_with(name)) {
            possibilities += std::string(" '--") + o->name + "'";
            ++matches;
        }
    }
    // getopt_long accepts a single match as an abbreviation. "--re" matches recursive and
    // resources and is reported; "--rec" matches only recursive.
    if (matches < 2) return {};
    return "option '--" + name + "' is ambiguous; possibilities:" + possibilities;
}

}  // namespace

ParsedOptions parseScanOptions(const std::vector<std::string>& args) {
    // getopt_long keeps its place in globals.
    static std::mutex parsing;
    // Held until the return, because optarg, optopt and optind are read after each call and optind
    // once more after the loop.
    const std::lock_guard lock(parsing);

    // getopt_long wants writable pointers and may reorder them, so it works on copies and `args`
    // stays as given.
    std::vector<std::string> copies;
    copies.reserve(args.size() + 1);
    copies.push_back("imsift-scan");
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    // The closing null follows argv's convention and is not counted in argc.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());

    ScanOptions options;
    // An error carries no options, so a half-filled set never reaches the caller.
    auto fail = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
    optind = 0;  // 0, not 1: also resets GNU getopt's own state between calls
    opterr = 0;
    for (;;) {
        int index = 0;
        const int code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, &index);
        if (code == -1) break;
        // optarg is null for an option without a value, and a string must not be built from null.
        const std::string value = optarg != nullptr ? optarg : "";
        switch (code) {
            case 'm':
                if (value == "file") {
                    options.method = engine::SearchMethod::FileHeader;
                } else if (value == "info") {
                    options.method = engine::SearchMethod::InfoHeader;
                } else {
                    return fail("--method takes file or info, not '" + value + "'");
                }
                break;
            case 'o':
                if (value.empty()) return fail("--out needs a folder");
                options.outDir = value;
                break;
            case kValidate:
                options.validation = engine::Validation::On;
                break;
            case 'q':
                options.progress = Progress::Off;
                break;
            case kJson:
                options.format = ListingFormat::JsonLines;
                break;
            case kDistinct:
                options.repeats = frontend::Repeats::Hidden;
                break;
            // Order matters: "--icons --method file" ends with the file header search, "--method
            // file --icons" with the information header one.
            case kIcons:
                // A program's icons as it has them: the validated information search finds them.
                options.method = engine::SearchMethod::InfoHeader;
                options.validation = engine::Validation::On;
                options.repeats = frontend::Repeats::Hidden;
                options.members = frontend::GroupMembers::Hidden;
                break;
            case kResources:
                options.resources = frontend::ResourceColumns::Shown;
                break;
            case 'r':
                options.recursion = Recursion::On;
                break;
            case 'j': {
                const auto jobs = wholeNumber(value);
                // Checked before the cast to int, so a large value cannot be narrowed into range.
                // An explicit 0 is refused, though 0 is the default for no --jobs.
                if (!jobs || *jobs < 1 || *jobs > kMostJobs) {
                    return fail("--jobs takes a number from 1 to " + std::to_string(kMostJobs) + ", not '" +
                                value + "'");
                }
                options.jobs = static_cast<int>(*jobs);
                break;
            }
            case kLimit: {
                const auto limit = wholeNumber(value);
                // Zero passes and stays distinct from an unset limit.
                if (!limit) return fail("--limit takes a number of images, not '" + value + "'");
                options.limit = *limit;
                break;
            }
            case kRange:
                options.range = scanRange(value);
                if (!options.range) return fail("--range takes OFFSET:LENGTH in bytes, not '" + value + "'");
                break;
            case 'h':
                options.request = Request::Help;
                break;
            case kVersion:
                options.request = Request::Version;
                break;
            case ':':
                return fail("option '" + optionName(optopt, argv.data(), optind) + "' needs a value");
            default: {
                // getopt_long also says '?' for a value given to a long option that takes none.
                const std::string written = optind > 0 ? argv[static_cast<std::size_t>(optind - 1)] : "";
                const std::string name = optionName(optopt, argv.data(), optind);
                // A nonzero optopt here means the option is known: "--json=1" sets it to kJson,
                // while an unknown long name leaves it 0.
                if (optopt != 0 && written.starts_with("--") && written.find('=') != std::string::npos) {
                    return fail("option '" + name + "' takes no value");
                }
                if (std::string words = ambiguity(written); !words.empty()) return fail(words);
                return fail("unknown option '" + name + "'");
            }
        }
    }
    // getopt_long has moved the operands behind the options by now, keeping their order.
    for (int i = optind; i < argc; ++i) options.sources.push_back(argv[static_cast<std::size_t>(i)]);
    // Help and version need no FILE, so they return before the source checks.
    if (options.request != Request::Scan) return {options, {}};
    if (options.sources.empty()) return fail("no FILE given");
    for (const std::string& source : options.sources) {
        if (source.empty()) return fail("a FILE name is empty");
    }
    return {options, {}};
}

}  // namespace cli
