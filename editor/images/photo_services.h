#pragma once
// Where photos come from on this desktop, and where a camera picture is kept. The image placing
// asks for them through these functions, so tests hand in their own.
//
// The desktop's: the photo library is the file chooser for pictures (starting in the user's
// Pictures folder); the camera is the default video input through Qt Multimedia, shown in the
// picker popover with a shutter button; the photo album is the user's Pictures folder, where each
// camera picture is saved as a JPEG named after the moment it was taken.

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kit::ui {
class ViewController;
}

namespace editor {

struct PhotoServices {
    // Opens the picture chooser over parent's window; chosen(path) runs once a file was chosen,
    // never when the chooser is cancelled.
    std::function<void(QWidget* parent, std::function<void(const QString& path)> chosen)> choosePhotoFile;
    // Whether a camera is there to take a picture.
    std::function<bool()> isCameraAvailable;
    // The camera screen for the picker popover; taken(picture) runs with each picture taken.
    std::function<std::unique_ptr<kit::ui::ViewController>(std::function<void(const QImage&)> taken)> makeCameraScreen;
    // Keeps a camera picture in the photo album; nothing is reported back.
    std::function<void(const QImage&)> addToPhotoAlbum;

    static PhotoServices desktop();
};

// Saves picture into folder (made when missing) as "Photo yyyy-MM-dd HH.mm.ss.jpg" of when, with
// " (2)", " (3)"... before the extension when that name is taken. The path written, or nothing
// when it could not be written.
std::optional<QString> savePictureToFolder(const QImage& picture, const QString& folder, const QDateTime& when);

} // namespace editor
