#pragma once
// A notebook PDF made without holding up the screen: the pages are read from the store on the
// main thread one at a time, as the worker thread that draws and writes them asks for more, so at
// most two pages' pictures are held at once whatever the notebook's length. Progress, the result
// and every status are told on the main thread (posted through the kit clock). Cancelling stops
// the work after the page being drawn and leaves no file (an existing file of that name stays as
// it was).
//
//     auto job = exchange::PdfRenderJob::start(context, padId, PageSelection::wholeNotebook(), name, {},
//                                              [](int done, int total) { ... },
//                                              [](const exchange::RenderResult& r) { ... });
//     job->cancel();   // done runs with Status::Cancelled
//
// The store's rows must not be deleted while the job runs (the callers save first and show an
// overlay). Letting the job go stops it at once; no handler runs afterwards. A job still running
// when the application ends is stopped with it (kit/foundation/workers.h), telling nothing.
//
// Threading: start, cancel and the destructor on the main thread. With Threading::MainLoop (for
// tests) no thread is started: each page is read and drawn in its own call posted through the kit
// clock, so a virtual clock's runPosted() or advance() runs a job to its end, and a handler may
// cancel it between two pages, the same way every time.

#include "exchange/pdf_renderer/notebook_pdf_renderer.h"
#include "kit/foundation/workers.h"

#include <functional>
#include <memory>

namespace exchange {

class PdfRenderJob {
public:
    using ProgressHandler = std::function<void(int pagesDone, int pageCount)>;
    using DoneHandler = std::function<void(const RenderResult&)>;

    enum class Threading { Worker, MainLoop };
    // How jobs started from now on run; Worker unless a test says otherwise.
    static void setThreading(Threading threading);
    static Threading threading();

    // Starts rendering pages of padId from context into folder/fileName (Documents when folder is
    // empty). done runs once, never before start() returns.
    static std::unique_ptr<PdfRenderJob> start(kit::store::Context& context, const QString& padId,
                                               const PageSelection& pages, const QString& fileName,
                                               const std::filesystem::path& folder, ProgressHandler progress,
                                               DoneHandler done, std::function<bool()> rightToLeft = {});
    ~PdfRenderJob();
    PdfRenderJob(const PdfRenderJob&) = delete;
    PdfRenderJob& operator=(const PdfRenderJob&) = delete;

    // Stops the rendering; done runs with Status::Cancelled (unless it has already run).
    void cancel();
    // Not yet ended: neither told its end nor stopped with the application.
    bool isRunning() const;
    int pageCount() const;

    struct Impl;

private:
    PdfRenderJob() = default;
    std::shared_ptr<Impl> impl_;
    kit::WorkerRegistration registration_;
};

} // namespace exchange
