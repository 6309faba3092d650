#pragma once
// What the editor going off screen means, read from the navigation stack at that moment.

#include <vector>

namespace editor {

enum class Disappearance {
    CoveredByPush, // another screen was pushed over the editor: it stays, unsaved
    Popped,        // the editor left the stack: the leaving sequence runs
    CoveredModally // still on top of the stack, under a modal screen: it stays
};

// stack is the navigation stack, root first; editor is the editor screen.
Disappearance disappearance(const std::vector<const void*>& stack, const void* editor);

} // namespace editor
