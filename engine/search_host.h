// What a search needs from whoever runs it: where its reports go, a progress percentage, a
// point to hand over to the windows, each accepted image as a value, and a way to be stopped.
#pragma once

#include <cstdint>
#include <string>

#include "engine/found_image.h"
#include "engine/search_report.h"

namespace engine {

class SearchHost {
  public:
    virtual ~SearchHost() = default;

    // Told how the search goes: its start, each image found and done with, its end.
    virtual void report(const SearchReport& /*report*/) {}
    // Shows the search's progress, 0 to 100, fractions allowed.
    virtual void setProgress(double percent) = 0;
    // The same as `done` of the `total` positions the search tests, counted in integers; a host
    // that counts bytes takes these, and by default they become the percentage.
    virtual void setProgressBytes(std::int64_t done, std::int64_t total) {
        setProgress(static_cast<double>(done) / static_cast<double>(total) * 100.0);
    }
    // The search's point, after each block, image and copied stride, to hand what the host keeps over to
    // whoever shows it (a window on another thread) and let it catch up; then returns.
    virtual void Yield() = 0;
    // Given each accepted image, once, between its ImageFound and ImageDone reports; the host
    // decides where its bytes go. May throw SearchStopped to end the search there.
    virtual void imageFound(const FoundImage& image) = 0;
    // Told why something the source's structure names was left out (an icon group whose member
    // is missing or damaged), in English; nothing else of the search changes.
    virtual void note(const std::string& /*note*/) {}
    // Asked after every block and every image: true ends the search there, as if finished early.
    virtual bool stopRequested() const { return false; }
    // Called once when the search is stopped or fails, before that last report, so the host can
    // drop what it holds of an image that was not seen to the end.
    virtual void searchAbandoned() {}
};

// Thrown out of a host's imageFound, and caught by the search, when the host asks to stop.
struct SearchStopped {};

}  // namespace engine
