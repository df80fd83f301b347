// What a search needs from whoever runs it: a status line, a progress percentage, a chance to
// let the windows breathe, and a way to show each extracted image.
#pragma once

#include <cstdint>
#include <string>

#include "platform/binary_file.h"

namespace engine {

class SearchHost {
  public:
    virtual ~SearchHost() = default;

    // Shows one line of status text (UTF-8).
    virtual void setMessage(const std::string& text) = 0;
    // Shows the search's progress, 0 to 100, fractions allowed.
    virtual void setProgress(double percent) = 0;
    // Handles whatever events are waiting, then returns.
    virtual void Yield() = 0;
    // Shows the image just written to the work file; returns when the user is done with it.
    virtual void ShowBMP() = 0;

    // Told of each accepted image, after its found message and before its extraction.
    virtual void imageFound(platform::Position /*candidate*/, std::int64_t /*size*/) {}
    // Whether accepted images are extracted and shown. A host that only lists what is found
    // answers false and spares the copying.
    virtual bool extractsImages() const { return true; }
};

}  // namespace engine
