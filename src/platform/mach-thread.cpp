// Mach-style thread control on Linux, built on two real-time signals.
// Each controllable thread has a record, shared between a port table (guarded by a mutex)
// and the thread's own initial-exec thread-local pointer, which the signal handler reads.
// Operations on one thread are serialised by the record's op_lock; the handshake between the
// suspender and the stopped thread runs through three generation counters with futex waits:
// the suspender raises request_gen and signals, the handler saves the context and publishes
// stopped_gen, then waits until resume_gen reaches its generation.
// A thread ends for this layer in the last round of its thread-specific-data destructors,
// after every other destructor (the runtime's detach among them) has run: until then it can
// be suspended like any other thread.
#include "platform/mach-thread.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct MachThread {
    std::mutex op_lock;
    pid_t tid = 0;
    thread_t port = MACH_PORT_NULL;
    bool dead = false;                    // guarded by op_lock
    uint32_t suspend_count = 0;           // guarded by op_lock
    int destructor_rounds = 0;            // touched only by the thread itself
    std::atomic<uint32_t> request_gen{0};
    std::atomic<uint32_t> stopped_gen{0};
    std::atomic<uint32_t> resume_gen{0};
    // Written by the handler before it publishes stopped_gen, and by thread_set_state while
    // the thread is stopped; read back by the handler after resume_gen.
    x86_thread_state64_t state{};
    x86_float_state64_t float_state{};
    bool state_dirty = false;
    bool float_dirty = false;
    bool abort_requested = false;
};

__attribute__((tls_model("initial-exec"))) thread_local MachThread* self_thread = nullptr;

std::mutex table_lock;
std::unordered_map<thread_t, std::shared_ptr<MachThread>>* port_table;
thread_t next_port = 0x1103;
pthread_key_t exit_key;
std::once_flag setup_once;

int suspend_signal() { return SIGRTMIN + 4; }
int abort_signal() { return SIGRTMIN + 5; }

void futex_wait(std::atomic<uint32_t>* word, uint32_t seen)
{
    // EINTR and EAGAIN both just mean: look at the word again.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, seen, nullptr,
            nullptr, 0);
}

void futex_wake_all(std::atomic<uint32_t>* word)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
            nullptr, 0);
}

// Waits until the word differs from `seen`. No spinning: giving the processor up here costs
// whole time slices on a loaded machine, while the futex wake-up is prompt.
void wait_for_change(std::atomic<uint32_t>* word, uint32_t seen)
{
    while (word->load(std::memory_order_acquire) == seen)
        futex_wait(word, seen);
}

void save_context(MachThread* self, const ucontext_t* uc)
{
    const greg_t* g = uc->uc_mcontext.gregs;
    x86_thread_state64_t& s = self->state;
    s.__rax = g[REG_RAX]; s.__rbx = g[REG_RBX]; s.__rcx = g[REG_RCX]; s.__rdx = g[REG_RDX];
    s.__rdi = g[REG_RDI]; s.__rsi = g[REG_RSI]; s.__rbp = g[REG_RBP]; s.__rsp = g[REG_RSP];
    s.__r8 = g[REG_R8]; s.__r9 = g[REG_R9]; s.__r10 = g[REG_R10]; s.__r11 = g[REG_R11];
    s.__r12 = g[REG_R12]; s.__r13 = g[REG_R13]; s.__r14 = g[REG_R14]; s.__r15 = g[REG_R15];
    s.__rip = g[REG_RIP];
    s.__rflags = g[REG_EFL];
    uint64_t csgsfs = static_cast<uint64_t>(g[REG_CSGSFS]);
    s.__cs = csgsfs & 0xffff;
    s.__gs = (csgsfs >> 16) & 0xffff;
    s.__fs = (csgsfs >> 32) & 0xffff;
    memset(&self->float_state, 0, sizeof self->float_state);
    if (uc->uc_mcontext.fpregs) {
        static_assert(sizeof(*uc->uc_mcontext.fpregs) == 512);
        memcpy(self->float_state.__fpu_fxsave, uc->uc_mcontext.fpregs, 512);
    }
    self->state_dirty = false;
    self->float_dirty = false;
}

