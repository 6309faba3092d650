#pragma once
// The launched library fixture lives with the other shared fixtures (tests/support); this path
// stays for the backup and sync screen's tests, which still include it from here.

#include "tests/support/launched_library.h"
