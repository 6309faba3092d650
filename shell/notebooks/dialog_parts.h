#pragma once
// Pieces the notebook dialogs share: the caption label, the wide picture-backed text button, the
// colour buttons of the cover table, and a name field that keeps the keys.

#include "kit/ui/button.h"
#include "kit/ui/label.h"

#include <QRectF>
#include <QString>

#include <functional>

namespace notebooks {

// A centred "Arial" caption in white with a black shadow offset (1, 1).
kit::ui::Label* makeCaption(QWidget* parent, const QRectF& frame, const QString& text, int pointSize);

// A button with a white title on "button_print.png" stretched between caps of 14 points.
kit::ui::Button* makeWideButton(QWidget* parent, const QRectF& frame, const QString& title,
                                std::function<void()> action);

// The colour button of cover kind (0 to 4) at (x, y), 30 x 30.
kit::ui::Button* makeColourButton(QWidget* parent, int kind, double x, double y, std::function<void()> action);

// A click anywhere on view that lands on nothing of its own that takes the keys (a colour ball,
// a picture, a button, the background) leaves them in field, or brings them back there: the name
// typed next goes into field, whatever was clicked before. Without this the click would give the
// keys to the popover or sheet around view, where typing reaches nothing while Return still
// presses its default button.
void keepKeysIn(QWidget* view, QWidget* field);

} // namespace notebooks
