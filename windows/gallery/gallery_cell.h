// How one cell of the gallery is drawn: its thumbnail centred in a fixed box (or a word where the
// picture cannot be shown), its label lines below, the selection behind both.
#pragma once

#include <QSize>
#include <QStyledItemDelegate>

#include "windows/gallery/gallery_look.h"

namespace gallery {

class GalleryCell : public QStyledItemDelegate {
    Q_OBJECT

  public:
    explicit GalleryCell(QObject* parent = nullptr, int thumbnailSide = kDefaultThumbnailSide);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The size of every cell, for the view's grid.
    QSize cellSize() const;
    // The side of the box thumbnails are drawn in, in pixels.
    int thumbnailSide() const { return m_side; }
    void setThumbnailSide(int side) { m_side = side; }
    // The label's lines: three, or four when the first names the picture's source.
    void setLabelLines(int lines) { m_lines = lines; }

  private:
    int m_side;
    int m_lines = 3;
};

}  // namespace gallery
