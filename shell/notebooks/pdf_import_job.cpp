#include "shell/notebooks/pdf_import_job.h"

#include "kit/graphics/pdf_document.h"
#include "kit/graphics/pdf_page_picture.h"
#include "kit/store/store.h"

namespace notebooks {

PdfImportJob::PdfImportJob(kit::store::Store& store, QString urlText, QString padID, QDateTime now, QString folderID,
                           QObject* parent)
    : QObject(parent)
    , store_(store)
    , url_(std::move(urlText))
    , padID_(std::move(padID))
    , folderID_(std::move(folderID))
    , now_(std::move(now))
{
}

PdfImportJob::~PdfImportJob()
{
    stopWorker();
    if (running_)
        discardImport(store_, padID_);
}

ImportError PdfImportJob::start()
{
    OpenedPdf opened = openPdfForImport(url_);
    if (opened.error != ImportError::None)
        return opened.error;
    document_ = std::move(opened.document);
    pages_ = document_->pageCount();
    running_ = true;
    markImportUnfinished(padID_);
    go_.release(); // the first page
    worker_ = std::thread([this] {
        for (int i = 0; i < pages_; ++i) {
            go_.acquire();
            if (stop_)
                return;
            QImage picture = kit::drawPdfPagePicture(*document_, i);
            if (stop_)
                return;
            // Queued to this object: dropped when the job is gone before it is delivered.
            QMetaObject::invokeMethod(this, [this, i, picture = std::move(picture)] { pageDrawn(i, picture); },
                                      Qt::QueuedConnection);
        }
    });
    return ImportError::None;
}

void PdfImportJob::cancel()
{
    if (running_)
        end(ImportError::Cancelled, {});
}

void PdfImportJob::pageDrawn(int index, const QImage& picture)
{
    if (!running_)
        return;
    if (const kit::store::Status s = storeImportedPage(store_, padID_, index + 1, picture); !s) {
        end(ImportError::SaveFailed, s);
        return;
    }
    emit progress(index + 1, pages_);
    if (!running_)
        return; // cancelled from the progress report
    if (index + 1 < pages_) {
        go_.release();
        return;
    }
    if (const kit::store::Status s = storeImportedNotebook(store_, url_, padID_, now_, folderID_, &pad_); !s) {
        end(ImportError::SaveFailed, s);
        return;
    }
    end(ImportError::None, {});
}

void PdfImportJob::end(ImportError error, const kit::store::Status& status)
{
    running_ = false;
    stopWorker();
    if (error != ImportError::None)
        discardImport(store_, padID_);
    Outcome outcome{error, error == ImportError::None ? pages_ : 0, status, error == ImportError::None ? &pad_ : nullptr};
    emit finished(outcome);
}

void PdfImportJob::stopWorker()
{
    stop_ = true;
    go_.release();
    if (worker_.joinable())
        worker_.join();
    document_.reset();
}

} // namespace notebooks
