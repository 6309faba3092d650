/*
 * Builds the share panel's view: a heading with an "all pages" button, two page sliders with their
 * labels, and a column of destination buttons. Every control forwards to the matching
 * SharePanelActions callback, and an empty callback makes its control do nothing. The range and
 * the enabled state are stored first and applied only once loadView has made the widgets, so the
 * controller may set either before the panel is shown. Buttons are kept by their ShareButton, so
 * button() can look them up later.
 */
#include "editor/share/share_panel.h"

#include "ink/pen_picker/slider.h"
#include "kit/ui/button.h"
#include "kit/ui/image.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/popover_gradient.h"

#include <algorithm>
#include <tuple>

namespace editor {

using kit::ui::Image;

namespace {

// White ArialMT, left-aligned, with a black shadow one point down and right.
kit::ui::Label* shadowedLabel(QWidget* parent, const QRectF& frame, const QString& text, int points)
{
    kit::ui::Label* label = notebooks::makeCaption(parent, frame, text, points);
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSize(points);
    label->setTextFont(font);
    label->setTextAlignment(Qt::AlignLeft);
    return label;
}

} // namespace

SharePanelViewController::SharePanelViewController(int pageCount, PageRange range, bool canTweet, bool canPrint,
                                                   SharePanelActions actions, QObject* parent)
    : kit::ui::ViewController(parent)
    , pageCount_(std::max(1, pageCount))
    , range_(range)
    , canTweet_(canTweet)
    , canPrint_(canPrint)
    , actions_(std::move(actions))
{
}

SharePanelViewController::~SharePanelViewController() = default;

kit::ui::Button* SharePanelViewController::button(ShareButton which) const
{
    // Null before loadView has made the buttons, or for a button this panel never adds.
    const auto found = buttons_.find(which);
    return found == buttons_.end() ? nullptr : found->second;
}

ink::Slider* SharePanelViewController::makeSlider(QWidget* root, const QRectF& frame)
{
    auto* slider = new ink::Slider(root);
    kit::ui::setFrame(slider, frame);
    // Continuous, so valueChanged fires while the thumb is dragged and not only on release; the
    // range labels follow the drag through the controller.
    slider->setContinuous(true);
    slider->setLimits(1, float(pageCount_));
    slider->setThumbImage(Image::named(QStringLiteral("SliderHandle.png")));
    // The tracks stretch only between their end caps (8 and 13 points wide, 5 high).
    for (auto [name, leftCap, setTrack] : {std::tuple{"SliderMinimum.png", 8.0, &ink::Slider::setMinimumTrackImage},
                                           std::tuple{"SliderMaximum.png", 13.0, &ink::Slider::setMaximumTrackImage}}) {
        const Image image = Image::named(QString::fromLatin1(name));
        const QSizeF size = image.size();
        // The right cap is what the image leaves after the left cap and a one-point stretch
        // column; for a 30-point image with the 8-point cap that is 21. The bottom inset leaves
        // one stretch row under the 5-point top cap, and both clamp at zero so an image smaller
        // than its caps gives no negative inset.
        const double rightCap = std::max(0.0, size.width() - leftCap - 1);
        (slider->*setTrack)(image.resizable({5, leftCap, std::max(0.0, size.height() - 6), rightCap}));
    }
    return slider;
}

kit::ui::Button* SharePanelViewController::addButton(QWidget* root, ShareButton which, const QRectF& frame,
                                                     const QString& picture, const QString& titleKey,
                                                     const std::function<void()>& action)
{
    auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom, frame, root);
    Image background = Image::named(picture);
    // The text buttons stretch their picture between caps of 14 points; the picture buttons carry
    // their own words.
    if (!titleKey.isEmpty()) {
        background = background.resizable(kit::ui::EdgeInsets::all(14));
        button->setTitle(kit::localized(titleKey));
        QFont font(QStringLiteral("ArialMT"));
        font.setPointSize(14);
        button->setTitleFont(font);
    }
    button->setBackgroundImage(background);
    button->setTitleColor(Qt::white);
    // The callback is checked at click time, so a button whose SharePanelActions member is empty
    // does nothing when tapped.
    button->setAction([action] {
        if (action)
            action();
    });
    // Keyed by which, so adding the same ShareButton twice keeps only the later button, and
    // setActionsEnabled reaches it.
    buttons_[which] = button;
    return button;
}

