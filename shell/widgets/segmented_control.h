#pragma once
// A segmented control that reports a choice again when the segment already selected is chosen
// again, by a tap or in code, so a screen can act on "the same choice once more".

#include "kit/ui/segmented_control.h"

class AKSegmentedControl : public kit::ui::SegmentedControl {
    Q_OBJECT
public:
    using kit::ui::SegmentedControl::SegmentedControl;

    // Choosing the selected segment reports valueChanged() first; then the segment is selected as
    // usual (a tap on another segment reports its change once, as usual).
    void setSelectedSegmentIndex(int segment) override;
};
