#include "shell_fixture.h"

namespace {

using test::ShellTest;

// What an opened URL leads to.
TEST_F(ShellTest, URLRoutingTable)
{
    struct Case {
        QUrl url;
        bool answer;
        bool question;  // the store-copy question is shown
        bool pdfImport; // "importPDF" at once, with launchURL
    };
    const std::vector<Case> cases = {
        {QUrl("inkwright:///importDatabase"), true, true, false},
        {QUrl("https://example.com/importDatabase"), true, true, false}, // scheme and host are not looked at
        {QUrl("inkwright:///importDatabase/"), true, false, true},       // the path must be exact
        {QUrl("inkwright:///ImportDatabase"), true, false, true},
        {QUrl("inkwright://dropbox/connect?state=1"), true, false, false}, // the Dropbox session's own
        {QUrl(), false, false, false},
        {QUrl::fromLocalFile("/home/me/Notes.pdf"), true, false, true},
    };
    launch();
    int* imports = countPosts("importPDF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        delegate->launchURL.clear();
        const int importsBefore = *imports;
        const size_t alertsBefore = kit::ui::AlertView::visibleAlerts().size();
        EXPECT_EQ(delegate->handleOpenURL(c.url), c.answer);
        EXPECT_EQ(kit::ui::AlertView::visibleAlerts().size() > alertsBefore, c.question);
        EXPECT_EQ(*imports - importsBefore, c.pdfImport ? 1 : 0);
        EXPECT_EQ(delegate->launchURL, c.pdfImport ? c.url.toString(QUrl::FullyEncoded) : QString());
        if (c.question) {
            CustomAlertView* question = lastAlert();
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->style(), 1);
            EXPECT_EQ(question->title(), kit::localized("ImportAlert"));
            EXPECT_EQ(question->buttonTitleAtIndex(0), kit::localized("ImportAlertNo"));
            EXPECT_EQ(question->buttonTitleAtIndex(1), kit::localized("ImportAlertYes"));
            EXPECT_TRUE(delegate->isImportPending());
            question->dismissWithClickedButtonIndex(0, false);
        }
    }
}

// The pasteboard clean-up when the application comes back: another program's rich content becomes
// plain text; a doubled return within 0.5 s of a clean-up does nothing; plain text is left alone.
TEST_F(ShellTest, PasteboardCleanUpAndItsGuard)
{
    launch();
    journal.clear();

    pasteboard.changedElsewhere(QStringLiteral("Copied <b>bold</b> text"), true);
    delegate->applicationDidBecomeActive();
    EXPECT_TRUE(journal.contains("pasteboard.write Copied boldtext"));
    EXPECT_EQ(pasteboard.text, QString("Copied boldtext"));
    EXPECT_FALSE(pasteboard.rich);
    EXPECT_TRUE(delegate->isPasteboardGuardSet());
    // The write's own change notification brought the remembered count along.
    EXPECT_EQ(delegate->rememberedChangeCount(), pasteboard.changeCount());

    // Changed again and back within the guard's 0.5 s: left as it is.
    pasteboard.changedElsewhere(QStringLiteral("<i>again</i>"), true);
    journal.clear();
    delegate->applicationDidBecomeActive();
    EXPECT_FALSE(journal.join('|').contains("pasteboard.write"));
    clock.advance(0.5);
    EXPECT_FALSE(delegate->isPasteboardGuardSet());
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(pasteboard.text, QString("again"));
    clock.advance(0.5);

    // Coming back with nothing changed does nothing.
    journal.clear();
    delegate->applicationDidBecomeActive();
    EXPECT_FALSE(journal.join('|').contains("pasteboard.write"));
}

TEST_F(ShellTest, PasteboardWithoutTextOrWithPlainTextIsNotWrittenAndTheGuardIsClear)
{
    launch();
    const std::vector<std::pair<std::optional<QString>, bool>> contents = {
        {std::nullopt, true},                          // a picture only
        {QStringLiteral("if (a < b) return;"), false}, // plain text stays as the user copied it
    };
    for (const auto& [text, rich] : contents) {
        journal.clear();
        pasteboard.changedElsewhere(text, rich);
        delegate->applicationDidBecomeActive();
        EXPECT_FALSE(journal.join('|').contains("pasteboard.write"));
        EXPECT_EQ(pasteboard.text, text);
        EXPECT_FALSE(delegate->isPasteboardGuardSet());
        EXPECT_EQ(delegate->rememberedChangeCount(), pasteboard.changeCount());
    }
}

} // namespace
