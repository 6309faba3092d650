/*
 * Runs the pen and font popover, a pen pane and a font pane side by side in one root view.
 * viewDidLoad builds the parts in a fixed order: background, pane views, the pane switch (only
 * outside compact layout), the PenPane model, layout, the FontPane model and then each pane's
 * widgets. Widgets write into the models: sliders and preset buttons go to PenPane, while the font
 * picker, style control and stepper go to FontPane. The models send slider positions and the
 * preview colour back. The controller is also the font picker's data source, reading family rows
 * from the font catalog, and it posts kUpdateColor when it disappears.
 */
#include "ink/pen_picker/color_picker_view_controller.h"

#include "ink/pen_picker/font_pane.h"
#include "ink/pen_picker/pen_pane.h"
#include "ink/pen_picker/stepper.h"

#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/slider.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/popover_gradient.h"

namespace ink {

namespace {

using kit::ui::Image;

// Fonts are sized in points of the screen, one logical pixel each.
QFont arialMT(int points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(points);
    return font;
}

// A picture that stretches between a left and a top cap, its right and bottom caps being the rest
// of the picture less one point.
Image stretchable(const char* name, double leftCap, double topCap)
{
    const Image image = Image::named(QString::fromLatin1(name));
    const QSizeF size = image.size();
    return image.resizable({topCap, leftCap, std::max(0.0, size.height() - topCap - 1),
                            std::max(0.0, size.width() - leftCap - 1)});
}

kit::ui::ImageView* picture(QWidget* parent, const char* name, const QRectF& frame)
{
    auto* view = new kit::ui::ImageView(Image::named(QString::fromLatin1(name)), parent);
    kit::ui::setFrame(view, frame);
    return view;
}

} // namespace

// Delegates to the catalog constructor with a QtFontCatalog.
ColorPickerViewController::ColorPickerViewController(SharedEditingState& shared, QObject* parent)
    : ColorPickerViewController(shared, std::make_unique<QtFontCatalog>(), parent)
{
}

ColorPickerViewController::ColorPickerViewController(SharedEditingState& shared,
                                                     std::unique_ptr<FontCatalog> catalog, QObject* parent)
    : kit::ui::ViewController(parent)
    , shared_(shared)
    , fonts_(*catalog)
{
}

ColorPickerViewController::~ColorPickerViewController()
{
    // fontPicker_ exists only after the view has loaded. Clearing its data source keeps the picker
    // from holding a pointer to this controller once it is destroyed.
    if (isViewLoaded() && fontPicker_)
        fontPicker_->setDataSource(nullptr);
}

void ColorPickerViewController::setContentSizeForViewInPopover(const QSizeF& size)
{
    // Emits only on a real change, so laying out the same pane again sends nothing.
    if (size == contentSize_)
        return;
    contentSize_ = size;
    emit contentSizeForViewInPopoverChanged(size);
}

QFont ColorPickerViewController::selectedFont() const
{
    // Before the view loads there is no FontPane, and the result is a default QFont or an invalid
    // QColor.
    return fontPane_ ? fontPane_->selectedFont() : QFont();
}

QColor ColorPickerViewController::selectedColor() const
{
    return fontPane_ ? fontPane_->selectedColor() : QColor();
}

// ---- loading ----

void ColorPickerViewController::loadView()
{
    // The root view takes the content size held at load time. layOutPanes then sets the size for
    // the first pane.
    setView(new kit::ui::View(QRectF(QPointF(0, 0), contentSize_)));
}

void ColorPickerViewController::viewDidLoad()
{
    QWidget* root = view();
    // Compact or not is decided once, from the size at load. Later pane switches assume the full
    // layout.
    compact_ = isCompactLayout(contentSize_);
    // This integer chooses the gradient style and, through controlTint, whether the segmented
    // controls get a tint.
    uiStyle_ = kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle"));

    auto* gradient = new notebooks::PopoverGradientView(uiStyle_, root);
    kit::ui::setFrame(gradient, kit::ui::bounds(root));
    // Lowered so the panes added afterwards draw over the gradient.
    gradient->lower();

    buildPanes(root);
    if (!compact_)
        buildPaneControl(root);

    // Must exist before buildPenPane and buildPresetPens, which read slider values and the raised
    // pen from it.
    penPane_ = std::make_unique<PenPane>(shared_);
    const PickerPane first = firstPane(shared_.currentState);
    // Segment indices equal PickerPane values, the same mapping that pickOne uses.
    if (paneControl_)
        paneControl_->setSelectedSegmentIndex(int(first));
    layOutPanes(first);

    // Must exist before buildFontPane, which reads the loaded family, colour, style and size from
    // it.
    fontPane_ = std::make_unique<FontPane>(shared_, fonts_);
    buildFontPane();
    buildPenPane();
    buildPresetPens();

    // A loaded pen that is one of the presets shows that preset's pen raised.
    if (const auto recognised = penPane_->recognise())
        preset(*recognised);
}

void ColorPickerViewController::buildPanes(QWidget* root)
{
    penView_ = new kit::ui::View(root);
    fontView_ = new kit::ui::View(root);
    // The pens stand on a strip of paper below the sliders.
    picture(penView_, "Parchment.png", QRectF(0, 358, 768, 960));
    picture(penView_, "TopOfPad.png", QRectF(-200, 320, 768, 38));
}

void ColorPickerViewController::buildPaneControl(QWidget* root)
{
    // Segment 0 is Pen and segment 1 is Font, matching the PickerPane values that pickOne compares
    // against.
    paneControl_ = new kit::ui::SegmentedControl(
        QStringList{kit::localized(QStringLiteral("Pen")), kit::localized(QStringLiteral("Font"))}, root);
    kit::ui::setFrame(paneControl_, kPaneControlFrame);
    paneControl_->setSelectedSegmentIndex(0);
    // Without a tint the control keeps its default style.
    if (const auto tint = controlTint(uiStyle_)) {
        paneControl_->setStyle(kit::ui::SegmentedControl::Style::Bar);
        paneControl_->setTintColor(*tint);
    }
    connect(paneControl_, &kit::ui::SegmentedControl::valueChanged, this,
            [this] { pickOne(paneControl_->selectedSegmentIndex()); });
    paneControl_->show();
}

void ColorPickerViewController::layOutPanes(PickerPane pane)
{
    setContentSizeForViewInPopover(paneContentSize(pane, compact_));
    const PaneFrames frames = paneFrames(pane, kit::ui::bounds(view()).size());
    kit::ui::setFrame(penView_, frames.pen);
    kit::ui::setFrame(fontView_, frames.font);
}

void ColorPickerViewController::buildFontPane()
{
    // Frames depend on the layout and on the natural sizes of the picker and stepper.
    const FontPaneFrames frames = fontPaneFrames(compact_, PickerView::kNaturalHeight, Stepper::kNaturalSize);

    fontPicker_ = new PickerView(fontView_);
    kit::ui::setFrame(fontPicker_, frames.picker);
    fontPicker_->setShowsSelectionIndicator(true);
    // The data source is set before reloadAllComponents, so the rows come from this controller's
    // methods below.
    fontPicker_->setDataSource(this);
    fontPicker_->reloadAllComponents();
    // A loaded family that the catalog lacks selects no family row, while a colour row is always
    // selected.
    if (const auto row = fontPane_->loadedFamilyRow())
        fontPicker_->selectRow(*row, kFamilyComponent, true);
    fontPicker_->selectRow(fontPane_->loadedColourRow(), kColourComponent, true);

    fontStyle_ = new kit::ui::SegmentedControl(fontView_);
    for (StyleSegment segment : {kBoldSegment, kItalicSegment, kUnderlineSegment})
        fontStyle_->insertSegment(Image::named(styleSegmentPicture(segment, fontPane_->isOn(segment))), segment);
    kit::ui::setFrame(fontStyle_, frames.style);
    if (const auto tint = controlTint(uiStyle_)) {
        fontStyle_->setStyle(kit::ui::SegmentedControl::Style::Bar);
        fontStyle_->setTintColor(*tint);
    }
    connect(fontStyle_, &kit::ui::SegmentedControl::valueChanged, this, [this] { fontStyle(); });

    // Steps by 1 between kMinTextSize and kMaxTextSize and stops at either end instead of
    // wrapping.
    stepper_ = new Stepper(fontView_);
    stepper_->setMinimumValue(kMinTextSize);
    stepper_->setMaximumValue(kMaxTextSize);
    stepper_->setStepValue(1);
    stepper_->setWraps(false);
    stepper_->setValue(fontPane_->textSize());
    kit::ui::setFrame(stepper_, frames.stepper);
    connect(stepper_, &Stepper::valueChanged, this, [this] { stepperPressed(); });

    // The label shows the size as a whole number, as stepperPressed also does.
    fontSize_ = new kit::ui::Label(frames.sizeLabel, QString::number(unsigned(fontPane_->textSize())), fontView_);
    fontSize_->setTextColor(Qt::white);
    fontSize_->setTextAlignment(Qt::AlignLeft);
    fontSize_->setTextFont(arialMT(25));
}

void ColorPickerViewController::caption(const QRectF& frame, const char* key)
{
    // Captions are localized from the given key and drawn white with a black shadow offset by one
    // point.
    auto* label = new kit::ui::Label(frame, kit::localized(QString::fromLatin1(key)), penView_);
    label->setTextFont(arialMT(14));
    label->setTextColor(Qt::white);
    label->setShadowColor(Qt::black);
    label->setShadowOffset(QPointF(1, 1));
}

kit::ui::Slider* ColorPickerViewController::makeSlider(const QRectF& frame, const SliderRange& range, float value,
                                              bool arrowThumb)
{
    auto* slider = new kit::ui::Slider(penView_);
    kit::ui::setFrame(slider, frame);
    slider->setLimits(range.minimum, range.maximum);
    slider->setValue(value);
    if (arrowThumb) {
        // The colour sliders run over a picture of their scale; only the arrow shows on it.
        slider->setThumbImage(Image::named(QStringLiteral("SliderArrow.png")));
        slider->setHighlightedThumbImage(Image::named(QStringLiteral("SliderArrow.png")));
        slider->setMinimumTrackImage(Image::named(QStringLiteral("transparent.png")));
        slider->setMaximumTrackImage(Image::named(QStringLiteral("transparent.png")));
    } else {
        slider->setThumbImage(Image::named(QStringLiteral("SliderHandle.png")));
        // The track pictures stretch between an 8- or 13-point left cap and a 5-point top cap.
        slider->setMinimumTrackImage(stretchable("SliderMinimum.png", 8, 5));
        slider->setMaximumTrackImage(stretchable("SliderMaximum.png", 13, 5));
    }
    return slider;
}

void ColorPickerViewController::buildPenPane()
{
    const PenPane& pen = *penPane_;

    picture(penView_, "ColorHueSliderBG.png", QRectF(15, 85, 250, 20));
    kit::ui::Slider* hue = makeSlider(QRectF(10, 90, 260, 20), kHueRange, pen.sliderValue(PenPane::Hue), true);
    caption(QRectF(20, 108, 200, 30), "Color");

    picture(penView_, "BrightnessSlider.png", QRectF(15, 145, 250, 20));
    kit::ui::Slider* lightness = makeSlider(QRectF(10, 150, 260, 20), kLightnessRange, pen.sliderValue(PenPane::Lightness), true);
    caption(QRectF(20, 168, 200, 30), "Brightness");

    kit::ui::Slider* opacity = makeSlider(QRectF(15, 210, 250, 20), kOpacityRange, pen.sliderValue(PenPane::Opacity), false);
    caption(QRectF(20, 228, 200, 30), "Opacity");

    for (double x : {26.0, 37.0, 48.0, 64.0, 80.0, 96.0})
        picture(penView_, "TickMark.png", QRectF(x, 265, 1, 5));
    // The width reports its change when let go, and follows the finger by its drag reports.
    kit::ui::Slider* width = makeSlider(QRectF(15, 270, 250, 20), kWidthRange, pen.sliderValue(PenPane::Width), false);
    width->setContinuous(false);
    caption(QRectF(20, 288, 200, 30), "Size");

    // The order must match PenPane::Slider, because readSliders and showSliders map index i to
    // PenPane::Slider(i).
    sliders_ = {hue, lightness, opacity, width};
    for (kit::ui::Slider* slider : sliders_)
        connect(slider, &kit::ui::Slider::valueChanged, this, [this] { saveValues(); });
    // Opacity and width also save while dragged, so one move can call saveValues twice. Each call
    // reads all four sliders anew.
    for (kit::ui::Slider* slider : {opacity, width})
        connect(slider, &kit::ui::Slider::touchDragInside, this, [this] { saveValues(); });

    circle_ = new kit::ui::ImageView(penView_);
    // The preview circle has the fixed size kPreviewWidth by kPreviewHeight at (40, 355), under
    // the sliders.
    kit::ui::setFrame(circle_, QRectF(40, 355, kPreviewWidth, kPreviewHeight));
    redrawPreview();
}

void ColorPickerViewController::buildPresetPens()
{
    using Action = void (ColorPickerViewController::*)();
    // The i-th action is bound to the button of the i-th entry in kPenPresets, so both lists must
    // keep the same order.
    static constexpr std::array<Action, kPenPresets.size()> actions{
        &ColorPickerViewController::black,  &ColorPickerViewController::blue,   &ColorPickerViewController::red,
        &ColorPickerViewController::green,  &ColorPickerViewController::yellow, &ColorPickerViewController::orange,
        &ColorPickerViewController::purple, &ColorPickerViewController::pink,   &ColorPickerViewController::highlight};
    for (std::size_t i = 0; i < kPenPresets.size(); ++i) {
        const PenPreset preset = kPenPresets[i];
        auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom,
                                           presetPenFrame(int(i), preset == penPane_->raisedPen()), penView_);
        button->setImage(Image::named(presetPicture(preset)));
        button->setAction([this, action = actions[i]] { (this->*action)(); });
        button->show();
        pens_[i] = button;
    }
}

