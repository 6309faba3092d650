/*
 * Turns the Font pane's actions into writes to the shared editing state, each followed by an
 * "updateColor" notification. The constructor takes a copy of the loaded style and raises
 * `changingFont`, so the flag is set as soon as the picker loads, before any action. The style
 * toggles flip the pane's own copy of the flags rather than rereading the shared ones.
 */
#include "ink/pen_picker/font_pane.h"

#include "kit/foundation/notification_center.h"
#include "shell/app_delegate/shared_editing_state.h"

namespace ink {

namespace {

// For example, a stored size of 0 or 7 loads as 5; 3 stays 3.
int loadedTextSize(int shared)
{
    return shared < kMinTextSize || shared > kMaxTextSize ? kMaxTextSize : shared;
}

} // namespace

QString styleSegmentPicture(StyleSegment segment, bool on)
{
    // Any segment other than bold or italic gets the underline picture.
    const char* name = segment == kBoldSegment ? "Bold" : segment == kItalicSegment ? "Italic" : "Underline";
    return QString::fromLatin1(name) + (on ? QStringLiteral("Selected.png") : QStringLiteral(".png"));
}

FontPane::FontPane(SharedEditingState& shared, const FontList& fonts)
    : shared_(shared)
    , fonts_(fonts)
    , textSize_(loadedTextSize(shared.fontSize))
    , selectedFont_(shared.currentFont)
    , selectedColor_(shared.fontColor)
    , flags_{shared.boldEnabled, shared.italicEnabled, shared.underlineEnabled}
{
    shared_.changingFont = true;
}

std::optional<int> FontPane::loadedFamilyRow() const
{
    return fonts_.rowOfFont(selectedFont_);
}

int FontPane::loadedColourRow() const
{
    return textColourRow(selectedColor_).value_or(0);
}

void FontPane::didSelectRow(int row, int component)
{
    if (component == kFamilyComponent) {
        // A row outside the list or a family without faces leaves `currentFont` as it was, but the
        // notification below is still posted.
        if (const auto font = fonts_.chosenFont(row))
            shared_.currentFont = *font;
    } else if (component == kColourComponent && row >= 0 && row < kTextColourCount) {
        shared_.fontColor = textColour(row);
    }
    kit::postNotification(QString::fromLatin1(kUpdateColor));
}

bool FontPane::toggle(StyleSegment segment)
{
    // The new state comes from the flag loaded at construction and toggled since, not from the
    // shared state.
    const bool on = !flags_[segment];
    flags_[segment] = on;
    switch (segment) {
    case kBoldSegment: shared_.boldEnabled = on; break;
    case kItalicSegment: shared_.italicEnabled = on; break;
    case kUnderlineSegment: shared_.underlineEnabled = on; break;
    }
    kit::postNotification(QString::fromLatin1(kUpdateColor));
    return on;
}

void FontPane::setFontSize(int size)
{
    shared_.fontSize = size;
    kit::postNotification(QString::fromLatin1(kUpdateColor));
}

} // namespace ink
