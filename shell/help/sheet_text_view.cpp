/*
 * Turns a QTextEdit into the sheets' text block. It is read-only, transparent and has no focus,
 * with white text and no horizontal scrolling. Its wrapping and alignment are set in the
 * document's default text option, which textAlignment reads back.
 */
#include "shell/help/sheet_text_view.h"

#include "kit/ui/view.h"

#include <QTextDocument>
#include <QTextOption>

namespace help {

SheetTextView::SheetTextView(const QRectF& frame, const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No focus, so a click on the text does not take keyboard focus from the sheet's buttons.
    setFocusPolicy(Qt::NoFocus);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    setAutoFillBackground(false);
    // Both the widget and its viewport skip filling their background, so the sheet's picture shows
    // through.
    viewport()->setAutoFillBackground(false);

    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(kFontSize); // one point is one logical pixel of the window
    document()->setDefaultFont(font);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    // With horizontal scrolling off, a word longer than the line is broken anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
    // Set after the font and options so that the text is laid out with them.
    setPlainText(text);

    kit::ui::setFrame(this, frame);
}

Qt::Alignment SheetTextView::textAlignment() const
{
    return document()->defaultTextOption().alignment();
}

} // namespace help
