/*
 * Builds the widgets the two PDF pickers share and draws their activity indicator. The builders
 * parent what they make to the given sheet or cell. The indicator advances its lit spoke on a
 * timer and draws nothing while it is stopped.
 */
#include "shell/pickers/picker_parts.h"

#include "shell/help/form_sheet_look.h"
#include "shell/notebooks/popover_gradient.h"
#include "shell/widgets/custom_alert_view.h"

#include <QPainter>

#include <cmath>

namespace pickers {

kit::ui::View* makePickerSheet(std::function<void()> close, kit::ui::Button** closeButton)
{
    auto* sheet = new kit::ui::View(kSheetBounds);
    // The gradient is made before the close cross, so the cross, as a later child, stacks above
    // it.
    auto* gradient = new notebooks::PopoverGradientView(sheet);
    kit::ui::setFrame(gradient, kSheetBounds);
    kit::ui::Button* cross = help::makeFormSheetCloseButton(sheet, std::move(close));
    if (closeButton)
        *closeButton = cross;
    return sheet;
}

kit::ui::View* placeList(QWidget* sheet, QWidget* list)
{
    auto* container = new kit::ui::View(kListFrame, sheet);
    // Reparenting hides a Qt widget, so both show calls are needed. The list gets the container's
    // full size at its origin.
    list->setParent(container);
    kit::ui::setFrame(list, QRectF(QPointF(0, 0), kListFrame.size()));
    list->show();
    container->show();
    return container;
}

kit::ui::Label* makeNameLabel(QWidget* cell, const QString& name)
{
    // The label is inset 10 points on each side: a cell 490 wide gets a label 470 wide and one row
    // (45) high.
    auto* label = new kit::ui::Label(QRectF(10, 0, kit::ui::bounds(cell).width() - 20, kRowHeight), name, cell);
    QFont font = label->textFont();
    font.setBold(true);
    font.setPixelSize(20);
    label->setTextFont(font);
    label->setTextColor(Qt::black);
    return label;
}

void showDropboxError()
{
    auto* alert = new CustomAlertView(QStringLiteral("DropBoxError"), QString(), QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
}

void showDropboxNotConfigured()
{
    auto* alert = new CustomAlertView(QStringLiteral("DropboxNotConfiguredTitle"),
                                      QStringLiteral("DropboxNotConfigured"), QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
}

// ---- the activity indicator ----

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicator::ActivityIndicator(const QPointF& centre, QWidget* parent)
    : kit::ui::View(QRectF(centre.x() - kSize / 2, centre.y() - kSize / 2, kSize, kSize), parent)
{
    // Clicks pass through the indicator to whatever lies under it.
    setUserInteractionEnabled(false);
    startAnimating();
}

void ActivityIndicator::startAnimating()
{
    // Without this guard a second call would add another timer and double the speed.
    if (animating_)
        return;
    animating_ = true;
    // One tick every 1/12 second takes the lit spoke round once per second.
    timers_.every(1.0 / kSpokes, [this] {
        lit_ = (lit_ + 1) % kSpokes;
        update();
    });
}

void ActivityIndicator::stopAnimating()
{
    animating_ = false;
    // lit_ is kept, so a restart continues from the same spoke.
    timers_.cancelAll();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    // A stopped indicator paints nothing, which leaves it invisible.
    if (!animating_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kSize / 2, kSize / 2);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The lit spoke is white; those behind it fade out.
        const int behind = (lit_ - spoke + kSpokes) % kSpokes;
        p.setPen(QPen(QColor(255, 255, 255, 255 * (kSpokes - behind) / kSpokes), 2.5, Qt::SolidLine, Qt::RoundCap));
        // Each spoke runs from radius 7 to 14 around the centre of the 32-point box.
        p.drawLine(QPointF(0, -7), QPointF(0, -14));
        // The rotations accumulate, so spoke i is drawn at i × 30°.
        p.rotate(360.0 / kSpokes);
    }
}

} // namespace pickers
