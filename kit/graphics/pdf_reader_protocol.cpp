/*
 * Builds and parses the byte frames spoken between PdfReader and its helper. Each frame is a kind
 * and a payload length, two uint32 values copied raw, followed by the payload. The helper side
 * builds frames with encodeOpened and encodePicture. A request is a bare int32 index with no
 * header. FrameReader gathers pipe output with append(), and next() cuts off one frame at a time.
 * Any frame that breaks the rules sets broken_ for good, after which nothing more is returned.
 */
#include "kit/graphics/pdf_reader_protocol.h"

#include "kit/graphics/pdf_page_picture.h"

#include <cmath>
#include <cstring>

namespace kit::pdf_reader_protocol {

namespace {

// The body of a whole picture: 768 × 960 × 4 = 2,949,120 bytes.
constexpr qsizetype kPictureBytes = qsizetype(pdf_picture::kWidth) * pdf_picture::kHeight * 4;

// Appends the value's bytes as they lie in memory, so both ends share byte order and layout; they
// run on one machine.
template <typename T>
void put(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// memcpy permits unaligned positions; the caller must already know that sizeof(T) bytes remain
// after at.
template <typename T>
T take(const char*& at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

QByteArray frame(Kind kind, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(kHeaderBytes + payload.size());
    put(out, std::uint32_t(kind));
    put(out, std::uint32_t(payload.size()));
    out.append(payload);
    return out;
}

} // namespace

QByteArray encodeOpened(const Opened& opened)
{
    QByteArray payload;
    put(payload, std::int32_t(opened.openError));
    put(payload, std::int32_t(opened.pageCount));
    put(payload, std::int32_t(opened.sizes.size()));
    for (const QSizeF& size : opened.sizes) {
        put(payload, double(size.width()));
        put(payload, double(size.height()));
    }
    return frame(Kind::Opened, payload);
}

QByteArray encodePicture(int index, const QImage& picture)
{
    QByteArray payload;
    const bool empty = picture.isNull();
    const QImage pixels = empty ? QImage() : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    put(payload, std::int32_t(index));
    put(payload, std::int32_t(empty ? 0 : pixels.width()));
    put(payload, std::int32_t(empty ? 0 : pixels.height()));
    if (!empty) {
        payload.reserve(payload.size() + qsizetype(pixels.width()) * pixels.height() * 4);
        for (int y = 0; y < pixels.height(); ++y)
            payload.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    }
    return frame(Kind::Picture, payload);
}

QByteArray encodeRequest(int index)
{
    QByteArray out;
    put(out, std::int32_t(index));
    return out;
}

void FrameReader::append(const QByteArray& bytes)
{
    if (broken_)
        return;
    // What was taken already goes before more comes, so the buffer holds at most about one frame.
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<FrameReader::Frame> FrameReader::next()
{
    if (broken_ || buffer_.size() - start_ < kHeaderBytes)
        return std::nullopt;
    const char* at = buffer_.constData() + start_;
    const auto kind = take<std::uint32_t>(at);
    const auto length = take<std::uint32_t>(at);
    // Three int32 values plus two doubles (16 bytes) per measured page: with 1000 measured pages,
    // 12 + 16000 = 16,012. An unknown kind gets -1, so any length exceeds it.
    const qsizetype maxOpened = 12 + qsizetype(std::max(measuredPages_, 0)) * 16;
    const qsizetype maxLength = kind == std::uint32_t(Kind::Opened) ? maxOpened
                                : kind == std::uint32_t(Kind::Picture) ? 12 + kPictureBytes
                                                                       : -1;
    // The length is judged before the body is awaited, so a wild length breaks the stream at once
    // instead of making the buffer grow while it waits.
    if (qsizetype(length) > maxLength) {
        broken_ = true;
        return std::nullopt;
    }
    if (buffer_.size() - start_ - kHeaderBytes < qsizetype(length))
        return std::nullopt;
    // The frame leaves the buffer before its content is judged; a rejected one breaks the stream
    // anyway.
    start_ += kHeaderBytes + length;
    // Both kinds of payload begin with three int32 values.
    if (length < 12) {
        broken_ = true;
        return std::nullopt;
    }

    Frame result;
    const auto a = take<std::int32_t>(at);
    const auto b = take<std::int32_t>(at);
    const auto c = take<std::int32_t>(at);
    const qsizetype rest = qsizetype(length) - 12;
    if (kind == std::uint32_t(Kind::Opened)) {
        // The error is one the document knows, a count is never negative, and sizes come only with
        // an opened file, never more than asked for or than it has pages.
        if (a < 0 || a > 3 || b < 0 || c < 0 || c > measuredPages_ || c > b || (a != 0 && (b != 0 || c != 0))
            || rest != qsizetype(c) * 16) {
            broken_ = true;
            return std::nullopt;
        }
        Opened opened{a, b, {}};
        opened.sizes.reserve(std::size_t(c));
        for (int i = 0; i < c; ++i) {
            const double w = take<double>(at);
            const double h = take<double>(at);
            opened.sizes.emplace_back(w, h);
        }
        result.opened = std::move(opened);
        return result;
    }
    // A picture is either none at all (the null picture of a page without a visible area) or
    // exactly 768 × 960 with every pixel byte; no other size is accepted.
    const bool none = b == 0 && c == 0 && rest == 0;
    const bool whole = b == pdf_picture::kWidth && c == pdf_picture::kHeight && rest == kPictureBytes;
    if (a < 0 || !(none || whole)) {
        broken_ = true;
        return std::nullopt;
    }
    Picture picture{a, {}};
    if (whole) {
        QImage pixels(b, c, QImage::Format_ARGB32_Premultiplied);
        // The allocation can fail and give a null image.
        if (pixels.isNull()) {
            broken_ = true;
            return std::nullopt;
        }
        for (int y = 0; y < c; ++y) {
            // Copied row by row through scanLine, so the copy does not rely on how QImage lays out
            // its rows.
            std::memcpy(pixels.scanLine(y), at, std::size_t(b) * 4);
            at += qsizetype(b) * 4;
        }
        picture.picture = std::move(pixels);
    }
    result.picture = std::move(picture);
    return result;
}

} // namespace kit::pdf_reader_protocol
