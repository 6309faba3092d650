#include "kit/ui/shadow.h"

#include "kit/ui/companion.h"

#include <QCache>
#include <QPaintEvent>
#include <QPainter>

#include <climits>
#include <cmath>

namespace kit::ui {

namespace {

// The blur is an exponential one, run forward and back along each row and then each column, in
// fixed point: 12 bits for the weight, 10 more for the running value. Each step moves the running
// value towards the pixel by the weight; the weight is chosen so that, blur points away from a
// solid edge, what is left of it has faded to 2/255.
constexpr int kWeightBits = 12;
constexpr int kValueBits = 10;

int blurWeight(double blur)
{
    if (blur <= 1e-5)
        return (1 << kWeightBits) - 1;
    return int(std::lround((1 << kWeightBits) * (1 - std::pow(2.0 / 255.0, 1.0 / blur))));
}

void blurStep(uchar& pixel, int& running, int weight)
{
    const int target = int(pixel) << kValueBits;
    running += weight * (target - (running >> kWeightBits));
    pixel = uchar(running >> (kValueBits + kWeightBits));
}

// One line of alpha values, count of them, step bytes apart: forward, then back from the one
// before the last, the running value carried over.
void blurLine(uchar* first, qsizetype step, int count, int weight)
{
    int running = 0;
    for (int i = 0; i < count; ++i)
        blurStep(first[i * step], running, weight);
    for (int i = count - 2; i >= 0; --i)
        blurStep(first[i * step], running, weight);
}

constexpr int kAlphaByte = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;

void blurAlpha(QImage& image, double blur)
{
    const int weight = blurWeight(blur);
    for (int y = 0; y < image.height(); ++y)
        blurLine(image.scanLine(y) + kAlphaByte, 4, image.width(), weight);
    for (int x = 0; x < image.width(); ++x)
        blurLine(image.bits() + x * 4 + kAlphaByte, image.bytesPerLine(), image.height(), weight);
}

// Half the size, each pixel the mean of four (rounded down at each of the two halvings).
QImage halved(const QImage& source)
{
    QImage half(source.width() / 2, source.height() / 2, QImage::Format_ARGB32_Premultiplied);
    auto mean = [](quint32 a, quint32 b) { return ((a ^ b) & 0xfefefefeU) / 2 + (a & b); };
    for (int y = 0; y < half.height(); ++y) {
        const auto* top = reinterpret_cast<const quint32*>(source.constScanLine(2 * y));
        const auto* bottom = reinterpret_cast<const quint32*>(source.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<quint32*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x)
            out[x] = mean(mean(top[2 * x], top[2 * x + 1]), mean(bottom[2 * x], bottom[2 * x + 1]));
    }
    return half;
}

// The rectangle the shadow of a rectangle of size covers, with the rectangle at the origin.
QRect shadowArea(const QSize& size, const Shadow& shadow)
{
    const QRectF own(QPointF(0, 0), QSizeF(size));
    const double b = shadow.blur;
    return own.united(own.translated(shadow.offset).adjusted(-b, -b, b, b)).toAlignedRect();
}

QImage makeShadowPicture(const QSize& viewSize, const Shadow& shadow, const QRect& area)
{
    // The rectangle's outline, moved by the offset, as solid alpha.
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    const QRectF own(QPointF(-area.topLeft()), QSizeF(viewSize));
    {
        QPainter p(&mask);
        p.fillRect(own.translated(shadow.offset), Qt::black);
    }
    // A wide blur runs on a picture of half the size, then drawn back at full size.
    QImage blurred(area.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::transparent);
    {
        double blur = shadow.blur;
        double scale = 1;
        if (blur >= 4 && mask.width() >= 2 && mask.height() >= 2) {
            mask = halved(mask);
            scale = 2;
            blur /= 2;
        }
        blurAlpha(mask, blur);
        QPainter p(&blurred);
        p.scale(scale, scale);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), mask.size()), mask);
    }
    QPainter p(&blurred);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(blurred.rect(), shadow.color);
    // Only what lies outside the view shows.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(own, Qt::transparent);
    return blurred;
}

QString pictureKey(const QSize& size, const Shadow& shadow)
{
    return QStringLiteral("%1x%2 %3 %4,%5 %6")
        .arg(size.width())
        .arg(size.height())
        .arg(shadow.color.rgba(), 8, 16)
        .arg(shadow.offset.x())
        .arg(shadow.offset.y())
        .arg(shadow.blur);
}

// Kept pictures, by the bytes they take: many thumbnails of one size share one.
QCache<QString, QImage>& pictures()
{
    static QCache<QString, QImage> cache(16 * 1024 * 1024);
    return cache;
}

class ShadowView : public detail::Companion {
public:
    ShadowView(QWidget* view, const Shadow& shadow) : Companion(view, Place::Below) { setShadow(shadow); }

    const Shadow& shadow() const { return shadow_; }
    void setShadow(const Shadow& shadow)
    {
        shadow_ = shadow;
        // How far the shadow reaches past each side depends on its look only, not on the size.
        const QSize probe(100, 100);
        const QRect area = shadowArea(probe, shadow_);
        setOutset(QMargins(-area.left(), -area.top(), area.right() + 1 - probe.width(),
                           area.bottom() + 1 - probe.height()));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QWidget* view = target();
        if (!view || view->size().isEmpty())
            return;
        QPoint origin;
        const QImage picture = shadowPicture(view->size(), shadow_, &origin);
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QPoint(0, 0), picture);
    }

private:
    Shadow shadow_;
};

} // namespace

QImage shadowPicture(const QSize& viewSize, const Shadow& shadow, QPoint* origin)
{
    const QRect area = shadowArea(viewSize, shadow);
    if (origin)
        *origin = area.topLeft();
    const QString key = pictureKey(viewSize, shadow);
    if (const QImage* kept = pictures().object(key))
        return *kept;
    QImage picture = makeShadowPicture(viewSize, shadow, area);
    pictures().insert(key, new QImage(picture), int(std::min<qsizetype>(picture.sizeInBytes(), INT_MAX)));
    return picture;
}

void setShadow(QWidget* view, const std::optional<Shadow>& shadow)
{
    if (!view)
        return;
    auto* existing = detail::Companion::of<ShadowView>(view, detail::Companion::Place::Below);
    if (!shadow) {
        delete existing;
        return;
    }
    if (existing)
        existing->setShadow(*shadow);
    else
        new ShadowView(view, *shadow);
}

std::optional<Shadow> shadowOf(const QWidget* view)
{
    if (auto* existing = detail::Companion::of<ShadowView>(view, detail::Companion::Place::Below))
        return existing->shadow();
    return std::nullopt;
}

} // namespace kit::ui
