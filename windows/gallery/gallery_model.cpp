// GalleryModel: rows over the found images, with labels and thumbnails on demand.
#include "windows/gallery/gallery_model.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/gui/local_path.h"
#include "windows/gallery/gallery_filter.h"
#include "windows/gallery/thumbnail_loader.h"
#include "windows/gallery/view_choice.h"
#include "windows/viewer/resource_words.h"

namespace gallery {

// Keeps the found images as rows and answers the view's questions about them, making no thumbnail
// itself. When a picture is not in the cache, data asks the loader for it and answers Loading; the
// loader's signal brings the result to takeThumbnail, which caches it and announces the change, so
// the next read finds it. A picture pushed out of the cache is simply asked for again. Labels,
// sources and groups all rest on an image's row or its address in m_found, so images are only
// added at the end.
GalleryModel::GalleryModel(ThumbnailLoader* loader, QObject* parent)
    : QAbstractListModel(parent), m_loader(loader) {
    if (m_loader != nullptr) {
        connect(m_loader, &ThumbnailLoader::thumbnailMade, this, &GalleryModel::takeThumbnail);
    }
}

GalleryModel::~GalleryModel() = default;

// The list is flat: a valid parent is an image, and images have no children.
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

QString GalleryModel::groupLabelOf(const engine::FoundImage& group) {
    return QStringLiteral("%1 サイズ\n%2 x %3, %4 bit\n%5")
        .arg(group.members)
        .arg(group.width)
        .arg(group.height)
        .arg(group.bitCount)
        .arg(QString::fromUtf8(engine::kindRow(group.kind).caption));
}

// `item` is not checked here and must be below foundCount(). The source's name adds a fourth line,
// which the cell's height has to allow for.
QString GalleryModel::cellLabel(std::size_t item, bool asGroup) const {
    const engine::FoundImage& image = m_found[item];
    const QString label = asGroup ? groupLabelOf(image) : labelOf(image);
    if (!namesSources()) return label;
    return QFileInfo(platform::fromLocalPath(sourcePath(sourceOf(image)))).fileName() + u'\n' + label;
}

// Empty for a row out of range or an image that is no group. The pointers lead into m_found and
// stay good as more images are appended.
std::vector<const engine::FoundImage*> GalleryModel::membersOf(std::size_t item) const {
    std::vector<const engine::FoundImage*> members;
    if (item >= m_found.size() || !isGroup(m_found[item])) return members;
    for (const std::optional<std::size_t>& member :
         m_groups.membersOf(m_found[item], sourceOf(m_found[item])))
        members.push_back(member ? &m_found[*member] : nullptr);
    return members;
}

// Without a value the caller falls back to the item itself, as data does.
std::optional<std::size_t> GalleryModel::drawnMember(std::size_t item) const {
    if (item >= m_found.size() || !isGroup(m_found[item])) return std::nullopt;
    return m_groups.drawnMember(m_found[item], sourceOf(m_found[item]),
                                [this](std::size_t at) -> const engine::FoundImage& { return m_found[at]; });
}

QVariant GalleryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto item = static_cast<std::size_t>(index.row());
    const engine::FoundImage& image = m_found[item];
    switch (role) {
        case Qt::DisplayRole:
            return cellLabel(item, false);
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
            // A group's own file would show whichever member its directory names first.
            const std::size_t drawn = drawnMember(item).value_or(item);
            // The key is the drawn item, so a group and the member it is drawn by share one cached
            // picture. Looking it up also marks it as recently used, which keeps cells in view
            // from being dropped first.
            const CachedPicture* cached = m_pictures.object(drawn);
            if (cached == nullptr) {
                if (m_loader != nullptr) {
                    const engine::FoundImage& picture = m_found[drawn];
                    // No record of the request is kept here, so each read of either picture role
                    // asks again until the thumbnail arrives.
                    m_loader->request(drawn, picture,
                                      namesSources() ? sourcePath(sourceOf(picture)) : std::string());
                }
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
    // An empty gallery has no first or last row to name, so nothing is told.
    if (!m_found.empty()) emit dataChanged(index(0), index(rowCount() - 1), {PictureRole, PictureStateRole});
}

void GalleryModel::takeThumbnail(quint64 item, const QImage& thumbnail, int status, quint64 look) {
    // Made for a look the gallery has left: the cell has asked again.
    if (m_loader != nullptr && look != m_loader->lookNumber()) return;
    // The cache takes ownership at insert and may delete the entry at once, so it must not be
    // touched after that.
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
    // Four bytes a pixel: a 96 x 96 thumbnail costs 36864, and 96 thumbnails of 256 x 256 fill the
    // 24 MiB. The floor of 64 gives entries without an image a cost too, so their number stays
    // bounded.
    const qsizetype cost =
        std::max<qsizetype>(64, static_cast<qsizetype>(thumbnail.width()) * thumbnail.height() * 4);
    m_pictures.insert(static_cast<std::size_t>(item), cached, cost);
    if (item < m_found.size()) {
        const QModelIndex at = index(static_cast<int>(item));
        emit dataChanged(at, at, {PictureRole, PictureStateRole});
        // Groups drawn by this picture show it in cells of their own, which need telling as well;
        // groups that name it but draw another member are left alone.
        if (m_found[item].groupMember) {
            std::vector<std::size_t> groups;
            for (const std::size_t group : m_groups.groupsNaming(m_found[item], sourceOf(m_found[item])))
                if (drawnMember(group) == item) groups.push_back(group);
            tellChanged(groups, {PictureRole, PictureStateRole});
        }
    }
}

// Items 3, 4, 5 and 9 give two signals, 3 to 5 and 9 to 9. Unsorted or repeated items would break
// the runs apart.
void GalleryModel::tellChanged(const std::vector<std::size_t>& items, const QList<int>& roles) {
    // One signal per run of neighbours.
    for (std::size_t from = 0; from < items.size();) {
        std::size_t to = from;
        while (to + 1 < items.size() && items[to + 1] == items[to] + 1) ++to;
        emit dataChanged(index(static_cast<int>(items[from])), index(static_cast<int>(items[to])), roles);
        from = to + 1;
    }
}

void GalleryModel::settleRepeats(std::size_t first, const std::vector<std::uint32_t>& classes) {
    // Classes must continue exactly where the last ones ended and cover only images already
    // appended; otherwise the whole batch is ignored.
    if (first != m_repeats.settledCount() || first + classes.size() > m_found.size()) return;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        changed.push_back(first + i);
        // The list of changes is passed along too, so it can come back out of order or with
        // repeats; tellChanged needs it sorted, each item once.
        m_repeats.settleNext(classes[i], isCellOf(ViewChoice::Icons, m_found[first + i]), changed);
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // The filter looks again at the images told, and the labels of the firsts count on.
    tellChanged(changed, {Qt::DisplayRole});
}

void GalleryModel::append(std::vector<engine::FoundImage> images, const std::vector<std::uint32_t>& sources) {
    // Inserting no rows would give a last row before the first, which Qt does not accept.
    if (images.empty()) return;
    const int first = static_cast<int>(m_found.size());
    // With 10 images held and 3 added, rows 10 to 12 are announced. The rows may only be added
    // between this call and endInsertRows.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(images.size()) - 1);
    for (std::size_t i = 0; i < images.size(); ++i) {
        m_found.push_back(std::move(images[i]));
        // A deque never moves what it holds, so its place names it for good.
        if (namesSources() && i < sources.size()) m_sourceOf.emplace(&m_found.back(), sources[i]);
    }
    endInsertRows();
    // A member found after its group is what the group's cell draws from now on.
    std::vector<std::size_t> groups;
    for (std::size_t item = static_cast<std::size_t>(first); item < m_found.size(); ++item) {
        // Only groups from earlier batches are collected, as the rows of this one have just been
        // announced. Several new members may name the same group, hence the sorting and removal of
        // repeats below.
        for (const std::size_t group : m_groups.add(item, m_found[item], sourceOf(m_found[item])))
            if (group < static_cast<std::size_t>(first)) groups.push_back(group);
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    tellChanged(groups, {PictureRole, PictureStateRole});
}

// A source's number is its place in this list. It must be added before its images are appended,
// because append records no sources while the list is empty.
void GalleryModel::addSource(std::string path) { m_sourcePaths.push_back(std::move(path)); }

// The lookup goes by address, so `image` must be a reference into m_found; a copy would be
// answered with 0, as is an image appended without a source.
std::uint32_t GalleryModel::sourceOf(const engine::FoundImage& image) const {
    const auto at = m_sourceOf.find(&image);
    return at != m_sourceOf.end() ? at->second : 0;
}

}  // namespace gallery
