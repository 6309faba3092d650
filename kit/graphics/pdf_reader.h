#pragma once
// Reading a PDF that came from outside (opened with the application, picked, downloaded, dropped)
// in a helper process of its own, the program inkwright-pdf-reader beside the application
// (pdf_reader_main.cpp). A file on which the PDF library loops for good, runs out of memory or
// crashes then costs only the helper: the application keeps running, the work can be stopped at
// any moment, quitting is never held up, and a helper that takes too long is ended and the file
// refused. A thread could not give that: one stuck inside the library can be neither stopped nor
// waited for.
//
// One reader serves one file. open() starts the helper, which opens the file and measures its
// pages; then drawPagePicture() asks for one page's picture (drawPdfPagePicture of
// pdf_page_picture.h) at a time. Each step answers with opened() or pictureDrawn(), or, once,
// with failed(), after which nothing more comes. stop() and the destructor end the helper at once,
// and the system kills it should the application itself end without them.
//
// A helper that is not there, cannot be executed, or ends with a status of failure before it has
// said anything fails with NotInstalled: the installation is incomplete, not the file damaged. The
// system's loader ends it so when a library it needs is missing; the helper itself only when its
// arguments are not the ones this class gives (a helper of another version). A helper that
// crashes, or ends after it has answered, is the file's doing (Stopped).
//
// Time limit: a step the helper has not answered within its limit ends the helper (TimedOut). The
// limit counts real time, since the helper works in real time whatever clock the application
// reads; the kit clock paces the looks at it, so tests that set a limit of 0 see the refusal as
// soon as they let the clock move.
//
// Main thread only. Nothing here waits for the helper, except for the moment it takes to collect
// a helper that has been killed.

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <filesystem>
#include <memory>
#include <vector>

class QProcess;

namespace kit {

class Timers;

namespace pdf_reader_protocol {
class FrameReader;
}

// How long the helper may take and how much it measures.
struct PdfReaderLimits {
    double openSeconds = 30;  // starting the helper, opening the file and measuring its pages
    double pageSeconds = 30;  // drawing one page's picture
    int measuredPages = 1000; // pages measured at most: a document with more is only counted
};

class PdfReader : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        NotFound,     // no such file, or not a readable regular file
        NotAPdf,      // not a PDF, or damaged beyond repair
        Encrypted,    // needs a password we do not have
        Stopped,      // the helper crashed on the file, or answered something that is no answer
        TimedOut,     // the helper did not answer a step within its time limit
        NotInstalled, // the helper is missing or cannot be run: whatever the file, nothing can be read
    };

    using Limits = PdfReaderLimits;

    // The helper program: the one named by INKWRIGHT_PDF_READER when set, else
    // inkwright-pdf-reader in the application's own folder.
    static QString helperProgram();

    explicit PdfReader(Limits limits = {}, QObject* parent = nullptr);
    // Ends the helper at once.
    ~PdfReader() override;
    PdfReader(const PdfReader&) = delete;
    PdfReader& operator=(const PdfReader&) = delete;

    // Starts the helper on path (once). opened() or failed() follows, never before this returns.
    void open(const std::filesystem::path& path);
    // After opened(): the page count, and the visible sizes in points (PdfDocument::pageSize) of
    // the first min(pageCount, measuredPages) pages.
    int pageCount() const { return pageCount_; }
    const std::vector<QSizeF>& pageSizes() const { return sizes_; }

    // After opened(), one at a time: the picture of page index (0-based). pictureDrawn() or
    // failed() follows.
    void drawPagePicture(int index);

    // Ends the helper at once; nothing more is reported.
    void stop();
    // The helper is running.
    bool isRunning() const;
    // The helper's process id while it runs, else 0.
    qint64 helperProcessId() const;

signals:
    void opened();
    // A null picture for a page without a visible area.
    void pictureDrawn(int index, const QImage& picture);
    void failed(kit::PdfReader::Failure failure);

private:
    enum class Step { Idle, Opening, Drawing, Over };
    void beginStep(Step step, double limitSeconds);
    void checkLimit();
    void readOutput();
    void helperEnded();
    void fail(Failure failure);
    void endHelper();

    Limits limits_;
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<pdf_reader_protocol::FrameReader> frames_;
    std::unique_ptr<Timers> timers_;
    Step step_ = Step::Idle;
    int drawing_ = -1;
    bool answered_ = false; // the helper has said something
    QElapsedTimer stepTime_;
    double stepLimit_ = 0;
    int pageCount_ = 0;
    std::vector<QSizeF> sizes_;
};

} // namespace kit
