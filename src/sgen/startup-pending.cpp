// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "metadata/custom-attrs-services.h"
#include "sgen/gc-init.h"
#include "sgen/sgen-client.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-gc.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-marksweep-scan.h"
#include "sgen/sgen-vorn-info.h"
#include "sgen/sgen-stw.h"
#include "utils/vorn-error-services.h"
#include "utils/vorn-thread-create.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

}  // namespace

void sgen_check_whole_heap(bool allow_missing_pinned) { not_built("sgen_check_whole_heap"); }
