/*
 * Builds and updates the strip's thumbnail buttons, number labels and insert button. Each view is
 * tagged with a role and a page number through Qt properties, so lookups and refreshes find views
 * by scanning the content's direct children instead of keeping pointers. build fills an empty
 * strip once; after a turn, refresh changes only the glow and picture of two thumbnails and the
 * insert button's place. The test lookups use the same scan.
 */
#include "editor/pages/thumbnail_strip.h"

#include "editor/pages/strip_geometry.h"

#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/shadow.h"
#include "kit/ui/view.h"

#include <algorithm>

namespace editor {

using kit::ui::Button;
using kit::ui::Image;
using kit::ui::Label;

namespace {

// Each view of the strip carries its role and its page number, as the strip is refreshed by
// looking at what it holds.
constexpr char kRole[] = "stripRole";
constexpr char kTag[] = "stripTag";
// Roles start at 1, so a child without the role property reads as 0 and matches no role.
enum Role { Thumbnail = 1, NumberLabel, Insert };

void mark(QWidget* view, Role role, int page)
{
    view->setProperty(kRole, int(role));
    view->setProperty(kTag, page);
}

int tagOf(const QWidget* view)
{
    return view->property(kTag).toInt();
}

// Returns the first direct child with the role and, when a page is given, with that tag; with no
// page any tag matches, which is how the insert button is found.
QWidget* find(const kit::ui::ScrollView* strip, Role role, std::optional<int> page)
{
    if (!strip)
        return nullptr;
    const auto views = strip->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto it = std::find_if(views.begin(), views.end(), [&](const QWidget* view) {
        return view->property(kRole).toInt() == role && (!page || tagOf(view) == *page);
    });
    return it == views.end() ? nullptr : *it;
}

void setGlow(QWidget* thumbnail, bool current)
{
    const ThumbnailGlow glow = thumbnailGlow(current);
    QColor color = glow.color;
    // The glow's opacity becomes the shadow colour's alpha; with a zero offset the shadow
    // surrounds the thumbnail evenly.
    color.setAlphaF(float(glow.opacity));
    kit::ui::setShadow(thumbnail, kit::ui::Shadow{color, QPointF(0, 0), glow.radius});
}

void showPage(Button* thumbnail, const PageThumb& page)
{
    thumbnail->setImage(Image(page.thumbnail));
    const QString paper = paperThumbnailPicture(page.paper);
    // A paper with no thumbnail picture leaves the background empty rather than naming an empty
    // image.
    thumbnail->setBackgroundImage(paper.isEmpty() ? Image() : Image::named(paper));
}

QFont numberFont()
{
    QFont font(QStringLiteral("ArialHebrew-Bold"));
    font.setBold(true);
    // One point is one logical pixel of the window, as everywhere on the page.
    font.setPixelSize(24);
    return font;
}

} // namespace

ThumbnailStrip::ThumbnailStrip(kit::ui::ScrollView* strip) : strip_(strip) {}

bool ThumbnailStrip::isEmpty() const
{
    return !strip_ || kit::ui::subviews(strip_->contentView()).isEmpty();
}

void ThumbnailStrip::clear()
{
    if (strip_)
        strip_->removeAllContent();
}

void ThumbnailStrip::build(const std::vector<PageThumb>& pages, int pageRows, int current,
                           const std::function<void(int)>& onThumbnail, const std::function<void()>& onInsert)
{
    if (!strip_)
        return;
    QWidget* content = strip_->contentView();
    for (const PageThumb& page : pages) {
        // Rows numbered 0 or below get no views, though the caller still counts them in pageRows
        // for the height.
        if (page.number <= 0)
            continue;
        auto* thumbnail = new Button(Button::Type::Custom, thumbnailFrame(page.number));
        mark(thumbnail, Thumbnail, page.number);
        showPage(thumbnail, page);
        // The page number is captured by value, so each button reports its own page.
        thumbnail->setAction([onThumbnail, n = page.number] { onThumbnail(n); });
        setGlow(thumbnail, page.number == current);
        kit::ui::addSubview(content, thumbnail);

        // The insert button is made only beside the current page's thumbnail; if current is not
        // among the pages, no insert button is made, and refresh does not make one later.
        if (page.number == current) {
            auto* insert = new Button(Button::Type::Custom, insertButtonFrame(page.number));
            mark(insert, Insert, page.number);
            insert->setImage(Image::named(QStringLiteral("InsertPageBtn.png")));
            insert->setAction(onInsert);
            kit::ui::addSubview(content, insert);
        }

        auto* label = new Label(pageNumberLabelFrame(page.number), QString::number(page.number));
        mark(label, NumberLabel, page.number);
        label->setTextFont(numberFont());
        label->setTextColor(Qt::black);
        label->setTextAlignment(Qt::AlignHCenter);
        kit::ui::addSubview(content, label);
    }
    // The content is as wide as the strip, not only the thumbnails' column: the insert button
    // reaches past it and the content view clips what lies outside it.
    int highest = 0;
    // Pages 1, 2 and 7 from 3 rows give a height of 114 * 7 + 30 = 828 points, not the 372 the row
    // count alone gives.
    for (const PageThumb& page : pages)
        highest = std::max(highest, page.number);
    const QSizeF size = stripContentSize(pageRows, highest);
    strip_->setContentSize(QSizeF(std::max(size.width(), kStripWidth), size.height()));
}

void ThumbnailStrip::refresh(int previous, const std::optional<PageThumb>& previousRow, int current)
{
    if (!strip_)
        return;
    const auto views = strip_->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* view : views) {
        const int role = view->property(kRole).toInt();
        const int tag = tagOf(view);
        // Only the previous and current thumbnails are touched; when previous equals current the
        // view gets its new picture and keeps the blue glow.
        if (role == Thumbnail && (tag == previous || tag == current)) {
            // Without a row for the previous page its thumbnail keeps its old picture but still
            // loses the blue glow.
            if (tag == previous && previousRow)
                showPage(static_cast<Button*>(view), *previousRow);
            setGlow(view, tag == current);
            // The view is scrolled using the strip's own height and its content height, so the
            // offset stays within the content.
            if (tag == current)
                strip_->setContentOffset(offsetShowing(kit::ui::frame(view), strip_->contentOffset(),
                                                       kit::ui::frame(strip_).height(),
                                                       strip_->contentSize().height()));
        } else if (role == Insert) {
            // The insert button is retagged as well as moved, so its tag keeps naming the page it
            // stands below.
            view->setProperty(kTag, current);
            kit::ui::setFrame(view, insertButtonFrame(current));
        }
    }
}

Button* ThumbnailStrip::thumbnail(int page) const
{
    return static_cast<Button*>(find(strip_, Thumbnail, page));
}

Label* ThumbnailStrip::numberLabel(int page) const
{
    return static_cast<Label*>(find(strip_, NumberLabel, page));
}

Button* ThumbnailStrip::insertButton() const
{
    return static_cast<Button*>(find(strip_, Insert, std::nullopt));
}

} // namespace editor
