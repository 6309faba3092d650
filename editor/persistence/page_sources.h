#pragma once
// What the page save reads from the screen, as three small interfaces: the ink canvas, the text
// layer and the open-notebook fields of the shared editing state. The editor screen hands its
// canvas, its text view and the application delegate to the save through these, so the save's
// rules run in tests without any of them.

#include <QImage>
#include <QString>

#include <optional>

namespace editor {

// The ink canvas.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    // The whole canvas read back as the page ink image; a null image when it cannot be read.
    virtual QImage snapshot() = 0;
    // False while the canvas does not hold the ink of the page row being saved (a turn has made
    // the next page current and its ink is drawn in a moment later; the page's stored ink could
    // not be read and the user has not drawn on it); the saves then keep the stored ink.
    virtual bool showsOpenPage() const { return true; }
};

// The text layer.
class PageTextSource {
public:
    virtual ~PageTextSource() = default;
    // The page HTML shown; nullopt when it cannot be read (no page loaded), never an empty text in
    // its place.
    virtual std::optional<QString> html() const = 0;
};

// The open notebook as the library handed it over (the shared editing state).
class NotebookHandOver {
public:
    virtual ~NotebookHandOver() = default;
    // The notebook's title; the library empties it when it comes back on screen, after which the
    // editor's saves write nothing.
    virtual QString currentPadTitle() const = 0;
    // The notebook's `PadID`: the key of every fetch.
    virtual QString currentPadIndex() const = 0;
    // "Notebook", "Whiteboard" or "PDF".
    virtual QString currentPadType() const = 0;
};

} // namespace editor
