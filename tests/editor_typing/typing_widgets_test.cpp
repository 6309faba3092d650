// Typing on the real text layer: the desktop keyboard brings the key row up while the text is
// edited, the keys insert without taking the keyboard away, a return under a list item continues
// the list, the picker's style reaches what is typed next and is read back, and a full page takes a
// keystroke back.

#include "editor/typing/accessory_keys.h"
#include "editor/typing/desktop_keyboard.h"
#include "editor/typing/page_typing.h"
#include "editor/typing/typing_controls.h"

#include "editor/page_text/page_text_view_sub.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/button.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/shortcuts.h"
#include "kit/ui/label.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "tests/support/settings_home.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

using namespace editor;

// Host answers with portrait, a 768 by 960 view and a 920 scroll height. It records each
// setPageText html and counts alerts, and it counts checkState calls in layouts; the other members
// do nothing.
class Host : public TypingHost {
public:
    QStringList pageTexts;
    int alerts = 0;
    int layouts = 0;

    kit::ui::InterfaceOrientation statusBarOrientation() const override { return kit::ui::InterfaceOrientation::Portrait; }
    QSizeF viewSize() const override { return {768, 960}; }
    bool isPopoverVisible() const override { return false; }
    void checkState() override { ++layouts; }
    void setToolbarHidden(bool) override {}
    void setPageScrollEnabled(bool) override {}
    QPointF contentOffset() const override { return {}; }
    double pageScrollHeight() const override { return 920; }
    void scrollRectToVisible(const QRectF&, bool) override {}
    void canvasUpdateColor() override {}
    void setPageText(const QString& html) override { pageTexts << html; }
    void showPageFullAlert() override { ++alerts; }
    void logSignificantEvent() override {}
};

class TypingOnThePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The virtual clock is set first, so the polls and timers made below run only when a test
        // advances it.
        kit::setClock(&clock);
        screen = std::make_unique<QWidget>();
        screen->resize(768, 960);
        layer = new PageTextViewSub(screen.get());
        kit::ui::setFrame(layer, QRectF(68, 58, 692, 952));
        controls = std::make_unique<TypingControls>(
            screen.get(), TypingControls::Actions{[this](int n) { typing->kbButton(n); }, {}, {}});
        text = std::make_unique<PageTextTyping>(layer);
        typing = std::make_unique<PageTyping>(host, *text, *controls, state, shared, values);
        // The keyboard takes the layer, typing and host, so it must be made after typing.
        keyboard = std::make_unique<DesktopKeyboard>(layer, *typing, host);
        // didBeginEditing runs only through this observer on the layer's begin-editing notice;
        // TearDown removes the observer.
        observers.on(PageTextViewSub::kDidBeginEditing, [this] { typing->didBeginEditing(); });
    }
    void TearDown() override
    {
        // Observers go first, so no editing notice reaches typing while it is torn down. The
        // keyboard goes before typing, which it was given. Resetting screen removes layer, which
        // was made as its child.
        observers.removeAll();
        keyboard.reset();
        typing.reset();
        screen.reset();
        kit::setClock(nullptr);
    }
    // Shows the page, clicks into it and puts the caret at the end of the text; the poll runs.
    void openAndClick(const QString& html)
    {
        layer->setHTML(html);
        layer->enableEdit();
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        // A click in the viewport starts editing, and Ctrl+End moves the caret to the text's end.
        QTest::mouseClick(layer->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(layer, Qt::Key_End, Qt::ControlModifier);
        // Advancing by kPollStartSeconds lets the first poll run, which is what the tests read
        // state from.
        clock.advance(PageTyping::kPollStartSeconds);
    }
    void type(const QString& keys)
    {
        QTest::keyClicks(layer, keys);
        // One poll period after the keys lets the poll react to them, for example by continuing a
        // list or passing the html to the host.
        clock.advance(PageTyping::kPollSeconds);
    }
    void pressReturn()
    {
        QTest::keyClick(layer, Qt::Key_Return);
        clock.advance(PageTyping::kPollSeconds);
    }

    SettingsHome home;
    kit::VirtualClock clock;
    Host host;
    EditorState state;
    SharedEditingState shared;
    TypingValues values;
    std::unique_ptr<QWidget> screen;
    PageTextViewSub* layer = nullptr;
    std::unique_ptr<TypingControls> controls;
    std::unique_ptr<PageTextTyping> text;
    std::unique_ptr<PageTyping> typing;
    std::unique_ptr<DesktopKeyboard> keyboard;
    kit::Observers observers;
};

