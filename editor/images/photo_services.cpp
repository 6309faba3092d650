/*
 * Provides the desktop's photo services as lambdas and writes pictures into a folder. Choosing a
 * file opens a file dialog without blocking, starting in the Pictures folder and filtered to the
 * picture formats that decode, and hands a chosen path on through a signal. The camera screen is a
 * CameraViewController given the taken callback. Keeping a camera picture goes through
 * savePictureToFolder into the Pictures folder, stamped with the current time.
 */
#include "editor/images/photo_services.h"

#include "editor/images/camera_view_controller.h"
#include "editor/images/photo_file.h"

#include "kit/foundation/date_format.h"
#include "kit/foundation/log.h"
#include "kit/media/camera.h"
#include "kit/ui/file_dialog.h"
#include "kit/ui/strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace editor {

std::optional<QString> savePictureToFolder(const QImage& picture, const QString& folder, const QDateTime& when)
{
    // Gives nothing for a null picture, an empty folder name or a folder that cannot be made;
    // mkpath also succeeds when the folder is already there.
    if (picture.isNull() || folder.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    const QDir dir(folder);
    const QString stem = QStringLiteral("Photo ") + kit::formatDatePattern(when, QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString name = stem + QStringLiteral(".jpg");
    // The counter starts at 2. When both the plain name and the " (2)" name exist, the loop
    // settles on " (3)".
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2).jpg").arg(stem).arg(n);
    const QString path = dir.filePath(name);
    // Written as a JPEG at quality 92. A failed write gives nothing back, never the path.
    if (!picture.save(path, "JPEG", 92))
        return std::nullopt;
    return path;
}

PhotoServices PhotoServices::desktop()
{
    PhotoServices services;
    services.choosePhotoFile = [](QWidget* parent, std::function<void(const QString&)> chosen) {
        // The photo library is the Pictures folder, where the camera keeps its pictures too.
        auto* dialog = kit::ui::openFileDialog(parent, kit::localized(QStringLiteral("PhotoLibrary")),
                                               QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                               photoFileFilter(kit::localized(QStringLiteral("PhotoFiles"))));
        // The dialog is the connection's context object, so the handler is dropped along with the
        // dialog. An empty path never reaches chosen.
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen = std::move(chosen)](const QString& path) {
            if (chosen && !path.isEmpty())
                chosen(path);
        });
        dialog->open();
    };
    services.isCameraAvailable = [] { return kit::media::hasCamera(); };
    services.makeCameraScreen = [](std::function<void(const QImage&)> taken) -> std::unique_ptr<kit::ui::ViewController> {
        return std::make_unique<CameraViewController>(std::move(taken));
    };
    services.addToPhotoAlbum = [](const QImage& picture) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // A failed save is only logged; the caller learns nothing.
        if (!savePictureToFolder(picture, folder, QDateTime::currentDateTime()))
            kit::log(QStringLiteral("The camera picture could not be kept in the Pictures folder"));
    };
    return services;
}

} // namespace editor
