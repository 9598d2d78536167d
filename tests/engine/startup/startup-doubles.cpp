// Recording doubles of start-up's callees (see startup-doubles.h). Only symbols no src
// library defines live here.
#include "engine/startup/startup-doubles.h"


#include "engine/debug-options.h"
#include "engine/optimization-flags.h"
#include "engine/generic-sharing.h"
#include "jit/arch-cpu.h"
#include "metadata/class-services.h"
#include "vm/threads.h"

namespace {
// Shared by all the functions here, so what one test records or chooses stays until reset is
// called.
std::vector<std::string> call_log;
startup_double::Cpu cpu_answer;
}  // namespace

namespace startup_double {

std::vector<std::string> &calls() { return call_log; }
void record(const std::string &name) { call_log.push_back(name); }
Cpu &cpu() { return cpu_answer; }
bool partial_sharing() { return vorn_partial_sharing_enabled(); }

void reset()
{
    call_log.clear();
    cpu_answer = Cpu{};
    vorn_set_partial_sharing_supported(false);
    vorn_set_thread_dump_dir(nullptr);
    vorn_align_small_structs = 0;
}

}  // namespace startup_double

// Returns the flags to add and writes the flags to drop through exclude, which must not be null.
// Without cmov it returns 0, drops CMOV and never looks at has_fcmov. With cmov alone it returns
// CMOV and drops FCMOV.
uint32_t vorn_arch_cpu_optimizations(uint32_t *exclude)
{
    *exclude = 0;
    if (!cpu_answer.has_cmov) {
        *exclude |= VORN_OPT_CMOV;
        return 0;
    }
    if (!cpu_answer.has_fcmov) {
        *exclude |= VORN_OPT_FCMOV;
        return VORN_OPT_CMOV;
    }
    return VORN_OPT_CMOV | VORN_OPT_FCMOV;
}