// ---- panes ----

void ColorPickerViewController::pickOne(int segment)
{
    // Any segment other than Font's index selects the pen pane.
    const PickerPane pane = segment == int(PickerPane::Font) ? PickerPane::Font : PickerPane::Pen;
    kit::ui::animate(
        kPaneSlideSeconds,
        [this, pane] {
            // Passes false for compact because the pane control, the only caller, exists only
            // outside compact layout.
            setContentSizeForViewInPopover(paneContentSize(pane, false));
            const PaneFrames frames = paneFrames(pane, kit::ui::bounds(view()).size());
            kit::ui::setFrame(penView_, frames.pen);
            kit::ui::setFrame(fontView_, frames.font);
        },
        {}, 0, kit::ui::AnimationCurve::EaseInOut);
}

// ---- pen ----

void ColorPickerViewController::readSliders()
{
    // Copies every slider into the model in PenPane::Slider order.
    for (int i = 0; i < int(sliders_.size()); ++i)
        penPane_->setSliderValue(PenPane::Slider(i), sliders_[std::size_t(i)]->value());
}

void ColorPickerViewController::showSliders(bool animated)
{
    for (int i = 0; i < int(sliders_.size()); ++i) {
        const float value = penPane_->sliderValue(PenPane::Slider(i));
        // Only sliders whose value differs from the model are moved.
        if (sliders_[std::size_t(i)]->value() != value)
            sliders_[std::size_t(i)]->setValue(value, animated);
    }
}

