// Allocations that libraries keep for the life of the process and never free; they are not ours:
// Qt's record of every flick gesture registered by a scrolling view, QtPdf's after a failed load,
// fontconfig's font set, and the session bus connection libdbus keeps once the keyring was asked. A request sent and forgotten lives until it ends by itself: a test
// program that ends first tears it down with the application, and Qt's network thread never gets to
// free what the abort handed it, as happens to the application at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScroller::grabGesture\n"
           "leak:libQt6Pdf.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:kit::net::sendAndForget\n"
           "leak:kit::net::HttpGet::drop\n";
}
