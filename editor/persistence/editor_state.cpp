/*
 * Holds the one EditorState of the process, built on the first call, and puts one editor's session
 * flags back to their defaults.
 */
#include "editor/persistence/editor_state.h"

namespace editor {

EditorState& editorState()
{
    static EditorState state;
    return state;
}

void restEditorFlags(EditorState& state)
{
    // Each rest value comes from the member defaults except clean, which is forced true.
    const EditorState rest;
    state.clean = true;
    state.textChanged = rest.textChanged;
    state.turnInProgress = rest.turnInProgress;
    state.newPage = rest.newPage;
    state.step = rest.step;
    state.deleteTurn = rest.deleteTurn;
    state.textEditingActive = rest.textEditingActive;
    state.keyboardBar = rest.keyboardBar;
    state.keyboardUp = rest.keyboardUp;
    state.imagePlacing = rest.imagePlacing;
    state.audioBar = rest.audioBar;
}

} // namespace editor