void ColorPickerViewController::saveValues()
{
    // Does nothing before the pen model exists.
    if (!penPane_)
        return;
    readSliders();
    // The model may change the width, so the width slider is set back at once without animation.
    // The brightness slider moves, animated, only when the model reports that lightness jumped.
    const bool jumped = penPane_->saveValues();
    size()->setValue(penPane_->sliderValue(PenPane::Width), false);
    if (jumped)
        brightness()->setValue(penPane_->sliderValue(PenPane::Lightness), true);
    redrawPreview();
}

void ColorPickerViewController::redrawPreview()
{
    // The colour is kept in color_, and the preview is drawn from it and the width slider's
    // current value.
    color_ = penPane_->previewColor();
    circle_->setImage(Image());
    circle_->setImage(Image(previewImage(color_, size()->value())));
}

void ColorPickerViewController::preset(PenPreset chosen)
{
    if (!penPane_)
        return;
    // Raises the chosen pen and lowers all the others in one animation.
    kit::ui::animate(
        kPenRaiseSeconds,
        [this, chosen] {
            for (std::size_t i = 0; i < kPenPresets.size(); ++i)
                kit::ui::setFrame(pens_[i], presetPenFrame(int(i), kPenPresets[i] == chosen));
        },
        {}, 0, kit::ui::AnimationCurve::EaseInOut);
    // The sliders are read into the model first, so the preset is applied to the current values.
    // showSliders then animates the sliders to the result.
    readSliders();
    penPane_->applyPreset(chosen);
    showSliders(true);
    redrawPreview();
}

