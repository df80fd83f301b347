// How one cell of the gallery is drawn: its thumbnail centred in a fixed box (or a word where the
// picture cannot be shown), its label lines below, the selection behind both.
#pragma once

#include <QSize>
#include <QStyledItemDelegate>

namespace gallery {

// The box thumbnails are fitted into, in pixels.
inline constexpr int kThumbnailSide = 96;

class GalleryCell : public QStyledItemDelegate {
    Q_OBJECT

  public:
    explicit GalleryCell(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The size of every cell, for the view's grid.
    QSize cellSize() const;
};

}  // namespace gallery
