// The native debugger records a debugger reads through the exported descriptor: methods compiled
// into one code chunk share one region record, a method without debug information ends with an
// empty line table, a line table leaves out points that have no code, an unwind list is cut
// before the epilogue operation, and both exported
// symbols are in the `vorn` executable, and a small ptrace debugger that stops on the register
// function in a `vorn` child reads every compiled method of the program once, by name.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/debug-options.h"
#include "engine/runtime/global-codeman.h"
#include "engine/debugger/native-debugger-records.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "metadata/debug/debug-info.h"
#include "support/child-process.h"
#include "trace-engine.h"
#include "vm/objects/runtime-invoke.h"

namespace {

uint32_t be32_at(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

template <typename T>
T native_at(const uint8_t *p)
{
    T value;
    memcpy(&value, p, sizeof value);
    return value;
}

// A method or trampoline record, decoded.
struct CodeRecord {
    uint64_t code;
    uint32_t id, region;
    uint32_t size;
    std::vector<uint32_t> unwind;  // four values per operation
    std::string name;
    const uint8_t *rest;
    const uint8_t *end;
};

CodeRecord decode_code_record(const VornJitDebugEntry *entry)
{
    const uint8_t *p = entry->addr;
    CodeRecord r{native_at<uint64_t>(p), native_at<uint32_t>(p + 8), native_at<uint32_t>(p + 12),
                 native_at<uint32_t>(p + 16), {}, {}, nullptr, entry->addr + entry->size};
    p += 24;
    EXPECT_EQ(*p, 16);  // the return-address column
    uint32_t ops = be32_at(p + 1);
    p += 5;
    for (uint32_t i = 0; i < 4 * ops; i++, p += 4)
        r.unwind.push_back(be32_at(p));
    uint32_t length = be32_at(p);
    r.name.assign(reinterpret_cast<const char *>(p + 4), length);
    r.rest = p + 4 + length;
    return r;
}

std::vector<const VornJitDebugEntry *> entries_of(uint32_t type)
{
    std::vector<const VornJitDebugEntry *> found;
    for (const VornJitDebugEntry *e = __vorn_jit_debug_descriptor.all_entries; e; e = e->next)
        if (e->type == type)
            found.push_back(e);
    return found;
}

const VornJitDebugEntry *method_entry(const std::string &name)
{
    for (const VornJitDebugEntry *e : entries_of(VORN_JIT_DEBUG_METHOD))
        if (decode_code_record(e).name == name)
            return e;
    return nullptr;
}

void compile(VornMethod *method)
{
    VornError error;
    error_init(&error);
    vorn_runtime_invoke_checked(method, nullptr, nullptr, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
}

TEST(NativeDebuggerRecords, MethodsOfOneChunkShareOneRegion)
{
    trace_test::fixture_image();
    ASSERT_TRUE(vorn_lldb_enabled());
    EXPECT_EQ(__vorn_jit_debug_descriptor.version, 0x00010000u);
    compile(trace_test::fixture_method("Alpha", "Widget", "Five", 0));
    compile(trace_test::fixture_method("Alpha", "Widget", "Long", 0));
    const VornJitDebugEntry *five = method_entry("Alpha.Widget:Five ()");
    const VornJitDebugEntry *wide = method_entry("Alpha.Widget:Long ()");
    ASSERT_TRUE(five && wide);
    CodeRecord a = decode_code_record(five), b = decode_code_record(wide);
    EXPECT_EQ(a.region, b.region);
    EXPECT_NE(a.id, b.id);
    EXPECT_GT(a.size, 0u);
    int regions = 0;
    for (const VornJitDebugEntry *e : entries_of(VORN_JIT_DEBUG_CODE_REGION)) {
        ASSERT_EQ(e->size, 48u);
        EXPECT_EQ(memcmp(e->addr, "VORN_JIT_OBJECT_FILE\0\0\0\0", 24), 0);
        if (native_at<uint32_t>(e->addr + 44) != a.region)
            continue;
        regions++;
        uint64_t start = native_at<uint64_t>(e->addr + 32);
        uint32_t size = native_at<uint32_t>(e->addr + 40);
        EXPECT_GE(a.code, start);
        EXPECT_LE(a.code + a.size, start + size);
    }
    EXPECT_EQ(regions, 1);
    // No debug information: the line table is two zero counts, and the record ends there.
    ASSERT_EQ(a.end - a.rest, 8);
    EXPECT_EQ(be32_at(a.rest), 0u);
    EXPECT_EQ(be32_at(a.rest + 4), 0u);
    // The descriptor names the last record published.
    EXPECT_NE(__vorn_jit_debug_descriptor.entry, nullptr);
    EXPECT_EQ(__vorn_jit_debug_descriptor.addr, __vorn_jit_debug_descriptor.entry->addr);
}

// The line table after the name: source files, then seven values per entry; 0 when it reads as a
// table of one file whose entries all have code, in native order.
int check_line_table(const uint8_t *p, const uint8_t *end)
{
    if (end - p < 8 || be32_at(p) != 1)
        return 20;
    uint32_t path_length = be32_at(p + 4);
    p += 8 + path_length + 16;
    if (end - p < 4)
        return 21;
    uint32_t count = be32_at(p);
    p += 4;
    if (count == 0 || static_cast<size_t>(end - p) != count * 28u)
        return 22;
    int32_t previous = 0;
    for (uint32_t i = 0; i < count; i++, p += 28) {
        auto native = static_cast<int32_t>(be32_at(p));
        if (native < previous)
            return 23; // a point without code (native offset -1) listed, or out of order
        previous = native;
    }
    return 0;
}

// With debug information and points placed at every source position, the positions in code that
// never runs have points without native code: the line table leaves them out.
TEST(NativeDebuggerRecords, LineTableLeavesOutPointsWithoutCode)
{
    trace_test::fixture_image();
    child::End end = child::run([] {
        if (!vorn_debug_initialized) // an earlier test of this process may have started it
            vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
        if (!vorn_debug_open_image(trace_test::fixture_image(), nullptr, 0))
            return 10;
        mini_get_debug_options()->gen_sdb_seq_points = 1;
        compile(trace_test::fixture_method("Delta", "Lines", "Dead", 0));
        const VornJitDebugEntry *entry = method_entry("Delta.Lines:Dead ()");
        if (!entry)
            return 11;
        CodeRecord record = decode_code_record(entry);
        return check_line_table(record.rest, record.end);
    });
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

TEST(NativeDebuggerRecords, UnwindListIsCutBeforeTheEpilogueOperation)
{
    trace_test::fixture_image();
    auto *code = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
    ASSERT_NE(code, nullptr);
    VornUnwindOp ops[3] = {{DW_CFA_def_cfa, VORN_AMD64_RSP, 8, 0},
                           {DW_CFA_vorn_advance_loc_to_epilogue, 0, 0, 4},
                           {DW_CFA_offset, VORN_AMD64_RBP, -16, 6}};
    GSList *list = nullptr;
    for (int i = 2; i >= 0; i--)
        list = vorneg_g_slist_prepend(list, &ops[i]);
    VornTrampInfo info{};
    info.code = code;
    info.code_size = 16;
    info.name = const_cast<char *>("unwind_cut_test");
    info.unwind_ops = list;
    vorn_lldb_save_trampoline_info(&info);
    vorneg_g_slist_free(list);
    std::vector<const VornJitDebugEntry *> trampolines = entries_of(VORN_JIT_DEBUG_TRAMPOLINE);
    ASSERT_FALSE(trampolines.empty());
    CodeRecord r = decode_code_record(trampolines.back());
    EXPECT_EQ(r.name, "unwind_cut_test");
    EXPECT_EQ(r.code, reinterpret_cast<uint64_t>(code));
    EXPECT_EQ(r.unwind, (std::vector<uint32_t>{DW_CFA_def_cfa, 0, static_cast<uint32_t>(vorn_hw_reg_to_dwarf_reg(VORN_AMD64_RSP)), 8}));
    EXPECT_EQ(r.rest, r.end);
}

#ifdef VORN_EXE
TEST(NativeDebuggerRecords, VornExportsTheDescriptorAndTheRegisterFunction)
{
    std::string command = std::string("nm ") + VORN_EXE + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    EXPECT_NE(out.find(" D __vorn_jit_debug_descriptor\n"), std::string::npos);
    EXPECT_NE(out.find(" T __vorn_jit_debug_register_code\n"), std::string::npos);
}
#endif

#ifdef VORN_EXE
// --- a small ptrace debugger ---------------------------------------------------------------------

// The address of a symbol in the executable's file (relative to its load base: it is a PIE).
uint64_t symbol_offset(const std::string &name)
{
    std::string command = std::string("nm ") + VORN_EXE + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    char line[512];
    uint64_t found = 0;
    while (fgets(line, sizeof line, pipe)) {
        unsigned long long value;
        char kind;
        char symbol[400];
        if (sscanf(line, "%llx %c %399s", &value, &kind, symbol) == 3 && name == symbol)
            found = value;
    }
    pclose(pipe);
    return found;
}

// The start of the executable's first mapping (file offset 0) in the child.
uint64_t load_base(pid_t pid)
{
    char resolved[4096];
    if (!realpath(VORN_EXE, resolved))
        return 0;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode >> path;
        if (path == resolved && std::stoull(offset, nullptr, 16) == 0)
            return std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    }
    return 0;
}

bool peek(pid_t tid, uint64_t address, void *out, size_t size)
{
    auto *bytes = static_cast<uint8_t *>(out);
    for (size_t done = 0; done < size; done += sizeof(long)) {
        errno = 0;
        long word = ptrace(PTRACE_PEEKDATA, tid, address + done, nullptr);
        if (errno)
            return false;
        memcpy(bytes + done, &word, std::min(sizeof word, size - done));
    }
    return true;
}

// A stopped thread vanishes from under the tracer only when another thread ends the process
// (exit_group kills threads in a tracing stop); any other failed read is a fault of the test.
// Answers whether the read succeeded; a failure other than a vanished thread fails the test.
bool peek_unless_gone(pid_t tid, uint64_t address, void *out, size_t size)
{
    if (peek(tid, address, out, size))
        return true;
    EXPECT_EQ(errno, ESRCH) << "reading the traced thread failed: " << strerror(errno);
    return false;
}

pid_t traced_child;
void kill_traced_child(int) { kill(traced_child, SIGKILL); }

struct DebuggerRun {
    bool refused = false;
    std::string refusal;
    int exit_status = -1;
    int stops = 0;
    std::vector<CodeRecord> methods;
};

// At a stop on the register function: the descriptor's current entry, decoded.
void read_current_entry(pid_t tid, uint64_t descriptor, DebuggerRun &run)
{
    VornJitDebugDescriptor desc;
    VornJitDebugEntry entry;
    if (!peek_unless_gone(tid, descriptor, &desc, sizeof desc))
        return;
    ASSERT_NE(desc.entry, nullptr);
    if (!peek_unless_gone(tid, reinterpret_cast<uint64_t>(desc.entry), &entry, sizeof entry))
        return;
    EXPECT_EQ(entry.type, desc.type);
    run.stops++;
    if (entry.type != VORN_JIT_DEBUG_METHOD)
        return;
    ASSERT_LT(entry.size, 1u << 20);
    std::vector<uint8_t> bytes(entry.size);
    if (!peek_unless_gone(tid, reinterpret_cast<uint64_t>(entry.addr), bytes.data(), bytes.size()))
        return;
    VornJitDebugEntry local = entry;
    local.addr = bytes.data();
    CodeRecord record = decode_code_record(&local);
    record.rest = record.end = nullptr;
    run.methods.push_back(record);
}

// Steps the thread stopped on the breakpoint past the function's first instruction: a `ret` is
// done by hand (so the breakpoint never leaves the code other threads run); anything else is run
// with the original byte back for one step.
void step_over(pid_t tid, uint64_t breakpoint, long original, user_regs_struct &regs)
{
    if ((original & 0xff) == 0xc3) {
        uint64_t return_address;
        if (!peek_unless_gone(tid, regs.rsp, &return_address, sizeof return_address))
            return;
        regs.rip = return_address;
        regs.rsp += 8;
        ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
        return;
    }
    regs.rip = breakpoint;
    ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
    ptrace(PTRACE_POKETEXT, tid, breakpoint, original);
    ptrace(PTRACE_SINGLESTEP, tid, nullptr, nullptr);
    int status;
    waitpid(tid, &status, __WALL);
    ptrace(PTRACE_POKETEXT, tid, breakpoint, (original & ~0xffL) | 0xcc);
}

DebuggerRun debug_program(const char *program)
{
    DebuggerRun run;
    uint64_t register_offset = symbol_offset("__vorn_jit_debug_register_code");
    uint64_t descriptor_offset = symbol_offset("__vorn_jit_debug_descriptor");
    EXPECT_TRUE(register_offset && descriptor_offset);
    pid_t pid = fork();
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(77);
        setenv("VORN_LLDB", "1", 1);
        // The leak checker stops the world by tracing the process's threads itself, which it
        // cannot do while they are traced here.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
        execl(VORN_EXE, VORN_EXE, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        run.refused = true;
        run.refusal = WEXITSTATUS(status) == 77 ? "ptrace(PTRACE_TRACEME) is refused here" : "the child did not start";
        return run;
    }
    traced_child = pid;
    signal(SIGALRM, kill_traced_child);
    alarm(120);
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
    uint64_t base = load_base(pid);
    uint64_t breakpoint = base + register_offset, descriptor = base + descriptor_offset;
    errno = 0;
    long original = ptrace(PTRACE_PEEKTEXT, pid, breakpoint, nullptr);
    if (errno || ptrace(PTRACE_POKETEXT, pid, breakpoint, (original & ~0xffL) | 0xcc) != 0) {
        run.refused = true;
        run.refusal = "the child's code cannot be written through ptrace";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return run;
    }
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    for (;;) {
        pid_t tid = waitpid(-1, &status, __WALL);
        if (tid < 0)
            break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (tid == pid) {
                run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            continue;
        }
        int sig = WSTOPSIG(status);
        int forwarded = 0;
        if (status >> 16) {
            // A clone event: the new thread is traced and starts with a stop of its own.
        } else if (sig == SIGTRAP) {
            user_regs_struct regs;
            ptrace(PTRACE_GETREGS, tid, nullptr, &regs);
            if (regs.rip - 1 == breakpoint) {
                read_current_entry(tid, descriptor, run);
                step_over(tid, breakpoint, original, regs);
            }
        } else if (sig != SIGSTOP) {
            forwarded = sig;
        }
        ptrace(PTRACE_CONT, tid, nullptr, reinterpret_cast<void *>(static_cast<long>(forwarded)));
    }
    alarm(0);
    signal(SIGALRM, SIG_DFL);
    return run;
}

TEST(NativeDebuggerRecords, PtraceDebuggerSeesEveryCompiledMethodOnce)
{
    DebuggerRun run = debug_program(TRACED_PROGRAM);
    if (run.refused)
        GTEST_SKIP() << run.refusal;
    EXPECT_EQ(run.exit_status, 100);
    EXPECT_GT(run.methods.size(), 10u);
    EXPECT_GE(run.stops, static_cast<int>(run.methods.size()));
    std::map<std::string, int> program_methods;
    std::set<uint64_t> code;
    for (const CodeRecord &r : run.methods) {
        EXPECT_TRUE(code.insert(r.code).second) << r.name << " was recorded twice";
        if (r.name.rfind("Program:", 0) == 0)
            program_methods[r.name.substr(8, r.name.find(' ') - 8)]++;
    }
    for (const char *name : {"Add", "Big", "Length", "Unbox", "Store", "Scaled", "Forward", "Throw", "Catch", "Main"})
        EXPECT_EQ(program_methods[name], 1) << name;
}
#endif

}  // namespace
