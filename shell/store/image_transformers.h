#pragma once
// How the store keeps pictures: as PNG. In goes any QImage (the page ink is RGBA, 8 bits a
// channel, alpha premultiplied); out comes an image of the same pixel size in that same format,
// QImage::Format_RGBA8888_Premultiplied, with its alpha kept. The two classes behave alike; the
// model names one on the page's ink and thumbnail and the other on the PDF and photo pictures.
// Beside them, the one way a page's ink thumbnail is made from its ink, shared by the page save
// and the library's thumbnail maintenance.

#include "kit/store/model.h"

#include <QByteArray>
#include <QImage>

namespace shell::store {

class ImageToDataTransformer : public kit::store::ValueTransformer {
public:
    // The PNG bytes of a QImage value; empty for no image.
    QByteArray transformedValue(const QVariant& value) const override;
    // The image decoded from PNG bytes; no value when they are not a picture.
    QVariant reverseTransformedValue(const QByteArray& data) const override;
    bool allowsReverseTransformation() const override { return true; }

    // The same, on plain types.
    static QByteArray encode(const QImage& image);
    static QImage decode(const QByteArray& data);
};

class ImageToDataTransformerImage final : public ImageToDataTransformer {};

// Size of the ink thumbnail stored beside a page's ink.
inline constexpr int kInkThumbnailWidth = 64;
inline constexpr int kInkThumbnailHeight = 80;

// The 64 x 80 thumbnail of a page ink image, scaled smoothly; null for a null image.
QImage inkThumbnail(const QImage& ink);

} // namespace shell::store