TEST_F(TypingOnThePage, TheKeyRowAndTheWordCountComeWhileTheTextIsEdited)
{
    openAndClick("two words");
    EXPECT_TRUE(keyboard->isUp());
    EXPECT_TRUE(state.keyboardBar);
    EXPECT_TRUE(state.keyboardUp);
    EXPECT_TRUE(state.textEditingActive);
    // The row's y of 920 is the host's 960 view height less the row's 40, and the row spans the
    // full 768 width.
    EXPECT_EQ(kit::ui::frame(controls->kbHolder()), QRectF(0, 920, 768, 40));
    EXPECT_EQ(kit::ui::alpha(controls->kbHolder()), 1);
    EXPECT_EQ(kit::ui::alpha(controls->wordCountBox()), 1);
    EXPECT_EQ(controls->wordCount()->text(), "Words: 2");

    // The keyboard and the row go at once. textEditingActive clears only on the next poll, which
    // also stops the polling.
    layer->blur();
    EXPECT_FALSE(keyboard->isUp());
    EXPECT_FALSE(state.keyboardBar);
    EXPECT_EQ(kit::ui::alpha(controls->kbHolder()), 0);
    EXPECT_EQ(kit::ui::alpha(controls->wordCountBox()), 0);
    clock.advance(PageTyping::kPollSeconds);
    EXPECT_FALSE(state.textEditingActive);
    EXPECT_FALSE(typing->isPolling());
}

TEST_F(TypingOnThePage, KeysInsertTheirSnippetsAndTheTextKeepsTheKeyboard)
{
    openAndClick("a");
    // These are places in the row, not key numbers; place 2 holds number 16, whose snippet is "1.
    // ".
    QTest::mouseClick(controls->key(0), Qt::LeftButton);   // tab
    QTest::mouseClick(controls->key(19), Qt::LeftButton);  // <
    QTest::mouseClick(controls->key(2), Qt::LeftButton);   // 1.
    QTest::mouseClick(controls->key(29), Qt::LeftButton);  // a face
    // The tab key's five non-breaking spaces read back as five blanks in text().
    EXPECT_EQ(layer->text(), QString("a     <1. ") + QString::fromUcs4(U"\U0001F604"));
    EXPECT_TRUE(layer->isEditing());
    EXPECT_TRUE(keyboard->isUp());
    clock.advance(PageTyping::kPollSeconds);
    // After one poll the host holds exactly one page text, the layer's html, although four keys
    // were pressed.
    EXPECT_EQ(host.pageTexts.size(), 1);
    EXPECT_EQ(host.pageTexts.last(), layer->html());
}

TEST_F(TypingOnThePage, EveryKeyOfTheRowSaysWhatItInsertsInItsOwnTooltip)
{
    QSet<QString> tips;
    for (std::size_t place = 0; place < kAccessoryKeys.size(); ++place) {
        const QString picture = QString::fromLatin1(kAccessoryKeys[place].picture);
        // Each button's background must be its key's picture, and the tooltip found for that
        // picture must not be empty.
        EXPECT_EQ(controls->key(int(place))->backgroundImage(kit::ui::Button::State::Normal).name(), picture);
        const QString tip = kit::ui::pictureTooltip(picture, controls->key(int(place)));
        EXPECT_FALSE(tip.isEmpty()) << picture.toStdString();
        tips.insert(tip);
    }
    // Set size equal to the key count means no two keys share a tooltip.
    EXPECT_EQ(tips.size(), qsizetype(kAccessoryKeys.size()));
}

