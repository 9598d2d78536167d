// The native crash report and the stack-overflow report (see crash-report.h).
//
// Both print a thread's managed frames bounded: the innermost ones, a count of those skipped and
// the outermost ones. Runs inside a signal handler, possibly on the alternate signal stack after a stack overflow:
// it allocates nothing, takes no lock and prints only through the async-signal-safe printer.
// Memory around the instruction pointer is dumped only when that address lies in code (compiled
// code or a loaded module's symbol) and only through a copy that cannot fault, so a jump into
// data never prints heap bytes and an unmapped address never faults the report.
#include "engine/diagnostics/crash-report.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk.h"
#include "metadata/class/class-internals.h"
#include "vm/tables/jit-info.h"

namespace {

constexpr int kMaxNativeFrames = 256;
constexpr int kDumpBefore = 16;
constexpr int kDumpLength = 64;
constexpr const char *kRule = "\n=================================================================\n";
constexpr const char *kRuleClose = "=================================================================\n";

std::atomic<int32_t> crash_in_progress;

void print_section(const char *title)
{
    vorneg_g_async_safe_printf("%s", kRule);
    vorneg_g_async_safe_printf("\t%s\n", title);
    vorneg_g_async_safe_printf("%s", kRuleClose);
}

void reset_to_default(int signo)
{
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    if (sigaction(signo, &sa, nullptr) != 0)
        g_error("* Assertion: should not be reached: sigaction (%d, &sa, NULL) != 0", signo);
}

void print_native_frames(void)
{
    void *frames[kMaxNativeFrames];
    int count = backtrace(frames, kMaxNativeFrames);
    print_section("Native stacktrace:");
    if (count <= 0) {
        vorneg_g_async_safe_printf("\t (No frames) \n\n");
        return;
    }
    for (int i = 0; i < count; i++) {
        Dl_info info {};
        if (dladdr(frames[i], &info) && info.dli_fname)
            vorneg_g_async_safe_printf("\t%p - %s : %s\n", frames[i], info.dli_fname,
                                       info.dli_sname ? info.dli_sname : "");
        else
            vorneg_g_async_safe_printf("\t%p - Unknown\n", frames[i]);
    }
}

// The crash child: names the debugger command file and exits. It runs only async-signal-safe
// calls; the file is created afresh and never through a link someone planted at its path.
[[noreturn]] void run_crash_child(pid_t crashed)
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    print_section("External Debugger Dump:");
    char path[64];
    snprintf(path, sizeof path, VORN_CRASH_COMMAND_FILE, (int)crashed);
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        vorneg_g_async_safe_printf("Could not make debugger temp file %s\n", path);
    else
        close(fd);
    _exit(1);
}

void fork_crash_child(void)
{
    pid_t crashed = getpid();
    pid_t pid = fork();
    if (pid == 0)
        run_crash_child(crashed);
    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool ip_in_code(const uint8_t *ip)
{
    if (vorn_jit_info_table_find_internal((void *)ip, true, true))
        return true;
    Dl_info info {};
    return dladdr(ip, &info) && info.dli_saddr != nullptr;
}

// Reads len bytes at addr without faulting; the count read.
size_t safe_copy(uint8_t *to, const uint8_t *addr, size_t len)
{
    struct iovec local = {to, len};
    struct iovec remote = {const_cast<uint8_t *>(addr), len};
    ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    return got > 0 ? (size_t)got : 0;
}

void dump_code(const uint8_t *from, const uint8_t *bytes, size_t len)
{
    for (size_t line = 0; line < len; line += 16) {
        vorneg_g_async_safe_printf("%p  ", (const void *)(from + line));
        for (size_t j = line; j < line + 16 && j < len; j++)
            vorneg_g_async_safe_printf("%02x ", bytes[j]);
        vorneg_g_async_safe_printf("\n");
    }
}

void print_fault_address(void *context)
{
    print_section("Basic Fault Address Reporting");
    const auto *ip = reinterpret_cast<const uint8_t *>(static_cast<ucontext_t *>(context)->uc_mcontext.gregs[REG_RIP]);
    if (!ip) {
        vorneg_g_async_safe_printf("instruction pointer is NULL, skip dumping");
        return;
    }
    vorneg_g_async_safe_printf("Memory around native instruction pointer (%p):", (const void *)ip);
    if (!ip_in_code(ip))
        return;
    uint8_t bytes[kDumpLength];
    const uint8_t *from = ip - kDumpBefore;
    size_t got = safe_copy(bytes, from, sizeof bytes);
    vorneg_g_async_safe_printf("\n");
    dump_code(from, bytes, got);
}

// One frame as the report prints it; kept by value so the last frames of a walk can wait in a
// ring until the walk ends.
struct ReportedFrame {
    VornMethod *method;  // null for a frame that is not managed code
    int32_t native_offset;
};

void print_frame(const ReportedFrame &frame)
{
    if (VornMethod *method = frame.method) {
        const char *ns = method->klass->name_space;
        vorneg_g_async_safe_printf("\t  at %s%s%s:%s <0x%05x>\n", ns, ns[0] ? "." : "", method->klass->name, method->name,
                                   frame.native_offset);
    } else {
        vorneg_g_async_safe_printf("\t  at <unknown> <0x%05x>\n", frame.native_offset);
    }
}

// The first kReportTopFrames frames are printed as they are met, the last kReportBottomFrames
// wait in a ring, and those between are only counted: a report of a recursion a million frames
// deep stays a few dozen lines.
constexpr uint32_t kReportTopFrames = 16;
constexpr uint32_t kReportBottomFrames = 8;

struct BoundedFrames {
    uint32_t seen;
    ReportedFrame bottom[kReportBottomFrames];
};

bool collect_frame(VornStackFrameInfo *info, VornContext *, void *data)
{
    auto *frames = static_cast<BoundedFrames *>(data);
    ReportedFrame frame = {info->type == FRAME_TYPE_MANAGED ? info->method : nullptr, info->native_offset};
    if (frames->seen < kReportTopFrames)
        print_frame(frame);
    else
        frames->bottom[(frames->seen - kReportTopFrames) % kReportBottomFrames] = frame;
    frames->seen++;
    return false;
}

void finish_frames(const BoundedFrames &frames)
{
    if (frames.seen <= kReportTopFrames)
        return;
    uint32_t rest = frames.seen - kReportTopFrames;
    uint32_t shown = rest < kReportBottomFrames ? rest : kReportBottomFrames;
    if (rest > shown)
        vorneg_g_async_safe_printf("\t  ... %u frames not shown ...\n", rest - shown);
    for (uint32_t i = rest - shown; i < rest; i++)
        print_frame(frames.bottom[i % kReportBottomFrames]);
}

// The managed frames from the signal context, bounded as above; the count of all frames walked.
uint32_t print_bounded_managed_frames(void *context)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    if (!jit_tls || !context)
        return 0;
    VornContext ctx;
    vorn_sigctx_to_vornctx(context, &ctx);
    BoundedFrames frames {};
    vorn_walk_stack_full(collect_frame, &ctx, jit_tls, jit_tls->lmf, VORN_UNWIND_LOOKUP_IL_OFFSET, &frames, true);
    finish_frames(frames);
    return frames.seen;
}

