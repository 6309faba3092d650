/*
 * Drives one import through the reader's signals. start() checks the file and opens it, and
 * opened() vets the page list and marks the import. Each pageDrawn() stores a page and asks for
 * the next one, and the last one stores the notebook row. Every ending goes through end(), which
 * stops the reader, discards the marked rows on failure and emits finished. end() also sets
 * running_ to false, so any later reader signal is ignored.
 */
#include "shell/notebooks/pdf_import_job.h"

#include "kit/store/store.h"

namespace notebooks {

namespace {

ImportError importErrorOf(kit::PdfReader::Failure failure)
{
    switch (failure) {
    case kit::PdfReader::Failure::NotFound:
        return ImportError::NotFound;
    case kit::PdfReader::Failure::NotAPdf:
        return ImportError::Unreadable;
    case kit::PdfReader::Failure::Encrypted:
        return ImportError::Encrypted;
    // A reader that stopped before finishing the file is reported as a reader failure.
    case kit::PdfReader::Failure::Stopped:
        return ImportError::ReaderFailed;
    case kit::PdfReader::Failure::TimedOut:
        return ImportError::TimedOut;
    case kit::PdfReader::Failure::NotInstalled:
        return ImportError::ReaderMissing;
    }
    return ImportError::ReaderFailed;
}

} // namespace

PdfImportJob::PdfImportJob(kit::store::Store& store, QString urlText, QString padID, QDateTime now, QString folderID,
                           kit::PdfReader::Limits limits, QObject* parent)
    : QObject(parent)
    , store_(store)
    , url_(std::move(urlText))
    , padID_(std::move(padID))
    , folderID_(std::move(folderID))
    , now_(std::move(now))
    , reservation_(padID_)
    , limits_(limits)
{
    // The reader measures every page the import may take, and no more.
    limits_.measuredPages = kMaxImportPages;
}

PdfImportJob::~PdfImportJob()
{
    // Resetting the reader first means its signals no longer reach the slots while the rows are
    // being discarded.
    reader_.reset();
    if (running_ && marked_)
        discardImport(store_, padID_);
}

ImportError PdfImportJob::start()
{
    std::filesystem::path file;
    if (const ImportError e = importFileOfUrl(url_, &file); e != ImportError::None)
        return e;
    reader_ = std::make_unique<kit::PdfReader>(limits_);
    connect(reader_.get(), &kit::PdfReader::opened, this, &PdfImportJob::opened);
    connect(reader_.get(), &kit::PdfReader::pictureDrawn, this, &PdfImportJob::pageDrawn);
    connect(reader_.get(), &kit::PdfReader::failed, this, &PdfImportJob::readerFailed);
    running_ = true;
    reader_->open(file);
    return ImportError::None;
}

void PdfImportJob::cancel()
{
    if (running_)
        end(ImportError::Cancelled, {});
}

void PdfImportJob::opened()
{
    if (!running_)
        return;
    if (const ImportError e = checkPdfPages(reader_->pageCount(), reader_->pageSizes()); e != ImportError::None) {
        end(e, {});
        return;
    }
    // pages_ is set only after the checks pass, so pageCount() stays 0 for a refused file.
    pages_ = reader_->pageCount();
    markImportUnfinished(padID_);
    marked_ = true;
    emit progress(0, pages_);
    if (running_) // not cancelled from the report
        reader_->drawPagePicture(0);
}

void PdfImportJob::pageDrawn(int index, const QImage& picture)
{
    if (!running_)
        return;
    // Reader index 0 becomes pageNO 1.
    if (const kit::store::Status s = storeImportedPage(store_, padID_, index + 1, picture); !s) {
        end(ImportError::SaveFailed, s);
        return;
    }
    emit progress(index + 1, pages_);
    if (!running_)
        return; // cancelled from the progress report
    // With 3 pages, indices 0 and 1 ask for the next picture, and index 2 goes on to the notebook
    // row.
    if (index + 1 < pages_) {
        reader_->drawPagePicture(index + 1);
        return;
    }
    // Every page is in: the reader has nothing more to do.
    reader_->stop();
    if (const kit::store::Status s = storeImportedNotebook(store_, url_, padID_, now_, folderID_, &pad_); !s) {
        end(ImportError::SaveFailed, s);
        return;
    }
    end(ImportError::None, {});
}

void PdfImportJob::readerFailed(kit::PdfReader::Failure failure)
{
    if (running_)
        end(importErrorOf(failure), {});
}

void PdfImportJob::end(ImportError error, const kit::store::Status& status)
{
    running_ = false;
    if (reader_)
        reader_->stop();
    // Rows are discarded only when the import was marked, because a refusal in opened() comes
    // before anything is stored.
    if (error != ImportError::None && marked_)
        discardImport(store_, padID_);
    // A failed import reports 0 pages and no pad, and status is filled only for SaveFailed.
    Outcome outcome{error, error == ImportError::None ? pages_ : 0, status, error == ImportError::None ? &pad_ : nullptr};
    emit finished(outcome);
}

} // namespace notebooks
