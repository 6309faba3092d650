// Allocations that libraries keep for the life of the process and never free; they are not ours:
// QtPdf's after a failed load, fontconfig's font set, and Qt's record of every flick gesture
// registered (the folder list is a scroll view).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\n"
           "leak:libfontconfig.so\n"
           "leak:QScroller::grabGesture\n";
}