void ColorPickerViewController::black() { preset(PenPreset::Black); }
void ColorPickerViewController::blue() { preset(PenPreset::Blue); }
void ColorPickerViewController::green() { preset(PenPreset::Green); }
void ColorPickerViewController::yellow() { preset(PenPreset::Yellow); }
void ColorPickerViewController::orange() { preset(PenPreset::Orange); }
void ColorPickerViewController::purple() { preset(PenPreset::Purple); }
void ColorPickerViewController::red() { preset(PenPreset::Red); }
void ColorPickerViewController::pink() { preset(PenPreset::Pink); }
void ColorPickerViewController::highlight() { preset(PenPreset::Highlighter); }

// ---- font ----

void ColorPickerViewController::fontStyle()
{
    // Indices outside bold to underline are ignored, including the no-segment value that
    // deselectFontSegment sets.
    const int segment = fontStyle_->selectedSegmentIndex();
    if (segment < kBoldSegment || segment > kUnderlineSegment)
        return;
    // toggle returns the new state, and the segment's picture is switched to match it.
    const bool on = fontPane_->toggle(StyleSegment(segment));
    fontStyle_->setImage(Image::named(styleSegmentPicture(StyleSegment(segment), on)), segment);
    // Every tap is one toggle: the control never keeps a segment selected.
    timers_.after(kDeselectDelay, [this] { deselectFontSegment(); });
}

