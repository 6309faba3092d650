/*
 * Paints every registered picture into a PNG of its name in the directory given as the sole
 * argument; pictures register before main runs.
 */
#include "tools/image_painter/painter.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace painter {

std::vector<PictureSpec>& registry()
{
    // Built on first call, so it exists whenever static objects in any file register into it.
    static std::vector<PictureSpec> pictures;
    return pictures;
}

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace painter

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: image_painter OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (const auto& picture : painter::registry()) {
        const QImage image = picture.paint();
        if (image.isNull() || !image.save(out.filePath(picture.name), "PNG")) {
            std::fprintf(stderr, "could not paint %s\n", qPrintable(picture.name));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
