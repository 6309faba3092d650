// Allocations that libraries keep for the life of the process and never free; they are not ours:
// Qt's record of every flick gesture registered by a scrolling view, QtPdf's after a failed load,
// and fontconfig's font set.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScroller::grabGesture\n"
           "leak:libQt6Pdf.so\n"
           "leak:libfontconfig.so\n";
}
