// What the start-up tests set around the engine (see startup-test-support.h).
#include "engine/startup/startup-test-support.h"

#include <cstdlib>

#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "metadata/class/class-services.h"
#include "utils/os/vorn-hwcap.h"
#include "vm/threads/threads.h"

namespace startup_test {

void set_cpu(bool has_cmov, bool has_fcmov)
{
    // The last argument makes setenv replace a value already present. The flags written below then
    // stand for the processor until reset.
    setenv("VORN_CONSERVATIVE_HWCAP", "1", 1);
    vorn_hwcap_x86_has_cmov = has_cmov;
    vorn_hwcap_x86_has_fcmov = has_fcmov;
}

bool partial_sharing() { return vorn_partial_sharing_enabled(); }

void reset()
{
    // The variable has to be removed before vorn_hwcap_init runs, or detection would still be held
    // back. The flags are cleared first so that no value chosen by set_cpu survives.
    unsetenv("VORN_CONSERVATIVE_HWCAP");
    vorn_hwcap_x86_has_cmov = 0;
    vorn_hwcap_x86_has_fcmov = 0;
    vorn_hwcap_init();
    vorn_set_partial_sharing_supported(false);
    vorn_set_thread_dump_dir(nullptr);
    vorn_align_small_structs = 0;
}

}  // namespace startup_test
