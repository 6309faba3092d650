/*
 * Implements what every help sheet shares. loadView creates the sheet with its style background,
 * and each subclass's viewDidLoad then stacks pictures, texts, buttons and captions on sheet_
 * through the add* helpers. Those helpers need loadView to have run, since they all add to sheet_.
 * Link buttons pass through linkedTo, which disables them and greys their pictures when the link
 * has no address. open hands a link to the opener, and linkOpened raises an alert naming the
 * address when the desktop refuses it.
 */
#include "shell/help/help_sheet.h"

#include "shell/help/form_sheet_look.h"
#include "shell/help/sheet_text_view.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "shell/widgets/custom_alert_view.h"

namespace help {

namespace {
constexpr int kCaptionFontSize = 16;
// How strongly a disabled picture still shows.
constexpr double kDisabledPictureAlpha = 0.4;

// The picture of a link that leads nowhere: in grey and faint. Only faded, a picture of greys (the
// guided tour's) looks on the sheet's grey much as it does when it works.
kit::ui::Image disabledLook(const kit::ui::Image& picture)
{
    // A null picture comes back unchanged.
    if (picture.isNull())
        return picture;
    // Converted to ARGB32 so that each scan line can be walked as 32-bit QRgb values.
    QImage pixels = picture.pixels().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int grey = qGray(row[x]);
            // Each pixel becomes its grey value with its alpha scaled down: an alpha of 255
            // becomes 102 (255 × 0.4, truncated).
            row[x] = qRgba(grey, grey, grey, int(qAlpha(row[x]) * kDisabledPictureAlpha));
        }
    }
    const kit::ui::Image greyed(pixels, picture.name());
    // Keeps the caps of a resizable picture so that a stretched background still stretches the
    // same way.
    return picture.isResizable() ? greyed.resizable(picture.capInsets()) : greyed;
}
} // namespace

HelpSheet::HelpSheet(UrlOpener opener, QObject* parent)
    : kit::ui::ViewController(parent), opener_(std::move(opener))
{
}

void HelpSheet::loadView()
{
    sheet_ = new kit::ui::View(kFormSheetBounds);
    // The style is read once, when the view loads, so a later change shows only on a newly loaded
    // sheet.
    applyFormSheetBackground(sheet_, kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle")));
    setView(sheet_);
}

void HelpSheet::closeModal()
{
    kit::ui::dismissViewController(this, true);
}

kit::ui::Button* HelpSheet::linkedTo(kit::ui::Button* button, HelpLink link)
{
    // Decided once, when the button is built; a setting changed later does not re-enable it.
    const bool leads = !helpLinkAddress(link, kit::UserDefaults::standard()).isEmpty();
    button->setEnabled(leads);
    // A button with a title is only disabled. A picture-only button also gets greyed copies for
    // the Disabled state, while its Normal pictures stay as they were.
    if (!leads && button->title(kit::ui::Button::State::Normal).isEmpty()) {
        using State = kit::ui::Button::State;
        if (const kit::ui::Image picture = button->image(State::Normal); !picture.isNull())
            button->setImage(disabledLook(picture), State::Disabled);
        if (const kit::ui::Image picture = button->backgroundImage(State::Normal); !picture.isNull())
            button->setBackgroundImage(disabledLook(picture), State::Disabled);
    }
    return button;
}

void HelpSheet::open(HelpLink link)
{
    const kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // The answer may come once the sheet has gone: the user is told all the same.
    openHelpLink(link, defaults, opener_, [address = helpLinkAddress(link, defaults)](bool opened) {
        // linkOpened is static and the address is captured by value, so the callback reads nothing
        // from the sheet.
        linkOpened(address, opened);
    });
}

void HelpSheet::linkOpened(const QUrl& address, bool opened)
{
    // Without an address the button is drawn disabled and the log says which setting is missing.
    if (opened || address.isEmpty())
        return;
    // The address, in display form, fills the lowest numbered placeholder of the localized text.
    const QString message = kit::localized(QStringLiteral("HelpLinkNotOpened")).arg(address.toDisplayString());
    auto* alert = new CustomAlertView(QStringLiteral("HelpLinkNotOpenedTitle"), CustomAlertView::MessageText{message},
                                      QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
}

kit::ui::ImageView* HelpSheet::addPicture(const QString& name, const QRectF& frame)
{
    auto* picture = new kit::ui::ImageView(kit::ui::Image::named(name));
    kit::ui::setFrame(picture, frame);
    kit::ui::addSubview(sheet_, picture);
    return picture;
}

SheetTextView* HelpSheet::addTextView(const QRectF& frame, const QString& text, Qt::Alignment alignment)
{
    auto* textView = new SheetTextView(frame, text, alignment);
    kit::ui::addSubview(sheet_, textView);
    return textView;
}

kit::ui::Button* HelpSheet::addWideButton(const QRectF& frame, const QString& titleKey, const QString& picture,
                                          std::function<void()> action)
{
    // Made without a parent and then added to sheet_, as every helper here does, so it lies above
    // the pieces added earlier.
    kit::ui::Button* button = makeFormSheetButton(nullptr, frame, kit::localized(titleKey), picture, std::move(action));
    kit::ui::addSubview(sheet_, button);
    return button;
}

kit::ui::Button* HelpSheet::addPictureButton(const QRectF& frame, const QString& picture, bool asImage,
                                             std::function<void()> action)
{
    auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom, frame);
    if (asImage)
        button->setImage(kit::ui::Image::named(picture));
    else
        button->setBackgroundImage(kit::ui::Image::named(picture));
    button->setAction(std::move(action));
    kit::ui::addSubview(sheet_, button);
    return button;
}

kit::ui::Label* HelpSheet::addCaption(const QRectF& frame, const QString& text)
{
    auto* label = new kit::ui::Label(frame, text);
    QFont font(QStringLiteral("ArialMT"));
    // A pixel size, as in SheetTextView, so a point is one logical pixel.
    font.setPixelSize(kCaptionFontSize);
    label->setTextFont(font);
    label->setTextColor(Qt::white);
    kit::ui::addSubview(sheet_, label);
    return label;
}

void HelpSheet::addCloseButton()
{
    // Kept in closeButton_ so that closeButton() can return it.
    closeButton_ = makeFormSheetCloseButton(nullptr, [this] { closeModal(); });
    kit::ui::addSubview(sheet_, closeButton_);
}

} // namespace help
