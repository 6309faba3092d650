#pragma once
// A PDF import run to its end as the library runs it (PdfImportJob, the file read in the PDF
// reader helper), the event loop turning while the reader works: the answer the job gives, and the
// new notebook's row in *pad when one was made.

#include "shell/notebooks/pdf_import_job.h"

#include "tests/support/run_events.h"

#include <gtest/gtest.h>

#include <optional>

namespace test_support {

struct ImportedNotebook {
    notebooks::ImportError error = notebooks::ImportError::None;
    int pages = 0;
    kit::store::Status status = {};
};

inline ImportedNotebook importPdfNotebook(kit::store::Store& store, const QString& url,
                                                     const QString& padID, const QDateTime& now,
                                                     const QString& folderID, kit::store::Object* pad)
{
    notebooks::PdfImportJob job(store, url, padID, now, folderID);
    std::optional<notebooks::PdfImportJob::Outcome> outcome;
    QObject::connect(&job, &notebooks::PdfImportJob::finished,
                     [&](const notebooks::PdfImportJob::Outcome& o) { outcome = o; });
    if (const notebooks::ImportError e = job.start(); e != notebooks::ImportError::None)
        return {e, 0, {}};
    if (!runEventsUntil([&] { return outcome.has_value(); })) {
        ADD_FAILURE() << "the import never ended";
        return {notebooks::ImportError::TimedOut, 0, {}};
    }
    if (outcome->pad && pad)
        *pad = *outcome->pad;
    return {outcome->error, outcome->pages, outcome->status};
}

} // namespace test_support
