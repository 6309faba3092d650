/*
 * The search popover's result list. update refetches the matching pages into searchArray_ when the
 * view loads and at each "searchStringChanged". fillCell builds two white labels per row from the
 * search_results helpers and the notebook found by the page's PadID. didSelectRow writes the
 * chosen page into the shared state and then posts "searchResultSelected". The background follows
 * the "UIStyle" setting.
 */
#include "shell/search/search_table_view.h"

#include "kit/foundation/user_defaults.h"
#include "kit/store/predicate.h"
#include "kit/store/store.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/search/search_results.h"
#include "shell/store/model.h"

#include <QPalette>

namespace search {

namespace page = shell::store::page;
namespace pad = shell::store::pad;

namespace {

constexpr double kInset = 10;

QFont arial(int points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(points); // one point is one logical pixel of the window
    return font;
}

kit::ui::Label* line(kit::ui::TableViewCell& cell, const QRectF& frame, const QString& text, int points)
{
    // Parenting to the cell makes each label go with its cell.
    auto* label = new kit::ui::Label(frame, text, &cell);
    label->setTextFont(arial(points));
    label->setTextColor(Qt::white);
    label->show();
    return label;
}

} // namespace

QColor searchListBackground(int uiStyle)
{
    switch (uiStyle) {
    case 0:
        return QColor(128, 128, 128); // the platform's grey
    case 1:
        return QColor(153, 102, 51); // the platform's brown
    default:
        return Qt::white;
    }
}

SearchTableView::SearchTableView(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent)
    : kit::ui::ViewController(parent), appDelegate_(appDelegate), store_(store)
{
}

SearchTableView::~SearchTableView()
{
    // Once the list is destroyed, a later "searchStringChanged" cannot call update on it.
    observers_.removeAll();
}

QString SearchTableView::stripTags(const QString& text)
{
    return TessaronAppDelegate::stripTags(text);
}

void SearchTableView::loadView()
{
    // The list starts listening only once its view is built.
    observers_.on(QString::fromLatin1(kSearchStringChanged), [this] { update(); });
    table_ = new kit::ui::TableView;
    table_->setObjectName(QStringLiteral("searchTable"));
    const QColor background = searchListBackground(kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle")));
    // The colour goes on the viewport, the area behind the rows. Without autoFill, the Window
    // colour would not be painted.
    QWidget* area = table_->viewport();
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, background);
    area->setPalette(palette);
    area->setAutoFillBackground(true);
    table_->setDataSource(this);
    setView(table_);
    // The first fill uses whatever `searchString` holds; the popover clears it just before, so a
    // new list starts empty.
    update();
}

void SearchTableView::update()
{
    // The array is replaced before the reload, so numberOfRows and fillCell see the same rows.
    // Before the view loads, only the array is refreshed.
    searchArray_ = pagesContaining(store_, appDelegate_.searchString);
    if (table_)
        table_->reloadData();
}

int SearchTableView::numberOfRows(kit::ui::TableView&)
{
    return int(searchArray_.size());
}

double SearchTableView::heightForRow(kit::ui::TableView&, int)
{
    return kRowHeight;
}

void SearchTableView::fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell)
{
    const kit::store::Object& hit = searchArray_[size_t(row)];
    const kit::store::Object notebook = store_.fetchFirst(
        shell::store::entity::Pad, kit::store::Predicate("(PadID == %@)", {hit.text(page::pagePadID)}));
    const double width = table.width() - 2 * kInset;
    // The main line (y 5, 22 high, 14 points) and the detail (y 27, 18 high, 12 points) end at 45,
    // inside the 50-point row.
    line(cell, QRectF(kInset, 5, width, 22), hitLine(hit.text(page::text), appDelegate_.searchString), 14)
        ->setObjectName(QStringLiteral("hitLine"));
    line(cell, QRectF(kInset, 27, width, 18),
         hitDetail(notebook.text(pad::Title), kit::localized(QStringLiteral("SearchPage")),
                   int(hit.integer(page::pageNO))),
         12)
        ->setObjectName(QStringLiteral("hitDetail"));
}

void SearchTableView::didSelectRow(kit::ui::TableView& table, int row)
{
    // A row outside the current results is ignored.
    if (row < 0 || row >= int(searchArray_.size()))
        return;
    if (auto* cell = table.cellForRow(row))
        cell->setBackgroundColor(Qt::gray);
    const kit::store::Object& hit = searchArray_[size_t(row)];
    // Both fields are set before posting, so observers of "searchResultSelected" read the chosen
    // page.
    appDelegate_.currentPadIndex = hit.text(page::pagePadID);
    appDelegate_.currentPadPage = int(hit.integer(page::pageNO));
    kit::postNotification(QString::fromLatin1(kSearchResultSelected));
}

} // namespace search
