#pragma once
// A right click (or the menu key) on a view offers its own actions in a menu, as desktop users
// expect of anything they can act on. The items are the view's actions, in order.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace kit::ui {

using MenuItem = std::pair<QString, std::function<void()>>;

void setContextMenu(QWidget* view, const std::vector<MenuItem>& items);

} // namespace kit::ui
