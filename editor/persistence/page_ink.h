#pragma once
// The open page's stored ink on its way to the canvas, and whether what the canvas holds may be
// saved as the page's ink.
//
// Loading. When a page is shown, its stored ink is read from the store as the bytes the file
// holds (on the main thread, without decoding) and decoded on a thread of its own, so a turn does
// not wait for the decoding: it goes on with the page's text, photos and transition while the
// picture is decoded, and takes it when the ink is drawn in. A value the main context already
// holds decoded (a save of that page still on its way to the file) is taken as it is.
//
// Ink that cannot be read. Bytes that cannot be decoded (damaged, a picture over the image size
// limit, bytes that are no picture) are told apart from a page without ink: the page shows
// without its ink, the user is told once, and the saves keep those bytes in the store until the
// user draws on the page (then what the user draws is the page's ink).
//
// What the saves may write. From the moment a page is shown until its ink is drawn in, the canvas
// holds the page left (or nothing), and after an unreadable ink it holds a blank that is not the
// page's ink: showsOpenPage() answers false then, and the saves keep the stored ink.
//
// Threading: main thread only, but the decoding, which runs on a worker that never outlives this
// object (its destruction waits for a decode under way).

#include "kit/store/object.h"

#include <QImage>

#include <future>
#include <set>

namespace editor {

class PageInk {
public:
    struct Ink {
        QImage image;            // null for a page without ink or with ink that cannot be read
        bool unreadable = false; // the store holds bytes for the ink that could not be decoded
    };

    PageInk() = default;
    PageInk(const PageInk&) = delete;
    PageInk& operator=(const PageInk&) = delete;
    ~PageInk();

    // The page `row` is shown: starts reading its stored ink (a decode still under way for the
    // page before is waited for and dropped). Until drawnIn(), the canvas does not show its ink.
    void load(const kit::store::Object& row);
    // The ink of the page last loaded, waiting for its decode when it has not finished. May be
    // asked again; the answer stays until the next load().
    Ink take();
    // The ink taken has been drawn into the canvas. True when the user is to be told now that the
    // page's ink could not be shown (once for each page of the editor).
    bool drawnIn(const Ink& ink);
    // A stroke was drawn or undone on the canvas: on a page whose stored ink could not be read,
    // the canvas now holds the user's drawing, which is the page's ink from now on.
    void hasDrawn();

    // The stored ink of row, decoded now (for the page shown read again, while the canvas goes on
    // showing it).
    static Ink read(const kit::store::Object& row);

    // Whether the canvas holds the open page's ink, so that a save may write it.
    bool showsOpenPage() const { return shown_ == Shown::Page; }

private:
    enum class Shown {
        Page,       // the page's ink, or the user's drawing on it
        Due,        // the page left or nothing: the page's ink is still to be drawn in
        Unreadable, // a blank in place of stored ink that could not be read
    };

    Shown shown_ = Shown::Page;
    kit::store::ObjectId page_;
    std::future<Ink> decoding_;
    Ink ink_;
    std::set<std::pair<int, std::int64_t>> told_;
};

} // namespace editor
