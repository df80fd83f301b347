// Synthesised drag-and-drop of file URLs for tests.
#include "platform/gui/drop_testing.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace platform::testing {

// Sends the widget drag enter, move and drop events one after another, each handled before
// sendEvent returns. They share one QMimeData on the stack, so a handler must copy what it needs
// before dropUrls returns. dropPaths only converts its paths to URLs and takes the same route.
bool dropUrls(QWidget& target, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint centre = target.rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    QDragEnterEvent enter(centre, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // A refused enter ends the drag here; the move's answer is not checked.
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(centre, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(centre), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

bool dropPaths(QWidget& target, const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& path : paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    return dropUrls(target, urls);
}

}  // namespace platform::testing
