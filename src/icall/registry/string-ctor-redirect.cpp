// The mark of string constructors: the internal-call lookup answers its address for every
// string constructor and the marshalling layer redirects calls carrying it to the String
// factory method of the same parameters. Kept in a file of its own, so binaries that stand in
// for the internal-call table still get the one mark the marshalling layer compares against.
#include "eglib/glib.h"
#include "icall/registry/icall.h"

void ves_icall_System_String_ctor_RedirectToCreateString(void) { g_assert_not_reached(); }

void *vorn_string_ctor_redirect_address(void)
{
    return reinterpret_cast<void *>(&ves_icall_System_String_ctor_RedirectToCreateString);
}
