// The thread-dump directory setting: a heap text owned here, replaced whole (the old text is
// freed). Kept apart from the dump itself so that start-up's option parsing links without the
// thread layer.
#include "eglib/glib.h"
#include "vm/threads/threads.h"

namespace {

char *thread_dump_dir;

} // namespace

void vorn_set_thread_dump_dir(char *dir)
{
    char *old = __atomic_exchange_n(&thread_dump_dir, dir, __ATOMIC_SEQ_CST);
    vorneg_g_free(old);
}

const char *vorn_threads_get_thread_dump_dir(void) { return __atomic_load_n(&thread_dump_dir, __ATOMIC_SEQ_CST); }
