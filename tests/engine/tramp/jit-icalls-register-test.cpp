// Start-up's helper-call registrations: each registered id has its own name, its function, a
// signature and a wrapper word that is the function itself exactly for helpers compiled code
// calls directly; the throw trampolines carry no symbol; the eleven opcode emulations go, in
// order, to the JIT front end's registration with their opcodes and entries; no reserved id is touched. The registry is process-wide, so the
// registration runs in a fresh child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/exception-dispatch.h"
#include "engine/jit-helpers.h"
#include "engine/tramp/tramp-support.h"
#include "engine/trampolines.h"
#include "icall/icall-signatures.h"
#include "icall/jit-icall-reg.h"
#include "jit/jit-ir.h"

namespace {

struct Expect {
    VornJitICallId id;
    bool no_wrapper;
    bool has_symbol;
};

const Expect registered[] = {
    {VORN_JIT_ICALL_vorn_domain_get, true, true},
    {VORN_JIT_ICALL_vorn_arch_throw_exception, true, false},
    {VORN_JIT_ICALL_vorn_arch_rethrow_exception, true, false},
    {VORN_JIT_ICALL_vorn_arch_throw_corlib_exception, true, false},
    {VORN_JIT_ICALL_vorn_thread_get_undeniable_exception, false, true},
    {VORN_JIT_ICALL_ves_icall_thread_finish_async_abort, false, true},
    {VORN_JIT_ICALL_vorn_thread_interruption_checkpoint, false, true},
    {VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise, false, true},
    {VORN_JIT_ICALL_vorn_threads_state_poll, false, true},
    {VORN_JIT_ICALL_vorn_ckfinite, false, true},
    {VORN_JIT_ICALL_vorn_get_special_static_data, false, true},
    {VORN_JIT_ICALL_vorn_value_copy_internal, false, true},
    {VORN_JIT_ICALL_vorn_resume_unwind, true, true},
    {VORN_JIT_ICALL_vorn_monitor_enter_internal, false, true},
    {VORN_JIT_ICALL_vorn_monitor_enter_v4_internal, false, true},
    {VORN_JIT_ICALL_vorn_monitor_enter_fast, true, true},
    {VORN_JIT_ICALL_vorn_monitor_enter_v4_fast, true, true},
    {VORN_JIT_ICALL_vorn_tls_get_thread_extern, true, true},
    {VORN_JIT_ICALL_vorn_tls_get_jit_tls_extern, true, true},
    {VORN_JIT_ICALL_vorn_tls_get_domain_extern, true, true},
    {VORN_JIT_ICALL_vorn_tls_get_sgen_thread_info_extern, true, true},
    {VORN_JIT_ICALL_vorn_tls_get_lmf_addr_extern, true, true},
    {VORN_JIT_ICALL_ves_icall_array_new_specific, false, true},
};

struct Emulation {
    int opcode;
    VornJitICallId id;
    void *func;
};

const Emulation emulations[] = {
    {OP_FLOAT_CONV_TO_U8, VORN_JIT_ICALL___emul_fconv_to_u8, reinterpret_cast<void *>(vorn_fconv_u8)},
    {OP_R4_CONV_TO_U8, VORN_JIT_ICALL___emul_rconv_to_u8, reinterpret_cast<void *>(vorn_rconv_u8)},
    {OP_FLOAT_CONV_TO_U4, VORN_JIT_ICALL___emul_fconv_to_u4, reinterpret_cast<void *>(vorn_fconv_u4)},
    {OP_R4_CONV_TO_U4, VORN_JIT_ICALL___emul_rconv_to_u4, reinterpret_cast<void *>(vorn_rconv_u4)},
    {OP_FLOAT_CONV_TO_OVF_I8, VORN_JIT_ICALL___emul_fconv_to_ovf_i8, reinterpret_cast<void *>(vorn_fconv_ovf_i8)},
    {OP_FLOAT_CONV_TO_OVF_U8, VORN_JIT_ICALL___emul_fconv_to_ovf_u8, reinterpret_cast<void *>(vorn_fconv_ovf_u8)},
    {OP_R4_CONV_TO_OVF_I8, VORN_JIT_ICALL___emul_rconv_to_ovf_i8, reinterpret_cast<void *>(vorn_rconv_ovf_i8)},
    {OP_R4_CONV_TO_OVF_U8, VORN_JIT_ICALL___emul_rconv_to_ovf_u8, reinterpret_cast<void *>(vorn_rconv_ovf_u8)},
    {OP_INT_CONV_TO_R_UN, VORN_JIT_ICALL___emul_iconv_to_r_un, reinterpret_cast<void *>(vorn_conv_to_r8_un)},
    {OP_FLOAT_REM, VORN_JIT_ICALL___emul_frem, reinterpret_cast<void *>(vorn_fmod)},
    {OP_R4_REM, VORN_JIT_ICALL___emul_rrem, nullptr},
};

int failures;

// The JIT front end's registration as start-up installs it: the entry is filled, the opcode
// mapped; here the map is a record in registration order.
struct Mapped {
    int opcode;
    VornJitICallInfo *info;
    bool no_wrapper;
};
Mapped mapped[32];
int mapped_count;

void record_emulation(int opcode, VornJitICallInfo *info, const char *name, VornMethodSignature *sig, void *func,
                      const char *symbol, bool no_wrapper)
{
    vorn_register_jit_icall_info(info, func, name, sig, no_wrapper, symbol);
    if (mapped_count < 32)
        mapped[mapped_count++] = {opcode, info, no_wrapper};
}

void check(bool ok, const char *what, uint32_t id)
{
    if (!ok) {
        fprintf(stderr, "id %u: %s\n", id, what);
        failures++;
    }
}

void check_entry(VornJitICallId id, bool no_wrapper, bool has_symbol)
{
    VornJitICallInfo *info = vorn_find_jit_icall_info(id);
    const char *name = vorn_jit_icall_id_name(id);
    check(info->name && name && strcmp(info->name, name) == 0, "name", id);
    check(info->func != nullptr, "func", id);
    check(info->sig != nullptr, "sig", id);
    check((info->wrapper == info->func) == no_wrapper, "wrapper", id);
    check((info->c_symbol != nullptr) == has_symbol, "symbol", id);
}

int run_registrations()
{
    tramp_test::start_runtime();
    vorn_create_icall_signatures();
    vorn_exceptions_init();
    vorn_jit_install_register_opcode_emulation(record_emulation);
    mini_register_jit_icalls();
    for (const Expect &e : registered)
        check_entry(e.id, e.no_wrapper, e.has_symbol);
    check(mapped_count == 11, "eleven emulations", (uint32_t)mapped_count);
    for (int i = 0; i < 11 && i < mapped_count; i++) {
        const Emulation &e = emulations[i];
        check_entry(e.id, false, true);
        check(mapped[i].opcode == e.opcode && mapped[i].info == vorn_find_jit_icall_info(e.id) && !mapped[i].no_wrapper,
              "emulation order, opcode and wrapper", e.id);
        if (e.func)
            check(vorn_find_jit_icall_info(e.id)->func == e.func, "emulation func", e.id);
    }
    check(strcmp(vorn_find_jit_icall_info(VORN_JIT_ICALL___emul_rrem)->c_symbol, "fmodf") == 0, "fmodf symbol",
          VORN_JIT_ICALL___emul_rrem);
    for (uint32_t id = 0; id < VORN_JIT_ICALL_count; id++) {
        if (!vorn_jit_icall_id_name(id))
            check(vorn_find_jit_icall_info(id)->name == nullptr && vorn_find_jit_icall_info(id)->func == nullptr,
                  "reserved id filled", id);
    }
    return failures;
}

TEST(JitIcallsRegister, StartUpFillsTheEnginesEntriesAndEmulations)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit(run_registrations() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(JitIcallsRegister, AnIdPastTheLastIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(vorn_find_jit_icall_info(VORN_JIT_ICALL_count), "index < VORN_JIT_ICALL_count");
}

} // namespace