void print_managed_frames(void *context)
{
    if (!vorn_tls_get_jit_tls() || !context)
        return;
    print_section("Managed Stacktrace:");
    print_bounded_managed_frames(context);
    vorneg_g_async_safe_printf("%s", kRuleClose);
}

} // namespace

void vorn_init_native_crash_info(void)
{
    // The first call loads the unwinder's library; a report must not.
    void *frames[2];
    backtrace(frames, 2);
}

bool vorn_native_crash_in_progress(void)
{
    return crash_in_progress.load() != 0;
}

void vorn_native_crash_double_fault(void)
{
    vorneg_g_async_safe_printf("\nExiting early due to double fault.\n");
    _exit(-1);
}

void vorn_dump_native_crash_info(const char *signal, void *context, siginfo_t *info)
{
    (void)signal;
    (void)info;
    int32_t expected = 0;
    if (!crash_in_progress.compare_exchange_strong(expected, 1)) {
        vorneg_g_async_safe_printf("\nAn error has occurred in the native fault reporting. Some diagnostic "
                                   "information will be unavailable.\n");
        return;
    }
    print_native_frames();
    if (!mini_debug_options.no_gdb_backtrace)
        fork_crash_child();
    if (context)
        print_fault_address(context);
}

void vorn_handle_native_crash(const char *signal, void *context, siginfo_t *info)
{
    for (int signo : {SIGABRT, SIGILL, SIGCHLD, SIGQUIT})
        reset_to_default(signo);
    if (mini_debug_options.suspend_on_native_crash) {
        vorneg_g_async_safe_printf("Received %s, suspending...\n", signal);
        for (;;)
            sleep(1);
    }
    vorneg_g_async_safe_printf("%s", kRule);
    vorneg_g_async_safe_printf("\tNative Crash Reporting\n");
    vorneg_g_async_safe_printf("%s", kRuleClose);
    vorneg_g_async_safe_printf("Got a %s while executing native code. This usually indicates\n", signal);
    vorneg_g_async_safe_printf("a fatal error in the vorn runtime or one of the native libraries \n");
    vorneg_g_async_safe_printf("used by your application.\n");
    vorneg_g_async_safe_printf("%s", kRuleClose);
    vorn_dump_native_crash_info(signal, context, info);
    print_managed_frames(context);
}

void vorn_handle_stack_overflow(void *context)
{
    for (int signo : {SIGABRT, SIGILL, SIGCHLD, SIGQUIT})
        reset_to_default(signo);
    int32_t expected = 0;
    bool first = crash_in_progress.compare_exchange_strong(expected, 1);
    print_section("Stack overflow");
    vorneg_g_async_safe_printf("The thread ran out of stack. Its frames, innermost first:\n");
    // Another thread's report is running: walking this stack too could only interleave them.
    if (first)
        print_bounded_managed_frames(context);
    vorneg_g_async_safe_printf("%s", kRuleClose);
}

void vorn_post_native_crash_handler(const char *signal, void *context, siginfo_t *info, bool crash_chaining)
{
    (void)signal;
    (void)context;
    (void)info;
    if (!crash_chaining)
        abort();
}
