// A path as the system spells it (bytes in the locale's encoding) and as the windows show it.
#pragma once

#include <QString>
#include <string>

namespace platform {

// The path as text for the windows; bytes the locale cannot decode are kept as Qt keeps them.
QString fromLocalPath(const std::string& path);

// The text back as the system's bytes: what fromLocalPath gave is turned back unchanged.
std::string toLocalPath(const QString& path);

}  // namespace platform
