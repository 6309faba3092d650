#include "exchange/pdf_renderer/pdf_render_job.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/foundation/workers.h"
#include "kit/graphics/pdf_writer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>

namespace exchange {

namespace {
// Threads that decode and filter pages' pictures while the worker writes the document.
int preparerCount()
{
    return int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 3u));
}
// Pages read and not yet drawn: enough to keep every thread busy, few enough for memory (each
// holds a page's pictures).
std::size_t pagesAhead()
{
    return std::size_t(preparerCount()) + 2;
}
std::atomic<PdfRenderJob::Threading> jobThreading{PdfRenderJob::Threading::Worker};
} // namespace

void PdfRenderJob::setThreading(Threading threading)
{
    jobThreading = threading;
}

PdfRenderJob::Threading PdfRenderJob::threading()
{
    return jobThreading;
}

// The main thread owns the store side (the rows, the handlers); the worker owns the writer and the
// preparers. They meet in the queues, under the mutex: a page read on the main thread waits in
// `pending` (in page order) until a preparer has decoded it and the worker draws it.
struct PdfRenderJob::Impl : std::enable_shared_from_this<Impl> {
    // ---- main thread ----
    std::unique_ptr<NotebookPDFRenderer> renderer;
    std::vector<kit::store::Object> pages;
    QString padId;
    std::size_t nextToRead = 0;
    ProgressHandler progress;
    DoneHandler done;
    bool alive = true;   // false once the job is let go: nothing more is told
    bool finished = false;
    RenderResult result;

    // ---- shared ----
    struct Slot {
        PageSource source;
        std::optional<PageContent> content; // set by a preparer
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Slot>> pending;   // read, not yet drawn, in page order
    std::deque<std::shared_ptr<Slot>> toPrepare; // read, no preparer has taken it yet
    bool writerDone = false;                      // the preparers may end
    std::atomic<bool> cancelled{false};
    std::atomic<int> drawn{0};
    std::mutex postMutex;
    kit::Clock* clock = nullptr; // null once the job is let go

    std::thread worker;
    // MainLoop: the writer lives here and each page is one posted call.
    bool inlineSteps = false;
    std::unique_ptr<kit::PdfWriter> inlineWriter;
    std::filesystem::path inlinePath;

    // One page read and drawn, or the end (main thread, MainLoop only).
    void step()
    {
        if (!alive || finished)
            return;
        RenderResult r;
        r.path = inlinePath;
        const int total = int(pages.size());
        if (cancelled) {
            inlineWriter.reset(); // the temporary file goes; an existing file stays as it was
            r.status = RenderResult::Status::Cancelled;
            finish(r);
            return;
        }
        if (!inlineWriter) {
            r.status = RenderResult::Status::CannotWrite;
            kit::log(QStringLiteral("PDF: could not write the document"));
            finish(r);
            return;
        }
        if (nextToRead < pages.size()) {
            PageContent content = NotebookPDFRenderer::preparePage(renderer->readPage(pages[nextToRead], padId));
            pages[nextToRead] = kit::store::Object();
            ++nextToRead;
            NotebookPDFRenderer::drawPage(inlineWriter->beginPage(), content);
            const int done = ++drawn;
            post([self = shared_from_this(), done, total] {
                if (self->alive && !self->finished && self->progress)
                    self->progress(done, total);
            });
            post([self = shared_from_this()] { self->step(); });
            return;
        }
        const kit::PdfWriter::Status status = inlineWriter->commit();
        inlineWriter.reset();
        if (status == kit::PdfWriter::Status::Ok) {
            r.status = RenderResult::Status::Written;
            r.pageCount = total;
        } else {
            r.status = RenderResult::Status::CannotWrite;
            kit::log(QStringLiteral("PDF: could not write the document"));
        }
        finish(r);
    }

    // Tells the worker and the preparers to stop. The flag is set under the mutex they wait on:
    // set outside it, it could fall between a waiter's look at it and its sleep, and that waiter
    // would sleep on.
    void requestCancel()
    {
        {
            std::lock_guard lock(mutex);
            cancelled = true;
        }
        wake.notify_all();
    }

    // Stops the job for good and waits for its thread; nothing more is told (main thread).
    void stop()
    {
        alive = false;
        finished = true;
        {
            std::lock_guard lock(postMutex);
            clock = nullptr;
        }
        requestCancel();
        if (worker.joinable())
            worker.join();
        inlineWriter.reset(); // its temporary file goes now, not with the last posted call
    }

    void post(std::function<void()> fn)
    {
        std::lock_guard lock(postMutex);
        if (clock)
            clock->postToMain(std::move(fn));
    }

    // Reads pages until pagesAhead() wait to be drawn (main thread).
    void readAhead()
    {
        const std::size_t ahead = pagesAhead();
        while (alive && !cancelled && nextToRead < pages.size()) {
            {
                std::lock_guard lock(mutex);
                if (pending.size() >= ahead)
                    return;
            }
            auto slot = std::make_shared<Slot>();
            slot->source = renderer->readPage(pages[nextToRead], padId);
            pages[nextToRead] = kit::store::Object(); // its pictures go with the page
            ++nextToRead;
            {
                std::lock_guard lock(mutex);
                pending.push_back(slot);
                toPrepare.push_back(std::move(slot));
            }
            wake.notify_all();
        }
    }

