// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "marshal/marshal-services.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

}  // namespace

void *vorn_image_g_malloc0(VornImage *image, uint32_t size) { not_built("vorn_image_g_malloc0"); }
int64_t vorn_inflated_methods_size;
