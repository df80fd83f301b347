// The images the gallery shows: the rows of its GalleryModel that are cells of the view chosen (every
// picture, or the program's icons) and that the filter passes, each only once when repeats are hidden,
// in the order chosen. Being a proxy, it keeps the view's selection and current image on the images that
// stay shown when the filter or the view changes, with no bookkeeping of its own.
#pragma once

#include <QItemSelection>
#include <QSortFilterProxyModel>
#include <cstddef>
#include <vector>

#include "engine/found_image.h"
#include "windows/gallery/gallery_filter.h"
#include "windows/gallery/view_choice.h"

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
    // Shows the cells of `view`.
    void setView(ViewChoice view);
    ViewChoice view() const { return m_view; }
    // Shows each picture only at its first place among the view's cells, with "×N" under it, or every one.
    void setRepeatsHidden(bool hidden);
    bool repeatsHidden() const { return m_repeatsHidden; }
    // Whether every image found is shown: every kind and size, the picture view, repeats too.
    bool showsAll() const {
        return m_filter.showsAll() && m_view == ViewChoice::Pictures && !m_repeatsHidden;
    }

    // The label lines of a cell: a group's in the icon view tells its sizes; a kept picture's, with
    // repeats hidden, how many places hold it.
    QVariant data(const QModelIndex& index, int role) const override;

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
    ViewChoice m_view = ViewChoice::Pictures;
    bool m_repeatsHidden = false;
};

}  // namespace gallery
