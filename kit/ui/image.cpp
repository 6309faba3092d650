#include "kit/ui/image.h"

#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <future>
#include <map>
#include <system_error>

namespace kit::ui {

namespace {
QHash<QString, QImage>& cache()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

// Pictures being read by preload(), by name. A read still running at exit is waited for when the
// map goes: no reader outlives the process's end.
std::map<QString, std::future<QImage>>& reading()
{
    static std::map<QString, std::future<QImage>> pictures;
    return pictures;
}

// Only a plain file name is looked up: a name never leads outside the pictures folder.
QString fileOf(const QString& name)
{
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == ".." || name == ".")
        return {};
    return QString::fromStdString((kit::paths::resources() / "images" / name.toStdString()).string());
}

// Pictures up to this many pixels (icons, buttons, slider tracks) are made smaller as a whole when
// drawn smaller than one point per pixel (through the scaled stage): drawn piece by piece at the
// screen's scale, a thin line would fall between screen pixels and fade. Larger ones (photos, the
// paper) are drawn straight, as they change size too often to keep copies of.
constexpr qsizetype kSmallPicture = 256 * 256;

// The pictures made smaller, by the bytes they take.
QCache<QString, QImage>& smallerCopies()
{
    static QCache<QString, QImage> copies(8 * 1024 * 1024);
    return copies;
}
} // namespace

Image::Image(QImage pixels, QString name)
    : pixels_(std::move(pixels))
    , name_(std::move(name))
{
}

void Image::preload(const QStringList& names)
{
    for (const QString& name : names) {
        const QString file = fileOf(name);
        if (file.isEmpty() || cache().contains(name) || reading().count(name))
            continue;
        try {
            reading().emplace(name, std::async(std::launch::async, [file] { return QImage(file); }));
        } catch (const std::system_error&) {
            // No thread to spare: named() reads it when asked.
        }
    }
}

Image Image::named(const QString& name)
{
    if (name.isEmpty())
        return {};
    auto& pictures = cache();
    if (const auto it = pictures.constFind(name); it != pictures.constEnd())
        return Image(*it, name);
    QImage pixels;
    if (const auto read = reading().find(name); read != reading().end()) {
        pixels = read->second.get();
        reading().erase(read);
    } else if (const QString file = fileOf(name); !file.isEmpty()) {
        pixels.load(file);
    }
    if (pixels.isNull())
        kit::logOnce("picture:" + name, QStringLiteral("Missing picture: %1").arg(name));
    pictures.insert(name, pixels);
    return Image(pixels, name);
}

void Image::clearCache()
{
    reading().clear();
    cache().clear();
}

Image Image::resizable(const EdgeInsets& capInsets) const
{
    Image copy = *this;
    copy.caps_ = capInsets;
    copy.resizable_ = true;
    return copy;
}

void Image::draw(QPainter& painter, const QRectF& target) const
{
    if (pixels_.isNull() || target.isEmpty())
        return;
    const QTransform& toDevice = painter.deviceTransform();
    const bool madeSmaller = toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m11() < 1
                             && toDevice.m22() > 0 && toDevice.m22() < 1;
    if (madeSmaller && qsizetype(pixels_.width()) * pixels_.height() <= kSmallPicture) {
        drawMadeSmaller(painter, target, toDevice);
        return;
    }
    drawPieces(painter, target);
}

void Image::drawMadeSmaller(QPainter& painter, const QRectF& target, const QTransform& toDevice) const
{
    const QRectF mapped = toDevice.mapRect(target);
    const QRect device(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                       QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
    if (device.isEmpty())
        return;
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    const QString key = QStringLiteral("%1 %2 %3,%4,%5,%6 %7x%8 %9x%10 %11")
                            .arg(pixels_.cacheKey())
                            .arg(resizable_)
                            .arg(caps_.top)
                            .arg(caps_.left)
                            .arg(caps_.bottom)
                            .arg(caps_.right)
                            .arg(target.width())
                            .arg(target.height())
                            .arg(device.width())
                            .arg(device.height())
                            .arg(smooth);
    QImage copy;
    if (const QImage* kept = smallerCopies().object(key)) {
        copy = *kept;
    } else {
        // Drawn as at one point per pixel, then made smaller as a whole, each screen pixel the
        // mean of what it covers.
        QImage whole(QSize(qCeil(target.width()), qCeil(target.height())), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            drawPieces(p, QRectF(QPointF(0, 0), target.size()));
        }
        copy = whole.scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        smallerCopies().insert(key, new QImage(copy), int(std::min<qsizetype>(copy.sizeInBytes(), INT_MAX)));
    }
    painter.save();
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.drawImage(device.topLeft(), copy);
    painter.restore();
}

void Image::drawPieces(QPainter& painter, const QRectF& target) const
{
    if (!resizable_ || caps_.isZero()) {
        painter.drawImage(target, pixels_);
        return;
    }
    // Nine pieces: source and target cut at the caps. When the target is smaller than the caps,
    // they shrink in proportion so that the pieces never overlap.
    const double w = pixels_.width();
    const double h = pixels_.height();
    const double l = std::min(caps_.left, w), r = std::min(caps_.right, w - l);
    const double t = std::min(caps_.top, h), b = std::min(caps_.bottom, h - t);
    const double sx = (l + r) > target.width() ? target.width() / (l + r) : 1.0;
    const double sy = (t + b) > target.height() ? target.height() / (t + b) : 1.0;
    const double tl = l * sx, tr = r * sx, tt = t * sy, tb = b * sy;

    const double srcX[4] = {0, l, w - r, w};
    const double srcY[4] = {0, t, h - b, h};
    double dstX[4] = {target.left(), target.left() + tl, target.right() - tr, target.right()};
    double dstY[4] = {target.top(), target.top() + tt, target.bottom() - tb, target.bottom()};
    // Drawn scaled (through the scaled stage), the cuts would fall inside screen pixels, which two
    // pieces would then each cover in part, leaving a light seam: they go to whole pixels.
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m22() > 0) {
        for (double& x : dstX)
            x = (std::round(x * toDevice.m11() + toDevice.dx()) - toDevice.dx()) / toDevice.m11();
        for (double& y : dstY)
            y = (std::round(y * toDevice.m22() + toDevice.dy()) - toDevice.dy()) / toDevice.m22();
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
            const QRectF dst(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                painter.drawImage(dst, pixels_, src);
        }
    }
}

} // namespace kit::ui
