/*
 * Decides what the editor leaving the screen means from where its pointer sits in the navigation
 * stack.
 */
#include "editor/page_editor/leaving.h"

#include <algorithm>

namespace editor {

Disappearance disappearance(const std::vector<const void*>& stack, const void* editor)
{
    // Checked first: with the stack [root, editor, pushed], the editor is second from the top, so
    // the result is CoveredByPush.
    if (stack.size() > 1 && stack[stack.size() - 2] == editor)
        return Disappearance::CoveredByPush;
    if (std::find(stack.begin(), stack.end(), editor) == stack.end())
        return Disappearance::Popped;
    return Disappearance::CoveredModally;
}

} // namespace editor
