// Process id, processor counts, signal names and the 64-bit compare-and-swap.
// The processor-limit cache is a single atomic word, -1 until computed.
#include "utils/os/vorn-proclib.h"

#include "eglib/genv.h"
#include "eglib/glib.h"
#include "platform/mach-host.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

std::atomic<int32_t> cpu_limit_cache{-1};

struct SignalName {
    int signo;
    const char* name;
};

// The signals the runtime installs handlers for, in this order, with this platform's numbers.
const SignalName signal_names[] = {
    {SIGABRT, "SIGABRT"}, {SIGKILL, "SIGKILL"}, {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"}, {SIGSEGV, "SIGSEGV"},
    {SIGQUIT, "SIGQUIT"}, {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},   {SIGBUS, "SIGBUS"},
};

std::atomic<const SignalName*> installed_signal_names{nullptr};

// The override's value when it is a positive 32-bit number, else 0.
int32_t processor_count_override()
{
    char* text = vorneg_g_getenv("PLOVAT_PROCESSOR_COUNT");
    if (!text)
        return 0;
    // strtol reports overflow only by setting errno and never clears it, so it is zeroed first. It
    // is copied before the free, which might change it.
    errno = 0;
    long value = strtol(text, nullptr, 0);
    int error = errno;
    vorneg_g_free(text);
    if (error != 0)
        return 0;
    int32_t count = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(value)));
    // Text without digits parses as 0 and a negative number fails the test, so both count as no
    // override.
    return count > 0 ? count : 0;
}

} // namespace

int32_t vorn_process_current_pid(void) { return static_cast<int32_t>(getpid()); }

int32_t vorn_cpu_count(void)
{
    // sysconf returns -1 when it cannot tell, so only a positive answer is used.
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0)
        return static_cast<int32_t>(online);
    int mib[2] = {CTL_HW, HW_NCPU};
    int count = 0;
    size_t length = sizeof count;
    if (sysctl(mib, 2, &count, &length, nullptr, 0) == 0)
        return count;
    return 1;
}

int32_t vorn_cpu_limit(void)
{
    // Acquire pairs with the release store below. A later change to the environment variable has
    // no effect once a limit is cached.
    int32_t cached = cpu_limit_cache.load(std::memory_order_acquire);
    if (cached != -1)
        return cached;
    int32_t limit = processor_count_override();
    if (limit <= 0)
        limit = vorn_cpu_count();
    cpu_limit_cache.store(limit, std::memory_order_release);
    return limit;
}

void vorn_free(void* pointer) { vorneg_g_free(pointer); }

void vorn_load_signames(void)
{
    const SignalName* none = nullptr;
    // The swap succeeds only while the pointer is null, so repeated or racing calls leave the
    // installed table as it is.
    installed_signal_names.compare_exchange_strong(none, signal_names, std::memory_order_acq_rel);
}

const char* vorn_get_signame(int signo)
{
    const SignalName* table = installed_signal_names.load(std::memory_order_acquire);
    if (!table)
        return "UNKNOWN";
    // The bound comes from signal_names itself, which holds only as long as that is the one table
    // ever installed.
    for (size_t i = 0; i < G_N_ELEMENTS(signal_names); i++) {
        if (table[i].signo == signo)
            return table[i].name;
    }
    return "UNKNOWN";
}

int64_t vorn_atomic_cas_i64(volatile int64_t* target, int64_t new_value, int64_t expected)
{
    __atomic_compare_exchange_n(target, &expected, new_value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    // A failed exchange writes the value it found into expected, and a successful one leaves
    // expected equal to the old value. With 5 in the target, expected 5 and new 9 store 9 and
    // return 5; expected 4 stores nothing and also returns 5. Callers detect success by comparing
    // the result with what they expected.
    return expected;
}
