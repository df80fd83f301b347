// GalleryModel: rows over the found images, with labels and thumbnails on demand.
#include "windows/gallery/gallery_model.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/gui/local_path.h"
#include "windows/gallery/gallery_filter.h"
#include "windows/gallery/thumbnail_loader.h"
#include "windows/viewer/resource_words.h"

namespace gallery {

GalleryModel::GalleryModel(ThumbnailLoader* loader, QObject* parent)
    : QAbstractListModel(parent), m_loader(loader) {
    if (m_loader != nullptr) {
        connect(m_loader, &ThumbnailLoader::thumbnailMade, this, &GalleryModel::takeThumbnail);
    }
}

GalleryModel::~GalleryModel() = default;

int GalleryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_found.size());
}

QString GalleryModel::labelOf(const engine::FoundImage& image) {
    return QStringLiteral("%1\n%2 x %3, %4 bit\n%5")
        .arg(image.offset())
        .arg(image.width)
        .arg(image.height)
        .arg(image.bitCount)
        .arg(QString::fromUtf8(engine::kindRow(image.kind).caption));
}

QVariant GalleryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto item = static_cast<std::size_t>(index.row());
    const engine::FoundImage& image = m_found[item];
    switch (role) {
        case Qt::DisplayRole:
            if (!namesSources()) return labelOf(image);
            return QFileInfo(platform::fromLocalPath(sourcePath(sourceOf(image)))).fileName() + u'\n' +
                   labelOf(image);
        case Qt::ToolTipRole: {
            QString tip = QStringLiteral("位置 %1 (オフセット %2), %3 バイト")
                              .arg(image.candidate)
                              .arg(image.offset())
                              .arg(image.extent);
            if (namesSources()) tip = platform::fromLocalPath(sourcePath(sourceOf(image))) + u'\n' + tip;
            if (image.resource) tip += QLatin1Char('\n') + viewer::resourceWords(*image.resource);
            return tip;
        }
        case PictureRole:
        case PictureStateRole: {
            const CachedPicture* cached = m_pictures.object(item);
            if (cached == nullptr) {
                if (m_loader != nullptr)
                    m_loader->request(item, image,
                                      namesSources() ? sourcePath(sourceOf(image)) : std::string());
                return role == PictureRole ? QVariant(QPixmap())
                                           : QVariant(static_cast<int>(CellPicture::Loading));
            }
            return role == PictureRole ? QVariant(cached->pixmap) : QVariant(static_cast<int>(cached->state));
        }
        default:
            return {};
    }
}

void GalleryModel::forgetPictures() {
    m_pictures.clear();
    if (!m_found.empty()) emit dataChanged(index(0), index(rowCount() - 1), {PictureRole, PictureStateRole});
}

void GalleryModel::takeThumbnail(quint64 item, const QImage& thumbnail, int status, quint64 look) {
    // Made for a look the gallery has left: the cell has asked again.
    if (m_loader != nullptr && look != m_loader->lookNumber()) return;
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
    const qsizetype cost =
        std::max<qsizetype>(64, static_cast<qsizetype>(thumbnail.width()) * thumbnail.height() * 4);
    m_pictures.insert(static_cast<std::size_t>(item), cached, cost);
    if (item < m_found.size()) {
        const QModelIndex at = index(static_cast<int>(item));
        emit dataChanged(at, at, {PictureRole, PictureStateRole});
    }
}

void GalleryModel::append(std::vector<engine::FoundImage> images, const std::vector<std::uint32_t>& sources) {
    if (images.empty()) return;
    const int first = static_cast<int>(m_found.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(images.size()) - 1);
    for (std::size_t i = 0; i < images.size(); ++i) {
        m_found.push_back(std::move(images[i]));
        // A deque never moves what it holds, so its place names it for good.
        if (namesSources() && i < sources.size()) m_sourceOf.emplace(&m_found.back(), sources[i]);
    }
    endInsertRows();
}

void GalleryModel::addSource(std::string path) { m_sourcePaths.push_back(std::move(path)); }

std::uint32_t GalleryModel::sourceOf(const engine::FoundImage& image) const {
    const auto at = m_sourceOf.find(&image);
    return at != m_sourceOf.end() ? at->second : 0;
}

}  // namespace gallery
