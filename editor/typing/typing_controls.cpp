/*
 * Builds the word-count box and the accessory key row in the editor's view and implements
 * TypingSurface on them; both are added at alpha 0. Every button forwards its click to an Actions
 * callback and does nothing when that callback is unset. Widgets are held through QPointer, so
 * each surface method returns quietly once its widget has been deleted, and animations capture the
 * QPointer copy rather than this.
 */
#include "editor/typing/typing_controls.h"

#include "editor/typing/accessory_keys.h"

#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/view.h"
#include "shell/widgets/custom_alert_view.h"

#include <QFont>

namespace editor {

using kit::ui::Button;
using kit::ui::Image;

namespace {

Button* makeButton(const QRectF& frame, const char* picture, std::function<void()> action, QWidget* parent)
{
    auto* button = new Button(Button::Type::Custom, frame, parent);
    button->setBackgroundImage(Image::named(QString::fromLatin1(picture)));
    button->setAction(std::move(action));
    return button;
}

} // namespace

TypingControls::TypingControls(QWidget* screenView, Actions actions)
    : actions_(std::move(actions))
{
    buildWordCountBox(screenView);
    buildKeyRow(screenView);
}

void TypingControls::buildWordCountBox(QWidget* screenView)
{
    wordCountBox_ = new kit::ui::View(QRectF(309, 620, 150, 30));
    grayWordCount_ = new kit::ui::ImageView(Image::named(QStringLiteral("grayWordCount.png")), wordCountBox_);
    grayWordCount_->setFrame(QRectF(0, 0, 150, 30));
    wordCount_ = new kit::ui::Label(QRectF(0, 0, 150, 30), QString(), wordCountBox_);
    wordCount_->setTextAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    wordCount_->setTextFont(font);
    wordCount_->setTextColor(Qt::white);
    // The arrows are 20 points square at x 5 and x 125, leaving 5 points on each side of the
    // 150-wide box.
    wordCountLeft_ = makeButton(QRectF(5, 5, 20, 20), "WordCountLeft.png", [this] {
        if (actions_.moveWCLeft)
            actions_.moveWCLeft();
    }, wordCountBox_);
    wordCountRight_ = makeButton(QRectF(125, 5, 20, 20), "WordCountRight.png", [this] {
        if (actions_.moveWCRight)
            actions_.moveWCRight();
    }, wordCountBox_);
    // The box stays invisible until fadeWordCountBox raises it.
    kit::ui::setAlpha(wordCountBox_, 0);
    kit::ui::addSubview(screenView, wordCountBox_);
}

void TypingControls::buildKeyRow(QWidget* screenView)
{
    // No frame until the layout pass places it.
    kbHolder_ = new kit::ui::View();
    auto* background = new kit::ui::ImageView(Image::named(QStringLiteral("kbbg.png")), kbHolder_);
    background->setFrame(QRectF(0, 0, 1100, 40));
    kbView_ = new kit::ui::ScrollView(QRectF(0, 0, 1690, 40), kbHolder_);
    kbView_->setShowsVerticalScrollIndicator(false);
    // The row's picture is dark: its sideways indicator is drawn light to be seen on it.
    kbView_->setIndicatorStyle(kit::ui::ScrollView::IndicatorStyle::White);
    // A click between the keys must not take the keyboard from the text either.
    kbView_->setFocusPolicy(Qt::NoFocus);
    // The viewport takes the clicks between keys, so it needs the policy as well as the scroll
    // view.
    kbView_->viewport()->setFocusPolicy(Qt::NoFocus);
    for (std::size_t place = 0; place < kAccessoryKeys.size(); ++place) {
        const AccessoryKey& key = kAccessoryKeys[place];
        // Keys are laid left to right from x 0, kKeySpacing apart: place n starts at kKeySpacing ×
        // n.
        const QRectF frame(kKeySpacing * double(place), kKeyTop, kKeySize, kKeySize);
        // The key's number is captured, not its place, so the action receives the table's number
        // whatever order the row shows.
        keys_[place] = makeButton(frame, key.picture, [this, number = key.number] {
            if (actions_.key)
                actions_.key(number);
        }, kbView_->contentView());
    }
    kit::ui::setAlpha(kbHolder_, 0);
    kit::ui::addSubview(screenView, kbHolder_);
}

void TypingControls::setWordCountText(const QString& text)
{
    if (wordCount_)
        wordCount_->setText(text);
}

void TypingControls::fadeWordCountBox(double alpha, double seconds)
{
    QPointer<kit::ui::View> box = wordCountBox_;
    if (box)
        kit::ui::animate(seconds, [box, alpha] { kit::ui::setAlpha(box, alpha); });
}

void TypingControls::showKeyRow(const QRectF& start, const QRectF& end, double duration, kit::ui::AnimationCurve curve)
{
    QPointer<kit::ui::View> row = kbHolder_;
    if (!row)
        return;
    // The row is placed and made opaque at once; only the move to end is animated.
    kit::ui::setFrame(row, start);
    kit::ui::setAlpha(row, 1);
    kit::ui::animate(duration, [row, end] { kit::ui::setFrame(row, end); }, {}, 0, curve);
}

void TypingControls::hideKeyRow(const QRectF& end, double duration, kit::ui::AnimationCurve curve)
{
    QPointer<kit::ui::View> row = kbHolder_;
    if (!row)
        return;
    // Alpha drops to 0 right after the slide starts, so the row vanishes at once while its frame
    // still moves.
    kit::ui::animate(duration, [row, end] { kit::ui::setFrame(row, end); }, {}, 0, curve);
    kit::ui::setAlpha(row, 0);
}

QRectF TypingControls::keyRowFrame() const
{
    // An empty rect once the row has been deleted.
    return kbHolder_ ? kit::ui::frame(kbHolder_) : QRectF();
}

void showPageFullAlert()
{
    auto* alert = new CustomAlertView(QStringLiteral("PageFull"), QString(), QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
}

} // namespace editor
