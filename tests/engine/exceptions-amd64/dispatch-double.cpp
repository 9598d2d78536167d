// Exception dispatch as the throw entry points see it before dispatch exists: never called by
// these tests (every throw target here is a recording function), so reaching one is a failure.
#include <cstdio>
#include <cstdlib>

#include "engine/exception-dispatch.h"

bool vorn_handle_exception(VornContext *, VornObject *)
{
    fprintf(stderr, "exception dispatch reached in a test that does not dispatch\n");
    abort();
}

void vorn_resume_unwind(VornContext *)
{
    fprintf(stderr, "exception dispatch reached in a test that does not dispatch\n");
    abort();
}

VornObject *vorn_exception_from_token(VornImage *, uint32_t)
{
    fprintf(stderr, "exception creation reached in a test that does not dispatch\n");
    abort();
}
