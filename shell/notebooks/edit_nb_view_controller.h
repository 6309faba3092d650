#pragma once
// The notebook / folder editor popover (400 x 300 points for a notebook, 400 x 180 for a folder).
// It shows the title handed over in `editNBTitle` for editing and, for a notebook, the five cover
// colours and four lines of figures: last page edited, page count, word count and creation date.
// Saving hands the title (and a notebook's cover) back in `editNBTitle` / `editNBColor` and posts
// "finishEditNB"; the library applies it.
//
// Covers without a colour button (the "PDF" and "Whiteboard" ones) show no colour buttons and are
// kept on saving; so is a cover that is none of the seven known ones.

#include "kit/ui/view_controller.h"

#include <QStringList>

#include <array>
#include <vector>

struct SharedEditingState;

namespace kit {
namespace store {
class Store;
}
namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
} // namespace kit

namespace notebooks {

class TitleField;

class EditNBViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    // appDelegate: the shared editing state; store: for the notebook's figures.
    EditNBViewController(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent = nullptr);

    void setBlue() { chooseColour(0); }
    void setRed() { chooseColour(1); }
    void setOrange() { chooseColour(2); }
    void setYellow() { chooseColour(3); }
    void setGreen() { chooseColour(4); }
    void savechanges();

    // The cover kind chosen (0 to 6), or -1 for a cover that is none of the seven.
    int colourKind() const { return colourKind_; }

    TitleField* titleTextField() const { return titleTextField_; }
    kit::ui::Button* colourButton(int kind) const { return colourButtons_[size_t(kind)]; }
    kit::ui::ImageView* colorSelector() const { return colorSelector_; }
    // The four lines of figures, empty for a folder.
    QStringList statisticsLines() const;

protected:
    void loadView() override;

private:
    void chooseColour(int kind);

    SharedEditingState& appDelegate_;
    kit::store::Store& store_;
    bool folder_ = false;
    int colourKind_ = -1;

    TitleField* titleTextField_ = nullptr;
    std::array<kit::ui::Button*, 5> colourButtons_{};
    kit::ui::ImageView* colorSelector_ = nullptr;
    std::vector<kit::ui::Label*> statistics_;
};

} // namespace notebooks
