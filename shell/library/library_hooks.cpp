/*
 * Keeps the process-wide library hooks in one static and empties them for tests.
 */
#include "shell/library/library_hooks.h"

namespace library {

LibraryHooks& hooks()
{
    static LibraryHooks installed;
    return installed;
}

void resetHooks()
{
    // Assigning a default-made set empties every hook at once, so a test stub left in one cannot
    // reach the next test.
    hooks() = LibraryHooks();
}

} // namespace library
