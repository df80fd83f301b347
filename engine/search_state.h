// The state of the one search the program runs: the chosen source, the scan position, the work
// file, the save counter, the end flag and the two shared header records.
#pragma once

#include <cstdint>
#include <string>

#include "engine/bitmap_records.h"
#include "platform/binary_file.h"

namespace engine {

using platform::Position;

struct SearchState {
    std::string SourcePath;             // full path of the chosen source
    std::int64_t SourceLength = 0;      // taken when the source was chosen; the search does not retake it
    Position ScanPos = 0;               // position of the current search block
    platform::BinaryFile SourceFileNo;  // the source while a search has it open
    platform::BinaryFile WorkFileNo;    // the work file while an extraction writes it
    std::string WorkPath;               // full path of the work file, set by ClearWorkFile
    std::int16_t SaveCount = 0;         // running number for proposed save names
    std::string EndFlag;                // "end": the program is ending, the main window takes no more drops
    BITMAPFILEHEADER FileHeader;
    BITMAPINFOHEADER InfoHeader;
};

}  // namespace engine
