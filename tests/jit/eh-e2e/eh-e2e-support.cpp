// Set-up of the end-to-end exception tests (see eh-e2e-support.h).
#include "eh-e2e-support.h"

#include <gtest/gtest.h>

#include <mutex>

#include "e2e-support.h"
#include "engine/exception-dispatch.h"
#include "engine/trampolines.h"
#include "icall/icall-signatures.h"
#include "icall/jit-icall-reg.h"
#include "jit/jit-emulation.h"
#include "utils/vorn-error.h"
#include "vm/object.h"

namespace {

// The allocation helper newobj calls: the engine registers none until the collector binding
// lands, so the tests give the one these methods need.
VornObject *object_new_specific(VornVtable *vtable)
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_alloc_by_vtable(vtable, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return obj;
}

void start_once()
{
    vorn_exceptions_init();
    vorn_jit_install_register_opcode_emulation(mini_register_opcode_emulation);
    mini_register_jit_icalls();
    vorn_register_jit_icall_info(vorn_find_jit_icall_info(VORN_JIT_ICALL_ves_icall_object_new_specific),
                                 reinterpret_cast<void *>(object_new_specific), "ves_icall_object_new_specific",
                                 vorn_icall_sig_object_ptr, true, nullptr);
}

} // namespace

namespace eh_e2e {

void start()
{
    e2e::start();
    static std::once_flag once;
    std::call_once(once, start_once);
}

} // namespace eh_e2e
