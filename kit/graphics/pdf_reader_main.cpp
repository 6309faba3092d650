// The PDF reader helper, inkwright-pdf-reader: opens one PDF file, measures its pages and draws the
// pages it is asked for, speaking the frames of pdf_reader_protocol.h on its standard input and
// output. The application runs it for every PDF that comes from outside, so that a file on which
// the PDF library loops, runs out of memory or crashes costs only this process, which the
// application ends whenever it likes.
//
// It ends when its input closes or says so, and it never outlives the application: the
// application asks the system to kill it when the application goes (PdfReader).

#include "kit/graphics/pdf_document.h"
#include "kit/graphics/pdf_page_picture.h"
#include "kit/graphics/pdf_reader_protocol.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace protocol = kit::pdf_reader_protocol;

bool writeAll(const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, at, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

bool readIndex(std::int32_t* index)
{
    char* at = reinterpret_cast<char*>(index);
    std::size_t left = sizeof *index;
    while (left > 0) {
        const ssize_t n = ::read(STDIN_FILENO, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= std::size_t(n);
    }
    return true;
}

int run(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    char* end = nullptr;
    const long measure = std::strtol(argv[1], &end, 10);
    if (!end || *end != '\0' || measure < 0 || measure > 1'000'000)
        return 2;

    kit::PdfDocument::OpenError error = kit::PdfDocument::OpenError::None;
    const auto document = kit::PdfDocument::open(std::filesystem::path(argv[2]), &error);
    protocol::Opened opened;
    opened.openError = int(error);
    if (document) {
        opened.openError = 0;
        opened.pageCount = std::max(document->pageCount(), 0);
        const int measured = int(std::min<long>(opened.pageCount, measure));
        opened.sizes.reserve(std::size_t(measured));
        for (int i = 0; i < measured; ++i)
            opened.sizes.push_back(document->pageSize(i));
    }
    if (!writeAll(protocol::encodeOpened(opened)) || !document)
        return 0;

    std::int32_t index = 0;
    while (readIndex(&index) && index >= 0) {
        if (!writeAll(protocol::encodePicture(index, kit::drawPdfPagePicture(*document, index))))
            break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Straight out, without the library's clean-up at exit: what it would free goes with the
    // process anyway, and a damaged file may have left the library in no state to tidy up.
    std::_Exit(run(argc, argv));
}
