// The gallery's items: every image the search found, as the values it handed on, one row each in the
// order found (ShownImages filters them for the view). Thumbnails are asked of the loader only when a
// cell is drawn, and kept in a cache of bounded size, so a gallery of many thousands of images holds
// thumbnails of a few screens.
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/found_image.h"

namespace gallery {

class ThumbnailLoader;

// What a cell shows where its picture goes.
enum class CellPicture { Loading, Ready, TooLarge, Undecodable };

// The roles a cell is drawn from, beyond the label (Qt::DisplayRole) and the tooltip.
enum GalleryRole {
    PictureRole = Qt::UserRole + 1,  // QPixmap, null until the thumbnail is made
    PictureStateRole,                // int, a CellPicture
};

// Thumbnails kept at most, in bytes of pixels.
inline constexpr qsizetype kThumbnailCacheBytes = qsizetype{24} << 20;

class GalleryModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // A model asking `loader` (which may be null: no thumbnails) for its pictures.
    explicit GalleryModel(ThumbnailLoader* loader, QObject* parent = nullptr);
    ~GalleryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Adds the images at the end, in the order found.
    void append(std::vector<engine::FoundImage> images);

    // Every image found so far, in the order found; the item of an image is its row.
    std::size_t foundCount() const { return m_found.size(); }
    const engine::FoundImage& found(std::size_t item) const { return m_found[item]; }

    // Forgets every thumbnail, for a new look: the cells in view ask again, the others when they are seen.
    void forgetPictures();

    // How many thumbnails (or words for pictures that cannot be shown) are kept.
    int keptPictures() const { return static_cast<int>(m_pictures.count()); }

    // The cell label's lines: the offset, then width x height and bit count, then the kind.
    static QString labelOf(const engine::FoundImage& image);

  private:
    void takeThumbnail(quint64 item, const QImage& thumbnail, int status, quint64 look);

    struct CachedPicture {
        QPixmap pixmap;
        CellPicture state = CellPicture::Loading;
    };

    ThumbnailLoader* m_loader;
    // A deque, so that adding images never moves (nor briefly doubles) the ones held.
    std::deque<engine::FoundImage> m_found;
    mutable QCache<std::size_t, CachedPicture> m_pictures{kThumbnailCacheBytes};
};

}  // namespace gallery
