/*
 * Forwards camera questions to the media module; where the module cannot be loaded, hasCamera() is
 * false and makeCamera() returns null.
 */
#include "kit/media/camera.h"

#include "kit/media/media_module.h"

namespace kit::media {

bool hasCamera()
{
    const MediaModule* module = mediaModule();
    return module && module->hasCamera();
}

std::unique_ptr<Camera> makeCamera()
{
    const MediaModule* module = mediaModule();
    return module ? std::unique_ptr<Camera>(module->makeCamera()) : nullptr;
}

} // namespace kit::media
