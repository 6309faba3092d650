#pragma once
// The page editor's state that lives once for the whole process, outside any editor object: the
// page numbers and the flags that decide when the open page is written and how turns behave. The
// editor screen and its collaborators (saving, turning, typing, layout, images, audio) all read
// and write this one value, on the main thread only.
//
// The flags that a delayed call of an editor puts back (the turn guard, the jump hold, the delete
// turn) and those that say what an editor is doing (typing, placing a photo, the audio bar) belong
// to that one editor: every editor starts with them at rest and leaves them at rest, since the
// calls that would have put them back go with it. The page numbers and the tool side carry over.

namespace editor {

struct EditorState {
    // ---- Pages ---------------------------------------------------------------------------------
    // The number of the page shown; set when the editor loads, changed by turns and jumps.
    int currentPage = 0;
    // The page number before the last stepping turn or jump (read by the thumbnail strip).
    int previousPage = 0;

    // ---- Saving --------------------------------------------------------------------------------
    // True when the page's ink has been written and not drawn on since. Cleared by every drawn
    // stroke, by clearing, deleting and inserting pages, by the exports just before they save and
    // by leaving the editor; set by every save that writes the ink and when an editor opens (its
    // page is as the store holds it).
    bool clean = false;
    // True when text was typed (or replaced) since the page's text was last written, so that the
    // autosave writes typed text even when no ink changed. Set by the text layer's changes, cleared
    // by every save that writes the text.
    bool textChanged = false;
    // True from the start of a page turn until 0.8 s later. (A turn writes the page it leaves by
    // the clean flag like any save: ink that did not change is not written again.)
    bool turnInProgress = false;
    // Set whenever a page is created; the next turn that saves does so synchronously and clears it.
    bool newPage = false;

    // ---- Turning -------------------------------------------------------------------------------
    // True while turns step the page number by one and jumps are accepted; cleared for 1.5 s after
    // a jump.
    bool step = true;
    // Set by a page deletion for the right turn that follows it (which neither steps nor saves).
    bool deleteTurn = false;

    // ---- Typing --------------------------------------------------------------------------------
    bool textEditingActive = false;
    bool keyboardBar = false; // the accessory key row is up
    bool keyboardUp = false;  // the second keyboard flag: the keyboard is shown

    // ---- Layout, images, audio -----------------------------------------------------------------
    // The side of the landscape tool menu: the user default "toolSide", 0 right, 1 left.
    int toolSide = 0;
    bool imagePlacing = false;
    bool audioBar = false;
};

// The state of this process.
EditorState& editorState();

// Puts every flag of one editor's session back at rest: no turn under way, turns stepping, no
// deletion's turn pending, no page just made, the page clean with nothing typed (the page an
// editor opens is as the store holds it), no keyboard, no photo being placed, no audio bar. The
// page numbers and the tool side stay.
void restEditorFlags(EditorState& state);

} // namespace editor
