/*
 * Selects segments through kit::ui::SegmentedControl, skipping AKSegmentedControl's own override.
 */
#include "editor/tools/ak_segmented_control_sub.h"

namespace editor {

void AKSegmentedControlSub::setSelectedSegmentIndex(int segment)
{
    kit::ui::SegmentedControl::setSelectedSegmentIndex(segment);
}

} // namespace editor
