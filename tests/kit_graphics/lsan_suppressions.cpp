// QtPdf keeps a few allocations of a failed load for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\n";
}
