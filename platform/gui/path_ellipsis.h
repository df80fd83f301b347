// Shortening a path in its middle so that it fits a control, as a path ellipsis does: the folders go
// first, replaced by one "…", so the file's own name stays; only a name that cannot fit by itself loses
// its middle too, keeping its end (the extension) in sight.
#pragma once

#include <QString>
#include <functional>

namespace platform {

// The ellipsis that stands for the characters taken out.
inline constexpr char16_t kEllipsis = u'\u2026';

// Returns `path` itself when fits(path), else the longest middle-shortened form for which fits holds
// ("…" alone when none does).
QString shortenPath(const QString& path, const std::function<bool(const QString&)>& fits);

}  // namespace platform
