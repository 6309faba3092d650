#pragma once
// What a backup run sends, in order: the notebooks' PDFs (those that have pages, newest notebook
// first), then the copy of the store; and how far it has got, for the two progress bars.
//
// The position runs from 0 to the number of PDFs: below it a PDF is being sent, equal to it the
// store, above it everything is sent. Each file's bar and the run's bar are bytes sent over bytes
// to send, from 0 to 1; a file of no bytes counts as sent whole once it has been sent.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace exchange::account {

struct UploadItem {
    QString fileName; // the PDF's name, in Documents and on the FTP area
    QString title;    // the notebook's title, shown while it is sent
    quint64 size = 0;
};

class UploadList {
public:
    // Empties the list and sets everything back to nothing sent.
    void clear();
    void addPdf(UploadItem item);
    void setStoreSize(quint64 size);

    int fileCount() const { return static_cast<int>(pdfs_.size()); }
    int index() const { return index_; }
    bool isEmpty() const { return pdfs_.empty(); }
    bool sendingStore() const { return index_ == fileCount(); }
    bool finished() const { return index_ > fileCount(); }
    // The PDF being sent; null while the store is sent or when everything is.
    const UploadItem* currentPdf() const;
    quint64 currentSize() const;
    quint64 totalSize() const { return totalSize_; }

    // The current file has sent `bytes` so far (as its transfer counts them).
    void setSent(quint64 bytes);
    // The current file is sent: on to the next (a PDF, the store, or the end).
    void advance();

    double fileProgress() const;
    double totalProgress() const;

private:
    std::vector<UploadItem> pdfs_;
    quint64 storeSize_ = 0;
    quint64 totalSize_ = 0;
    int index_ = 0;
    quint64 bytesOfFile_ = 0;
    quint64 bytesInTotal_ = 0;
};

} // namespace exchange::account
