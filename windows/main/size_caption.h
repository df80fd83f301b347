// The text lblFileSize shows for a source's length: "(" the grouped length "Bytes)", e.g.
// "(1,234,567Bytes)"; the pattern shows nothing for zero, so an empty file gives "(Bytes)".
#pragma once

#include <QString>
#include <cstdint>

namespace mainwindow {

// Returns the size caption for a source of `length` bytes.
QString sizeCaption(std::int64_t length);

}  // namespace mainwindow
