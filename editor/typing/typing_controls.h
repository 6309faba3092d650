#pragma once
// The widgets of typing, made in the page editor's view: the word-count box (`wordCountBox`: the
// picture `grayWordCount`, the label `wordCount` and the arrows `wordCountLeft` and
// `wordCountRight` that move the box aside) and, above it, the accessory key row (`kbHolder`: the
// picture "kbbg.png" and the horizontal scroll view `kbView` with the 34 keys of accessory_keys.h).
//
// Both start invisible. The editor's layout pass places the box, its arrows, `kbView` and the key
// row, and shows the box and the row only while the text is edited with the keyboard up; PageTyping
// moves the key row and fades the box as the keyboard comes and goes, through the TypingSurface
// this class implements. The keys and the arrows never take the keyboard focus, so typing goes on
// while they are used.

#include "editor/typing/page_typing.h"

#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/view.h"

#include <QPointer>

#include <array>
#include <functional>

namespace editor {

class TypingControls final : public TypingSurface {
public:
    struct Actions {
        std::function<void(int number)> key; // `kbButton<number>`
        std::function<void()> moveWCLeft;
        std::function<void()> moveWCRight;
    };

    // Adds the box, then the key row, on top of screenView's children; they belong to screenView.
    TypingControls(QWidget* screenView, Actions actions);

    kit::ui::View* wordCountBox() const { return wordCountBox_; }
    kit::ui::ImageView* grayWordCount() const { return grayWordCount_; }
    kit::ui::Label* wordCount() const { return wordCount_; }
    kit::ui::Button* wordCountLeft() const { return wordCountLeft_; }
    kit::ui::Button* wordCountRight() const { return wordCountRight_; }
    kit::ui::View* kbHolder() const { return kbHolder_; }
    kit::ui::ScrollView* kbView() const { return kbView_; }
    // The key at that place in the row (0 to 33).
    kit::ui::Button* key(int place) const { return keys_.at(std::size_t(place)); }

    // TypingSurface.
    void setWordCountText(const QString& text) override;
    void fadeWordCountBox(double alpha, double seconds) override;
    void showKeyRow(const QRectF& start, const QRectF& end, double duration, kit::ui::AnimationCurve curve) override;
    void hideKeyRow(const QRectF& end, double duration, kit::ui::AnimationCurve curve) override;
    QRectF keyRowFrame() const override;

private:
    void buildWordCountBox(QWidget* screenView);
    void buildKeyRow(QWidget* screenView);

    Actions actions_;
    QPointer<kit::ui::View> wordCountBox_;
    QPointer<kit::ui::ImageView> grayWordCount_;
    QPointer<kit::ui::Label> wordCount_;
    QPointer<kit::ui::Button> wordCountLeft_;
    QPointer<kit::ui::Button> wordCountRight_;
    QPointer<kit::ui::View> kbHolder_;
    QPointer<kit::ui::ScrollView> kbView_;
    std::array<QPointer<kit::ui::Button>, 34> keys_;
};

// The once-per-installation alert of a full page: "PageFull" in the error look, "OK".
void showPageFullAlert();

} // namespace editor
