/*
 * Builds the widgets the lock sheets share. makeSheet makes the form-sheet view and gives it the
 * background of the stored look. The field and text-view makers place a widget in its parent at
 * the given frame with an "ArialMT" font and show it. showAlert opens a CustomAlertView with one
 * button; when a callback is given, the button's handler runs it.
 */
#include "shell/lock/lock_sheet_parts.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/view.h"
#include "shell/help/form_sheet_look.h"
#include "shell/help/sheet_text_view.h"
#include "shell/lock/lock_rules.h"
#include "shell/widgets/custom_alert_view.h"

#include <QLineEdit>
#include <QTextDocument>

namespace lock {

namespace {
// Sets a pixel size rather than a point size, so points counts logical pixels. makeTextField
// passes 20; makeTextView passes whatever size its caller gives.
QFont arial(int points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(points); // one point is one logical pixel of the window
    return font;
}
} // namespace

kit::ui::View* makeSheet()
{
    auto* sheet = new kit::ui::View(help::kFormSheetBounds);
    help::applyFormSheetBackground(sheet, kit::UserDefaults::standard().integerForKey(QString::fromLatin1(kUIStyleKey)));
    return sheet;
}

QLineEdit* makeTextField(QWidget* parent, const QRectF& frame, bool secure)
{
    auto* field = new QLineEdit(parent);
    field->setFont(arial(20));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid #8a8a8a;"
                                        " border-radius: 6px; padding: 0 6px; }"));
    if (secure)
        field->setEchoMode(QLineEdit::Password);
    kit::ui::setFrame(field, frame);
    field->show();
    return field;
}

help::SheetTextView* makeTextView(QWidget* parent, const QRectF& frame, const QString& text, int pointSize,
                                  Qt::Alignment alignment)
{
    auto* view = new help::SheetTextView(frame, text, alignment, parent);
    view->document()->setDefaultFont(arial(pointSize));
    view->show();
    return view;
}

void showAlert(const QString& titleKey, const QString& messageKey, const QString& buttonKey, int style,
               std::function<void()> closed)
{
    CustomAlertView::Handler onButton;
    // With no callback the handler stays default-constructed and is passed to the alert as it is.
    if (closed)
        onButton = [closed = std::move(closed)](int) { closed(); };
    auto* alert = new CustomAlertView(titleKey, messageKey, buttonKey, {}, std::move(onButton));
    alert->setStyle(style);
    alert->show();
}

} // namespace lock
