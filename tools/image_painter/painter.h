#pragma once
// The build-time painter of the application's named pictures. Each picture is one function that
// draws into a QImage; files register theirs with a static Picture object, so adding a picture is
// adding a function next to its kin. The tool writes every registered picture as a PNG into the
// folder it is given.

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace painter {

struct PictureSpec {
    QString name; // the file name the application asks for, e.g. "GrayLinen.png"
    std::function<QImage()> paint;
};

std::vector<PictureSpec>& registry();

struct Picture {
    Picture(QString name, std::function<QImage()> paint) { registry().push_back({std::move(name), std::move(paint)}); }
};

// A transparent ARGB32 premultiplied canvas of the given size.
QImage blank(int width, int height);

} // namespace painter
