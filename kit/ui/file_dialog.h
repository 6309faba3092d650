#pragma once
// The desktop's dialog for choosing a file to open. It belongs to the desktop window that shows
// `from` (not to the scaled screen area, see scaled_stage.h), opens in the folder it is for (the
// home folder while that one is missing) with nothing typed in its name field, and goes away once
// closed. The caller connects to fileSelected and opens it.

#include <QString>

class QFileDialog;
class QWidget;

namespace kit::ui {

QFileDialog* openFileDialog(QWidget* from, const QString& title, const QString& folder, const QString& filter);

} // namespace kit::ui
