#include "shell/maintenance/maintenance_pass.h"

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

MaintenancePassWork::MaintenancePassWork(MaintenancePass pass, kit::store::Store& store, kit::UserDefaults& defaults)
    : pass_(pass), store_(store)
{
    defaults.setInteger(QString::fromLatin1(library::maintenanceFlag(pass)), 1);
    defaults.synchronize();

    // Only the identities are kept: a page's ink image, once read, stays with its row for as long
    // as the row is held, and a whole store of them would not fit in memory.
    const std::vector<kit::store::Object> rows = pass == MaintenancePass::AddTitlesToNotebooks
                                                     ? store.fetchAll(entity::Pad, pad::Title, true)
                                                     : store.fetchAll(entity::Page);
    rows_.reserve(rows.size());
    for (const kit::store::Object& row : rows)
        rows_.push_back(row.id());
}

bool MaintenancePassWork::step(int rows)
{
    if (!store_.isOpen()) {
        next_ = rows_.size();
        return true;
    }
    const size_t end = std::min(rows_.size(), next_ + size_t(std::max(rows, 1)));
    for (; next_ < end; ++next_) {
        kit::store::Object row = store_.context().object(rows_[next_]);
        if (row && !row.isDeleted() && visit(row))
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
