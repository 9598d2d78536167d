// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "engine/aot-runtime.h"
#include "engine/exceptions.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jit-compile-services.h"
#include "engine/jit-runtime.h"
#include "engine/trampolines.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

}  // namespace

VornJitInfo *vorn_aot_find_jit_info(VornImage *image, void *addr) { not_built("vorn_aot_find_jit_info"); }
bool vorn_aot_get_cached_class_info(VornClass *klass, VornCachedClassInfo *info)
{
    not_built("vorn_aot_get_cached_class_info");
}
bool vorn_aot_get_class_from_name(
    VornImage *image, const char *name_space, const char *name, VornClass **klass)
{
    not_built("vorn_aot_get_class_from_name");
}
void vorn_aot_init(void) {}
void vorn_aot_set_make_unreadable(bool unreadable) {}
void vorn_lldb_init(const char *options) {}
void vorn_runtime_setup_stat_profiler(void) {}
