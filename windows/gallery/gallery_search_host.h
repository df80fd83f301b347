// The search host behind a gallery, on the search's own thread: each image found is kept as the value
// the search hands on, and the images, the latest status text and the progress are handed to the
// session on its own thread by queued calls, at most once per short interval, so the window's event
// loop never waits for the search nor the search for the window.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/found_image.h"
#include "engine/search_host.h"
#include "platform/gui/event_loop.h"

namespace gallery {

class GallerySession;

// How often at most found images join the grid: each time the view lays out and paints its cells, which
// need not happen for every hand-over while thousands of images a second come in.
inline constexpr std::chrono::milliseconds kHandOverInterval{100};
// Images are also handed over in batches of at most this many, each reserved whole: a batch that grew
// by doubling for a whole interval left the search thread's heap with holes the size of the largest
// one, and the gallery's memory nearly doubled over a large source.
inline constexpr std::size_t kHandOverImages = 2048;

// Where one source's search lies in the whole gallery's progress: from `start` percent, `share` of it.
struct ProgressShare {
    double start = 0.0;
    double share = 1.0;
};

class GallerySearchHost : public engine::SearchHost {
  public:
    // Hands over to `session`; `stop` set (from any thread) stops the search.
    GallerySearchHost(GallerySession& session, const std::atomic<bool>& stop);
    // Hands the session what it has not been given yet.
    ~GallerySearchHost() override;
    GallerySearchHost(const GallerySearchHost&) = delete;
    GallerySearchHost& operator=(const GallerySearchHost&) = delete;

    // Keeps the report's stage, worded only when it is handed over (and at the end).
    void report(const engine::SearchReport& report) override;
    void setProgress(double percent) override;
    // Hands over the text and progress kept, and the images once kHandOverInterval has passed, when
    // kYieldInterval has passed since it last did; else returns at once.
    void Yield() override;
    // Keeps the image for the gallery.
    void imageFound(const engine::FoundImage& image) override;
    // Whether the session (Stop, Esc, closing the gallery, the main window's Stop) asks to stop.
    bool stopRequested() const override;

    // Hands the session the images, text and progress kept.
    void flush();

    // For a gallery of several sources, one host searches them all, one after another, its batches
    // running on from one source into the next: the images found from now on are of source number
    // `source` at `path`, whose search is `progress` of the whole. The end of one source's search is not
    // handed over at once; the next source's search goes on.
    void beginSource(std::uint32_t source, std::string path, ProgressShare progress);

  private:
    // Hands over the text and progress kept and the sources begun, and with `withImages` the images
    // kept (which may be none).
    void handOver(bool withImages);

    GallerySession& m_session;  // joins the search before it goes
    const std::atomic<bool>& m_stop;
    std::uint32_t m_source = 0;
    ProgressShare m_share;
    bool m_severalSources = false;
    std::vector<std::string> m_newSources;      // begun since the last hand-over, in order
    std::vector<std::uint32_t> m_imageSources;  // each kept image's source, with several
    std::chrono::steady_clock::time_point m_lastYield;
    std::chrono::steady_clock::time_point m_lastHandOver;
    std::vector<engine::FoundImage> m_images;
    // The last report, worded only when it is shown: most are overtaken by the next before that.
    engine::SearchStage m_stage = engine::SearchStage::Started;
    engine::SearchMethod m_method = engine::SearchMethod::FileHeader;
    engine::FoundImage m_lastFound;
    std::string m_failure;
    bool m_statusPending = false;
    double m_progress = 0.0;
    bool m_progressPending = false;
};

}  // namespace gallery
