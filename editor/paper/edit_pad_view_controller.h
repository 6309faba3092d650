#pragma once
// The paper chooser, shown in a popover from the editor's paper button: one clip button for each of
// the eight papers with a marker on the chosen one, and two buttons that apply the choice to the
// page shown ("ApplyThisPage") or to the page and every page made later ("ApplyAllPages"). A
// whiteboard notebook has no papers: its chooser shows only a save button.
//
// The choice is handed over through the shared editing state: applying writes
// `currentPageBackground` and posts "saveChanges" or "saveChangesAll"; the page editor closes the
// popover and stores the paper. Closing the popover without applying discards the choice.

#include "editor/paper/paper_choice.h"

#include "kit/ui/view_controller.h"

#include <QString>

#include <array>
#include <optional>

struct SharedEditingState;

namespace kit::ui {
class Button;
class ImageView;
} // namespace kit::ui

namespace editor {

class EditPadViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 250;
    static constexpr double kHeight = 600;
    static constexpr double kMarkerSeconds = 0.2;

    explicit EditPadViewController(SharedEditingState& shared, QObject* parent = nullptr);
    ~EditPadViewController() override;

    // The paper chosen so far (the page's paper until a kind is chosen).
    QString type() const;
    // The selection marker; its frame is empty while nothing is marked. Null for a whiteboard.
    kit::ui::ImageView* editselector() const { return editselector_; }
    // The clip button of kind i (0..7); null for a whiteboard.
    kit::ui::Button* paperButton(int kind) const { return paperButtons_[std::size_t(kind)]; }

    void moveLinedPaper() { choose(0); }
    void moveYellowPaper() { choose(1); }
    void moveGraphPaper() { choose(2); }
    void moveWhitePaper() { choose(3); }
    void moveParchment() { choose(4); }
    void moveMusic() { choose(5); }
    void moveFootball() { choose(6); }
    void moveSoccer() { choose(7); }

    // "ApplyThisPage" (and the whiteboard's save button) / "ApplyAllPages".
    void save();
    void saveDefault();

protected:
    void loadView() override;

private:
    void choose(int kind);
    void apply(PaperChoice::Scope scope);
    void buildPapers(QWidget* root);

    SharedEditingState& shared_;
    std::optional<PaperChoice> choice_;
    kit::ui::ImageView* editselector_ = nullptr;
    std::array<kit::ui::Button*, kPaperKinds.size()> paperButtons_{};
};

} // namespace editor
