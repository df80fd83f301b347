// The images the gallery shows: the rows of its GalleryModel that the filter passes, in the order
// found. Being a proxy, it keeps the view's selection and current image on the images that stay shown
// when the filter changes, with no bookkeeping of its own; sorting can be added here too.
#pragma once

#include <QItemSelection>
#include <QSortFilterProxyModel>
#include <cstddef>
#include <vector>

#include "engine/found_image.h"
#include "windows/gallery/gallery_filter.h"

namespace gallery {

class GalleryModel;

// The order the images are shown in: as found (by offset, the first), or by size (pixels), kind or bit
// count, the offset deciding between equals.
enum class SortOrder { Found, Size, Kind, BitCount };

class ShownImages : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    // The images of `images` (which must outlive this model) that pass the filter, at first all.
    explicit ShownImages(GalleryModel& images, QObject* parent = nullptr);

    // Shows only the images `filter` passes.
    void setFilter(const GalleryFilter& filter);
    const GalleryFilter& filter() const { return m_filter; }
    // Shows the images in `order`.
    void setOrder(SortOrder order);
    SortOrder order() const { return m_order; }

    using QSortFilterProxyModel::index;
    // The index of `row`, as a list model gives it.
    QModelIndex index(int row) const { return index(row, 0); }

    // The item of the GalleryModel shown in `row`.
    std::size_t itemOfRow(int row) const;
    // The row that shows `item`, or -1 when the filter hides it.
    int rowOfItem(std::size_t item) const;
    // The image shown in `row`.
    const engine::FoundImage& imageOfRow(int row) const;
    // The images the rows show, in the order shown.
    std::vector<const engine::FoundImage*> shownImages() const;
    // The images of the rows `selection` (of this model) holds, each once, in the order shown.
    std::vector<const engine::FoundImage*> imagesOf(const QItemSelection& selection) const;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    GalleryModel& m_images;
    GalleryFilter m_filter;
    SortOrder m_order = SortOrder::Found;
};

}  // namespace gallery
