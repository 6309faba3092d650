/*
 * Converts between RichText (lines of styled runs) and a QTextDocument. setUpDocument and
 * lineFormat give the document the page's font, width, direction and fixed line height, while
 * charFormatFor and styleOf map a TextStyle to a character format and back. writeRichText loads a
 * whole page through them, readRichText reads a document or a selection back, and insertRichText
 * pastes at a cursor. laidOutHeight measures a page as its line count times the line height.
 */
#include "kit/text/document_bridge.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace kit::text {

void setUpDocument(QTextDocument& document, const PageLook& look)
{
    QFont font(look.fontFamily);
    // Rounds to the nearest pixel but never below 1: a size of 12.6 gives 13, and 0.3 gives 1.
    font.setPixelSize(std::max(1, int(look.fontPixelSize + 0.5)));
    document.setDefaultFont(font);
    // With no margin, text starts at the edge and wraps exactly at look.width.
    document.setDocumentMargin(0);
    document.setTextWidth(look.width);
    QTextOption option = document.defaultTextOption();
    option.setTextDirection(look.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Words longer than the width are broken anywhere rather than overflowing the page.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

QTextBlockFormat lineFormat(const PageLook& look)
{
    QTextBlockFormat format;
    // FixedHeight gives every line look.lineHeight whatever its font size, which is what lets
    // laidOutHeight multiply.
    format.setLineHeight(look.lineHeight, QTextBlockFormat::FixedHeight);
    format.setLayoutDirection(look.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    return format;
}

QTextCharFormat charFormatFor(const TextStyle& style)
{
    QTextCharFormat f;
    if (style.bold)
        f.setFontWeight(QFont::Bold);
    if (style.italic)
        f.setFontItalic(true);
    if (style.underline)
        f.setFontUnderline(true);
    if (!style.face.isEmpty())
        f.setFontFamilies(QStringList{style.face});
    if (style.size > 0) {
        // The size value itself is kept beside the pixel size, because styleOf reads the value
        // back, not the pixels.
        f.setProperty(kFontSizeValueProperty, style.size);
        f.setProperty(QTextFormat::FontPixelSize, int(pixelsForFontSizeValue(style.size)));
    }
    if (style.color)
        f.setForeground(QColor(*style.color));
    return f;
}

TextStyle styleOf(const QTextCharFormat& format)
{
    TextStyle s;
    // DemiBold or heavier counts as bold, so pasted text in semi-bold weights keeps its bold.
    s.bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::DemiBold;
    s.italic = format.fontItalic();
    s.underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty())
            s.face = families.first();
    } else if (format.hasProperty(QTextFormat::FontFamily)) {
        s.face = format.property(QTextFormat::FontFamily).toString();
    }
    if (format.hasProperty(kFontSizeValueProperty))
        s.size = std::clamp(format.intProperty(kFontSizeValueProperty), kMinFontSizeValue, kMaxFontSizeValue);
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        const QColor c = format.foreground().color();
        // Only red, green and blue are kept; alpha is dropped.
        s.color = qRgb(c.red(), c.green(), c.blue());
    }
    return s;
}

double laidOutHeight(const QTextDocument& document, const PageLook& look)
{
    // Asking for the size forces layout, so each block's layout has its lines before they are
    // counted.
    document.documentLayout()->documentSize(); // lays out every block
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return lines * look.lineHeight;
}

void writeRichText(QTextDocument& document, const RichText& text, const PageLook& look)
{
    const RichText t = text.normalized();
    document.setUndoRedoEnabled(false); // a load is not an edit the user can undo
    document.clear();
    setUpDocument(document, look);
    QTextCursor cursor(&document);
    cursor.beginEditBlock(); // one layout pass for the whole page, not one a run
    cursor.setBlockFormat(lineFormat(look));
    // Clears any character format left on the first block, so the page starts unstyled.
    cursor.setBlockCharFormat(QTextCharFormat());
    for (size_t i = 0; i < t.lines.size(); ++i) {
        // Only lines after the first open a block, so N lines make exactly N blocks.
        if (i > 0)
            cursor.insertBlock(lineFormat(look), QTextCharFormat());
        for (const TextRun& run : t.lines[i].runs)
            cursor.insertText(run.text, charFormatFor(run.style));
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    // Marked unmodified so that loading is not taken for an edit.
    document.setModified(false);
}

RichText readRichText(const QTextDocument& document)
{
    RichText t;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TextLine line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                line.runs.push_back({fragment.text(), styleOf(fragment.charFormat())});
        }
        t.lines.push_back(std::move(line));
    }
    t.normalize();
    return t;
}

RichText readRichText(const QTextCursor& selection)
{
    QTextDocument scratch;
    // The selection is copied into a scratch document so the same block walk reads it.
    QTextCursor(&scratch).insertFragment(selection.selection());
    return readRichText(scratch);
}

void insertRichText(QTextCursor& cursor, const RichText& text)
{
    const RichText t = text.normalized();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Taken after the selection is removed; each run's style is merged over the cursor's own
    // format.
    const QTextCharFormat base = cursor.charFormat();
    const QTextBlockFormat block = cursor.blockFormat();
    for (size_t i = 0; i < t.lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(block, base);
        for (const TextRun& run : t.lines[i].runs) {
            QTextCharFormat format = base;
            format.merge(charFormatFor(run.style));
            cursor.insertText(run.text, format);
        }
    }
    cursor.endEditBlock();
}

} // namespace kit::text
