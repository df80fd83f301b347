// GalleryModel: rows over the found images, with labels and thumbnails on demand.
#include "windows/gallery/gallery_model.h"

#include <algorithm>

#include "windows/gallery/thumbnail_loader.h"

namespace gallery {

// Presents the found images through two levels of index: an item is a position in m_found, which
// only grows, and a row is a position in m_rows, which lists the items the filter passes. Drawing
// a cell calls data(), which looks the thumbnail up by item and asks the loader when it is not
// cached; the answer comes back to takeThumbnail, which caches it and announces the row as
// changed. An item keeps its number when the filter changes, so a late thumbnail still reaches the
// right image.
GalleryModel::GalleryModel(ThumbnailLoader* loader, QObject* parent)
    : QAbstractListModel(parent), m_loader(loader) {
    if (m_loader != nullptr) {
        connect(m_loader, &ThumbnailLoader::thumbnailMade, this, &GalleryModel::takeThumbnail);
    }
}

GalleryModel::~GalleryModel() = default;

int GalleryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QString GalleryModel::labelOf(const engine::FoundImage& image) {
    return QStringLiteral("%1\n%2 x %3, %4 bit\n%5")
        .arg(image.offset())
        .arg(image.width)
        .arg(image.height)
        .arg(image.bitCount)
        .arg(QString::fromUtf8(kindCaption(image.kind)));
}

QVariant GalleryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::size_t item = itemOfRow(index.row());
    const engine::FoundImage& image = m_found[item];
    switch (role) {
        case Qt::DisplayRole:
            return labelOf(image);
        case Qt::ToolTipRole:
            return QStringLiteral("位置 %1 (オフセット %2), %3 バイト")
                .arg(image.candidate)
                .arg(image.offset())
                .arg(image.extent);
        case PictureRole:
        case PictureStateRole: {
            // Null for a thumbnail never made and for one the cache has since evicted; both are
            // requested again, so eviction costs only a reload.
            const CachedPicture* cached = m_pictures.object(item);
            if (cached == nullptr) {
                if (m_loader != nullptr) m_loader->request(item, image);
                return role == PictureRole ? QVariant(QPixmap())
                                           : QVariant(static_cast<int>(CellPicture::Loading));
            }
            return role == PictureRole ? QVariant(cached->pixmap) : QVariant(static_cast<int>(cached->state));
        }
        default:
            return {};
    }
}

void GalleryModel::takeThumbnail(quint64 item, const QImage& thumbnail, int status) {
    auto* cached = new CachedPicture;
    switch (static_cast<platform::ThumbnailStatus>(status)) {
        case platform::ThumbnailStatus::Ready:
            cached->state = CellPicture::Ready;
            // Pixmaps are made here, on the window's thread, as they must be.
            cached->pixmap = QPixmap::fromImage(thumbnail);
            break;
        case platform::ThumbnailStatus::TooLarge:
            cached->state = CellPicture::TooLarge;
            break;
        case platform::ThumbnailStatus::Undecodable:
            cached->state = CellPicture::Undecodable;
            break;
    }
    // The cost counts four bytes a pixel: a 96 x 96 thumbnail costs 36,864, so 682 of them fit in
    // the cache. The floor of 64 makes entries without a picture count too.
    const qsizetype cost =
        std::max<qsizetype>(64, static_cast<qsizetype>(thumbnail.width()) * thumbnail.height() * 4);
    // The cache owns the entry from here and may delete it at once, so it must not be used
    // afterwards.
    m_pictures.insert(static_cast<std::size_t>(item), cached, cost);
    if (const int row = rowOfItem(static_cast<std::size_t>(item)); row >= 0) {
        const QModelIndex at = index(row);
        emit dataChanged(at, at, {PictureRole, PictureStateRole});
    }
}

void GalleryModel::append(std::vector<engine::FoundImage> images) {
    if (images.empty()) return;
    std::vector<std::size_t> shown;
    for (engine::FoundImage& image : images) {
        // The size before the push is the item number this image is about to get.
        if (m_filter.accepts(image)) shown.push_back(m_found.size());
        m_found.push_back(std::move(image));
    }
    if (shown.empty()) return;
    const int first = static_cast<int>(m_rows.size());
    // The last row is inclusive: 3 images added to 10 rows announce rows 10 to 12.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(shown.size()) - 1);
    m_rows.insert(m_rows.end(), shown.begin(), shown.end());
    endInsertRows();
}

void GalleryModel::setFilter(const GalleryFilter& filter) {
    beginResetModel();
    m_filter = filter;
    m_rows.clear();
    for (std::size_t item = 0; item < m_found.size(); ++item) {
        // Walking the items upwards keeps m_rows ascending, which the binary search in rowOfItem
        // relies on.
        if (m_filter.accepts(m_found[item])) m_rows.push_back(item);
    }
    endResetModel();
}

int GalleryModel::rowOfItem(std::size_t item) const {
    // With rows {0, 3, 7}, item 3 gives row 1, while item 5 lands on 7 and gives -1.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), item);
    if (at == m_rows.end() || *at != item) return -1;
    return static_cast<int>(at - m_rows.begin());
}

std::vector<const engine::FoundImage*> GalleryModel::shownImages() const {
    std::vector<const engine::FoundImage*> images;
    images.reserve(m_rows.size());
    for (const std::size_t item : m_rows) images.push_back(&m_found[item]);
    return images;
}

}  // namespace gallery
