#pragma once
// The pen and font picker, shown in a popover from the page editor: a Pen pane (hue, lightness,
// opacity and width sliders, a stroke preview, nine preset pens) and a Font pane (font family and
// text colour wheels, bold/italic/underline, text size 1 to 5) that slide past each other under a
// Pen/Font control.
//
// It reads its starting values from the shared editing state when its view loads and writes each
// change back at once. Pen changes are written silently; every font action, and the popover
// closing, posts "updateColor", upon which the editor applies the text style and has the canvas
// take up the pen. A new picker is made for every opening.
//
// The popover's size: the presenter sets contentSizeForViewInPopover() before the view loads (the
// editor gives 280 x 605; below 580 points the compact layout is used); the picker then sets the
// size of the pane it shows and reports every change with contentSizeForViewInPopoverChanged(),
// which the presenter hands to its PopoverController.
//
// The decisions live in PenPane, FontPane, FontList and picker_layout.h; this class builds the
// widgets and wires them to those.

#include "ink/pen_picker/font_list.h"
#include "ink/pen_picker/pen_values.h"
#include "ink/pen_picker/picker_layout.h"
#include "ink/pen_picker/picker_view.h"

#include "kit/foundation/clock.h"
#include "kit/ui/view_controller.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QStringList>

#include <array>
#include <memory>

struct SharedEditingState;

namespace kit::ui {
class Button;
class ImageView;
class Label;
class SegmentedControl;
class Slider;
class View;
} // namespace kit::ui

namespace ink {

class FontPane;
class PenPane;
class Stepper;

class ColorPickerViewController : public kit::ui::ViewController, private PickerViewDataSource {
    Q_OBJECT
public:
    static constexpr double kPaneSlideSeconds = 0.2;
    static constexpr double kPenRaiseSeconds = 0.2;
    static constexpr double kDeselectDelay = 0.2;

    // shared: the state the picker reads at load and writes. The families are the installed fonts.
    explicit ColorPickerViewController(SharedEditingState& shared, QObject* parent = nullptr);
    // The same, with the families of catalog.
    ColorPickerViewController(SharedEditingState& shared, std::unique_ptr<FontCatalog> catalog,
                              QObject* parent = nullptr);
    ~ColorPickerViewController() override;

    // ---- the popover's size ----
    void setContentSizeForViewInPopover(const QSizeF& size);
    QSizeF contentSizeForViewInPopover() const { return contentSize_; }
    // Whether the view was built in the compact layout.
    bool isCompact() const { return compact_; }

    // ---- operations ----
    // The Pen/Font control chose segment (0 Pen, 1 Font): the panes slide over 0.2 s.
    void pickOne(int segment);
    // Snaps the width, writes the pen values, redraws the preview (the sliders' events).
    void saveValues();
    // The preset pens.
    void black();
    void blue();
    void green();
    void yellow();
    void orange();
    void purple();
    void red();
    void pink();
    void highlight();
    // The style control chose a segment: toggles it; the control shows no selection 0.2 s later.
    void fontStyle();
    void deselectFontSegment();
    // The size stepper changed.
    void stepperPressed();

    // ---- what it shows (null before the view loads) ----
    kit::ui::View* penView() const { return penView_; }
    kit::ui::View* fontView() const { return fontView_; }
    kit::ui::Slider* hue() const { return sliders_[0]; }
    kit::ui::Slider* brightness() const { return sliders_[1]; }
    kit::ui::Slider* opacity() const { return sliders_[2]; }
    kit::ui::Slider* size() const { return sliders_[3]; }
    QColor color() const { return color_; }
    kit::ui::ImageView* circle() const { return circle_; }
    kit::ui::Button* pen(PenPreset preset) const { return pens_[std::size_t(preset)]; }
    // Null in the compact layout.
    kit::ui::SegmentedControl* paneControl() const { return paneControl_; }
    kit::ui::SegmentedControl* fontStyleControl() const { return fontStyle_; }
    Stepper* stepper() const { return stepper_; }
    kit::ui::Label* fontSize() const { return fontSize_; }
    PickerView* fontPicker() const { return fontPicker_; }
    QFont selectedFont() const;
    QColor selectedColor() const;
    QStringList systemFonts() const { return fonts_.familyNames(); }

signals:
    void contentSizeForViewInPopoverChanged(const QSizeF& size);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    // ---- font picker data ----
    int numberOfComponentsInPickerView() override;
    int numberOfRowsInComponent(int component) override;
    double widthForComponent(int component) override;
    QWidget* viewForRow(int row, int component, QWidget* reusing) override;
    void didSelectRow(int row, int component) override;

    void buildPanes(QWidget* root);
    void buildPaneControl(QWidget* root);
    void layOutPanes(PickerPane pane);
    void buildFontPane();
    void buildPenPane();
    void buildPresetPens();
    kit::ui::Slider* makeSlider(const QRectF& frame, const SliderRange& range, float value, bool arrowThumb);
    void caption(const QRectF& frame, const char* key);
    void preset(PenPreset preset);
    void readSliders();
    void showSliders(bool animated);
    void redrawPreview();

    SharedEditingState& shared_;
    FontList fonts_;
    QSizeF contentSize_ = kEditorPickerSize;
    bool compact_ = false;
    int uiStyle_ = 0;
    std::unique_ptr<PenPane> penPane_;
    std::unique_ptr<FontPane> fontPane_;

    kit::ui::View* penView_ = nullptr;
    kit::ui::View* fontView_ = nullptr;
    std::array<kit::ui::Slider*, 4> sliders_{};
    QColor color_;
    kit::ui::ImageView* circle_ = nullptr;
    std::array<kit::ui::Button*, kPenPresets.size()> pens_{};
    kit::ui::SegmentedControl* paneControl_ = nullptr;
    kit::ui::SegmentedControl* fontStyle_ = nullptr;
    Stepper* stepper_ = nullptr;
    kit::ui::Label* fontSize_ = nullptr;
    PickerView* fontPicker_ = nullptr;

    kit::Timers timers_;
};

} // namespace ink
