/*
 * Keeps a run's ordered PDFs and store size, with running byte counts: setSent adds only the
 * growth of the current file's count, advance tops a short file up to its size and moves on, and
 * both progress values divide those counts through one clamped helper.
 */
#include "exchange/account_backup/upload_list.h"

#include <algorithm>

namespace exchange::account {

namespace {

double fraction(quint64 part, quint64 whole, bool done)
{
    // With no bytes to send the bar reads 0 until the run is finished, then 1.
    if (whole == 0)
        return done ? 1.0 : 0.0;
    return std::min(1.0, static_cast<double>(part) / static_cast<double>(whole));
}

} // namespace

void UploadList::clear()
{
    *this = UploadList();
}

void UploadList::addPdf(UploadItem item)
{
    totalSize_ += item.size;
    pdfs_.push_back(std::move(item));
}

void UploadList::setStoreSize(quint64 size)
{
    // Swaps the earlier store size out of the total: total 500 with store 100, set 300, gives 700.
    totalSize_ = totalSize_ - storeSize_ + size;
    storeSize_ = size;
}

const UploadItem* UploadList::currentPdf() const
{
    return index_ < fileCount() ? &pdfs_[static_cast<size_t>(index_)] : nullptr;
}

quint64 UploadList::currentSize() const
{
    if (const UploadItem* pdf = currentPdf())
        return pdf->size;
    return sendingStore() ? storeSize_ : 0;
}

void UploadList::setSent(quint64 bytes)
{
    // A count no higher than the last is ignored, so progress never goes back.
    if (finished() || bytes <= bytesOfFile_)
        return;
    bytesInTotal_ += bytes - bytesOfFile_;
    bytesOfFile_ = bytes;
}

void UploadList::advance()
{
    if (finished())
        return;
    // A file whose transfer counted fewer bytes than its size still counts whole in the run.
    if (const quint64 size = currentSize(); bytesOfFile_ < size)
        bytesInTotal_ += size - bytesOfFile_;
    ++index_;
    bytesOfFile_ = 0;
}

double UploadList::fileProgress() const
{
    return fraction(bytesOfFile_, currentSize(), finished());
}

double UploadList::totalProgress() const
{
    return fraction(bytesInTotal_, totalSize_, finished());
}

} // namespace exchange::account
