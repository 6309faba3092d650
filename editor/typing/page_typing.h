#pragma once
// Typing on a page: everything the page editor does while its text layer has the keyboard.
//
// An editing session begins when the text is touched (`didBeginEditing`). A second later a poll
// starts that runs every 0.3 s (`scroll`) and is the only place where text changes are noticed: it
// compares the page HTML with the copy of its last look, and for each change keeps the caret in
// sight, counts the words, applies the full-page rule (a keystroke at the end of a full page is
// taken back and the keyboard goes; an insertion into a full page is undone with a once-only alert),
// continues bulleted and numbered lists on a new line, and copies the page HTML into the open page
// row (which the editor's saves write). Each poll also mirrors the style at the caret into the
// shared text-style fields, unless the pen and font picker is changing them, and ends the session
// once the text has lost the focus (`didEndEditing`).
//
// Only typing is a change: a session that begins with no poll running or about to run starts from
// the text as it is then, and a poll that finds another page shown by a turn (`lastHTML` forgotten)
// takes that page as it is. So opening, turning to, clearing or restyling a page never counts as
// typing on it, and a failed reading of the page is no change either.
//
// The other way round, "updateColor" (`updateColor`) applies the shared text style to the text at
// the caret or over the selection. The keyboard's events place the accessory key row and fade the
// word-count box; `searchSelect` highlights the search text the page was opened for.
//
// PageTyping decides and orders. The text layer is reached through TypingText, the key row and the
// word-count box through TypingSurface (typing_controls.h builds both), and the rest of the editor
// through TypingHost, which the page editor implements. Every delay runs on the kit clock: the
// editor's own calls (the poll, the scroll pin, the session's layout pass) go with this object;
// the short guards of TypingValues clear themselves even when the editor has gone.
//
// Threading: main thread only.

#include "editor/persistence/editor_state.h"
#include "editor/typing/typing_rules.h"
#include "editor/typing/typing_text.h"

#include "kit/foundation/clock.h"
#include "kit/ui/geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

struct SharedEditingState;

namespace editor {

// What typing needs of the page editor.
class TypingHost {
public:
    virtual ~TypingHost() = default;

    // ---- the screen ----
    virtual kit::ui::InterfaceOrientation statusBarOrientation() const = 0;
    // The editor's view (the key row's frames are in it).
    virtual QSizeF viewSize() const = 0;
    virtual bool isPopoverVisible() const = 0;
    // The layout pass.
    virtual void checkState() = 0;
    // The navigation controller's toolbar (the audio bar), animated.
    virtual void setToolbarHidden(bool hidden) = 0;

    // ---- the page scroll view ----
    virtual void setPageScrollEnabled(bool enabled) = 0;
    virtual QPointF contentOffset() const = 0;
    // The height of the page scroll view's frame.
    virtual double pageScrollHeight() const = 0;
    virtual void scrollRectToVisible(const QRectF& rect, bool animated) = 0;

    // ---- the canvas, the page row, the application ----
    // The canvas takes its pen colour from the shared state (the canvas only, never the text).
    virtual void canvasUpdateColor() = 0;
    // The open page's `text` := html, in memory (the editor's next save writes it), and the text
    // counts as typed since the last save.
    virtual void setPageText(const QString& html) = 0;
    // The "PageFull" alert: error look, no message, "OK".
    virtual void showPageFullAlert() = 0;
    virtual void logSignificantEvent() = 0;
};

// The accessory key row and the word-count box, as typing moves them.
class TypingSurface {
public:
    virtual ~TypingSurface() = default;
    virtual void setWordCountText(const QString& text) = 0;
    virtual void fadeWordCountBox(double alpha, double seconds) = 0;
    // The key row: put at start with alpha 1, then animated to end.
    virtual void showKeyRow(const QRectF& start, const QRectF& end, double duration, kit::ui::AnimationCurve curve) = 0;
    // The key row animated to end, its alpha 0 at once.
    virtual void hideKeyRow(const QRectF& end, double duration, kit::ui::AnimationCurve curve) = 0;
    virtual QRectF keyRowFrame() const = 0;
};

// Typing values held once for the process: they start at 0 or false, and survive page turns and
// the editor itself.
struct TypingValues {
    int previousLength = 0; // `length` after the last handled change
    int previousCaret = 0;  // `currentTotalRange` after the last handled change; 0: none yet
    int wordCount = 0;
    bool rollbackGuard = false;    // changes wait while a full-page rollback settles (0.5 s)
    bool caretFollowPause = false; // for 0.5 s after the page scrolled to the caret
    bool endEditGuard = false;     // `didEndEditing` runs its main steps once in 0.3 s

