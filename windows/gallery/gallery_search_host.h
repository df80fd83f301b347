// The search host behind a gallery: each image found is kept as the value the search hands on and
// added to the gallery in batches, the status text and progress go to the gallery's own line, and
// Yield lets the windows run at most once per short interval, as the main window's search does.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/found_image.h"
#include "engine/search_host.h"
#include "platform/gui/event_loop.h"

namespace gallery {

class GallerySession;

// How often at most found images join the grid: each time the view lays out and paints its cells, which
// need not happen for every Yield while thousands of images a second come in.
inline constexpr std::chrono::milliseconds kHandOverInterval{100};

class GallerySearchHost : public engine::SearchHost {
  public:
    // Reports to `session`; `outsideStop` (may be empty) can stop the search too.
    GallerySearchHost(GallerySession& session, std::function<bool()> outsideStop);
    // Hands the gallery what it has not been given yet.
    ~GallerySearchHost() override;
    GallerySearchHost(const GallerySearchHost&) = delete;
    GallerySearchHost& operator=(const GallerySearchHost&) = delete;

    // Keeps the report's status text, shown when events are next processed (and at the end).
    void report(const engine::SearchReport& report) override;
    void setProgress(double percent) override;
    // Hands over the images, text and progress kept, and processes waiting window events, when the
    // interval has passed since it last did; else returns at once.
    void Yield() override;
    // Keeps the image for the gallery.
    void imageFound(const engine::FoundImage& image) override;
    // Whether the session (Stop, Esc, closing the gallery) or the outside asks the search to stop.
    bool stopRequested() const override;

    // Hands the gallery the images, text and progress kept.
    void flush();

  private:
    void showKept();

    GallerySession& m_session;
    std::function<bool()> m_outsideStop;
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