void restore_context(MachThread* self, ucontext_t* uc)
{
    if (self->state_dirty) {
        greg_t* g = uc->uc_mcontext.gregs;
        const x86_thread_state64_t& s = self->state;
        g[REG_RAX] = s.__rax; g[REG_RBX] = s.__rbx; g[REG_RCX] = s.__rcx; g[REG_RDX] = s.__rdx;
        g[REG_RDI] = s.__rdi; g[REG_RSI] = s.__rsi; g[REG_RBP] = s.__rbp; g[REG_RSP] = s.__rsp;
        g[REG_R8] = s.__r8; g[REG_R9] = s.__r9; g[REG_R10] = s.__r10; g[REG_R11] = s.__r11;
        g[REG_R12] = s.__r12; g[REG_R13] = s.__r13; g[REG_R14] = s.__r14; g[REG_R15] = s.__r15;
        g[REG_RIP] = s.__rip;
        g[REG_EFL] = s.__rflags;
    }
    if (self->float_dirty && uc->uc_mcontext.fpregs)
        memcpy(uc->uc_mcontext.fpregs->_xmm, self->float_state.__fpu_xmm, sizeof self->float_state.__fpu_xmm);
}

// A thread stopped on the `syscall` instruction (the kernel rewinds a restartable call to it)
// is moved past it with -EINTR as the call's answer.
void apply_abort(ucontext_t* uc)
{
    greg_t* g = uc->uc_mcontext.gregs;
    const uint8_t* ip = reinterpret_cast<const uint8_t*>(g[REG_RIP]);
    if (ip[0] == 0x0f && ip[1] == 0x05) {
        g[REG_RAX] = -EINTR;
        g[REG_RIP] += 2;
    }
}

void suspend_handler(int, siginfo_t*, void* context)
{
    int saved_errno = errno;
    MachThread* self = self_thread;
    if (self) {
        uint32_t gen = self->request_gen.load(std::memory_order_acquire);
        if (gen != self->stopped_gen.load(std::memory_order_relaxed)) {
            ucontext_t* uc = static_cast<ucontext_t*>(context);
            save_context(self, uc);
            self->stopped_gen.store(gen, std::memory_order_release);
            futex_wake_all(&self->stopped_gen);
            for (;;) {
                uint32_t resumed = self->resume_gen.load(std::memory_order_acquire);
                if (resumed == gen)
                    break;
                wait_for_change(&self->resume_gen, resumed);
            }
            restore_context(self, uc);
            if (self->abort_requested) {
                self->abort_requested = false;
                apply_abort(uc);
            }
        }
    }
    errno = saved_errno;
}

void abort_handler(int, siginfo_t*, void*) {}

void forget_thread(MachThread* self)
{
    {
        std::lock_guard<std::mutex> guard(self->op_lock);
        self->dead = true;
        self_thread = nullptr;
    }
    std::lock_guard<std::mutex> guard(table_lock);
    port_table->erase(self->port);
}

// Re-armed until the last destructor round, so that the thread stays controllable while the
// other thread-specific destructors run.
void exit_key_destructor(void* value)
{
    MachThread* self = static_cast<MachThread*>(value);
    if (++self->destructor_rounds < PTHREAD_DESTRUCTOR_ITERATIONS) {
        pthread_setspecific(exit_key, self);
        return;
    }
    forget_thread(self);
}

void install_handlers()
{
    port_table = new std::unordered_map<thread_t, std::shared_ptr<MachThread>>();
    pthread_key_create(&exit_key, exit_key_destructor);

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = suspend_handler;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&sa.sa_mask);
    sigdelset(&sa.sa_mask, SIGSEGV);
    sigdelset(&sa.sa_mask, SIGBUS);
    sigdelset(&sa.sa_mask, SIGILL);
    sigdelset(&sa.sa_mask, SIGFPE);
    sigaction(suspend_signal(), &sa, nullptr);

    struct sigaction sb;
    memset(&sb, 0, sizeof sb);
    sb.sa_sigaction = abort_handler;
    sb.sa_flags = SA_SIGINFO; // no SA_RESTART: the interrupted call answers EINTR
    sigemptyset(&sb.sa_mask);
    sigaction(abort_signal(), &sb, nullptr);
}

std::shared_ptr<MachThread> find_thread(thread_act_t port)
{
    std::call_once(setup_once, install_handlers);
    std::lock_guard<std::mutex> guard(table_lock);
    auto found = port_table->find(port);
    return found == port_table->end() ? nullptr : found->second;
}

int send_signal(const MachThread& thread, int signal)
{
    return static_cast<int>(syscall(SYS_tgkill, getpid(), thread.tid, signal));
}

bool is_stopped(const MachThread& thread)
{
    return thread.suspend_count > 0 && !thread.dead;
}

kern_return_t stop_thread(MachThread& thread)
{
    uint32_t gen = thread.request_gen.load(std::memory_order_relaxed) + 1;
    thread.request_gen.store(gen, std::memory_order_release);
    if (send_signal(thread, suspend_signal()) != 0) {
        thread.request_gen.store(gen - 1, std::memory_order_release);
        return KERN_FAILURE;
    }
    for (;;) {
        uint32_t stopped = thread.stopped_gen.load(std::memory_order_acquire);
        if (stopped == gen)
            return KERN_SUCCESS;
        wait_for_change(&thread.stopped_gen, stopped);
    }
}

} // namespace

