#include "engine-start.h"

#include <mutex>

#include "engine/exception-dispatch.h"
#include "engine/tramp-info.h"
#include "marshal/marshal-init.h"
#include "support/test-host.h"
#include "vm/support/gc-double.h"
#include "vm/jit-info.h"

void start_engine_for_tests(void)
{
    gc_double::attach_thread();
    static std::once_flag once;
    std::call_once(once, [] {
        vorn_marshal_lightweight_init();
        test_host::load_corlib(VORN_CORELIB_DLL);
        vorn_jit_info_tables_init();
        vorn_tramp_info_register_queued(nullptr);
        vorn_exceptions_init();
    });
}
