// The marker internal call of String constructors and the address the marshalling layer compares
// internal-call addresses with. A file of its own: binaries that look internal calls up through
// a stand-in still reach the one marker.
#include "eglib/glib.h"
#include "icall/icall.h"
#include "marshal/marshal-services.h"

void ves_icall_System_String_ctor_RedirectToCreateString(void) { g_assert_not_reached(); }

void *vorn_string_ctor_redirect_address(void)
{
    return reinterpret_cast<void *>(&ves_icall_System_String_ctor_RedirectToCreateString);
}
