#include "editor/persistence/page_ink.h"

#include "shell/store/model.h"

namespace editor {

namespace page = shell::store::page;

namespace {

PageInk::Ink decoded(const kit::store::StoredImage& stored)
{
    PageInk::Ink ink;
    ink.image = stored.decode();
    // Bytes there, no picture out of them; or a file that could not be read at all.
    ink.unreadable = ink.image.isNull() && (!stored.data.isEmpty() || stored.failed);
    return ink;
}

} // namespace

PageInk::~PageInk()
{
    if (decoding_.valid())
        decoding_.wait();
}

void PageInk::load(const kit::store::Object& row)
{
    if (decoding_.valid())
        decoding_.wait();
    decoding_ = {};
    shown_ = Shown::Due;
    page_ = row.id();
    ink_ = {};
    if (!row)
        return;
    kit::store::StoredImage stored = row.storedImage(page::drawdata);
    if (stored.data.isEmpty()) {
        ink_ = decoded(stored); // held decoded already, none, or not readable at all
        return;
    }
    decoding_ = std::async(std::launch::async, [stored = std::move(stored)] { return decoded(stored); });
}

PageInk::Ink PageInk::take()
{
    if (decoding_.valid())
        ink_ = decoding_.get();
    return ink_;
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
    return row ? decoded(row.storedImage(page::drawdata)) : Ink{};
}

} // namespace editor
