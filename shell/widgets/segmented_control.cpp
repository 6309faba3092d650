/*
 * Adds a valueChanged() signal when the current segment is chosen again.
 */
#include "shell/widgets/segmented_control.h"

void AKSegmentedControl::setSelectedSegmentIndex(int segment)
{
    if (segment == selectedSegmentIndex())
        emit valueChanged();
    kit::ui::SegmentedControl::setSelectedSegmentIndex(segment);
}
