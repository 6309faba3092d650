#include "shell/search/search_view_controller.h"

#include "kit/ui/key_scope.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/popover_gradient.h"
#include "shell/search/search_results.h"
#include "shell/search/search_table_view.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace search {

namespace {

const QRectF kFieldFrame(25, 25, 300, 30);

// The soft black shadow the list's container casts along its edges (opacity 0.8, radius 5,
// shifted one point left); it lies below the container, which covers all but the edges.
class ContainerShadow : public kit::ui::View {
public:
    static constexpr double kRadius = 5;
    static constexpr double kOpacity = 0.8;
    static constexpr QPointF kOffset{-1, 0};

    explicit ContainerShadow(QWidget* parent) : View(parent) { setUserInteractionEnabled(false); }

    // The container's frame, in the same parent's points.
    void castFrom(const QRectF& container)
    {
        container_ = container.translated(kOffset);
        setFrame(container_.adjusted(-kRadius, -kRadius, kRadius, kRadius));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF inner = container_.translated(-frame().topLeft());
        // Rings from the outside in, each a little darker: a blur of the rectangle's edge.
        const int rings = int(kRadius);
        for (int ring = rings; ring >= 1; --ring) {
            QColor shade(Qt::black);
            shade.setAlphaF(float(kOpacity / (rings + 1)));
            painter.fillRect(inner.adjusted(-ring, -ring, ring, ring), shade);
        }
        painter.fillRect(inner, QColor(0, 0, 0, int(kOpacity * 255)));
    }

private:
    QRectF container_;
};

// The popover's own view: black, the gradient over all of it below everything, the field, and
// the list's container from 85 points down to the bottom.
class SearchView : public kit::ui::View {
public:
    using View::View;
    QPointer<QWidget> gradient;
    ContainerShadow* shadow = nullptr;
    QPointer<QWidget> container;
    QPointer<QWidget> list;

protected:
    void layoutSubviews() override
    {
        const QRectF all = bounds();
        if (gradient)
            kit::ui::setFrame(gradient, all);
        const QRectF below(0, SearchViewController::kListTop, all.width(),
                           std::max(0.0, all.height() - SearchViewController::kListTop));
        if (container)
            kit::ui::setFrame(container, below);
        if (shadow)
            shadow->castFrom(below);
        if (list)
            kit::ui::setFrame(list, QRectF(QPointF(0, 0), below.size()));
    }
};

QString fieldStyle(const QColor& text)
{
    return QStringLiteral("QLineEdit { background: white; color: %1; border: 1px solid #8a8a8a;"
                          " border-radius: 6px; padding: 0 6px; }")
        .arg(text.name());
}

} // namespace

// ---- the field ----

SearchField::SearchField(QWidget* parent) : QLineEdit(parent)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(16);
    setFont(font);
    setStyleSheet(fieldStyle(color_));
}

void SearchField::setTextColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    setStyleSheet(fieldStyle(color_));
}

void SearchField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Once, when the user first comes to the field: coming back from another window or from the
    // field's own context menu keeps what was typed.
    if (clearsOnBeginEditing_ && !clearedOnce_ && kit::ui::isRoutingFocus()) {
        // The keys came with the popover opening (or to what is in front): the proposal stays,
        // selected, so that typing replaces it and Return keeps it.
        clearedOnce_ = true;
        selectAll();
        return;
    }
    if (clearsOnBeginEditing_ && !clearedOnce_ && event->reason() != Qt::ActiveWindowFocusReason
        && event->reason() != Qt::PopupFocusReason) {
        clearedOnce_ = true;
        clear();
    }
}

// ---- the popover ----

SearchViewController::SearchViewController(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent)
    : kit::ui::ViewController(parent), appDelegate_(appDelegate),
      searchTable_(std::make_unique<SearchTableView>(appDelegate, store))
{
}

SearchViewController::~SearchViewController()
{
    observers_.removeAll();
}

void SearchViewController::loadView()
{
    // Cleared before the list first fills: a new popover lists nothing until the user types.
    appDelegate_.searchString.clear();

    auto* root = new SearchView(QRectF(QPointF(0, 0), kSearchPopoverSize));
    root->setBackgroundColor(Qt::black);
    root->gradient = new notebooks::PopoverGradientView(root);

    searchstring_ = new SearchField(root);
    searchstring_->setObjectName(QStringLiteral("searchstring"));
    kit::ui::setFrame(searchstring_, kFieldFrame);
    searchstring_->setClearsOnBeginEditing(true);
    searchstring_->setTextColor(Qt::gray);
    searchstring_->setText(kit::localized(QStringLiteral("SearchNotebooks")));
    connect(searchstring_, &QLineEdit::textEdited, this, [this] { startSearching(); });

    root->shadow = new ContainerShadow(root);
    auto* container = new kit::ui::View(root);
    container->setObjectName(QStringLiteral("searchContainer"));
    root->container = container;
    QWidget* list = searchTable_->view();
    list->setParent(container);
    list->show();
    root->list = list;
    root->layoutIfNeeded();

    observers_.on(QString::fromLatin1(kSearchResultSelected), [this] { resignKB(); });
    setView(root);
}

void SearchViewController::startSearching()
{
    if (!searchstring_)
        return;
    if (searchstring_->textColor() == QColor(Qt::gray))
        searchstring_->setTextColor(Qt::black);
    appDelegate_.searchString = searchStringFor(searchstring_->text());
    kit::postNotification(QString::fromLatin1(kSearchStringChanged));
}

void SearchViewController::resignKB()
{
    if (searchstring_)
        searchstring_->clearFocus();
}

} // namespace search
