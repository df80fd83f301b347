// The gallery's grid of thumbnails: a list view whose drag carries the selected pictures out as files
// (named as Save names them), which its window makes when the drag starts.
#pragma once

#include <QListView>
#include <functional>
#include <memory>

class QMimeData;

namespace gallery {

class GalleryView : public QListView {
    Q_OBJECT

  public:
    explicit GalleryView(QWidget* parent = nullptr);
    // Sets what a drag of the selection carries (nothing: no drag).
    void setDragData(std::function<std::unique_ptr<QMimeData>()> dragData) {
        m_dragData = std::move(dragData);
    }

  protected:
    void startDrag(Qt::DropActions supportedActions) override;

  private:
    std::function<std::unique_ptr<QMimeData>()> m_dragData;
};

}  // namespace gallery
