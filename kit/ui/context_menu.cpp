#include "kit/ui/context_menu.h"

#include <QAction>
#include <QWidget>

namespace kit::ui {

void setContextMenu(QWidget* view, const std::vector<MenuItem>& items)
{
    if (!view)
        return;
    for (QAction* old : view->actions()) {
        view->removeAction(old);
        old->deleteLater();
    }
    for (const auto& [title, action] : items) {
        auto* item = new QAction(title, view);
        QObject::connect(item, &QAction::triggered, view, [action] {
            if (action)
                action();
        });
        view->addAction(item);
    }
    view->setContextMenuPolicy(items.empty() ? Qt::DefaultContextMenu : Qt::ActionsContextMenu);
}

} // namespace kit::ui
