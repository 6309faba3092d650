// Recording spots from the real text layer: the caret position a spot keeps is the text layer's
// `currentTotalRange` (line breaks before the caret counted), spots are made only while the text
// is being edited, and a touch of the text during playback seeks through the layer's
// "textViewDidChangeSelection".

#include "tests/editor_audio/audio_fixture.h"

#include "editor/page_text/page_text_view_sub.h"
#include "kit/audio/audio_player.h"
#include "kit/foundation/notification_center.h"

#include <QTest>
#include <QTextCursor>

using namespace editor::audio;
using audio_test::AudioFixture;
namespace model = shell::store;

namespace {

// The editor's text layer behind the host's text questions, as the page editor answers them.
class TextLayerHost : public audio_test::FakeHost {
public:
    bool isTextEditing() const override { return text && text->isEditing(); }
    int currentTotalRange() const override { return text ? text->currentTotalRange() : 0; }
    PageTextViewSub* text = nullptr;
};

class TextLayerSpotsTest : public AudioFixture {
protected:
    TextLayerSpotsTest()
    {
        text.setHTML(QStringLiteral("First line<div>Second line</div><div>Third</div>"));
        layerHost.text = &text;
        observers.on(PageTextViewSub::kTextViewDidChangeSelection, [this] { layerNotes->textViewDidChangeSelection(); });
        AudioServices services{shared, store, state, &session, &mail, [this] { return now; }};
        layerNotes = std::make_unique<AudioNotes>(layerHost, std::move(services));
        layerNotes->attachControls(controls);
    }
    ~TextLayerSpotsTest() override { layerNotes.reset(); }

    void caretAt(int position)
    {
        QTextCursor c = text.textCursor();
        c.setPosition(position);
        text.setTextCursor(c);
    }
    void startEditing()
    {
        text.enableEdit();
        text.resize(692, 952);
        text.show();
        text.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&text));
        // The user's touch makes the text the element being edited.
        QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, QPoint(12, 10));
    }

    PageTextViewSub text;
    TextLayerHost layerHost;
    kit::Observers observers;
    std::unique_ptr<AudioNotes> layerNotes;
};

TEST_F(TextLayerSpotsTest, SpotsKeepTheCaretOfTheTextLayerWhileItIsEdited)
{
    layerNotes->startRecording();
    caretAt(3);
    clock.advance(1.0);
    EXPECT_TRUE(spots().empty()) << "not edited yet";

    startEditing();
    ASSERT_TRUE(text.isEditing());
    caretAt(14); // "Sec|ond": 13 characters and 1 line break before the caret
    clock.advance(1.0);
    caretAt(26); // "Thi|rd": 24 characters and 2 line breaks
    clock.advance(1.0);
    layerNotes->stopRecording();

    const auto rows = spots();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer(model::recording::recordingTime), 2);
    EXPECT_EQ(rows[0].integer(model::recording::recordingSelection), 14);
    EXPECT_EQ(rows[1].integer(model::recording::recordingTime), 3);
    EXPECT_EQ(rows[1].integer(model::recording::recordingSelection), 26);
}

TEST_F(TextLayerSpotsTest, ATouchOfTheTextDuringPlaybackSeeksToItsSpot)
{
    writeRecording("talk.m4a", 60.0);
    auto row = store.create(model::entity::RecordingSpots);
    row.setText(model::recording::recordingPadID, shared.currentPadIndex);
    row.setInteger(model::recording::recordingPageNO, 3);
    row.setText(model::recording::recording, QStringLiteral("talk.m4a"));
    row.setInteger(model::recording::recordingTime, 42);
    row.setInteger(model::recording::recordingSelection, 2);

    shared.playFile = QStringLiteral("talk.m4a");
    layerNotes->playAudio();
    dismissAlerts();
    startEditing(); // a touch near the start of the first line
    clock.advance(AudioNotes::kSkipDelay);
    ASSERT_LE(std::abs(text.currentTotalRange() - 2), 5) << "the click lands near the start of the first line";
    EXPECT_NEAR(layerNotes->player()->currentTime(), 42.0, 0.001);
    EXPECT_EQ(controls.playbackStatusDot->image().name(), "greendotplayback.png");
}

} // namespace
