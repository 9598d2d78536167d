// The engine's `jit_mutex` and the global code manager (see global-codeman.h).
#include "engine/runtime/global-codeman.h"

#include <atomic>
#include <mutex>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "utils/memory/vorn-codeman.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

// Hands out executable memory from one process-wide code manager, created by whichever of the init
// and reserve calls comes first. The manager is used only between vorn_jit_lock and
// vorn_jit_unlock. Locking also creates the mutex on first use, so an early caller needs no
// separate set-up.
vorn_mutex_t jit_mutex;
std::once_flag jit_mutex_once;
std::atomic<VornCodeManager *> global_codeman;

void init_jit_mutex(void)
{
    vorn_os_mutex_init_recursive(&jit_mutex);
}

} // namespace

void vorn_jit_mutex_init(void)
{
    std::call_once(jit_mutex_once, init_jit_mutex);
}

void vorn_jit_lock(void)
{
    vorn_jit_mutex_init();
    vorn_os_mutex_lock(&jit_mutex);
}

void vorn_jit_unlock(void)
{
    vorn_os_mutex_unlock(&jit_mutex);
}

void vorn_global_codeman_init(void)
{
    vorn_jit_lock();
    // A reservation may already have created the manager; replacing it would lose track of the
    // code it handed out.
    if (!global_codeman.load())
        global_codeman.store(vorn_code_manager_new());
    vorn_jit_unlock();
}

void *vorn_global_codeman_reserve(int size)
{
    if (vorn_aot_only)
        g_error("Attempting to allocate from the global code manager while running in aot-only mode.\n");
    vorn_jit_lock();
    if (!global_codeman.load())
        global_codeman.store(vorn_code_manager_new());
    void *code = vorn_code_manager_reserve(global_codeman.load(), size);
    vorn_jit_unlock();
    return code;
}

// Does nothing before the manager exists. func runs with the recursive mutex held.
void vorn_global_codeman_foreach(VornCodeManagerFunc func, void *user_data)
{
    vorn_jit_lock();
    if (VornCodeManager *cman = global_codeman.load())
        vorn_code_manager_foreach(cman, func, user_data);
    vorn_jit_unlock();
}
