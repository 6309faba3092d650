#pragma once
// A PDF import that keeps the window alive: pages are drawn on a worker thread, one at a time (the
// next only once the last is stored, so memory stays at one page picture), and stored on the main
// thread. It reports pages done, can be cancelled at any point, and leaves nothing behind when it
// is cancelled or a save fails. The notebook row is stored after the last page.

#include "kit/store/object.h"
#include "shell/notebooks/pdf_import.h"

#include <QObject>
#include <QSemaphore>

#include <atomic>
#include <functional>
#include <thread>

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

    // store outlives the job.
    PdfImportJob(kit::store::Store& store, QString urlText, QString padID, QDateTime now, QString folderID,
                 QObject* parent = nullptr);
    // Stops the worker and waits for it; an import still running is discarded.
    ~PdfImportJob() override;

    // Checks and opens the file; an error here stores nothing and finished() will not come.
    ImportError start();
    // Stops after the page being drawn; what was stored goes and finished() reports Cancelled.
    void cancel();
    int pageCount() const { return pages_; }
    bool isRunning() const { return running_; }

signals:
    void progress(int done, int total);
    // Once, when the import ends in any way after start() succeeded.
    void finished(const notebooks::PdfImportJob::Outcome& outcome);

private:
    void pageDrawn(int index, const QImage& picture);
    void end(ImportError error, const kit::store::Status& status);
    void stopWorker();

    kit::store::Store& store_;
    QString url_, padID_, folderID_;
    QDateTime now_;
    std::unique_ptr<kit::PdfDocument> document_;
    int pages_ = 0;
    bool running_ = false;
    kit::store::Object pad_;
    std::thread worker_;
    QSemaphore go_;
    std::atomic<bool> stop_{false};
};

} // namespace notebooks
