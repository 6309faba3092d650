#pragma once
// Files dragged from the desktop onto a view: acceptFileDrops() makes view take local files that
// accepts() answers yes for (by their path) and hands them to dropped() when they are let go. Anything else dragged over the view is refused, so the pointer shows that it cannot be
// dropped there. One line per screen that takes files.

#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

namespace kit::ui {

// The local files of a drag that accepts() takes, in the order they came.
QStringList droppableFiles(const QMimeData* data, const std::function<bool(const QString&)>& accepts);

void acceptFileDrops(QWidget* view, std::function<bool(const QString& path)> accepts,
                     std::function<void(const QStringList& paths)> dropped);

// Whether the file's name ends in one of the suffixes (compared without case, without the dot).
bool hasSuffix(const QString& path, const QStringList& suffixes);

} // namespace kit::ui
