#include "editor/persistence/editor_state.h"

namespace editor {

EditorState& editorState()
{
    static EditorState state;
    return state;
}

} // namespace editor
