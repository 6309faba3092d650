/*
 * Builds the parts of a form sheet's look. formSheetBackground maps the style number to a picture
 * and colour, and applyFormSheetBackground lays them on a sheet. The two button makers give the
 * red close button and the wide buttons.
 */
#include "shell/help/form_sheet_look.h"

#include "shell/notebooks/dialog_parts.h"

namespace help {

namespace {
const QString kPrintButton = QStringLiteral("button_print.png");
}

std::optional<FormSheetBackground> formSheetBackground(int uiStyle)
{
    switch (uiStyle) {
    case 0:
        return FormSheetBackground{QStringLiteral("modalBGMetal.png"), QColor(Qt::black)};
    case 1:
        return FormSheetBackground{QStringLiteral("modalBG.png"), QColor(153, 102, 51)};
    default:
        // No background for any other style, so applyFormSheetBackground leaves the sheet
        // untouched and returns null.
        return std::nullopt;
    }
}

kit::ui::ImageView* applyFormSheetBackground(kit::ui::View* sheet, int uiStyle)
{
    const auto background = formSheetBackground(uiStyle);
    if (!background)
        return nullptr;
    sheet->setBackgroundColor(background->color);
    auto* picture = new kit::ui::ImageView(kit::ui::Image::named(background->picture), sheet);
    kit::ui::setFrame(picture, kFormSheetBounds);
    // lower() puts the picture behind the sheet's existing children, so controls added before it
    // stay visible.
    picture->lower();
    picture->show();
    return picture;
}

kit::ui::Button* makeFormSheetCloseButton(QWidget* sheet, std::function<void()> action)
{
    auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom, kCloseButtonFrame, sheet);
    button->setImage(kit::ui::Image::named(QStringLiteral("redX.png")));
    button->setAction(std::move(action));
    return button;
}

kit::ui::Button* makeFormSheetButton(QWidget* parent, const QRectF& frame, const QString& title,
                                     const QString& picture, std::function<void()> action)
{
    kit::ui::Button* button = notebooks::makeWideButton(parent, frame, title, std::move(action));
    // The print picture is left as makeWideButton made the button. Any other picture, for example
    // "button_green.png", replaces the background, stretched with caps of 14 points on every edge.
    if (picture != kPrintButton)
        button->setBackgroundImage(kit::ui::Image::named(picture).resizable(kit::ui::EdgeInsets::all(14)));
    return button;
}

} // namespace help
