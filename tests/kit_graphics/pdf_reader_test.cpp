// Reading a PDF in the reader helper: it answers as the document read in process would, a file on
// which the PDF library hangs costs nothing but the helper (ended at once, or at its time limit),
// and nothing the helper could write that is not an answer is believed.
#include "kit/foundation/clock.h"
#include "kit/graphics/pdf_document.h"
#include "kit/graphics/pdf_page_picture.h"
#include "kit/graphics/pdf_reader.h"
#include "kit/graphics/pdf_reader_protocol.h"
#include "tests/kit_graphics/test_pdfs.h"
#include "tests/support/run_events.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <signal.h>

namespace {

namespace protocol = kit::pdf_reader_protocol;

// Sending signal 0 only checks whether the process exists. This is true just when the pid is
// positive and kill fails with ESRCH. A child that has exited but not yet been waited for still
// exists, so true also means it has been reaped. A pid of 0 or less counts as not gone.
bool processGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

class PdfReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Timeouts in the reader follow this virtual clock, so a test moves time with
        // clock.advance instead of waiting. TearDown clears it again, because the clock dies with
        // the fixture.
        kit::setClock(&clock);
    }
    void TearDown() override { kit::setClock(nullptr); }
    std::filesystem::path path(const char* name) const { return dir.filePath(name).toStdString(); }

    // What the reader says next (the event loop turns until it says something).
    struct Heard {
        bool opened = false;
        std::optional<std::pair<int, QImage>> picture;
        std::optional<kit::PdfReader::Failure> failure;
        bool any() const { return opened || picture || failure; }
    };
    // Connects to all three signals, runs step, then turns the event loop until one of them fires.
    // If nothing comes, a failed expectation is recorded and an empty Heard is returned, so
    // callers ASSERT on the field they want.
    Heard listen(kit::PdfReader& reader, const std::function<void()>& step)
    {
        Heard heard;
        // The connections hang on this local object, so they are dropped when listen returns.
        // Later signals then never reach lambdas that captured the dead heard.
        QObject context;
        QObject::connect(&reader, &kit::PdfReader::opened, &context, [&] { heard.opened = true; });
        QObject::connect(&reader, &kit::PdfReader::pictureDrawn, &context,
                         [&](int index, const QImage& picture) { heard.picture.emplace(index, picture); });
        QObject::connect(&reader, &kit::PdfReader::failed, &context,
                         [&](kit::PdfReader::Failure f) { heard.failure = f; });
        // Step runs only after the connections exist, so a signal emitted inside step itself is
        // still heard.
        step();
        EXPECT_TRUE(test_support::runEventsUntil([&] { return heard.any(); })) << "the reader said nothing";
        return heard;
    }

    QTemporaryDir dir;
    kit::VirtualClock clock;
};

TEST_F(PdfReaderTest, TheHelperAnswersAsTheDocumentReadInProcess)
{
    const QString file = QString::fromStdString(path("Two.pdf").string());
    test_pdfs::writePages(file, {{.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = "0 0 1 rg 100 100 200 200 re f"},
                                 {.mediaBox = "0 0 400 300", .cropBox = "", .rotate = 90, .content = "1 0 0 rg 10 10 50 50 re f"}});
    const auto local = kit::PdfDocument::open(path("Two.pdf"));
    ASSERT_TRUE(local);

    kit::PdfReader reader;
    ASSERT_TRUE(listen(reader, [&] { reader.open(path("Two.pdf")); }).opened);
    EXPECT_GT(reader.helperProcessId(), 0);
    ASSERT_EQ(reader.pageCount(), 2);
    EXPECT_EQ(reader.pageSizes(), (std::vector<QSizeF>{local->pageSize(0), local->pageSize(1)}));
    for (int i = 0; i < 2; ++i) {
        const Heard heard = listen(reader, [&] { reader.drawPagePicture(i); });
        ASSERT_TRUE(heard.picture) << i;
        EXPECT_EQ(heard.picture->first, i);
        // QImage equality compares format, size and pixels, so the helper's picture must match the
        // in-process drawing exactly.
        EXPECT_EQ(heard.picture->second, kit::drawPdfPagePicture(*local, i)) << "page " << i;
    }
    const qint64 helper = reader.helperProcessId();
    // processGone is checked straight after stop with no event loop turn, so stop itself must end
    // and reap the helper.
    reader.stop();
    EXPECT_TRUE(processGone(helper));

    kit::PdfReader missing;
    const Heard heard = listen(missing, [&] { missing.open(path("missing.pdf")); });
    ASSERT_TRUE(heard.failure);
    EXPECT_EQ(*heard.failure, kit::PdfReader::Failure::NotFound);
}

// A page tree that lists itself as its own child: the PDF library loops for good opening it.
TEST_F(PdfReaderTest, AFileTheLibraryHangsOnCostsOnlyTheHelper)
{
    test_pdfs::writeLoopingPageTree(QString::fromStdString(path("Loop.pdf").string()));
    qint64 helper = 0;
    {
        kit::PdfReader reader;
        // No event loop runs here. The helper is left hanging on the file until the reader's
        // destructor at the end of the block ends it.
        reader.open(path("Loop.pdf"));
        helper = reader.helperProcessId();
        ASSERT_GT(helper, 0);
    } // the reader goes as the application quits: the helper with it, at once
    EXPECT_TRUE(processGone(helper));

    kit::PdfReader::Limits limits;
    // With a limit of zero seconds, the 0.25 s advance inside step already passes it. The timeout
    // then fires while listen turns the event loop.
    limits.openSeconds = 0;
    kit::PdfReader timed(limits);
    const Heard heard = listen(timed, [&] {
        timed.open(path("Loop.pdf"));
        helper = timed.helperProcessId();
        clock.advance(0.25);
    });
    ASSERT_TRUE(heard.failure);
    EXPECT_EQ(*heard.failure, kit::PdfReader::Failure::TimedOut);
    EXPECT_TRUE(processGone(helper));
    EXPECT_FALSE(timed.isRunning());
}

