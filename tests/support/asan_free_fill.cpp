// Qt's libraries are not built with the sanitizer: a read of freed memory inside them goes unseen
// while the freed block still holds what it held, and a widget the toolkit still points at after it
// went seems alive. A program that links this overwrites freed memory, so such a read fails at once,
// as it does in an optimised build where the memory is soon used again.
extern "C" const char* __asan_default_options()
{
    return "max_free_fill_size=4096";
}
