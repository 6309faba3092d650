#pragma once
// The new-notebook / new-folder popover (300 x 440 points). The user names the notebook or
// folder, picks which of the two to make and, for a notebook, its cover colour; "Create" hands the
// choice to the library through the shared editing state and "addPadYes" / "addFolderYes". Below
// a separator it offers the PDF import picker and either the Dropbox import picker (an account is
// linked) or the Dropbox link screen; those post "importPDFPopup", "importDropboxPopup" and
// "linkDropbox" and close nothing themselves.
//
// The popover starts in folder mode when `padorfolder` is 1, else in notebook mode; switching
// between the two does not change the chosen cover.

#include "kit/ui/view_controller.h"

#include <array>

struct SharedEditingState;

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace notebooks {

class TitleField;

class AddPadViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    // appDelegate is the application delegate's shared editing state; dropboxLinked tells which
    // Dropbox button to offer.
    AddPadViewController(SharedEditingState& appDelegate, bool dropboxLinked, QObject* parent = nullptr);

    bool folderMode() const { return folderMode_; }

    // The buttons' actions.
    void moveSelectorToNotebook();
    void moveSelectorToFolder();
    void setBlue() { chooseColour(0); }
    void setRed() { chooseColour(1); }
    void setOrange() { chooseColour(2); }
    void setYellow() { chooseColour(3); }
    void setGreen() { chooseColour(4); }
    void save();
    void importPDF();
    void importdropbox();
    void linkdropbox();

    // The views, for the library's tests and this dialog's own.
    kit::ui::Label* addPadTitle() const { return addPadTitle_; }
    TitleField* titleTextField() const { return titleTextField_; }
    kit::ui::Button* noteBookNew() const { return noteBookNew_; }
    kit::ui::Button* foldernew() const { return foldernew_; }
    kit::ui::ImageView* selector() const { return selector_; }
    kit::ui::Button* colourButton(int kind) const { return colourButtons_[size_t(kind)]; }
    kit::ui::ImageView* colorSelector() const { return colorSelector_; }
    kit::ui::Button* dropboxButton() const { return dropboxButton_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void chooseColour(int kind);
    void setCaption(const QString& key);

    SharedEditingState& appDelegate_;
    bool dropboxLinked_;
    bool folderMode_ = false;

    kit::ui::Label* addPadTitle_ = nullptr;
    TitleField* titleTextField_ = nullptr;
    kit::ui::Button* noteBookNew_ = nullptr;
    kit::ui::Button* foldernew_ = nullptr;
    kit::ui::ImageView* selector_ = nullptr;
    std::array<kit::ui::Button*, 5> colourButtons_{};
    kit::ui::ImageView* colorSelector_ = nullptr;
    kit::ui::Button* dropboxButton_ = nullptr;
};

} // namespace notebooks