// A helper that cannot run has never seen the file: that is an incomplete installation, not a
// damaged PDF. One that runs and dies on the file is the file's doing.
TEST_F(PdfReaderTest, AHelperThatCannotRunIsToldApartFromOneTheFileEnds)
{
    // One page with every Page field at its default.
    test_pdfs::writePages(QString::fromStdString(path("Fine.pdf").string()), {{}});
    auto script = [&](const char* name, const char* text, QFileDevice::Permissions permissions) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.setPermissions(permissions);
        return file.fileName();
    };
    const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto executable = readWrite | QFileDevice::ExeOwner;
    const struct Case {
        const char* what;
        QString helper;
        kit::PdfReader::Failure failure;
    } cases[] = {
        {"missing", dir.filePath("absent/inkwright-pdf-reader"), kit::PdfReader::Failure::NotInstalled},
        {"not executable", script("plain", "#!/bin/sh\nexit 0\n", readWrite), kit::PdfReader::Failure::NotInstalled},
        // What the system's loader does when a library the helper needs is not there.
        {"a library missing", script("loader", "#!/bin/sh\nexit 127\n", executable), kit::PdfReader::Failure::NotInstalled},
        {"crashes on the file", script("crash", "#!/bin/sh\nkill -SEGV $$\n", executable), kit::PdfReader::Failure::Stopped},
    };
    // Puts the helper variable back when the test ends, also after an ASSERT returns early. A
    // value that was empty or unset is left unset.
    struct RestoreHelper {
        QByteArray saved = qgetenv("INKWRIGHT_PDF_READER");
        ~RestoreHelper() { saved.isEmpty() ? qunsetenv("INKWRIGHT_PDF_READER") : qputenv("INKWRIGHT_PDF_READER", saved); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case points the reader at a different helper executable through this variable.
        qputenv("INKWRIGHT_PDF_READER", c.helper.toLocal8Bit());
        kit::PdfReader reader;
        const Heard heard = listen(reader, [&] { reader.open(path("Fine.pdf")); });
        ASSERT_TRUE(heard.failure);
        EXPECT_EQ(*heard.failure, c.failure);
    }
}

TEST(PdfReaderFrames, OnlyWholeAnswersOfOursAreTaken)
{
    QImage page(768, 960, QImage::Format_ARGB32_Premultiplied);
    page.fill(qRgba(0, 0, 255, 255));
    const QByteArray opened = protocol::encodeOpened({0, 2, {QSizeF(612, 792), QSizeF(300, 400)}});
    const QByteArray picture = protocol::encodePicture(1, page);
    {
        // Split anywhere, they still come out whole and in order.
        protocol::FrameReader frames(10);
        const QByteArray both = opened + picture;
        // 4099 bytes is neither a multiple of the 8-byte header nor of any payload. Chunk
        // boundaries therefore fall at changing offsets, inside headers as well as payloads.
        for (qsizetype at = 0; at < both.size(); at += 4099)
            frames.append(both.mid(at, 4099));
        const auto first = frames.next();
        ASSERT_TRUE(first && first->opened);
        EXPECT_EQ(first->opened->sizes, (std::vector<QSizeF>{QSizeF(612, 792), QSizeF(300, 400)}));
        const auto second = frames.next();
        ASSERT_TRUE(second && second->picture);
        EXPECT_EQ(second->picture->index, 1);
        EXPECT_EQ(second->picture->picture, page);
        // Both frames are consumed and nothing partial is left, so the reader is neither waiting
        // nor broken.
        EXPECT_FALSE(frames.next());
        EXPECT_FALSE(frames.broken());
    }

    // A raw header: kind, then payload length, each 4 bytes in host byte order. It is used to
    // build frames the encoders would never produce.
    auto header = [](std::uint32_t kind, std::uint32_t length) {
        QByteArray out(8, '\0');
        std::memcpy(out.data(), &kind, 4);
        std::memcpy(out.data() + 4, &length, 4);
        return out;
    };
    // The huge length is refused from the header alone, before any payload arrives. The kind-1
    // frame carries a payload of only 4 bytes.
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"an unknown kind", header(7, 12) + QByteArray(12, '\0')},
        {"a length beyond any answer", header(2, 0x7fffffff)},
        {"more sizes than asked for", protocol::encodeOpened({0, 20, std::vector<QSizeF>(11, QSizeF(1, 1))})},
        {"more sizes than pages", protocol::encodeOpened({0, 1, {QSizeF(1, 1), QSizeF(1, 1)}})},
        {"an error no document gives", protocol::encodeOpened({9, 0, {}})},
        {"a picture of another size", protocol::encodePicture(0, QImage(100, 100, QImage::Format_ARGB32_Premultiplied))},
        {"a negative page", protocol::encodePicture(-1, page)},
        {"a payload too short", header(1, 4) + QByteArray(4, '\0')},
    };
    // A fresh reader for each case keeps one case's broken state from carrying into the next.
    // Every case must yield no frame and leave the reader marked broken.
    for (const Case& c : cases) {
        protocol::FrameReader frames(10);
        frames.append(c.bytes);
        EXPECT_FALSE(frames.next()) << c.what;
        EXPECT_TRUE(frames.broken()) << c.what;
    }
}

} // namespace
