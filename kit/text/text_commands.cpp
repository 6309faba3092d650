/*
 * Answers the style questions and runs the style commands on any QTextCursor. The on/off states of
 * bold, italic and underline are checked over every text fragment the selection touches, so a
 * single plain fragment makes the state false. The value questions read the cursor's own character
 * format and fall back to the page look for size and family. Each command builds a format holding
 * only the changed properties and merges it in, so every other style is kept.
 */
#include "kit/text/text_commands.h"

#include "kit/text/document_bridge.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kit::text {

namespace {

// Whether pred holds for every run of the selection, or for the caret's format when nothing is
// selected.
template <typename Pred>
bool holdsThroughout(const QTextCursor& cursor, Pred pred)
{
    if (!cursor.hasSelection())
        return pred(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    bool seen = false;
    // Starts at the block holding the selection's start and stops at the first block that begins
    // at or past its end. Fragments wholly outside start..end are skipped: a selection 3..8 over a
    // bold run 0..5 and a plain run 5..10 counts both runs, so it answers false.
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = fragment.position();
            const int to = from + fragment.length();
            if (to <= start || from >= end)
                continue;
            seen = true;
            if (!pred(fragment.charFormat()))
                return false;
        }
    }
    // When no fragment overlapped, as with a selection of only line breaks, the cursor's own
    // format decides.
    return seen || pred(cursor.charFormat());
}

bool styleOn(const QTextCharFormat& format, EditCommand command)
{
    const TextStyle s = styleOf(format);
    switch (command) {
    case EditCommand::Bold: return s.bold;
    case EditCommand::Italic: return s.italic;
    case EditCommand::Underline: return s.underline;
    default: return false;
    }
}

int currentSizeValue(const QTextCursor& cursor, const PageLook& look)
{
    const TextStyle s = styleOf(cursor.charFormat());
    return s.size > 0 ? s.size : fontSizeValueForPixels(look.fontPixelSize);
}

} // namespace

bool queryCommandState(const QTextCursor& cursor, EditCommand command)
{
    if (command != EditCommand::Bold && command != EditCommand::Italic && command != EditCommand::Underline)
        return false;
    return holdsThroughout(cursor, [command](const QTextCharFormat& f) { return styleOn(f, command); });
}

QString queryCommandValue(const QTextCursor& cursor, EditCommand command, const PageLook& look)
{
    const TextStyle s = styleOf(cursor.charFormat());
    switch (command) {
    case EditCommand::FontSize: return QString::number(currentSizeValue(cursor, look));
    // Text with no colour of its own answers black.
    case EditCommand::ForeColor: return cssRgb(s.color.value_or(qRgb(0, 0, 0)));
    case EditCommand::FontName: return s.face.isEmpty() ? look.fontFamily : s.face;
    case EditCommand::Bold:
    case EditCommand::Italic:
    case EditCommand::Underline:
        return queryCommandState(cursor, command) ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

bool execCommand(QTextCursor& cursor, EditCommand command, const QString& value, const PageLook& look)
{
    // Only the property set below is in this format, so the merge leaves every other style as it
    // was.
    QTextCharFormat change;
    switch (command) {
    case EditCommand::Bold:
        // Bold over the whole selection turns to normal weight; anything else, a partly bold
        // selection included, turns bold.
        change.setFontWeight(queryCommandState(cursor, command) ? QFont::Normal : QFont::Bold);
        break;
    case EditCommand::Italic:
        change.setFontItalic(!queryCommandState(cursor, command));
        break;
    case EditCommand::Underline:
        change.setFontUnderline(!queryCommandState(cursor, command));
        break;
    case EditCommand::FontSize: {
        const QString v = value.trimmed();
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            return false;
        // A leading sign makes the number relative: with a current value of 3, "-1" gives 2. Plain
        // and relative values are then clamped to kMinFontSizeValue..kMaxFontSizeValue.
        const bool relative = v.startsWith(u'+') || v.startsWith(u'-');
        const int size = std::clamp(relative ? currentSizeValue(cursor, look) + n : n, kMinFontSizeValue, kMaxFontSizeValue);
        change.setProperty(kFontSizeValueProperty, size);
        // The pixel size is stored beside the size value, cut to a whole number.
        change.setProperty(QTextFormat::FontPixelSize, int(pixelsForFontSizeValue(size)));
        break;
    }
    case EditCommand::FontName: {
        const QString family = value.trimmed();
        if (family.isEmpty())
            return false;
        change.setFontFamilies(QStringList{family});
        break;
    }
    case EditCommand::ForeColor: {
        const auto color = parseCssColor(value);
        if (!color)
            return false;
        change.setForeground(QColor(*color));
        break;
    }
    }
    // Only a readable value gets here; the early returns above leave the cursor untouched.
    cursor.mergeCharFormat(change);
    return true;
}

} // namespace kit::text
