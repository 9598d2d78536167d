// The Objective-C runtime and GNUstep Base keep one-time allocations (class and method tables,
// locale caches) for the life of the process: the sanitizer build ignores leaks they own, so it
// still reports any the functions under test make.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libobjc.so\nleak:libgnustep-base.so\n";
}
