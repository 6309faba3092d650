/*
 * Runs a page's typing session as a poll rather than on keystrokes. didBeginEditing schedules
 * startScrollTimer a second later, and each scroll tick compares the page HTML with prevStr_ and
 * hands a real change to pageTextViewChanged. That method applies the word count, the full-page
 * rule and list continuation while lastHTML_, lastText_ and the shared previousLength and
 * previousCaret still describe the previous change, and only then replaces them. The poll, its
 * pending start and the scroll pin are ids on timers_ that stopTimers zeroes, while the guards'
 * clears go on the TypingValues timers.
 */
#include "editor/typing/page_typing.h"

#include "editor/typing/accessory_keys.h"

#include "kit/foundation/user_defaults.h"
#include "shell/app_delegate/tessaron_app_delegate.h"

#include <QFont>
#include <QFontDatabase>

namespace editor {

using kit::text::EditCommand;

namespace {

// The size the platform gives its own text; the font at the caret is kept at it and used by name.
double systemFontSize()
{
    // A font whose size was set in pixels reports a point size of -1, so the pixel size is
    // returned then.
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    return font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
}

} // namespace

TypingValues& TypingValues::shared()
{
    // Never destroyed: its guards' clears may be pending when the process ends.
    static TypingValues* values = new TypingValues;
    return *values;
}

PageTyping::PageTyping(TypingHost& host, TypingText& text, TypingSurface& surface, EditorState& state,
                       SharedEditingState& shared, TypingValues& values)
    : host_(host), text_(text), surface_(surface), state_(state), shared_(shared), values_(values)
{
}

// ---- the accessory keys ----------------------------------------------------------------------------

void PageTyping::kbButton(int number)
{
    // A number with no snippet inserts nothing.
    if (const auto snippet = accessorySnippet(number))
        text_.insertHTMLAtCaret(*snippet);
}

// ---- the editing session ---------------------------------------------------------------------------

void PageTyping::didBeginEditing()
{
    host_.logSignificantEvent();
    text_.removeAllHighlights();
    state_.textEditingActive = true;

    // A session that starts with no poll running or about to run reacts only to what is typed in
    // it: whatever the text became meanwhile (another page, a cleared page, a style from the
    // picker) is where it begins, never a change of its own.
    const bool fresh = !isPolling() && !(pollStart_ && kit::clock().isPending(pollStart_));
    if (fresh) {
        if (const auto html = text_.html())
            prevStr_ = *html;
        lastText_ = text_.text();
    }
    // Every touch schedules another start one second on; startScrollTimer starts a poll only when
    // none is pending, so several touches still leave a single poll.
    pollStart_ = timers_.after(kPollStartSeconds, [this] { startScrollTimer(); });

    host_.setPageScrollEnabled(true);
    host_.checkState();
    lastHTML_ = text_.html();
    values_.previousLength = text_.length();
}

void PageTyping::startScrollTimer()
{
    if (!isPolling())
        poll_ = timers_.every(kPollSeconds, [this] { scroll(); });
}

void PageTyping::startDisableWebScrollTimer()
{
    if (!isPinningScroll())
        scrollPin_ = timers_.every(kScrollPinSeconds, [this] { disableWebScroll(); });
}

void PageTyping::disableWebScroll()
{
    text_.pinScrollOffset();
}

void PageTyping::scroll()
{
    // A reading that failed is no change.
    const std::optional<QString> html = text_.html();
    // While rollbackGuard is set nothing is handled and prevStr_ keeps its old value, so a
    // difference still present when the guard clears is picked up by a later poll.
    if (html && *html != prevStr_ && !values_.rollbackGuard) {
        prevStr_ = *html;
        if (!lastHTML_) {
            // A turn has shown another page since the last change: its text is nobody's typing.
            lastText_ = text_.text();
        } else {
            caretFollow();
            text_.updateLineTest();
            pageTextViewChanged();
        }
    }
    // The style readout runs on every tick, changed or not, except while the picker applies a
    // style; updateColor clears changingFont when it is done.
    if (!shared_.changingFont)
        formatStateSync();
    // Losing focus is noticed here too; didEndEditing's stopTimers then cancels this very poll.
    if (!text_.isEditing())
        didEndEditing();
}

void PageTyping::pageTextViewChanged()
{
    countWords();
    pageFullRule();
    continueList();

    // The bookkeeping comes last because pageFullRule and continueList compare the new text with
    // the values of the previous change held in these fields.
    values_.previousCaret = text_.currentTotalRange();
    lastHTML_ = text_.html();
    values_.previousLength = text_.length();
    lastText_ = text_.text();
    if (lastHTML_)
        host_.setPageText(*lastHTML_);
}

void PageTyping::caretFollow()
{
    // After one scroll to the caret, following pauses for 0.5 s, so a burst of changes scrolls
    // once.
    if (values_.caretFollowPause)
        return;
    const auto target = caretFollowTarget(text_.rectForSelectedText(), host_.contentOffset().y(), host_.pageScrollHeight());
    if (!target)
        return;
    host_.scrollRectToVisible(*target, true);
    values_.caretFollowPause = true;
    values_.timers.after(kGuardSeconds, [values = &values_] { values->resetScrollBool(); });
}

void PageTyping::formatStateSync()
{
    const bool bold = text_.queryCommandState(EditCommand::Bold);
    const bool italic = text_.queryCommandState(EditCommand::Italic);
    const bool underline = text_.queryCommandState(EditCommand::Underline);
    if (bold != shared_.boldEnabled || italic != shared_.italicEnabled || underline != shared_.underlineEnabled) {
        shared_.boldEnabled = bold;
        shared_.italicEnabled = italic;
        shared_.underlineEnabled = underline;
    }
    shared_.fontSize = integerValue(text_.queryCommandValue(EditCommand::FontSize));
    shared_.fontColor = colorFromRGBValue(text_.queryCommandValue(EditCommand::ForeColor)).value_or(QColor());
    // Only the family comes from the text; the size is always the platform's, whatever size the
    // text at the caret has.
    QFont font(text_.queryCommandValue(EditCommand::FontName));
    font.setPointSizeF(systemFontSize());
    shared_.currentFont = font;
}

void PageTyping::countWords()
{
    values_.wordCount = wordCount(text_.text().value_or(QString()));
    surface_.setWordCountText(wordCountLabel(values_.wordCount));
}

void PageTyping::pageFullRule()
{
    PageFullInput in;
    in.contentHeight = text_.contentHeight();
    in.length = text_.length();
    in.previousLength = values_.previousLength;
    in.caret = text_.currentTotalRange();
    in.htmlLength = text_.html().value_or(QString()).size();
    in.lastHtmlLength = lastHTML_ ? lastHTML_->size() : 0;
    // The previous copy counts as having text only if something is left once its tags are
    // stripped.
    in.lastHtmlHasText = !TessaronAppDelegate::stripTags(lastHTML_).value_or(QString()).isEmpty();
    const PageFullDecision decision = pageFullDecision(in);
    if (!decision.acts)
        return;

    // A keystroke at the end: the poll stops, the guard holds off handling, the copy is put back
    // only when the HTML grew by a keystroke's worth, and the keyboard is dismissed so the session
    // ends.
    if (decision.typedAtEnd) {
        stopTimers();
        values_.rollbackGuard = true;
        if (decision.restore && lastHTML_)
            text_.setHTML(lastHTML_);
        hideKeyboard();
    } else {
        auto& defaults = kit::UserDefaults::standard();
        // The alert shows while the stored value is anything but 1; writing 1 straight after keeps
        // it from showing again.
        if (defaults.integerForKey(kOverflowAlertKey) != 1) {
            host_.showPageFullAlert();
            defaults.setInteger(kOverflowAlertKey, 1);
            defaults.synchronize();
        }
        values_.rollbackGuard = true;
        stopTimers();
        if (decision.restore)
            text_.takeBack(lastHTML_);
        // The text keeps the keys after an insertion: once the rollback has settled, what is typed
        // on is watched again, so the page cannot overflow unchecked until the next click.
        pollStart_ = timers_.after(kGuardSeconds + kPollSeconds, [this] {
            pollStart_ = 0;
            if (text_.isEditing())
                startScrollTimer();
        });
    }
    // Both branches clear the guard 0.5 s on, so the poll restarted 0.8 s on finds it already
    // cleared.
    values_.timers.after(kGuardSeconds, [values = &values_] { values->isChangingToLastHTMLReset(); });
}

void PageTyping::continueList()
{
    const int caret = text_.currentTotalRange();
    if (text_.length() < 3 || caret < 3)
        return;
    const auto marker = listContinuation(listScanText(text_.text().value_or(QString())),
                                         listScanText(lastText_.value_or(QString())), caret, values_.previousCaret);
    if (marker)
        text_.insertHTMLAtCaret(*marker);
}

void PageTyping::didEndEditing()
{
    // The timers stop on every call, even inside the 0.3 s guard, so a repeated end still leaves
    // nothing running.
    stopTimers();
    if (!values_.endEditGuard) {
        values_.endEditGuard = true;
        state_.textEditingActive = false;
        timers_.after(kEndLayoutSeconds, [this] { host_.checkState(); });
        values_.timers.after(kEndEditSeconds, [values = &values_] { values->enableEndEditDelay(); });
    }
    host_.setToolbarHidden(!state_.audioBar);
}

void PageTyping::hideKeyboard()
{
    // With a keyboard that has no key row, keyboardBar stays false and editing is not ended here.
    if (state_.keyboardBar && state_.keyboardUp)
        text_.endEditing();
}

void PageTyping::stopTimers()
{
    // A poll about to start goes too: no poll runs again before the next session begins.
    for (kit::TimerId* id : {&poll_, &pollStart_, &scrollPin_}) {
        timers_.cancel(*id);
        *id = 0;
    }
}

void PageTyping::forgetLastHTML()
{
    lastHTML_.reset();
}

void PageTyping::pageShown()
{
    countWords();
}

bool PageTyping::isPolling() const
{
    // Id 0 means no timer; otherwise the clock says whether the timer can still fire.
    return poll_ != 0 && kit::clock().isPending(poll_);
}

bool PageTyping::isPinningScroll() const
{
    return scrollPin_ != 0 && kit::clock().isPending(scrollPin_);
}

// ---- the keyboard ----------------------------------------------------------------------------------

void PageTyping::keyboardWillShow(const KeyboardInfo& keyboard)
{
    startDisableWebScrollTimer();
    // With a popover up or a keyboard that takes no key row, the flags keep their values and the
    // row is not moved.
    if (host_.isPopoverVisible() || isKeyRowlessKeyboard(keyboard.end))
        return;
    state_.keyboardBar = true;
    state_.keyboardUp = true;
    const KeyRowMove move = keyRowShowFrames(host_.statusBarOrientation(), keyboard, host_.viewSize().height());
    surface_.showKeyRow(move.start, move.end, keyboard.duration, keyboard.curve);
}

void PageTyping::keyboardDidShow()
{
    // keyboardBar is false when keyboardWillShow returned early, so that keyboard neither fades
    // the box in nor recounts.
    if (!state_.keyboardBar)
        return;
    surface_.fadeWordCountBox(1, kWordCountFadeSeconds);
    countWords();
    host_.checkState();
}

void PageTyping::keyboardWillHide(const KeyboardInfo& keyboard)
{
    surface_.fadeWordCountBox(0, kWordCountFadeSeconds);
    const QRectF end = keyRowHideFrame(host_.statusBarOrientation(), keyboard, host_.viewSize().height(),
                                       surface_.keyRowFrame());
    surface_.hideKeyRow(end, keyboard.duration, keyboard.curve);
    state_.keyboardBar = false;
    state_.keyboardUp = false;
}

// ---- the text style, the search text ---------------------------------------------------------------

void PageTyping::updateColor()
{
    host_.canvasUpdateColor();
    text_.execCommand(EditCommand::FontSize, QString::number(shared_.fontSize));
    text_.execCommand(EditCommand::FontName, shared_.currentFont.family());
    // Only a picker colour maps to a command value; any other colour leaves the text colour as it
    // is.
    if (const auto colour = foreColorCommandValue(shared_.fontColor))
        text_.execCommand(EditCommand::ForeColor, *colour);
    // The styles are read after the size, font and colour commands, and each is toggled only where
    // it differs from the shared state, so a style already right is not flipped off.
    const bool bold = text_.queryCommandState(EditCommand::Bold);
    const bool italic = text_.queryCommandState(EditCommand::Italic);
    const bool underline = text_.queryCommandState(EditCommand::Underline);
    // Each command toggles its style.
    if (bold != shared_.boldEnabled)
        text_.execCommand(EditCommand::Bold);
    if (italic != shared_.italicEnabled)
        text_.execCommand(EditCommand::Italic);
    if (underline != shared_.underlineEnabled)
        text_.execCommand(EditCommand::Underline);
    shared_.changingFont = false;
}

void PageTyping::searchSelect()
{
    // An empty search text highlights nothing; the text is cleared in any case, so a search
    // highlights only once.
    if (!shared_.searchString.isEmpty())
        text_.highlightAllOccurencesOfString(shared_.searchString);
    shared_.searchString = QString();
}

} // namespace editor
