// Lets allocation-failure tests see a null result from the C library under AddressSanitizer,
// which would otherwise stop the process itself on an impossible request.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
