// The open page kept within seconds: each stroke and each change of the text starts the idle delay
// again, and once the user has let the page be for it, the page is written in the background. A
// process killed then loses nothing: a store opened afresh on the file, as the next start opens
// it (the first one neither saved nor closed), holds the strokes and the text.

#include "persistence_fixture.h"

namespace {

using namespace persistencetest;

TEST_F(PersistenceFixture, APageLetBeForTheIdleDelayIsInTheFileWithItsStrokesAndText)
{
    struct Case {
        const char* name;
        bool drawn;
        bool typed;
    } cases[] = {
        {"strokes", true, false},
        {"text", false, true},
        {"strokes and text", true, true},
    };
    constexpr double kIdle = editor::PagePersistence::kIdleSaveSeconds;
    addPad();
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(addPage(++number, inkImage(Qt::red), QStringLiteral("old")));
        state.clean = true;
        state.textChanged = false;
        canvas.drawing = inkImage(c.drawn ? Qt::blue : Qt::red);
        text.value = c.typed ? QStringLiteral("new") : QStringLiteral("old");

        // Changes coming closer together than the delay: the page is being worked on, nothing is
        // written meanwhile.
        for (int i = 0; i < 3; ++i) {
            if (c.drawn)
                persistence->hasDrawn();
            if (c.typed)
                persistence->hasTyped();
            clock.advance(kIdle * 0.7);
            const Stored meanwhile = storedPage(number);
            EXPECT_EQ(inkColour(meanwhile.drawing), QColor(Qt::red));
            EXPECT_EQ(meanwhile.text, "old");
        }
        clock.advance(kIdle * 0.3);
        const Stored kept = storedPage(number);
        EXPECT_EQ(inkColour(kept.drawing), c.drawn ? QColor(Qt::blue) : QColor(Qt::red));
        EXPECT_EQ(inkColour(kept.thumbnail), c.drawn ? QColor(Qt::blue) : QColor(Qt::red));
        EXPECT_EQ(kept.text, c.typed ? "new" : "old");
        EXPECT_TRUE(state.clean);
        EXPECT_FALSE(state.textChanged);
    }

    // A page let be with nothing changed is neither read back nor written again.
    const int reads = canvas.reads;
    clock.advance(kIdle * 3);
    EXPECT_EQ(canvas.reads, reads);
}

} // namespace
