#pragma once
// Everything the application is made of, plugged together: the library's screens and services
// are filled in here once at start-up. The entry point and the end-to-end tests both call this, so
// the application the tests drive is the one people run.

#include "shell/app_delegate/app_environment.h"

namespace app {

// The real environment with the library screen at the root of the window.
AppEnvironment standardEnvironment();
// Fills every seam of the library and the editor with the features that serve it.
void installFeatures();

} // namespace app
