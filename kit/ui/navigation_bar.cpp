/*
 * Draws and lays out the navigation bar and toolbar buttons. BarBase turns items into widgets and
 * paints the tinted gradient or the background picture. NavigationBar and Toolbar each rebuild
 * their widgets from their items whenever those items change, then place them in layoutSubviews.
 * Every widget made for an item is kept in made_ until the next rebuild clears it. Buttons copy
 * the tint when they are made, so a tint change has to rebuild them.
 */
#include "kit/ui/navigation_bar.h"

#include "kit/ui/shortcuts.h"

#include <QHelpEvent>
#include <QToolTip>

#include "kit/ui/label.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kit::ui {

namespace {

// Button height inside the 44-high bar; widgetHeight gives it to every BarButton.
constexpr double kButtonHeight = 30;
constexpr double kMargin = 5;
constexpr double kToolbarMargin = 12;
constexpr double kSpacing = 8;

QFont buttonFont()
{
    QFont f;
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

// One button of a bar: an item's title or picture, bare or in a tinted rounded shape; the back
// button has a pointed left end.
class BarButton : public QAbstractButton {
public:
    enum class Shape { Plain, Bordered, Back };

    // The tint is copied here and never refreshed; a new bar tint only reaches the button through
    // a rebuild.
    BarButton(Shape shape, QString title, Image image, QColor tint, QWidget* parent, QString tip = {})
        : QAbstractButton(parent)
        , shape_(shape)
        , title_(std::move(title))
        , image_(std::move(image))
        , tint_(std::move(tint))
        , tip_(std::move(tip))
    {
        setFocusPolicy(Qt::NoFocus);
        setText(title_);
    }

    // A positive fixed width wins outright. Otherwise the width is the text or picture width, plus
    // 20 for a shape and 6 more for the back point, with a minimum of 20 plain or 44 shaped. For
    // example, a bordered title 30 wide gives 50, and a back title 10 wide gives 36, raised to 44.
    double preferredWidth(double fixed) const
    {
        if (fixed > 0)
            return fixed;
        double w = image_.isNull() ? QFontMetricsF(buttonFont()).horizontalAdvance(title_) : image_.size().width();
        if (shape_ != Shape::Plain)
            w += 20;
        if (shape_ == Shape::Back)
            w += 6;
        return std::max(w, shape_ == Shape::Plain ? 20.0 : 44.0);
    }

protected:
    // The event is consumed even when no text is found, so the base class never shows its own
    // tooltip then. A button with a title and no item tip falls through to the default handling.
    bool event(QEvent* event) override
    {
        // A bar button says what it does as its item tells it, or one of a picture only from the
        // string table; the keys of its shortcut follow.
        if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && (!tip_.isEmpty() || title_.isEmpty())) {
            QString tip = pictureTooltip(image_.name(), this);
            if (!tip_.isEmpty()) {
                const QString keys = shortcutText(this);
                tip = keys.isEmpty() ? tip_ : QStringLiteral("%1 (%2)").arg(tip_, keys);
            }
            if (!tip.isEmpty())
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
            return true;
        }
        return QAbstractButton::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.45);
        // The half-pixel inset puts the 1-pixel outline on pixel centres, so it is drawn sharp.
        QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (shape_ != Shape::Plain) {
            QPainterPath path;
            if (shape_ == Shape::Back) {
                // The path starts at the middle of the left edge, runs out to a point 10 wide and
                // ends in right corners of radius 5.
                const double r = 5, tip = 10;
                path.moveTo(area.left(), area.center().y());
                path.lineTo(area.left() + tip, area.top());
                path.lineTo(area.right() - r, area.top());
                path.quadTo(area.right(), area.top(), area.right(), area.top() + r);
                path.lineTo(area.right(), area.bottom() - r);
                path.quadTo(area.right(), area.bottom(), area.right() - r, area.bottom());
                path.lineTo(area.left() + tip, area.bottom());
                path.closeSubpath();
            } else {
                path.addRoundedRect(area, 5, 5);
            }
            QColor base = tint_;
            if (isDown())
                base = base.darker(140);
            QLinearGradient g(area.topLeft(), area.bottomLeft());
            g.setColorAt(0, base.lighter(115));
            g.setColorAt(1, base.darker(125));
            p.fillPath(path, g);
            p.setPen(QPen(base.darker(180), 1));
            p.drawPath(path);
        }
        QRectF content = QRectF(rect());
        if (shape_ == Shape::Back)
            content.adjust(6, 0, 0, 0);
        if (!image_.isNull()) {
            // The picture is never scaled up; it is shrunk only as far as the content area needs.
            QRectF target(QPointF(0, 0), image_.size().boundedTo(content.size()));
            target.moveCenter(content.center());
            if (shape_ == Shape::Plain && isDown())
                p.setOpacity(p.opacity() * 0.6);
            image_.draw(p, target);
            return;
        }
        p.setFont(buttonFont());
        // The translucent dark copy one pixel higher gives the white text its shadow edge.
        p.setPen(QColor(0, 0, 0, 110));
        p.drawText(content.translated(0, -1), Qt::AlignCenter, title_);
        p.setPen(isDown() && shape_ == Shape::Plain ? QColor(200, 200, 200) : QColor(Qt::white));
        p.drawText(content, Qt::AlignCenter, title_);
    }

private:
    Shape shape_;
    QString title_;
    Image image_;
    QColor tint_;
    QString tip_;
};

