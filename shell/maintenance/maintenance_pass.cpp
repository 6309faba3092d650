#include "shell/maintenance/maintenance_pass.h"

#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/store/store.h"
#include "shell/store/image_transformers.h"
#include "shell/store/model.h"

#include <algorithm>

namespace maintenance {

namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace entity = shell::store::entity;
using library::MaintenancePass;

QString htmlLineBreaks(const QString& text)
{
    QString html = text;
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    html.replace(QStringLiteral("     "), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"));
    return html;
}

MaintenancePassWork::MaintenancePassWork(MaintenancePass pass, kit::store::Store& store, kit::UserDefaults& defaults,
                                         PassLimits limits)
    : pass_(pass), store_(store), limits_(limits)
{
    defaults.setInteger(QString::fromLatin1(library::maintenanceFlag(pass)), 1);
    defaults.synchronize();

    if (pass == MaintenancePass::AddTitlesToNotebooks) {
        // The library holds every notebook row already, and only an empty title changes.
        for (const kit::store::Object& row : store.fetchAll(entity::Pad, pad::Title, true))
            rows_.push_back({row.id(), -1});
        return;
    }
    // Pages are listed with the size of the value the pass reads, measured in the file, so that
    // an outsized one is never read. Their ink images, once read, would stay with rows held here,
    // and a whole store of them would not fit in memory: identities only.
    const QString attribute =
        QString::fromLatin1(pass == MaintenancePass::MakeThumbnails ? page::drawdata : page::text);
    for (const auto& row : store.context().storedSizes(entity::Page, {attribute}))
        rows_.push_back({row.id, row.sizes.front()});
}

bool MaintenancePassWork::isOutsized(const Due& row, std::int64_t size) const
{
    const bool image = pass_ == MaintenancePass::MakeThumbnails;
    const std::int64_t limit = image ? limits_.maxImageBytes : limits_.maxTextCharacters;
    if (size <= limit)
        return false;
    kit::log(QStringLiteral("maintenance: %1 row %2 left alone: its %3 takes %4 %5, above the %6 the pass handles")
                 .arg(QStringLiteral("page"))
                 .arg(row.id.key)
                 .arg(image ? QStringLiteral("ink picture") : QStringLiteral("text"))
                 .arg(size)
                 .arg(image ? QStringLiteral("bytes") : QStringLiteral("characters"))
                 .arg(limit));
    return true;
}

bool MaintenancePassWork::step(int rows)
{
    if (!store_.isOpen()) {
        next_ = rows_.size();
        return true;
    }
    const size_t end = std::min(rows_.size(), next_ + size_t(std::max(rows, 1)));
    std::int64_t read = 0;
    for (; next_ < end && read < limits_.bytesPerStep; ++next_) {
        const Due& due = rows_[next_];
        if (due.size >= 0 && isOutsized(due, due.size)) {
            ++skipped_;
            continue;
        }
        kit::store::Object row = store_.context().object(due.id);
        if (!row || row.isDeleted())
            continue;
        read += std::max<std::int64_t>(due.size, 0);
        if (visit(row))
            ++changed_;
    }
    // A failed save keeps the changes in the context; the next save writes them.
    store_.save();
    return isDone();
}

bool MaintenancePassWork::visit(kit::store::Object& row) const
{
    switch (pass_) {
    case MaintenancePass::MakeThumbnails: {
        const QImage ink = row.image(page::drawdata);
        if (ink.isNull())
            return false;
        row.setImage(page::thumbdrawdata, shell::store::inkThumbnail(ink));
        return true;
    }
    case MaintenancePass::ChangeReturns: {
        if (!row.hasValue(page::text))
            return false;
        const QString text = row.text(page::text);
        const QString html = htmlLineBreaks(text);
        if (html == text)
            return false;
        row.setText(page::text, html);
        return true;
    }
    case MaintenancePass::AddTitlesToNotebooks:
        if (!row.text(pad::Title).isEmpty())
            return false;
        row.setText(pad::Title, QString::fromLatin1(kDefaultTitle));
        return true;
    }
    return false;
}

} // namespace maintenance
