#pragma once
// Pieces the lock screen and the preferences screen share: the sheet with the look's background,
// the white text fields, the read-only caption texts and the alerts.

#include <QRectF>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace help {
class SheetTextView;
}
namespace kit::ui {
class View;
}

namespace lock {

// A 540 x 620 sheet with the background of the user's "UIStyle" (none for other values).
kit::ui::View* makeSheet();

// A white text field with black "ArialMT" text at 20 points, left-aligned, in a rounded border;
// secure fields hide what is typed.
QLineEdit* makeTextField(QWidget* parent, const QRectF& frame, bool secure);

// Read-only white "ArialMT" text on no background.
help::SheetTextView* makeTextView(QWidget* parent, const QRectF& frame, const QString& text, int pointSize,
                                  Qt::Alignment alignment);

// Shows the application's alert: title and message are string-table keys (an empty message shows
// none), one button (a key, or "OK"), style 1 the error look, 2 the success look. closed (optional)
// runs once the alert has gone and the keys are back where they were.
void showAlert(const QString& titleKey, const QString& messageKey, const QString& buttonKey, int style,
               std::function<void()> closed = {});

} // namespace lock