// Centres vertically. For example, a 30-high button on a 44 bar gets y = 7.
void placeCentred(QWidget* w, double x, double width, double barHeight, double height)
{
    setFrame(w, QRectF(x, (barHeight - height) / 2, width, height));
}

// Widgets other than BarButton, such as custom views, keep whatever width their frame already has.
double widgetWidth(QWidget* w, BarButtonItem* item)
{
    if (auto* b = dynamic_cast<BarButton*>(w))
        return b->preferredWidth(item ? item->width() : 0);
    return frame(w).width();
}

double widgetHeight(QWidget* w)
{
    if (dynamic_cast<BarButton*>(w))
        return kButtonHeight;
    // Custom widgets taller than the bar are capped at its height.
    return std::min(frame(w).height(), BarBase::kHeight);
}

} // namespace

QColor defaultBarTint()
{
    return QColor(109, 132, 162);
}

// ---- BarBase ----

BarBase::BarBase(QWidget* parent)
    : View(parent)
{
}

void BarBase::setTintColor(const QColor& color)
{
    tint_ = color;
    // Rebuilt because existing buttons hold the old tint.
    rebuild();
    update();
}

void BarBase::setBackgroundImage(const Image& image)
{
    background_ = image;
    update();
}

// Returns null for spaces and for a Custom item without a view. Callers must accept null.
QWidget* BarBase::makeItemWidget(BarButtonItem* item)
{
    if (!item)
        return nullptr;
    QWidget* w = nullptr;
    const QColor tint = item->tintColor().isValid() ? item->tintColor() : effectiveTint();
    switch (item->kind()) {
    case BarButtonItem::Kind::FlexibleSpace:
    case BarButtonItem::Kind::FixedSpace:
        return nullptr;
    case BarButtonItem::Kind::Custom:
        // A custom view returns before the mark is set and the push into made_, so
        // clearItemWidgets never takes it off the bar.
        w = item->customView();
        if (!w)
            return nullptr;
        w->setParent(this);
        w->show();
        return w; // the item owns it: not one of ours to delete
    case BarButtonItem::Kind::Title:
    case BarButtonItem::Kind::Picture: {
        const auto shape = item->style() == BarButtonItem::Style::Plain ? BarButton::Shape::Plain : BarButton::Shape::Bordered;
        // Done-style buttons take a fixed blue whatever the bar or item tint is.
        const QColor shapeTint = item->style() == BarButtonItem::Style::Done ? QColor(35, 90, 210) : tint;
        auto* b = new BarButton(shape, item->title(), item->image(), shapeTint, this, item->tooltip());
        b->setEnabled(item->isEnabled());
        // The guard makes a click after the item is deleted do nothing, instead of calling a dead
        // item.
        QPointer<BarButtonItem> guarded(item);
        connect(b, &QAbstractButton::clicked, this, [guarded] {
            if (guarded)
                guarded->trigger();
        });
        b->show();
        w = b;
        break;
    }
    }
    // Popovers find the button of the item they are shown from by this mark.
    w->setProperty("kit_bar_item", QVariant::fromValue<QObject*>(item));
    made_.push_back(w);
    return w;
}

