// The galleries the program has open: Start with the list item checked opens a new one for the
// chosen source and starts its search; each is deleted once it is closed and nothing of it runs.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/search_options.h"
#include "engine/search_state.h"
#include "windows/gallery/frm_gallery.h"

class QSettings;

namespace gallery {

class GalleryWindows {
  public:
    // Galleries that ask the desktop through `services` and set up their viewers with `viewerSetup`.
    explicit GalleryWindows(platform::WindowServices services = {},
                            std::function<viewer::ViewerSetup()> viewerSetup = {});
    ~GalleryWindows();
    GalleryWindows(const GalleryWindows&) = delete;
    GalleryWindows& operator=(const GalleryWindows&) = delete;

    // Opens a gallery of the program's chosen source, starts searching it with `options` and returns it
    // at once (its searchEnded tells the end); `outsideStop` (may be empty) can stop it too.
    frmGallery* open(const engine::SearchState& program, const engine::SearchOptions& options,
                     std::function<bool()> outsideStop = {});
    // Each gallery opened from now on draws its thumbnails as the settings `open` opens kept them, and
    // keeps its changes there; without it, each starts with the default look.
    void useSettings(std::function<std::unique_ptr<QSettings>()> open) { m_settings = std::move(open); }
    // Opens one gallery of several files and folders (local paths), searched in turn as imsift-scan -r
    // searches them, and returns it at once.
    frmGallery* openSources(const std::vector<std::string>& sources, const engine::SearchOptions& options,
                            std::function<bool()> outsideStop = {});
    // The galleries not yet deleted, oldest first.
    std::vector<frmGallery*> windows() const;

  private:
    // Keeps `window`, which deletes itself once finished, and starts its search.
    frmGallery* start(frmGallery* window, const engine::SearchOptions& options,
                      std::function<bool()> outsideStop);

    platform::WindowServices m_services;
    std::function<viewer::ViewerSetup()> m_viewerSetup;
    std::function<std::unique_ptr<QSettings>()> m_settings;
    std::vector<QPointer<frmGallery>> m_windows;
};

}  // namespace gallery
