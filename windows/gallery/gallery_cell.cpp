// GalleryCell: the box, the placeholder words and the three label lines.
#include "windows/gallery/gallery_cell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "windows/gallery/gallery_model.h"

namespace gallery {
namespace {

// Draws one gallery cell and tells the view how large it is. cellSize adds up the paddings, the
// thumbnail side and the label lines, and paint lays out the same distances again, so a change to
// one needs the same change in the other. The picture, its state and the label are read through
// the index at every paint. The setters only store their numbers; they ask for no new layout or
// repaint.
constexpr int kPadding = 6;
constexpr int kCellWidth = 150;

QString placeholderText(CellPicture state) {
    switch (state) {
        case CellPicture::Loading:
            return QStringLiteral("…");
        case CellPicture::TooLarge:
            return QStringLiteral("大きすぎます");
        case CellPicture::Undecodable:
            return QStringLiteral("表示できません");
        case CellPicture::Ready:
            break;
    }
    return {};
}

}  // namespace

GalleryCell::GalleryCell(QObject* parent, int thumbnailSide)
    : QStyledItemDelegate(parent), m_side(thumbnailSide) {}

// At a side of 96 the width is max(150, 96 + 12) = 150, at 192 it is 204. The height at 96 is 114
// pixels plus the label lines.
QSize GalleryCell::cellSize() const {
    const QFontMetrics metrics(QApplication::font());
    // The labels keep their width below large thumbnails; larger ones widen the cell.
    return {std::max(kCellWidth, m_side + 2 * kPadding),
            kPadding + m_side + kPadding + m_lines * metrics.lineSpacing() + kPadding};
}

QSize GalleryCell::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return cellSize(); }

void GalleryCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    panel.icon = QIcon();
    const QStyle* style = panel.widget != nullptr ? panel.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, panel.widget);

    const QRect cell = option.rect.adjusted(2, 2, -2, -2);
    // The cell is already inset by 2, so kPadding - 2 puts the box kPadding below the item's top,
    // as cellSize counts it.
    const QRect box(cell.left() + (cell.width() - m_side) / 2, cell.top() + kPadding - 2, m_side, m_side);
    const auto state = static_cast<CellPicture>(index.data(PictureStateRole).toInt());
    const QPixmap picture = index.data(PictureRole).value<QPixmap>();
    painter->save();
    if (state == CellPicture::Ready && !picture.isNull()) {
        const QSize size = picture.size();
        painter->drawPixmap(box.left() + (box.width() - size.width()) / 2,
                            box.top() + (box.height() - size.height()) / 2, picture);
    } else {
        // A Ready state with a null pixmap lands here too and gets the frame without a word.
        painter->setPen(option.palette.color(QPalette::Mid));
        // A one-pixel outline reaches one pixel past the rectangle's right and bottom, so it is
        // shrunk to stay within the box.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(box, Qt::AlignCenter | Qt::TextWordWrap, placeholderText(state));
    }
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics metrics(option.font);
    // QRect::bottom() is the last row inside the box, hence the 1.
    int top = box.bottom() + 1 + kPadding;
    for (const QString& line : index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'))) {
        const QRect lineRect(cell.left() + 2, top, cell.width() - 4, metrics.lineSpacing());
        painter->drawText(lineRect, Qt::AlignHCenter | Qt::AlignTop,
                          metrics.elidedText(line, Qt::ElideRight, lineRect.width()));
        top += metrics.lineSpacing();
    }
    painter->restore();
}

}  // namespace gallery
