#include "editor/persistence/page_ink.h"

#include "kit/foundation/clock.h"
#include "shell/store/model.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace editor {

namespace page = shell::store::page;

namespace {

PageInk::Ink decodedInk(const kit::store::StoredImage& stored)
{
    PageInk::Ink ink;
    ink.image = stored.decode();
    // Bytes there, no picture out of them; or a file that could not be read at all.
    ink.unreadable = ink.image.isNull() && (!stored.data.isEmpty() || stored.failed);
    return ink;
}

} // namespace

// One page's decoding: its picture, as soon as the thread has made it, for a take() that cannot
// wait for the picture to be posted back.
struct PageInk::Decoding {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Ink> ink;

    void set(Ink decoded)
    {
        {
            std::lock_guard lock(mutex);
            ink = std::move(decoded);
        }
        done.notify_all();
    }
    Ink wait()
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return ink.has_value(); });
        return *ink;
    }
};

PageInk::PageInk()
    : alive_(std::make_shared<PageInk*>(this)), worker_([this] { stopDecodings(); })
{
}

PageInk::~PageInk()
{
    alive_.reset();
    stopDecodings();
}

void PageInk::stopDecodings()
{
    // A decoding cannot be cut short, but it is short: the picture of one page.
    for (auto& thread : threads_)
        thread.wait();
    threads_.clear();
}

void PageInk::load(const kit::store::Object& row)
{
    ++generation_;
    shown_ = Shown::Due;
    page_ = row.id();
    ink_.reset();
    current_.reset();
    drawIn_ = {};
    // Decodings of pages shown before go on by themselves; only finished ones are let go of here.
    std::erase_if(threads_, [](const std::future<void>& thread) {
        return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (!row) {
        ink_ = Ink{};
        return;
    }
    kit::store::StoredImage stored = row.storedImage(page::drawdata);
    if (stored.data.isEmpty()) {
        ink_ = decodedInk(stored); // held decoded already, none, or not readable at all
        return;
    }
    current_ = std::make_shared<Decoding>();
    threads_.push_back(std::async(std::launch::async, [stored = std::move(stored), decoding = current_,
                                                       alive = std::weak_ptr(alive_), generation = generation_] {
        Ink ink = decodedInk(stored);
        decoding->set(ink);
        kit::clock().postToMain([alive, generation, ink = std::move(ink)] {
            if (const auto self = alive.lock())
                (*self)->decoded(generation, ink);
        });
    }));
}

void PageInk::decoded(std::uint64_t generation, const Ink& ink)
{
    // A picture of a page no longer shown, or one already taken.
    if (generation != generation_ || ink_)
        return;
    ink_ = ink;
    current_.reset();
    if (auto drawIn = std::exchange(drawIn_, {}))
        drawIn(ink);
}

void PageInk::whenDecoded(std::function<void(const Ink&)> drawIn)
{
    if (ink_)
        drawIn(Ink(*ink_)); // its own copy: what it does may load another page
    else
        drawIn_ = std::move(drawIn);
}

PageInk::Ink PageInk::take()
{
    drawIn_ = {};
    if (!ink_ && current_) {
        ink_ = current_->wait();
        current_.reset();
    }
    return ink_.value_or(Ink{});
}

void PageInk::drop()
{
    ++generation_;
    current_.reset();
    drawIn_ = {};
}

void PageInk::waitForDecoding()
{
    for (auto& thread : threads_)
        thread.wait();
}

bool PageInk::drawnIn(const Ink& ink)
{
    shown_ = ink.unreadable ? Shown::Unreadable : Shown::Page;
    return ink.unreadable && told_.insert({page_.entity, page_.key}).second;
}

void PageInk::hasDrawn()
{
    if (shown_ == Shown::Unreadable)
        shown_ = Shown::Page;
}

PageInk::Ink PageInk::read(const kit::store::Object& row)
{
    return row ? decodedInk(row.storedImage(page::drawdata)) : Ink{};
}

} // namespace editor
