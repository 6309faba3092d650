#pragma once
// The segmented control of the editor's two bars. Its base reports a choice again when the selected
// segment is chosen again, also from code; here a choice made in code is only shown, never
// reported, because the editor selects the tool bar's segment from inside the mode changes that
// the bar's report runs (a report there would run the mode change again).

#include "shell/widgets/segmented_control.h"

namespace editor {

class AKSegmentedControlSub : public AKSegmentedControl {
    Q_OBJECT
public:
    using AKSegmentedControl::AKSegmentedControl;

    void setSelectedSegmentIndex(int segment) override;
};

} // namespace editor
