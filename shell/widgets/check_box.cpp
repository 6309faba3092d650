/*
 * A button that shows one of two named pictures for checked_: the tap action flips the flag and
 * emits checkedChanged, check() and unCheck() set it without a signal, and each path redraws
 * through showPicture().
 */
#include "shell/widgets/check_box.h"

#include "kit/ui/view.h"

namespace {
const char* const kChecked = "Checked.png";
const char* const kUnchecked = "UnChecked.png";
} // namespace

UICheckBox::UICheckBox(QWidget* parent)
    : kit::ui::Button(parent)
{
    setContentHorizontalAlignment(Qt::AlignLeft);
    // Starts on the empty picture, which matches checked_'s default of false.
    setImage(kit::ui::Image::named(kUnchecked));
    setAction([this] { checkBoxClicked(); });
}

UICheckBox::UICheckBox(const QRectF& frame, QWidget* parent)
    : UICheckBox(parent)
{
    kit::ui::setFrame(this, frame);
}

void UICheckBox::checkBoxClicked()
{
    checked_ = !checked_;
    showPicture();
    emit checkedChanged(checked_);
}

void UICheckBox::check()
{
    checked_ = true;
    showPicture();
}

void UICheckBox::unCheck()
{
    checked_ = false;
    showPicture();
}

void UICheckBox::showPicture()
{
    setImage(kit::ui::Image::named(checked_ ? kChecked : kUnchecked));
}
