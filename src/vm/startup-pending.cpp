// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing; an entry
// that hands out code hands out code that ends the process with "<name> is not built yet"; any
// other entry ends the process with that message when it is called. Each entry goes when its
// subsystem lands.
#include "eglib/glib.h"
#include "vm/domain/native-library.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

}  // namespace

void vorn_loader_install_pinvoke_override(VornPInvokeOverride override_function) {}
void *vorn_lookup_pinvoke_call_internal(VornMethod *method, VornError *error)
{
    not_built("vorn_lookup_pinvoke_call_internal");
}
void vorn_set_pinvoke_search_directories(int dir_count, char **dirs) { vorneg_g_strfreev(dirs); }