    void finish(RenderResult r)
    {
        if (finished || !alive)
            return;
        finished = true;
        result = std::move(r);
        DoneHandler handler = std::move(done);
        done = nullptr;
        if (handler)
            handler(result); // last: it may let the job go
    }

    // ---- preparer threads ----
    void prepare()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return cancelled || writerDone || !toPrepare.empty(); });
            if (cancelled || writerDone)
                return;
            std::shared_ptr<Slot> slot = std::move(toPrepare.front());
            toPrepare.pop_front();
            lock.unlock();
            PageContent content = NotebookPDFRenderer::preparePage(slot->source);
            lock.lock();
            slot->source = PageSource();
            slot->content = std::move(content);
            wake.notify_all();
        }
    }

    // ---- worker thread ----
    void work(std::filesystem::path path, int total)
    {
        pthread_setname_np(pthread_self(), "pdf-writer");
        std::vector<std::thread> preparers;
        for (int i = preparerCount(); i > 0; --i)
            preparers.emplace_back([this] {
                pthread_setname_np(pthread_self(), "pdf-prepare");
                prepare();
            });
        kit::PdfWriter::Status status = kit::PdfWriter::Status::Ok;
        auto writer = kit::PdfWriter::create(path, QSizeF(NotebookPDFRenderer::kPageWidth, NotebookPDFRenderer::kPageHeight),
                                             &status);
        RenderResult r;
        r.path = path;
        for (int n = 0; writer && n < total; ++n) {
            PageContent content;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return cancelled || (!pending.empty() && pending.front()->content); });
                if (cancelled)
                    break;
                content = std::move(*pending.front()->content);
                pending.pop_front();
            }
            // Room in the queue: the main thread reads the next page while this one is drawn.
            post([self = shared_from_this()] { self->readAhead(); });
            NotebookPDFRenderer::drawPage(writer->beginPage(), content);
            content = PageContent();
            const int done = ++drawn;
            post([self = shared_from_this(), done, total] {
                if (self->alive && !self->finished && self->progress)
                    self->progress(done, total);
            });
        }
        {
            std::lock_guard lock(mutex);
            writerDone = true;
            pending.clear();
            toPrepare.clear();
        }
        wake.notify_all();
        for (auto& preparer : preparers)
            preparer.join();
        if (cancelled) {
            writer.reset(); // the temporary file goes; an existing file stays as it was
            r.status = RenderResult::Status::Cancelled;
        } else if (writer && (status = writer->commit()) == kit::PdfWriter::Status::Ok) {
            r.status = RenderResult::Status::Written;
            r.pageCount = total;
        } else {
            r.status = RenderResult::Status::CannotWrite;
        }
        post([self = shared_from_this(), r] {
            if (r.status == RenderResult::Status::CannotWrite)
                kit::log(QStringLiteral("PDF: could not write the document"));
            self->finish(r);
        });
    }
};

std::unique_ptr<PdfRenderJob> PdfRenderJob::start(kit::store::Context& context, const QString& padId,
                                                  const PageSelection& selection, const QString& fileName,
                                                  const std::filesystem::path& folder, ProgressHandler progress,
                                                  DoneHandler done, std::function<bool()> rightToLeft)
{
    std::unique_ptr<PdfRenderJob> job(new PdfRenderJob);
    auto impl = std::make_shared<Impl>();
    job->impl_ = impl;
    impl->renderer = std::make_unique<NotebookPDFRenderer>(context, std::move(rightToLeft));
    impl->padId = padId;
    impl->progress = std::move(progress);
    impl->done = std::move(done);
    impl->clock = &kit::clock();

    RenderResult early;
    const auto path = NotebookPDFRenderer::destination(fileName, folder);
    if (!path) {
        early.status = RenderResult::Status::BadFileName;
    } else {
        early.path = *path;
        impl->pages = impl->renderer->selectedPages(padId, selection, &early.status);
    }
    if (impl->pages.empty()) {
        // Told later, as a rendering's end would be.
        impl->post([impl, early] { impl->finish(early); });
        return job;
    }
    const int total = int(impl->pages.size());
    if (jobThreading == Threading::MainLoop) {
        impl->inlineSteps = true;
        impl->inlinePath = *path;
        impl->inlineWriter = kit::PdfWriter::create(
            *path, QSizeF(NotebookPDFRenderer::kPageWidth, NotebookPDFRenderer::kPageHeight));
        impl->post([impl] { impl->step(); });
        return job;
    }
    impl->readAhead();
    impl->worker = std::thread([impl, p = *path, total] { impl->work(p, total); });
    // When the application ends first, the rendering stops there.
    job->registration_ = kit::WorkerRegistration([impl] { impl->stop(); });
    return job;
}

PdfRenderJob::~PdfRenderJob()
{
    if (impl_)
        impl_->stop();
}

void PdfRenderJob::cancel()
{
    if (!impl_ || impl_->finished)
        return;
    impl_->requestCancel();
    if (!impl_->worker.joinable() && !impl_->inlineSteps)
        impl_->post([impl = impl_] {
            RenderResult r;
            r.status = RenderResult::Status::Cancelled;
            impl->finish(r);
        });
}

bool PdfRenderJob::isRunning() const
{
    return impl_ && !impl_->finished;
}

int PdfRenderJob::pageCount() const
{
    return impl_ ? int(impl_->pages.size()) : 0;
}

} // namespace exchange
