#pragma once
// The thumbnails in the strip's content: one button per page (its ink thumbnail on its paper's
// thumbnail picture, with a glow), the page number over it, and the insert button below the page
// shown. ThumbnailStrip only builds and updates these views; what they show comes from the caller.

#include "kit/ui/scroll_view.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

namespace editor {

struct PageThumb {
    int number = 0;
    QImage thumbnail; // the page's 64 x 80 ink thumbnail; null for a page without ink
    QString paper;    // the page's stored paper name
};

class ThumbnailStrip {
public:
    // strip is the editor's strip; it outlives this object or is null.
    explicit ThumbnailStrip(kit::ui::ScrollView* strip);

    // No views in the strip: it is built rather than refreshed.
    bool isEmpty() const;
    // Removes every view from the strip.
    void clear();

    // Fills the empty strip: pages (numbered above 0, in page order) at their places, the page
    // `current` glowing blue with the insert button below it. pageRows sets the content height.
    void build(const std::vector<PageThumb>& pages, int pageRows, int current,
               const std::function<void(int page)>& onThumbnail, const std::function<void()>& onInsert);

    // After a turn from `previous` to `current`: the previous page's thumbnail shows what its row
    // holds now (when it still has one) and stops glowing blue, the current one glows blue and is
    // scrolled into view, and the insert button moves below it. Other views stay as they are.
    void refresh(int previous, const std::optional<PageThumb>& previousRow, int current);

    // Views of the strip, for tests; null when there is none.
    kit::ui::Button* thumbnail(int page) const;
    kit::ui::Label* numberLabel(int page) const;
    kit::ui::Button* insertButton() const;

private:
    QPointer<kit::ui::ScrollView> strip_;
};

} // namespace editor
