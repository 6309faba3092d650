#pragma once
// What the PDF reader helper (pdf_reader_main.cpp) and the application (PdfReader) say to each
// other over the helper's standard input and output. Both ends are one program's build on one
// machine, so numbers travel in the machine's own byte order.
//
// The helper is started as `inkwright-pdf-reader <pages to measure> <file>`. It opens the file and
// answers with one Opened frame; then, for every page index read from its input (a 32-bit
// integer), it draws that page's picture (drawPdfPagePicture) and answers with one Picture frame.
// A negative index, or its input closing, ends it.
//
// A frame is its kind (32 bits), its payload's length in bytes (32 bits) and the payload:
//   Opened:  the open error (PdfDocument::OpenError), the page count, the number of sizes that
//            follow, then each size as two doubles (width, height) in points;
//   Picture: the page index, the picture's width and height in pixels, then its pixels (ARGB32
//            premultiplied, rows top down, 4 bytes a pixel, no padding). A picture of 0 x 0 is the
//            null picture (no such page, or a page without a visible area).
//
// The application believes nothing it reads: FrameReader refuses any frame whose kind, length or
// contents do not fit, and the reader is then treated as broken.

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <vector>

namespace kit::pdf_reader_protocol {

enum class Kind : std::uint32_t { Opened = 1, Picture = 2 };

inline constexpr int kHeaderBytes = 8;

struct Opened {
    int openError = 0; // PdfDocument::OpenError as a number; 0 when the file opened
    int pageCount = 0;
    std::vector<QSizeF> sizes; // of the first pages, at most the number asked for
};

struct Picture {
    int index = 0;
    QImage picture; // null, or 768 x 960 ARGB32 premultiplied
};

QByteArray encodeOpened(const Opened& opened);
QByteArray encodePicture(int index, const QImage& picture);
QByteArray encodeRequest(int index);

// Takes the helper's output as it arrives and hands back whole frames, checked.
class FrameReader {
public:
    // measuredPages: the most sizes an Opened frame may carry.
    explicit FrameReader(int measuredPages) : measuredPages_(measuredPages) {}

    void append(const QByteArray& bytes);
    // The next whole frame (nullopt while none is complete); at most one of the two is set.
    struct Frame {
        std::optional<Opened> opened;
        std::optional<Picture> picture;
    };
    std::optional<Frame> next();
    // Something arrived that is no frame of ours: nothing more is taken from it.
    bool broken() const { return broken_; }

private:
    QByteArray buffer_;
    qsizetype start_ = 0;
    int measuredPages_;
    bool broken_ = false;
};

} // namespace kit::pdf_reader_protocol
