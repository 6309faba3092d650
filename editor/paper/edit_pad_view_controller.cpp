/*
 * Builds the paper chooser's views around a PaperChoice made when the view loads. The eight clip
 * buttons call choose through a table of member pointers, the marker view follows the choice with
 * an animation, and the two wide buttons apply it. Applying writes the chosen paper into the
 * shared editing state and then posts the notification the page editor listens for. Before
 * loadView runs there is no choice, so type and apply fall back to the shared page background.
 */
#include "editor/paper/edit_pad_view_controller.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/popover_gradient.h"

#include <QFontMetrics>

namespace editor {

namespace {
// A title too long for its button (the texts are the translators') gets a smaller font, down to a
// readable least, rather than losing its end.
void fitTitle(kit::ui::Button* button)
{
    constexpr int kSmallestPixels = 10;
    constexpr int kMargin = 12;
    if (!button)
        return;
    const QString title = button->title(kit::ui::Button::State::Normal);
    QFont font = button->titleFont();
    // A font sized in points reports a pixel size of -1 and is left as it is.
    if (font.pixelSize() <= 0)
        return;
    // The font shrinks one pixel at a time until the title fits the button's width less a 12-pixel
    // margin or reaches 10 pixels; a 10-pixel title that still does not fit is kept.
    while (font.pixelSize() > kSmallestPixels && QFontMetrics(font).horizontalAdvance(title) > button->width() - kMargin)
        font.setPixelSize(font.pixelSize() - 1);
    button->setTitleFont(font);
}
} // namespace

EditPadViewController::EditPadViewController(SharedEditingState& shared, QObject* parent)
    : kit::ui::ViewController(parent), shared_(shared)
{
}

EditPadViewController::~EditPadViewController() = default;

QString EditPadViewController::type() const
{
    return choice_ ? choice_->type() : shared_.currentPageBackground;
}

void EditPadViewController::loadView()
{
    const QRectF bounds(0, 0, kWidth, kHeight);
    auto* root = new kit::ui::View(bounds);
    auto* gradient = new notebooks::PopoverGradientView(root);
    kit::ui::setFrame(gradient, bounds);

    // The choice is made anew each time the view loads, from the shared state at that moment.
    choice_.emplace(shared_.currentPageBackground, shared_.currentPadType);
    if (choice_->isWhiteboard()) {
        auto* saveButton = new kit::ui::Button(root);
        const kit::ui::Image picture = kit::ui::Image::named(QStringLiteral("SaveChanges.png"));
        saveButton->setBackgroundImage(picture);
        // The save button takes its picture's own size.
        kit::ui::setFrame(saveButton, QRectF(QPointF(25, 85), picture.size()));
        saveButton->setAction([this] { save(); });
    } else {
        buildPapers(root);
    }
    setView(root);
}

void EditPadViewController::buildPapers(QWidget* root)
{
    using Action = void (EditPadViewController::*)();
    // The table's order must follow kPaperKinds: button i runs actions[i], and each of these calls
    // choose with its own index, which sets the marker and the stored name of kind i.
    static constexpr std::array<Action, kPaperKinds.size()> actions{
        &EditPadViewController::moveLinedPaper, &EditPadViewController::moveYellowPaper,
        &EditPadViewController::moveGraphPaper, &EditPadViewController::moveWhitePaper,
        &EditPadViewController::moveParchment, &EditPadViewController::moveMusic,
        &EditPadViewController::moveFootball, &EditPadViewController::moveSoccer};
    for (std::size_t i = 0; i < kPaperKinds.size(); ++i) {
        auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom, paperButtonFrame(int(i)), root);
        button->setBackgroundImage(kit::ui::Image::named(QString::fromLatin1(kPaperKinds[i].clipPicture)));
        button->setAction([this, action = actions[i]] { (this->*action)(); });
        paperButtons_[i] = button;
    }

    editselector_ = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("SelectorEdit.png")), root);
    // The marker's frame is empty while the page's paper is none of the eight kinds.
    kit::ui::setFrame(editselector_, choice_->markerFrame());

    fitTitle(notebooks::makeWideButton(root, QRectF(10, 490, 230, 30), kit::localized(QStringLiteral("ApplyThisPage")),
                                       [this] { save(); }));
    fitTitle(notebooks::makeWideButton(root, QRectF(10, 540, 230, 30), kit::localized(QStringLiteral("ApplyAllPages")),
                                       [this] { saveDefault(); }));
}

void EditPadViewController::choose(int kind)
{
    if (!choice_ || choice_->isWhiteboard())
        return;
    choice_->choose(kind);
    // Only the marker's frame is animated; the choice itself changes at once.
    kit::ui::animate(kMarkerSeconds, [this] { kit::ui::setFrame(editselector_, choice_->markerFrame()); });
}

void EditPadViewController::save()
{
    apply(PaperChoice::Scope::ThisPage);
}

void EditPadViewController::saveDefault()
{
    apply(PaperChoice::Scope::AllPages);
}

void EditPadViewController::apply(PaperChoice::Scope scope)
{
    const PaperChoice choice = choice_ ? *choice_ : PaperChoice(shared_.currentPageBackground, shared_.currentPadType);
    const PaperChoice::Applied applied = choice.apply(scope);
    // The paper is written before the notification is posted, so the handler reads the new value.
    shared_.currentPageBackground = applied.paper;
    kit::postNotification(applied.notification);
}

} // namespace editor
