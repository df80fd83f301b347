// GalleryWindows: new galleries, and their deletion once finished.
#include "windows/gallery/gallery_windows.h"

#include <QSettings>

namespace gallery {

GalleryWindows::GalleryWindows(platform::WindowServices services,
                               std::function<viewer::ViewerSetup()> viewerSetup)
    : m_services(std::move(services)), m_viewerSetup(std::move(viewerSetup)) {}

GalleryWindows::~GalleryWindows() {
    for (const QPointer<frmGallery>& window : m_windows) delete window.data();
}

frmGallery* GalleryWindows::open(const engine::SearchState& program, const engine::SearchOptions& options,
                                 std::function<bool()> outsideStop) {
    return start(new frmGallery(program, options, m_services, m_viewerSetup), options,
                 std::move(outsideStop));
}

frmGallery* GalleryWindows::openSources(const std::vector<std::string>& sources,
                                        const engine::SearchOptions& options,
                                        std::function<bool()> outsideStop) {
    return start(new frmGallery(sources, options, m_services, m_viewerSetup), options,
                 std::move(outsideStop));
}

frmGallery* GalleryWindows::start(frmGallery* window, const engine::SearchOptions& options,
                                  std::function<bool()> outsideStop) {
    std::erase_if(m_windows, [](const QPointer<frmGallery>& open) { return open.isNull(); });
    if (m_settings) window->useStoredLook(m_settings());
    // Files and folders dropped on it open a gallery of their own, searched as this one is.
    window->setOpenSources(
        [this, options](const std::vector<std::string>& sources) { (void)openSources(sources, options); });
    // Deleted from the event loop, once the code that ran in it (its search, a viewer) has returned.
    QObject::connect(window, &frmGallery::finished, window, &QObject::deleteLater);
    m_windows.emplace_back(window);
    window->startSearch(std::move(outsideStop));
    return window;
}

std::vector<frmGallery*> GalleryWindows::windows() const {
    std::vector<frmGallery*> open;
    for (const QPointer<frmGallery>& window : m_windows) {
        if (window) open.push_back(window.data());
    }
    return open;
}

}  // namespace gallery
