// GalleryView: a copy-only drag with the window's data and the first selected thumbnail as its picture.
#include "windows/gallery/gallery_view.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>

#include "windows/gallery/gallery_model.h"

namespace gallery {

GalleryView::GalleryView(QWidget* parent) : QListView(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

void GalleryView::startDrag(Qt::DropActions supportedActions) {
    (void)supportedActions;
    if (!m_dragData || !selectionModel()->hasSelection()) return;
    std::unique_ptr<QMimeData> data = m_dragData();
    if (data == nullptr) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    if (!chosen.isEmpty()) {
        const QPixmap thumbnail = chosen.front().data(PictureRole).value<QPixmap>();
        if (!thumbnail.isNull()) drag->setPixmap(thumbnail.scaled(64, 64, Qt::KeepAspectRatio));
    }
    // The pictures are copies: nothing here may be moved away.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace gallery