extern "C" {

thread_t mach_thread_self(void)
{
    std::call_once(setup_once, install_handlers);
    if (self_thread)
        return self_thread->port;
    auto record = std::make_shared<MachThread>();
    record->tid = static_cast<pid_t>(syscall(SYS_gettid));
    {
        std::lock_guard<std::mutex> guard(table_lock);
        record->port = next_port++;
        (*port_table)[record->port] = record;
    }
    self_thread = record.get();
    pthread_setspecific(exit_key, record.get());
    return record->port;
}

kern_return_t thread_suspend(thread_act_t port)
{
    std::shared_ptr<MachThread> thread = find_thread(port);
    if (!thread || thread.get() == self_thread)
        return KERN_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> guard(thread->op_lock);
    if (thread->dead)
        return KERN_TERMINATED;
    if (thread->suspend_count > 0) {
        thread->suspend_count++;
        return KERN_SUCCESS;
    }
    kern_return_t answer = stop_thread(*thread);
    if (answer == KERN_SUCCESS)
        thread->suspend_count = 1;
    return answer;
}

kern_return_t thread_resume(thread_act_t port)
{
    std::shared_ptr<MachThread> thread = find_thread(port);
    if (!thread)
        return KERN_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> guard(thread->op_lock);
    if (!is_stopped(*thread))
        return thread->dead ? KERN_TERMINATED : KERN_FAILURE;
    if (--thread->suspend_count == 0) {
        thread->resume_gen.store(thread->stopped_gen.load(std::memory_order_relaxed),
                                 std::memory_order_release);
        futex_wake_all(&thread->resume_gen);
    }
    return KERN_SUCCESS;
}

kern_return_t thread_abort(thread_act_t port)
{
    std::shared_ptr<MachThread> thread = find_thread(port);
    if (!thread || thread.get() == self_thread)
        return KERN_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> guard(thread->op_lock);
    if (thread->dead)
        return KERN_TERMINATED;
    if (thread->suspend_count > 0) {
        thread->abort_requested = true;
        return KERN_SUCCESS;
    }
    return send_signal(*thread, abort_signal()) == 0 ? KERN_SUCCESS : KERN_FAILURE;
}

kern_return_t thread_abort_safely(thread_act_t port)
{
    return thread_abort(port);
}

kern_return_t thread_get_state(thread_act_t port, thread_state_flavor_t flavor,
                               thread_state_t state, mach_msg_type_number_t* count)
{
    std::shared_ptr<MachThread> thread = find_thread(port);
    if (!thread || !state || !count)
        return KERN_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> guard(thread->op_lock);
    if (!is_stopped(*thread))
        return KERN_FAILURE;
    if (flavor == x86_THREAD_STATE64 && *count >= x86_THREAD_STATE64_COUNT) {
        memcpy(state, &thread->state, sizeof thread->state);
        *count = x86_THREAD_STATE64_COUNT;
        return KERN_SUCCESS;
    }
    if (flavor == x86_FLOAT_STATE64 && *count >= x86_FLOAT_STATE64_COUNT) {
        memcpy(state, &thread->float_state, sizeof thread->float_state);
        *count = x86_FLOAT_STATE64_COUNT;
        return KERN_SUCCESS;
    }
    return KERN_INVALID_ARGUMENT;
}

kern_return_t thread_set_state(thread_act_t port, thread_state_flavor_t flavor,
                               thread_state_t state, mach_msg_type_number_t count)
{
    std::shared_ptr<MachThread> thread = find_thread(port);
    if (!thread || !state)
        return KERN_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> guard(thread->op_lock);
    if (!is_stopped(*thread))
        return KERN_FAILURE;
    if (flavor == x86_THREAD_STATE64 && count >= x86_THREAD_STATE64_COUNT) {
        memcpy(&thread->state, state, sizeof thread->state);
        thread->state_dirty = true;
        return KERN_SUCCESS;
    }
    if (flavor == x86_FLOAT_STATE64 && count >= x86_FLOAT_STATE64_COUNT) {
        memcpy(&thread->float_state, state, sizeof thread->float_state);
        thread->float_dirty = true;
        return KERN_SUCCESS;
    }
    return KERN_INVALID_ARGUMENT;
}

} // extern "C"

int32_t vorn_mach_thread_port_tid(thread_act_t port)
{
    std::shared_ptr<MachThread> thread = find_thread(port);
    return thread ? thread->tid : 0;
}
