#include "ink/draw_view/page_buffers.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace ink {

namespace {

struct Buffer {
    uchar* pixels;
    std::size_t bytes;
};

struct Kept {
    std::mutex mutex;
    std::vector<Buffer> buffers; // oldest first
};

// Never destroyed: an image may go away during the process's exit, after static objects.
Kept& kept()
{
    static Kept* k = new Kept;
    return *k;
}

// The cleanup of a page image: the last reference to its memory went away, on whatever thread.
void letGo(void* info)
{
    const std::unique_ptr<Buffer> buffer(static_cast<Buffer*>(info));
    uchar* released = nullptr;
    {
        Kept& k = kept();
        std::lock_guard lock(k.mutex);
        k.buffers.push_back(*buffer);
        if (static_cast<int>(k.buffers.size()) > kKeptPageBuffers) {
            released = k.buffers.front().pixels;
            k.buffers.erase(k.buffers.begin());
        }
    }
    std::free(released);
}

} // namespace

QImage pageImage(int width, int height)
{
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() / 4 / height)
        return {};
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    uchar* pixels = nullptr;
    {
        Kept& k = kept();
        std::lock_guard lock(k.mutex);
        for (auto it = k.buffers.end(); it != k.buffers.begin();) {
            --it;
            if (it->bytes == bytes) {
                pixels = it->pixels;
                k.buffers.erase(it);
                break;
            }
        }
    }
    if (!pixels)
        pixels = static_cast<uchar*>(std::malloc(bytes));
    if (!pixels)
        return {};
    auto* info = new Buffer{pixels, bytes};
    QImage image(pixels, width, height, width * 4, QImage::Format_RGBA8888_Premultiplied, letGo, info);
    if (image.isNull()) { // then the image never calls its cleanup
        std::free(pixels);
        delete info;
        return {};
    }
    return image;
}

} // namespace ink
