#include "kit/ui/file_dialog.h"

#include "kit/ui/scaled_stage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kit::ui {

QFileDialog* openFileDialog(QWidget* from, const QString& title, const QString& folder, const QString& filter)
{
    // Given a folder that is not there, the dialog would take its name for a file to choose and
    // open wherever the process happens to run: it starts at the home folder then.
    auto* dialog = new QFileDialog(topLevelShowing(from), title, QString(), filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(QFileInfo(folder).isDir() ? folder : QDir::homePath());
    return dialog;
}

} // namespace kit::ui
