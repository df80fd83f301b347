// What a search needs from whoever runs it: a status line, a progress percentage, a chance to
// let the windows breathe, a way to show each extracted image, and a way to be stopped.
#pragma once

#include <cstdint>
#include <string>

#include "engine/found_image.h"

namespace engine {

class SearchHost {
  public:
    virtual ~SearchHost() = default;

    // Shows one line of status text (UTF-8).
    virtual void setMessage(const std::string& text) = 0;
    // Shows the search's progress, 0 to 100, fractions allowed.
    virtual void setProgress(double percent) = 0;
    // The same as `done` of the `total` positions the search tests, counted in integers; a host
    // that counts bytes takes these, and by default they become the percentage.
    virtual void setProgressBytes(std::int64_t done, std::int64_t total) {
        setProgress(static_cast<double>(done) / static_cast<double>(total) * 100.0);
    }
    // Handles whatever events are waiting, then returns.
    virtual void Yield() = 0;
    // Shows the image just written to the work file; returns when the user is done with it.
    virtual void ShowBMP() = 0;

    // Told of each accepted image, after its found message and before its extraction.
    virtual void imageFound(const FoundImage& /*image*/) {}
    // Whether accepted images are extracted to the work file and shown. A host that only lists
    // what is found, or writes the images elsewhere itself, answers false.
    virtual bool extractsImages() const { return true; }
    // Whether status texts are wanted at all; a host that never shows them answers false and
    // the search builds none.
    virtual bool showsMessages() const { return true; }
    // Asked after every block and every image: true ends the search there, as if finished
    // early, with the source closed and the work file cleared.
    virtual bool stopRequested() const { return false; }
};

}  // namespace engine
