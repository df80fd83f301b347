// Parsing imsift-scan's arguments; both "--opt value" and "--opt=value" are taken.
#include "cli/scan_options.h"

namespace cli {

ParsedOptions parseScanOptions(const std::vector<std::string>& args) {
    ScanOptions options;
    bool sourceSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.starts_with("--")) {
            std::string name = arg;
            std::optional<std::string> value;
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            }
            if (name == "--help" && !value) {
                options.help = true;
                return {options, {}};
            }
            if (name != "--method" && name != "--out") return {std::nullopt, "unknown option " + name};
            if (!value) {
                if (i + 1 >= args.size()) return {std::nullopt, name + " needs a value"};
                value = args[++i];
            }
            if (name == "--method") {
                if (*value == "file") {
                    options.method = engine::SearchMethod::FileHeader;
                } else if (*value == "info") {
                    options.method = engine::SearchMethod::InfoHeader;
                } else {
                    return {std::nullopt, "--method takes file or info, not " + *value};
                }
            } else {
                if (value->empty()) return {std::nullopt, "--out needs a folder"};
                options.outDir = *value;
            }
            continue;
        }
        if (sourceSeen) return {std::nullopt, "only one FILE can be scanned"};
        options.source = arg;
        sourceSeen = true;
    }
    if (!sourceSeen || options.source.empty()) return {std::nullopt, "no FILE given"};
    return {options, {}};
}

}  // namespace cli
