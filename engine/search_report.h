// What a search tells its host as it goes, as values: each front end puts them into its own
// words (the window's status texts), or none at all (a listing).
#pragma once

#include "engine/found_image.h"
#include "engine/search_options.h"
#include "platform/file_error.h"

namespace engine {

enum class SearchStage {
    Started,     // the search begins
    ImageFound,  // an image was accepted, before it is handed on
    ImageDone,   // the host is done with the image; the walk goes on
    Finished,    // the whole range was searched
    Stopped,     // the host asked to stop
    Failed,      // a file could not be opened, read or written
};

struct SearchReport {
    SearchStage stage = SearchStage::Started;
    SearchMethod method = SearchMethod::FileHeader;
    const FoundImage* image = nullptr;           // for ImageFound
    const platform::FileError* error = nullptr;  // for Failed
};

}  // namespace engine
