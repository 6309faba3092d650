#pragma once
// A PDF import that keeps the application alive whatever the file does: the file is opened,
// measured and drawn in the PDF reader helper (kit/graphics/pdf_reader.h), one page at a time (the
// next only once the last is stored, so memory stays at one page picture), and stored on the main
// thread. It reports pages done, can be cancelled from the moment it starts (the reader is ended at
// once; no page is waited for), refuses a file the reader crashes on or does not get through in
// its time limit, and leaves nothing behind when it does not finish. The notebook row is stored
// after the last page; its key is held reserved for as long as the job lives, so a notebook made
// meanwhile in the same second never gets it.

#include "kit/graphics/pdf_reader.h"
#include "kit/store/object.h"
#include "shell/notebooks/pdf_import.h"
#include "shell/store/identifiers.h"

#include <QObject>

#include <memory>

namespace notebooks {

class PdfImportJob : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        ImportError error = ImportError::None;
        int pages = 0;
        kit::store::Status status = {};
        kit::store::Object* pad = nullptr; // the new notebook row on success
    };

    // store outlives the job; padID is reserved from now until the job goes.
    PdfImportJob(kit::store::Store& store, QString urlText, QString padID, QDateTime now, QString folderID,
                 kit::PdfReader::Limits limits = {}, QObject* parent = nullptr);
    // Ends the reader at once; an import still running is discarded.
    ~PdfImportJob() override;

    // Checks that the URL names a local regular file and starts the reader on it. An error here
    // stores nothing and finished() will not come; everything the reader finds (not a PDF, no or
    // too many pages, a crash, the time limit) comes through finished().
    ImportError start();
    // Stops now: the reader is ended, what was stored goes and finished() reports Cancelled.
    void cancel();
    // The pages of the file; 0 until the reader has measured it.
    int pageCount() const { return pages_; }
    bool isRunning() const { return running_; }
    // The reader helper's process while it runs, else 0.
    qint64 readerProcessId() const { return reader_ ? reader_->helperProcessId() : 0; }

signals:
    void progress(int done, int total);
    // Once, when the import ends in any way after start() succeeded.
    void finished(const notebooks::PdfImportJob::Outcome& outcome);

private:
    void opened();
    void pageDrawn(int index, const QImage& picture);
    void readerFailed(kit::PdfReader::Failure failure);
    void end(ImportError error, const kit::store::Status& status);

    kit::store::Store& store_;
    QString url_, padID_, folderID_;
    QDateTime now_;
    shell::store::PadIDReservation reservation_;
    kit::PdfReader::Limits limits_;
    std::unique_ptr<kit::PdfReader> reader_;
    int pages_ = 0;
    bool running_ = false;
    bool marked_ = false;
    kit::store::Object pad_;
};

} // namespace notebooks
