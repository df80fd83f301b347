// The gallery's items: every image the search found, as the values it handed on, one row each in the
// order found (ShownImages filters them for the view). Thumbnails are asked of the loader only when a
// cell is drawn, and kept in a cache of bounded size, so a gallery of many thousands of images holds
// thumbnails of a few screens.
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/found_image.h"
#include "windows/gallery/icon_groups.h"
#include "windows/gallery/repeats.h"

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

    // Adds the images at the end, in the order found; with several sources, each found in the source
    // numbered alongside it in `sources` (see addSource).
    void append(std::vector<engine::FoundImage> images, const std::vector<std::uint32_t>& sources = {});

    // A gallery of several sources names each picture's source in its label and tooltip; their paths
    // are added in the order searched, each before its images. A gallery of one names none.
    void addSource(std::string path);
    bool namesSources() const { return !m_sourcePaths.empty(); }
    std::size_t sourceCount() const { return m_sourcePaths.size(); }
    // The path of source `source`; it stays where it is for the model's life.
    const std::string& sourcePath(std::uint32_t source) const { return m_sourcePaths[source]; }
    // The source `image`, one of this model's, was found in (0 in a gallery of one source).
    std::uint32_t sourceOf(const engine::FoundImage& image) const;

    // Every image found so far, in the order found; the item of an image is its row.
    std::size_t foundCount() const { return m_found.size(); }
    const engine::FoundImage& found(std::size_t item) const { return m_found[item]; }

    // Which images repeat others, as far as told (settleRepeats), and the program's groups.
    const Repeats& repeats() const { return m_repeats; }
    // Gives the images from `first` on their classes of bytes, in the order found.
    void settleRepeats(std::size_t first, const std::vector<std::uint32_t>& classes);
    // The found members of the group `item`, in the group's order (null for one not found), and the one
    // its cell draws: a group is drawn by its largest member found, else by its own file.
    std::vector<const engine::FoundImage*> membersOf(std::size_t item) const;
    std::optional<std::size_t> drawnMember(std::size_t item) const;

    // Forgets every thumbnail, for a new look: the cells in view ask again, the others when they are seen.
    void forgetPictures();

    // How many thumbnails (or words for pictures that cannot be shown) are kept.
    int keptPictures() const { return static_cast<int>(m_pictures.count()); }

    // The cell label's lines: the offset, then width x height and bit count, then the kind.
    static QString labelOf(const engine::FoundImage& image);
    // A group's in the icon view: how many sizes it holds, then its largest member's size and bit count,
    // then the kind.
    static QString groupLabelOf(const engine::FoundImage& group);
    // The label of the cell of `item`: its source's file name first in a gallery of several, then its
    // lines, a group's (`asGroup`) or a picture's.
    QString cellLabel(std::size_t item, bool asGroup) const;

  private:
    void takeThumbnail(quint64 item, const QImage& thumbnail, int status, quint64 look);
    // Tells the view that the cells of `items` (sorted, each once) are to be drawn again for `roles`.
    void tellChanged(const std::vector<std::size_t>& items, const QList<int>& roles);

    struct CachedPicture {
        QPixmap pixmap;
        CellPicture state = CellPicture::Loading;
    };

    ThumbnailLoader* m_loader;
    // A deque, so that adding images never moves (nor briefly doubles) the ones held.
    std::deque<engine::FoundImage> m_found;
    std::deque<std::string> m_sourcePaths;
    // Where the images of several sources came from, by their place in m_found.
    std::unordered_map<const engine::FoundImage*, std::uint32_t> m_sourceOf;
    IconGroups m_groups;
    Repeats m_repeats;
    mutable QCache<std::size_t, CachedPicture> m_pictures{kThumbnailCacheBytes};
};

}  // namespace gallery