void ColorPickerViewController::deselectFontSegment()
{
    fontStyle_->setSelectedSegmentIndex(kit::ui::SegmentedControl::kNoSegment);
}

void ColorPickerViewController::stepperPressed()
{
    // The stepper value is truncated to an int, and both the label and the model take that same
    // number.
    const int size = int(stepper_->value());
    fontSize_->setText(QString::number(unsigned(size)));
    fontPane_->setFontSize(size);
}

void ColorPickerViewController::viewWillDisappear(bool animated)
{
    // The base class handles disappearing first, and then the notification is posted.
    kit::ui::ViewController::viewWillDisappear(animated);
    // The pen changes reach the canvas now, and the editor applies the final text style.
    kit::postNotification(QString::fromLatin1(kUpdateColor));
}

// ---- the font picker's data ----

int ColorPickerViewController::numberOfComponentsInPickerView() { return 2; }

int ColorPickerViewController::numberOfRowsInComponent(int component)
{
    // The family component has one row per catalog family; the colour component always has
    // kTextColourCount rows.
    return component == kFamilyComponent ? fonts_.familyCount() : kTextColourCount;
}

double ColorPickerViewController::widthForComponent(int component)
{
    return component == kFamilyComponent ? 140 : 80;
}

QWidget* ColorPickerViewController::viewForRow(int row, int component, QWidget* reusing)
{
    // qobject_cast gives null when there is no view to reuse or it is not a Label, and a new label
    // is made in that case.
    auto* label = qobject_cast<kit::ui::Label*>(reusing);
    if (component == kFamilyComponent) {
        if (!label) {
            label = new kit::ui::Label(QRectF(30, 0, 130, 30), QString());
            label->setTextAlignment(Qt::AlignLeft);
        }
        label->setTextFont(fonts_.rowFont(row));
        label->setText(fonts_.rowText(row));
        return label;
    }
    if (!label) {
        label = new kit::ui::Label(QRectF(10, 0, 70, 30), QString());
        label->setTextAlignment(Qt::AlignLeft);
        // Colour rows show no text. Only the background, set to the row's colour, is visible.
        label->setTextColor(Qt::transparent);
    }
    label->setBackgroundColor(textColour(row));
    return label;
}

void ColorPickerViewController::didSelectRow(int row, int component)
{
    // The model decides what a row means in each component.
    fontPane_->didSelectRow(row, component);
}

} // namespace ink
