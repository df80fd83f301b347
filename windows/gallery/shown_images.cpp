// ShownImages: the filter over the found images, and the images of rows.
#include "windows/gallery/shown_images.h"

#include <algorithm>

#include "windows/gallery/gallery_model.h"

namespace gallery {

ShownImages::ShownImages(GalleryModel& images, QObject* parent)
    : QSortFilterProxyModel(parent), m_images(images) {
    setSourceModel(&m_images);
}

void ShownImages::setFilter(const GalleryFilter& filter) {
    m_filter = filter;
    invalidateFilter();
}

void ShownImages::setView(ViewChoice view) {
    if (view == m_view) return;
    m_view = view;
    // Labels depend on the view too, so rows that stay are refreshed along with those that come
    // and go.
    invalidate();
}

void ShownImages::setRepeatsHidden(bool hidden) {
    if (hidden == m_repeatsHidden) return;
    m_repeatsHidden = hidden;
    invalidate();
}

bool ShownImages::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    (void)sourceParent;
    const auto item = static_cast<std::size_t>(sourceRow);
    const engine::FoundImage& image = m_images.found(item);
    if (!isCellOf(m_view, image)) return false;
    // Repeats are judged among the view's cells, before the filter has its say. An image whose
    // class is not settled yet counts as no repeat and stays shown until it is.
    if (m_repeatsHidden && m_images.repeats().isRepeat(item, m_view)) return false;
    return m_filter.accepts(image);
}

QVariant ShownImages::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return QSortFilterProxyModel::data(index, role);
    // The index counts shown rows, while the gallery model and the repeats count items, so the row
    // is mapped first.
    const std::size_t item = itemOfRow(index.row());
    const engine::FoundImage& image = m_images.found(item);
    QString label = m_images.cellLabel(item, m_view == ViewChoice::Icons && isGroup(image));
    if (m_repeatsHidden) {
        // The count is 0 for an image that is not its class's first or has no class yet, and 1 for
        // one without repeats; neither gets a suffix.
        if (const std::uint32_t copies = m_images.repeats().copies(item, m_view); copies > 1)
            label += QStringLiteral("  ×%1").arg(copies);
    }
    return label;
}

void ShownImages::setOrder(SortOrder order) {
    // Stored before sorting, because lessThan reads it while the sort runs.
    m_order = order;
    // As found needs no sorting: the model's own order is the order found. Another order on the same
    // column is a sort Qt thinks it has done, so the rows are put in order again.
    sort(order == SortOrder::Found ? -1 : 0);
    if (order != SortOrder::Found) invalidate();
}

bool ShownImages::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Qt passes indexes of the source model here, so their rows are item numbers already and need
    // no mapping.
    const engine::FoundImage& a = m_images.found(static_cast<std::size_t>(left.row()));
    const engine::FoundImage& b = m_images.found(static_cast<std::size_t>(right.row()));
    const auto pixels = [](const engine::FoundImage& image) {
        // Sides can be negative, so their absolute values are multiplied: 640 by -480 gives
        // 307200. Widening to 64 bits comes before negating, as the lowest int has no positive
        // counterpart.
        return static_cast<std::int64_t>(image.width < 0 ? -std::int64_t{image.width} : image.width) *
               (image.height < 0 ? -std::int64_t{image.height} : image.height);
    };
    switch (m_order) {
        case SortOrder::Size:
            if (pixels(a) != pixels(b)) return pixels(a) < pixels(b);
            break;
        case SortOrder::Kind:
            if (a.kind != b.kind) return a.kind < b.kind;
            break;
        case SortOrder::BitCount:
            if (a.bitCount != b.bitCount) return a.bitCount < b.bitCount;
            break;
        case SortOrder::Found:
            break;
    }
    // Equal keys fall back to the candidate, which keeps the order among them definite.
    return a.candidate < b.candidate;
}

std::size_t ShownImages::itemOfRow(int row) const {
    // The row must be one that is shown: any other maps to an invalid index, whose row of -1 would
    // turn into a huge item number.
    return static_cast<std::size_t>(mapToSource(index(row, 0)).row());
}

int ShownImages::rowOfItem(std::size_t item) const {
    if (item >= m_images.foundCount()) return -1;
    // A hidden item maps to an invalid index, whose row is -1, the same answer as for an item not
    // found yet.
    return mapFromSource(m_images.index(static_cast<int>(item))).row();
}

const engine::FoundImage& ShownImages::imageOfRow(int row) const { return m_images.found(itemOfRow(row)); }

std::vector<const engine::FoundImage*> ShownImages::shownImages() const {
    std::vector<const engine::FoundImage*> images;
    const int rows = rowCount();
    images.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) images.push_back(&imageOfRow(row));
    return images;
}

std::vector<const engine::FoundImage*> ShownImages::imagesOf(const QItemSelection& selection) const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selection) {
        // Row numbers of another model would name different images here.
        if (range.model() != this) continue;
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    }
    // Ranges come in no set order, and unique drops only neighbouring duplicates, so sorting goes
    // first: ranges 5 to 6 and 2 to 5 give 5, 6, 2, 3, 4, 5 and end as 2, 3, 4, 5, 6.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<const engine::FoundImage*> images;
    images.reserve(rows.size());
    for (const int row : rows) images.push_back(&imageOfRow(row));
    return images;
}

}  // namespace gallery
