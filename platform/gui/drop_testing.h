// Test helper: delivers a drop of files to a form as a file manager would (drag enter, move, drop with
// text/uri-list data), so tests exercise the form's real drop handling.
#pragma once

#include <QList>
#include <QUrl>
#include <string>
#include <vector>

class QWidget;

namespace platform::testing {

// Drops these URLs on the widget's centre; returns whether the widget accepted the drop.
bool dropUrls(QWidget& target, const QList<QUrl>& urls);

// Drops these local paths (made into file:// URLs) on the widget; returns whether it was accepted.
bool dropPaths(QWidget& target, const std::vector<std::string>& paths);

}  // namespace platform::testing
