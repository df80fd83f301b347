// The lines of a program's printed output, for the tests that compare listings line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The lines of `text`, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace testsupport
