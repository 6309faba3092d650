#pragma once
// A right click (or the menu key) on a view offers its own actions in a menu, as desktop users
// expect of anything they can act on. The menu is made when it is asked for; the view holds no
// child for it meanwhile.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace kit::ui {

using MenuItem = std::pair<QString, std::function<void()>>;

// Replaces the view's menu (no items: no menu).
void setContextMenu(QWidget* view, std::vector<MenuItem> items);
// The view's menu items, in order.
std::vector<MenuItem> contextMenuItems(const QWidget* view);

} // namespace kit::ui