void BarBase::clearItemWidgets()
{
    // Off the bar at once, deleted later: the button being tapped is often the one whose item
    // rebuilds the bar (Edit and Done), and it is still in its own click.
    for (auto& w : made_)
        removeFromSuperview(w);
    made_.clear();
}

void BarBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A background picture is stretched over the whole bar and replaces both the gradient and the
    // bottom line.
    const QRectF area = rect();
    if (!background_.isNull()) {
        background_.draw(p, area);
        return;
    }
    const QColor tint = effectiveTint();
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, tint.lighter(125));
    g.setColorAt(1, tint.darker(115));
    p.fillRect(area, g);
    p.setPen(tint.darker(170));
    p.drawLine(QPointF(0, area.bottom()), QPointF(area.right(), area.bottom()));
}

// ---- NavigationBar ----

NavigationBar::NavigationBar(QWidget* parent)
    : BarBase(parent)
{
    title_ = new Label(this);
    QFont f;
    f.setPixelSize(20);
    f.setBold(true);
    title_->setTextFont(f);
    title_->setTextColor(Qt::white);
    title_->setShadowColor(QColor(0, 0, 0, 130));
    title_->setTextAlignment(Qt::AlignHCenter);
}

void NavigationBar::setItems(NavigationItem* top, NavigationItem* back, std::function<void()> onBack)
{
    // Disconnecting the old top item stops its changes from rebuilding a bar that no longer shows
    // it. Only the top item is watched, so a change to the back item shows only at the next
    // rebuild.
    if (top_)
        disconnect(top_, nullptr, this, nullptr);
    top_ = top;
    back_ = back;
    onBack_ = std::move(onBack);
    if (top_)
        connect(top_, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

QString NavigationBar::shownTitle() const
{
    // Empty while a title view stands in for the label.
    return title_->isVisible() || !titleView_ ? title_->text() : QString();
}

QString NavigationBar::shownBackTitle() const
{
    if (!backButton_)
        return {};
    // The cast holds because backButton_ only ever holds a BarButton made in rebuild.
    return static_cast<QAbstractButton*>(backButton_.data())->text();
}

bool NavigationBar::tapBack()
{
    if (!backButton_)
        return false;
    static_cast<QAbstractButton*>(backButton_.data())->click();
    return true;
}

void NavigationBar::rebuild()
{
    clearItemWidgets();
    left_.clear();
    right_.clear();
    // The title view belongs to its item. It is only hidden, and only while it is still this bar's
    // child, so it is never deleted here.
    if (titleView_ && titleView_->parentWidget() == this)
        titleView_->hide();
    titleView_ = nullptr;
    // The back button goes with the screen it led back from. Later, not at once: its own tap may be
    // what pops that screen.
    if (backButton_) {
        backButton_->hide();
        backButton_->deleteLater();
    }
    backButton_ = nullptr;

    title_->setText(top_ ? top_->title() : QString());
    title_->show();
    if (!top_) {
        layoutSubviews();
        return;
    }
    if (QWidget* tv = top_->titleView()) {
        tv->setParent(this);
        tv->show();
        titleView_ = tv;
        title_->hide();
    }
    const auto leftItems = top_->leftBarButtonItems();
    for (auto* item : leftItems)
        if (QWidget* w = makeItemWidget(item))
            left_.push_back({w, item});
    // Any left items replace the back button. Its title comes from the screen below: its back
    // button title, else its title, else "Back".
    if (leftItems.isEmpty() && back_ && !top_->hidesBackButton()) {
        const QString backTitle = back_->backButtonTitle().isEmpty()
            ? (back_->title().isEmpty() ? QStringLiteral("Back") : back_->title())
            : back_->backButtonTitle();
        auto* b = new BarButton(BarButton::Shape::Back, backTitle, Image(), effectiveTint(), this);
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (onBack_)
                onBack_();
        });
        b->show();
        backButton_ = b;
        // The back button is not made through makeItemWidget, so it is not in made_. Its removal
        // is handled by backButton_ above.
        left_.push_back({b, nullptr});
    }
    for (auto* item : top_->rightBarButtonItems())
        if (QWidget* w = makeItemWidget(item))
            right_.push_back({w, item});
    layoutSubviews();
}