TEST_F(TypingOnThePage, TheKeyRowsIndicatorIsLightOnItsDarkPicture)
{
    openAndClick("a");
    kit::ui::ScrollView* row = controls->kbView();
    kit::ui::setFrame(row, QRectF(0, 0, 768, 40)); // as the layout gives it the screen's width
    // Content 1700 wide in a row 768 wide is what makes the horizontal indicator show.
    row->setContentSize(QSizeF(1700, 40));
    QScrollBar* indicator = nullptr;
    for (QScrollBar* bar : row->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (bar->orientation() == Qt::Horizontal)
            indicator = bar;
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(indicator->isVisibleTo(row));
    const QImage drawn = indicator->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Only pixels with some alpha along the middle row count. The lightest grey must pass 200 on
    // the 0 to 255 scale.
    int lightest = 0;
    for (int x = 0; x < drawn.width(); ++x) {
        const QRgb pixel = drawn.pixel(x, drawn.height() / 2);
        if (qAlpha(pixel) > 0)
            lightest = std::max(lightest, qGray(pixel));
    }
    EXPECT_GT(lightest, 200);
}

TEST_F(TypingOnThePage, AReturnUnderAListItemContinuesTheList)
{
    openAndClick("1. a");
    type("b");
    pressReturn();
    EXPECT_EQ(layer->text(), "1. ab\n2. ");
    type("c");
    pressReturn();
    EXPECT_EQ(layer->text(), "1. ab\n2. c\n3. ");
    pressReturn();
    EXPECT_EQ(layer->text(), "1. ab\n2. c\n3. \n"); // an item without content ends the list
    QTest::mouseClick(controls->key(1), Qt::LeftButton); // the bullet key
    type("xy");
    pressReturn();
    EXPECT_EQ(layer->text(), QString::fromUtf8("1. ab\n2. c\n3. \n\u25CF xy\n\u25CF "));
}

TEST_F(TypingOnThePage, ThePickersStyleReachesWhatIsTypedNextAndIsReadBack)
{
    openAndClick("plain ");
    shared.boldEnabled = true;
    shared.fontColor = QColor(Qt::red);
    shared.fontSize = 3;
    shared.currentFont = QFont("DejaVu Serif");
    shared.changingFont = true;
    // updateColor applies the shared picker state to the layer and clears changingFont.
    typing->updateColor();
    EXPECT_FALSE(shared.changingFont);
    type("styled");
    EXPECT_TRUE(layer->queryCommandState(kit::text::EditCommand::Bold));

    // Resetting shared means the values checked below can only come from the poll's read-back at
    // the caret.
    shared = SharedEditingState();
    clock.advance(PageTyping::kPollSeconds);
    EXPECT_TRUE(shared.boldEnabled);
    EXPECT_FALSE(shared.italicEnabled);
    EXPECT_EQ(shared.fontSize, 3);
    EXPECT_EQ(shared.fontColor, QColor::fromRgbF(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(shared.currentFont.family(), "DejaVu Serif");

    // The plain part before it still reads plain.
    QTest::keyClick(layer, Qt::Key_Home);
    // After Home, the caret sits in the plain part, and the next poll reads it back as not bold
    // and black.
    clock.advance(PageTyping::kPollSeconds);
    EXPECT_FALSE(shared.boldEnabled);
    EXPECT_EQ(shared.fontColor, QColor::fromRgbF(0.0f, 0.0f, 0.0f));
}

TEST_F(TypingOnThePage, AKeystrokeAtTheEndOfAFullPageIsTakenBack)
{
    QString page = "line";
    // One "line" plus 30 div lines gives 31 lines. That is a content height of 930, the same as
    // the first PageFullInput field in the rules test.
    for (int i = 1; i < 31; ++i)
        page += "<div>line</div>";
    openAndClick(page);
    const std::optional<QString> before = layer->html();
    EXPECT_EQ(layer->contentHeight(), 930);
    // Typing past the full page restores the old html and ends editing. It also hides the row
    // without an alert, and the host has seen only the original html, once.
    type("x");
    EXPECT_EQ(layer->html(), before);
    EXPECT_FALSE(layer->isEditing());
    EXPECT_FALSE(state.keyboardBar);
    EXPECT_EQ(kit::ui::alpha(controls->kbHolder()), 0);
    EXPECT_EQ(host.alerts, 0);
    EXPECT_EQ(host.pageTexts, QStringList{*before});
}

} // namespace
