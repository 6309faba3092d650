/*
 * Loads the media module on first use and hands out its table of exported functions. load()
 * resolves the three functions into a MediaModule, the lazily loaded library opens it from
 * mediaModulePath() unless a test has named another path, and mediaModule() returns that table or
 * null.
 */
#include "kit/media/media_module.h"

#include "kit/foundation/lazy_library.h"
#include "kit/foundation/paths.h"

namespace kit::media {

namespace {

// A module opened stays open: the devices and cameras it made point into it.
QString load(MediaModule& table, const QString& path)
{
    // Each exported name fills its slot in the table; the text openLibrary returns becomes this
    // load's result.
    return openLibrary(path, [&table](void* module, QString& error) {
        resolveFunction(module, "inkwright_media_audio_devices", table.audioDevices, error);
        resolveFunction(module, "inkwright_media_has_camera", table.hasCamera, error);
        resolveFunction(module, "inkwright_media_make_camera", table.makeCamera, error);
    });
}

// The load's reason replaces %1 in this message.
constinit LazyLibrary<MediaModule> module(load, mediaModulePath,
    "Media: the sound devices and the camera module could not be loaded, "
    "there is no microphone, speaker or camera: %1");

} // namespace

QString mediaModulePath()
{
    return QString::fromStdString(paths::besideProgram("inkwright-media.so").string());
}

const MediaModule* mediaModule(QString* error)
{
    return module.table(error);
}

void setMediaModulePathForTests(const QString& path)
{
    module.setNameForTests(path);
}

} // namespace kit::media
