/*
 * Lets a view take local files dragged onto it. acceptFileDrops attaches a DropTaker to the view
 * as an event filter. The filter asks droppableFiles on each drag enter, move and drop. A drag is
 * accepted only while at least one of its files passes, and on drop only the passing files reach
 * dropped(). hasSuffix is a ready-made test for accepts().
 */
#include "kit/ui/file_drops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace kit::ui {

namespace {
class DropTaker : public QObject {
public:
    // As the view's child, the taker is deleted with the view; each call adds one more filter to
    // it.
    DropTaker(QWidget* view, std::function<bool(const QString&)> accepts, std::function<void(const QStringList&)> dropped)
        : QObject(view)
        , accepts_(std::move(accepts))
        , dropped_(std::move(dropped))
    {
        view->setAcceptDrops(true);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (droppableFiles(drag->mimeData(), accepts_).isEmpty()) {
                drag->ignore();
            } else {
                // A copy is asked for, so the drag is not treated as a move.
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            // The events are consumed here, so the view's own drag handlers never see them.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = droppableFiles(drop->mimeData(), accepts_);
            if (files.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Only the accepted files are handed on; any others in the same drop are silently left
            // out.
            dropped_(files);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<bool(const QString&)> accepts_;
    std::function<void(const QStringList&)> dropped_;
};
} // namespace

QStringList droppableFiles(const QMimeData* data, const std::function<bool(const QString&)>& accepts)
{
    QStringList files;
    // Null data, or a drag without URLs, yields an empty list.
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // Remote URLs are skipped above. A null accepts takes every plain local file.
        const QString path = url.toLocalFile();
        // Only plain files: a folder or a device dragged along is no document.
        if (QFileInfo(path).isFile() && (!accepts || accepts(path)))
            files << path;
    }
    return files;
}

void acceptFileDrops(QWidget* view, std::function<bool(const QString& path)> accepts,
                     std::function<void(const QStringList& paths)> dropped)
{
    // A null view gets nothing attached.
    if (view)
        new DropTaker(view, std::move(accepts), std::move(dropped));
}

bool hasSuffix(const QString& path, const QStringList& suffixes)
{
    // Only the text after the last dot counts: "Photo.JPG" matches {"jpg"}, and "archive.tar.gz"
    // matches only "gz".
    return suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

} // namespace kit::ui
