// The end-to-end set-up (e2e-support.h) for a binary still linked on the collector and engine
// doubles of tests/vm/support, and the collector queries the JIT's emitters make, which no
// library linked there defines: a process-wide card table of 64 Ki cards, 512 bytes each,
// wrapping by mask; no nursery, no managed allocator or write-barrier method. The engine pieces a
// compilation needs (the core library, JIT info tables, the compile entry, the default memory
// manager's record) are set up by hand, the engine's callbacks taken over into the double's
// table. A thread attaches to the double's thread layer and gets its JIT thread record.
#include "e2e-support.h"

#include <gtest/gtest.h>

#include "engine/exceptions.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jit-compile-services.h"
#include "engine/jit-mem-manager.h"
#include "engine/jit-runtime.h"
#include "engine/jit-tls.h"
#include "engine/optimization-flags.h"
#include "engine/startup.h"
#include "engine/trampolines.h"
#include "icall/icall-signatures.h"
#include "icall/jit-icall-reg.h"
#include "jit/jit-calls.h"
#include "jit/jit-codegen.h"
#include "jit/jit-emulation.h"
#include "marshal/marshal-init.h"
#include "metadata/mem-manager.h"
#include "sgen/sgen-vorn-info.h"
#include "sgen/sgen-vorn-managed-alloc.h"
#include "support/test-host.h"
#include "utils/vorn-tls.h"
#include "vm/jit-info.h"
#include "vm/runtime-callbacks.h"
#include "vm/support/gc-double.h"

namespace {

constexpr int kCardShift = 9;
constexpr mword kCardMask = 0xffff;
uint8_t cards[kCardMask + 1];

} // namespace

uint8_t *vorn_gc_get_card_table(int *shift, mword *mask)
{
    *shift = kCardShift;
    *mask = kCardMask;
    return cards;
}
void *vorn_gc_get_nursery(int *bits, size_t *size)
{
    *bits = 0;
    *size = 0;
    return nullptr;
}
bool vorn_gc_card_table_nursery_check(void) { return false; }
VornMethod *vorn_gc_get_write_barrier(void) { return nullptr; }
VornMethod *vorn_gc_get_managed_allocator(VornClass *, bool, bool) { return nullptr; }
VornMethod *vorn_gc_get_managed_array_allocator(VornClass *) { return nullptr; }

namespace e2e {

void start_engine()
{
    attach_thread();
    vorn_marshal_lightweight_init();
    vorn_marshal_init();
    VornImage *corlib = test_host::load_corlib(VORN_CORELIB_DLL);
    ASSERT_NE(corlib, nullptr);
    vorn_jit_info_tables_init();
    vorn_jit_compilation_data_init();
    mini_jit_init();
    vorn_create_icall_signatures();
    mini_register_emulated_opcodes();
    vorn_exceptions_init();
    vorn_jit_install_register_opcode_emulation(mini_register_opcode_emulation);
    mini_register_jit_icalls();
    vorn_jit_install_compile_method_inner(vorn_jit_compile_method_inner);
    // The engine's default optimisations, as start-up sets them.
    default_opt = vorn_parse_default_optimizations(nullptr);
    // Calls between methods and into wrapped helpers go through JIT trampolines; the runtime
    // core reaches them through the engine's callbacks, taken over into the double's table.
    VornRuntimeCallbacks engine{};
    mini_fill_runtime_callbacks(&engine);
    VornRuntimeCallbacks *table = vorn_get_runtime_callbacks();
    table->create_jit_trampoline = engine.create_jit_trampoline;
    table->create_ftnptr = engine.create_ftnptr;
    table->compile_method = engine.compile_method;
    table->get_vtable_trampoline = engine.get_vtable_trampoline;
    vorn_trampolines_init();
    VornMemManager *mm = mini_get_default_mem_manager();
    if (!jit_mm_for_mem_manager(mm))
        init_jit_mem_manager(mm);
}

void attach_thread()
{
    if (vorn_tls_get_jit_tls())
        return;
    gc_double::attach_thread();
    int stack_marker;
    setup_jit_tls_data(&stack_marker, nullptr);
}

void detach_thread()
{
    vorn_jit_tls_free(vorn_tls_get_jit_tls());
    gc_double::detach_thread();
}

} // namespace e2e