    // The guards' clears, each run 0.5 s or 0.3 s after its guard was set. They are scheduled on
    // these timers, so they run even when the editor that set the guard has gone.
    void isChangingToLastHTMLReset() { rollbackGuard = false; }
    void resetScrollBool() { caretFollowPause = false; }
    void enableEndEditDelay() { endEditGuard = false; }
    kit::Timers timers;

    static TypingValues& shared();
};

class PageTyping {
public:
    static constexpr double kPollSeconds = 0.3;
    static constexpr double kPollStartSeconds = 1.0;
    static constexpr double kScrollPinSeconds = 0.01;
    static constexpr double kGuardSeconds = 0.5;
    static constexpr double kEndEditSeconds = 0.3;
    static constexpr double kEndLayoutSeconds = 0.1;
    static constexpr double kWordCountFadeSeconds = 0.4;
    // Once set, the "PageFull" alert is not shown again on this installation.
    static inline const QString kOverflowAlertKey = QStringLiteral("overflowAlert2");

    // Nothing is owned; every argument must outlive this object.
    PageTyping(TypingHost& host, TypingText& text, TypingSurface& surface, EditorState& state,
               SharedEditingState& shared, TypingValues& values = TypingValues::shared());

    // ---- the accessory keys ----
    // `kbButton1` ... `kbButton34`: inserts the key's snippet at the caret.
    void kbButton(int number);

    // ---- the editing session ----
    // "didBeginEditing" (every touch on the text).
    void didBeginEditing();
    void startScrollTimer();
    void startDisableWebScrollTimer();
    void disableWebScroll();
    // The poll.
    void scroll();
    // The reaction to one change: word count, full-page rule, list continuation, bookkeeping.
    void pageTextViewChanged();
    void didEndEditing();
    // Ends editing when the keyboard is up with its key row.
    void hideKeyboard();
    // Stops the poll and the scroll pin (the editor leaves; the full-page rule).
    void stopTimers();
    // `lastHTML` := nothing (a page turn).
    void forgetLastHTML();
    // Another page's text was loaded (a turn, a cleared page): the word count tells its words, not
    // those of the page before.
    void pageShown();

    // ---- the keyboard ----
    void keyboardWillShow(const KeyboardInfo& keyboard);
    void keyboardDidShow();
    void keyboardWillHide(const KeyboardInfo& keyboard);

    // ---- the text style, the search text ----
    // "updateColor": the shared text style to the text at the caret.
    void updateColor();
    void searchSelect();

    // ---- state ----
    const std::optional<QString>& lastHTML() const { return lastHTML_; }
    const std::optional<QString>& lastText() const { return lastText_; }
    const QString& prevStr() const { return prevStr_; }
    bool isPolling() const;
    bool isPinningScroll() const;

private:
    void caretFollow();
    void formatStateSync();
    void countWords();
    void pageFullRule();
    void continueList();

    TypingHost& host_;
    TypingText& text_;
    TypingSurface& surface_;
    EditorState& state_;
    SharedEditingState& shared_;
    TypingValues& values_;

    std::optional<QString> lastHTML_; // page HTML of the last handled change (the rollback copy)
    std::optional<QString> lastText_; // plain text of the last handled change
    QString prevStr_;                 // page HTML of the last poll that saw a change

    kit::TimerId poll_ = 0;
    kit::TimerId pollStart_ = 0;
    kit::TimerId scrollPin_ = 0;
    kit::Timers timers_;
};

} // namespace editor
