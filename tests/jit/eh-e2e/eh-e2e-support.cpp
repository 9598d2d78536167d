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

void start_once()
{
    vorn_exceptions_init();
    vorn_jit_install_register_opcode_emulation(mini_register_opcode_emulation);
    mini_register_jit_icalls();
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