void NavigationBar::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    double x = kMargin;
    // Left widgets run rightwards from the margin, each followed by 8 of spacing, so x ends just
    // past the last gap.
    for (const auto& [w, item] : left_) {
        if (!w)
            continue;
        const double ww = widgetWidth(w, item);
        placeCentred(w, x, ww, height, widgetHeight(w));
        x += ww + kSpacing;
    }
    // Right widgets run leftwards from the right margin in list order, so the first item sits at
    // the far right.
    double r = width - kMargin;
    for (const auto& [w, item] : right_) {
        if (!w)
            continue;
        const double ww = widgetWidth(w, item);
        r -= ww;
        placeCentred(w, r, ww, height, widgetHeight(w));
        r -= kSpacing;
    }
    // The title is centred on the bar, narrowed only as far as the items need.
    const double side = std::max(x, width - r);
    kit::ui::setFrame(title_, QRectF(side, 0, std::max(0.0, width - 2 * side), height));
    if (titleView_) {
        QRectF f = kit::ui::frame(titleView_);
        // A title view keeps its own size and is centred on the bar even where it overlaps items.
        f.moveCenter(QPointF(width / 2, height / 2));
        kit::ui::setFrame(titleView_, f);
    }
}

// ---- Toolbar ----

Toolbar::Toolbar(QWidget* parent)
    : BarBase(parent)
{
}

void Toolbar::setItems(const QList<BarButtonItem*>& items)
{
    for (auto& item : items_)
        if (item)
            disconnect(item, nullptr, this, nullptr);
    items_.clear();
    for (auto* item : items) {
        // Null items are kept so that items_ and widgets_ stay index-aligned.
        items_.push_back(item);
        if (item)
            connect(item, &BarButtonItem::changed, this, &Toolbar::rebuild);
    }
    rebuild();
}

// Items deleted since setItems drop out here.
QList<BarButtonItem*> Toolbar::items() const
{
    QList<BarButtonItem*> out;
    for (const auto& item : items_)
        if (item)
            out.push_back(item);
    return out;
}

void Toolbar::rebuild()
{
    clearItemWidgets();
    widgets_.clear();
    for (auto& item : items_)
        widgets_.push_back(makeItemWidget(item));
    layoutSubviews();
}

void Toolbar::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    // First pass: the width everything but the flexible spaces takes.
    double used = 0;
    int flexible = 0;
    int placed = 0;
    for (int i = 0; i < items_.size(); ++i) {
        BarButtonItem* item = items_[i];
        if (!item)
            continue;
        if (item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            ++flexible;
            continue;
        }
        // An item without a widget, such as a custom item with no view, still counts as placed,
        // with width 0. The second pass gives it the same gap.
        used += item->kind() == BarButtonItem::Kind::FixedSpace ? item->width() : (widgets_[i] ? widgetWidth(widgets_[i], item) : 0);
        ++placed;
    }
    const double gaps = placed > 1 ? (placed - 1) * kSpacing : 0;
    // Clamped at zero, so crowded items run past the right margin instead of overlapping. For
    // example, width 320 with buttons 50 and 60 and one flexible space gives 320 - 24 - 110 - 8 =
    // 178 of spare room.
    const double spare = std::max(0.0, width - 2 * kToolbarMargin - used - gaps);
    const double flex = flexible ? spare / flexible : 0;
    double x = kToolbarMargin;
    bool first = true;
    // Flexible spaces take no spacing and do not clear first. Fixed spaces do both. In the example
    // above, the first button lands at 12, the flexible space moves x from 62 to 240, and the
    // second button lands at 248, ending at 308.
    for (int i = 0; i < items_.size(); ++i) {
        BarButtonItem* item = items_[i];
        if (!item)
            continue;
        if (item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            x += flex;
            continue;
        }
        if (!first)
            x += kSpacing;
        first = false;
        if (item->kind() == BarButtonItem::Kind::FixedSpace) {
            x += item->width();
            continue;
        }
        if (QWidget* w = widgets_[i]) {
            const double ww = widgetWidth(w, item);
            placeCentred(w, x, ww, height, widgetHeight(w));
            x += ww;
        }
    }
}

} // namespace kit::ui
