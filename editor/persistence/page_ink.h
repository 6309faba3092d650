#pragma once
// The open page's stored ink on its way to the canvas, and whether what the canvas holds may be
// saved as the page's ink.
//
// Loading. When a page is shown, its stored ink is read from the store as the bytes the file
// holds (on the main thread, without decoding) and decoded on a thread of its own, so a turn
// never waits for the decoding: it goes on with the page's text, photos and transition, and the
// ink is handed to the canvas on the main thread once it is decoded (whenDecoded). The decoding
// posts its picture back to the main thread tied to the page it was for: a picture that arrives
// after another page was shown is dropped. A value the main context already holds decoded (a save
// of that page still on its way to the file) is taken as it is, at once.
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
// Threading: main thread only, but the decoding. Its threads never outlive this object (its
// destruction waits for the decodings under way) nor the application (they are registered
// workers, kit/foundation/workers.h).

#include "kit/foundation/workers.h"
#include "kit/store/object.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace editor {

class PageInk {
public:
    struct Ink {
        QImage image;            // null for a page without ink or with ink that cannot be read
        bool unreadable = false; // the store holds bytes for the ink that could not be decoded
    };

    PageInk();
    PageInk(const PageInk&) = delete;
    PageInk& operator=(const PageInk&) = delete;
    ~PageInk();

    // The page `row` is shown: starts reading its stored ink. A decoding still under way for a page
    // shown before goes on, and its picture is dropped when it arrives. Until drawnIn(), the canvas
    // does not show the page's ink.
    void load(const kit::store::Object& row);
    // Hands the ink of the page last loaded to drawIn, on the main thread, as soon as it is
    // decoded: at once when it is, else when its decoding posts it back. Never once another page
    // has been loaded or this object has gone. A later request replaces one still waiting.
    void whenDecoded(std::function<void(const Ink&)> drawIn);
    // The ink of the page last loaded now, waiting for its decoding when it has not finished: for
    // the paths that must have it at once (the editor's first page; a synchronous save of a page
    // whose ink is still on its way). A request of whenDecoded still waiting is dropped.
    Ink take();
    // The page is no longer shown (the editor leaves): a picture still on its way reaches nothing.
    void drop();
    // Blocks until every decoding started so far has finished; their pictures then wait in the
    // main thread's queue (for tests and benchmarks, which run time on a virtual clock).
    void waitForDecoding();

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
    // Whether the page's ink is still to be drawn in.
    bool isDue() const { return shown_ == Shown::Due; }

private:
    enum class Shown {
        Page,       // the page's ink, or the user's drawing on it
        Due,        // the page left or nothing: the page's ink is still to be drawn in
        Unreadable, // a blank in place of stored ink that could not be read
    };
    struct Decoding;

    // The decoding of load `generation` has posted its picture back.
    void decoded(std::uint64_t generation, const Ink& ink);
    void stopDecodings();

    Shown shown_ = Shown::Page;
    kit::store::ObjectId page_;
    std::uint64_t generation_ = 0;
    // The ink of the page last loaded, once decoded.
    std::optional<Ink> ink_;
    // The decoding of the page last loaded, while its picture has not been handed over.
    std::shared_ptr<Decoding> current_;
    std::function<void(const Ink&)> drawIn_;
    // Every decoding that may still run, the current one among them.
    std::vector<std::future<void>> threads_;
    std::set<std::pair<int, std::int64_t>> told_;
    // Dropped with this object: a picture posted back later reaches nothing.
    std::shared_ptr<PageInk*> alive_;
    kit::WorkerRegistration worker_;
};

} // namespace editor