void SharePanelViewController::loadView()
{
    const QRectF bounds(QPointF(0, 0), kSharePanelSize);
    auto* root = new kit::ui::View(bounds);
    kit::ui::setFrame(new notebooks::PopoverGradientView(root), bounds);

    shadowedLabel(root, QRectF(15, 20, 180, 25), kit::localized(QStringLiteral("PagesShare")), 14);
    addButton(root, ShareButton::AllPages, QRectF(150, 20, 120, 25), QStringLiteral("button_print.png"),
              QStringLiteral("AllPages"), actions_.allPages);

    lowerPage_ = shadowedLabel(root, QRectF(50, 50, 150, 25), QString(), 14);
    lowerPage_->setObjectName(QStringLiteral("lowerPage"));
    upperPage_ = shadowedLabel(root, QRectF(170, 50, 150, 25), QString(), 16);
    upperPage_->setObjectName(QStringLiteral("upperPage"));

    lowerSlider_ = makeSlider(root, QRectF(20, 80, 100, 15));
    lowerSlider_->setObjectName(QStringLiteral("lowerSlider"));
    upperSlider_ = makeSlider(root, QRectF(150, 80, 100, 15));
    upperSlider_->setObjectName(QStringLiteral("upperSlider"));
    // The sliders report their raw float values; rounding them into pages is left to the
    // controller's lowerChanged and upperChanged.
    connect(lowerSlider_, &ink::Slider::valueChanged, this, [this] {
        if (actions_.lowerChanged)
            actions_.lowerChanged(lowerSlider_->value());
    });
    connect(upperSlider_, &ink::Slider::valueChanged, this, [this] {
        if (actions_.upperChanged)
            actions_.upperChanged(upperSlider_->value());
    });
    // Shows the range given at construction, or one set through showRange before the view existed,
    // with no animation.
    showRange(range_, false);

    addButton(root, ShareButton::Mail, QRectF(15, 120, 250, 40), QStringLiteral("button_share.png"), {}, actions_.mail);
    addButton(root, ShareButton::OpenIn, QRectF(15, 175, 250, 40), QStringLiteral("button_print.png"),
              QStringLiteral("OpenIn"), actions_.openIn);
    addButton(root, ShareButton::Box, QRectF(15, 230, 250, 40), QStringLiteral("box_button.png"), {}, actions_.box);
    addButton(root, ShareButton::Dropbox, QRectF(15, 290, 250, 40), QStringLiteral("dropbox_button.png"), {},
              actions_.dropbox);
    addButton(root, ShareButton::GoogleDocs, QRectF(15, 350, 250, 40), QStringLiteral("button_google_docs.png"), {},
              actions_.googleDocs);
    addButton(root, ShareButton::Tweet, QRectF(15, 410, 250, 40), QStringLiteral("button_twitter.png"), {},
              actions_.tweet)
        ->setEnabled(canTweet_);
    addButton(root, ShareButton::Documents, QRectF(15, 470, 250, 40), QStringLiteral("button_itunes.png"), {},
              actions_.documents);
    addButton(root, ShareButton::Print, QRectF(15, 530, 250, 40), QStringLiteral("button_print.png"),
              QStringLiteral("PrintBtn"), actions_.print)
        ->setEnabled(canPrint_);
    setView(root);
    // Applies an enabled state set before the view was loaded, which setActionsEnabled could then
    // only record.
    setActionsEnabled(actionsEnabled_);
}

void SharePanelViewController::setActionsEnabled(bool enabled)
{
    actionsEnabled_ = enabled;
    // Before loadView the state is only recorded, and loadView applies it later.
    if (!lowerSlider_)
        return;
    lowerSlider_->setEnabled(enabled);
    upperSlider_->setEnabled(enabled);
    for (const auto& [which, button] : buttons_) {
        // Tweet and Print need their own capability too, so enabling the panel never turns on a
        // destination that cannot be used.
        const bool usable = (which != ShareButton::Tweet || canTweet_) && (which != ShareButton::Print || canPrint_);
        button->setEnabled(enabled && usable);
    }
}

void SharePanelViewController::showRange(const PageRange& range, bool animated)
{
    range_ = range;
    // Before loadView the range is only stored, and loadView shows it once the sliders exist.
    if (!lowerSlider_)
        return;
    lowerSlider_->setValue(float(range.lower), animated);
    upperSlider_->setValue(float(range.upper), animated);
    lowerPage_->setText(rangeLabel(QStringLiteral("StartPage"), wholePage(range.lower)));
    upperPage_->setText(rangeLabel(QStringLiteral("EndPage"), wholePage(range.upper)));
}

} // namespace editor
