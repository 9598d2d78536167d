// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "jit/amd64/amd64-emit-services.h"
#include "arch/amd64/arch-cpu.h"
#include "jit/jit-codegen.h"
#include "jit/jit-init.h"
#include "jit/ir/mini-type-services.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}


}  // namespace

// Line records are kept only for a unit with debug information, which nothing turns on before
// the debug-information store lands.
void vorn_debug_open_block(VornCfg *cfg, VornBasicBlock *bb, int native_offset) {}
void vorn_debug_record_line_number(VornCfg *cfg, VornInst *ins, int native_offset) {}
bool mini_profiler_context_enable(void) { not_built("mini_profiler_context_enable"); }
void mini_profiler_context_free_buffer(void *buffer) { not_built("mini_profiler_context_free_buffer"); }
void *mini_profiler_context_get_argument(void *context, uint32_t position)
{
    not_built("mini_profiler_context_get_argument");
}
void *mini_profiler_context_get_local(void *context, uint32_t position)
{
    not_built("mini_profiler_context_get_local");
}
void *mini_profiler_context_get_result(void *context) { not_built("mini_profiler_context_get_result"); }
void *mini_profiler_context_get_this(void *context) { not_built("mini_profiler_context_get_this"); }
void vorn_arch_finish_init(void) {}
void vorn_simd_intrinsics_init(void) {}
