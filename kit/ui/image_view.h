#pragma once
// A view that shows one picture. Like the platform's image view it does not take clicks unless
// told to, and stretches its picture over its whole frame by default.

#include "kit/ui/image.h"
#include "kit/ui/view.h"

#include <QImage>

namespace kit::ui {

class ImageView : public View {
    Q_OBJECT
public:
    // Tile repeats the picture at its own size from the top left, as a pattern colour fills.
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Tile };

    explicit ImageView(QWidget* parent = nullptr);
    // Sized to the picture, at (0, 0).
    explicit ImageView(const Image& image, QWidget* parent = nullptr);

    void setImage(const Image& image);
    const Image& image() const { return image_; }
    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return mode_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Tile mode: the picture as it lies on the device at the painter's scale, one period of the
    // pattern, made again when the scale or the picture changes.
    const QImage& deviceTile(QSize size);

    Image image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    QImage deviceTile_;
};

} // namespace kit::ui
