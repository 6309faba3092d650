#include "kit/ui/context_menu.h"

#include "kit/ui/scaled_stage.h"

#include <QMenu>
#include <QWidget>

#include <map>

namespace kit::ui {

namespace {
// The menus by view; an entry goes with its view.
std::map<const QWidget*, std::vector<MenuItem>>& menus()
{
    static std::map<const QWidget*, std::vector<MenuItem>> all;
    return all;
}
} // namespace

void setContextMenu(QWidget* view, std::vector<MenuItem> items)
{
    if (!view)
        return;
    const bool known = menus().count(view) > 0;
    if (items.empty()) {
        menus().erase(view);
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    menus()[view] = std::move(items);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    if (known)
        return;
    QObject::connect(view, &QObject::destroyed, [view] { menus().erase(view); });
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view](const QPoint& at) {
        // A menu of the desktop window itself, at the desktop's size: made the view's child, it
        // would be drawn into a scaled window's stage, as small as everything there.
        auto* menu = new QMenu(topLevelShowing(view));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(view, &QObject::destroyed, menu, &QMenu::close);
        for (const MenuItem& item : contextMenuItems(view))
            QObject::connect(menu->addAction(item.first), &QAction::triggered, view, [action = item.second] {
                if (action)
                    action();
            });
        menu->popup(mapToGlobalThroughStages(view, at).toPoint());
    });
}

std::vector<MenuItem> contextMenuItems(const QWidget* view)
{
    const auto it = menus().find(view);
    return it == menus().end() ? std::vector<MenuItem>{} : it->second;
}

} // namespace kit::ui
