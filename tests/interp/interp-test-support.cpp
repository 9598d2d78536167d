// The engine of the interpreter's tests and the helpers of interp-test-support.h. The engine starts
// once per process as the host starts it, with the transform fixture as the entry assembly; the
// test thread then leaves the GC-safe state start-up left it in, as a thread running managed code
// does (transforms may run class constructors).
#include "interp-test-support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <thread>

#include "eglib/glib.h"
#include "interp/core/interp-options.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "support/host-start.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"
#include "support/polling-wait.h"

// LeakSanitizer's runtime looks this hook up by its plain C name, hence extern "C"; the returned
// text lists the leaks it is to ignore.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace interp_test {

namespace {

constexpr char FIXTURE[] = INTERP_FIXTURE_DIR "/InterpTransform.dll";

// The print handler receives nothing but the text, so the destination has to be a global. Null
// means no capture is running and the text is dropped. It has no lock.
std::string *capture_target;

void capture(const char *text)
{
    if (capture_target)
        capture_target->append(text);
}

// Takes the range from `from` up to but not including `to`; npos as `to` means the end of the
// text. `from` must lie within the text, or substr throws. Each kept line ends in a newline, even
// if the range ended without one.
std::string lines_starting(const std::string &text, const char *prefix, size_t from, size_t to)
{
    std::istringstream in(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            out += line + "\n";
    return out;
}


} // namespace

VornImage *open_image(const char *path) { return test_host_start::open_assembly_image(path); }

VornImage *fixture_image()
{
    // A function-local static runs its initializer once, even with several threads calling. The
    // engine must be up before the thread changes state and the image opens. A null image is
    // remembered as well, so a later call does not try again.
    static VornImage *image = [] {
        test_host_start::start_engine_as_host(INTERP_FIXTURE_DIR, FIXTURE);
        test_host_start::enter_managed_thread();
        return open_image(FIXTURE);
    }();
    return image;
}

bool load_fixture() { return fixture_image() != nullptr; }

VornClass *fixture_class(const char *name)
{
    VornClass *klass = vorn_class_from_name(fixture_image(), "Itp", name);
    if (klass)
        vorn_class_init_internal(klass);
    return klass;
}

VornMethod *fixture_method(const char *klass, const char *name)
{
    VornClass *c = fixture_class(klass);
    VornMethod *m = c ? vorn_class_get_method_from_name(c, name, -1) : nullptr;
    if (m)
        vorn_method_signature(m);
    return m;
}

// Captures nest: the previous target and handler are put back, so an inner capture keeps its text
// to itself. The target is set before the handler goes in and reset after it comes out. `run` has
// to return normally, as no guard object does the restoring.
std::string captured_print_impl(void (*run)(void *), void *data)
{
    std::string text;
    std::string *saved_target = capture_target;
    capture_target = &text;
    GPrintFunc saved = vorneg_set_print_handler(capture);
    run(data);
    vorneg_set_print_handler(saved);
    capture_target = saved_target;
    return text;
}

namespace {

// The full name of the exception an error stands for; the loader's codes carry none of their own.
std::string exception_of(VornError *error)
{
    const char *ns = vorn_error_get_exception_name_space(error);
    const char *name = vorn_error_get_exception_name(error);
    // A name carried by the error wins over its code. Without a namespace the result still begins
    // with the dot.
    if (name)
        return std::string(ns ? ns : "") + "." + name;
    switch (vorn_error_get_error_code(error)) {
    case VORN_ERROR_MISSING_METHOD:
        return "System.MissingMethodException";
    case VORN_ERROR_MISSING_FIELD:
        return "System.MissingFieldException";
    case VORN_ERROR_TYPE_LOAD:
        return "System.TypeLoadException";
    case VORN_ERROR_FILE_NOT_FOUND:
        return "System.IO.FileNotFoundException";
    case VORN_ERROR_BAD_IMAGE:
        return "System.BadImageFormatException";
    case VORN_ERROR_MEMBER_ACCESS:
        return "System.MemberAccessException";
    case VORN_ERROR_INVALID_PROGRAM:
        return "System.InvalidProgramException";
    case VORN_ERROR_NOT_VERIFIABLE:
        return "System.Security.VerificationException";
    default:
        return "error code " + std::to_string(vorn_error_get_error_code(error));
    }
}

} // namespace

std::string error_text(VornError *error)
{
    const char *message = vorn_error_get_message(error);
    std::string text = message ? message : "";
    size_t fields = text.find(" assembly:");
    return fields == std::string::npos ? text : text.substr(0, fields);
}

Transformed transform(VornMethod *method, bool optimized, bool trace)
{
    Transformed result;
    // Working on a copy leaves the method's own record alone, so one method can be transformed in
    // both modes. That record may already be marked transformed, so the copy's flag is cleared.
    result.record = *vorn_interp_get_imethod(method);
    result.record.next = nullptr;
    result.record.transformed = 0;
    result.record.optimized = optimized;
    VornError error;
    error_init(&error);
    // The trace level is global: it is forced to 1 or 0 for this transform alone, then put back.
    int32_t saved_trace = vorn_interp_traceopt;
    vorn_interp_traceopt = trace ? 1 : 0;
    result.trace = captured_print([&] { vorn_interp_transform_method(&result.record, nullptr, &error); });
    vorn_interp_traceopt = saved_trace;
    result.ok = is_ok(&error);
    if (!result.ok) {
        result.error_name = exception_of(&error);
        result.message = error_text(&error);
        // The error is cleaned up only after its name and message have been copied into the
        // result.
        vorn_error_cleanup(&error);
    }
    // With no trace text both searches give npos, and `ir` and `code` stay empty.
    size_t ir_start = result.trace.find("Unoptimized IR:");
    size_t ir_end = result.trace.find("Runtime method:");
    if (ir_start != std::string::npos) {
        size_t passes = result.trace.find("\nvar offset allocator", ir_start);
        size_t merged = result.trace.find("Merged BB", ir_start);
        size_t removed = result.trace.find("Removed BB", ir_start);
        size_t cprop = result.trace.find("\ncprop iteration", ir_start);
        // npos is the largest size_t, so an absent marker never wins the minimum. With passes at
        // 900, ir_end at 1500 and the rest absent, the import's lines end at 900; instruction
        // lines printed later are left out.
        size_t stop = std::min({passes, merged, removed, cprop, ir_end});
        result.ir = lines_starting(result.trace, "IL_", ir_start, stop);
    }
    if (ir_end != std::string::npos)
        result.code = lines_starting(result.trace, "IR_", ir_end, result.trace.find("SEQ POINT MAP", ir_end));
    return result;
}

// The name runs from after ": " to the next space. In "IL_0003: ret" there is no such space: end
// is npos, and substr clamps the huge length to the rest, "ret".
std::vector<std::string> opcode_names(const std::string &lines)
{
    std::vector<std::string> names;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        size_t start = colon + 2;
        size_t end = line.find(' ', start);
        names.push_back(line.substr(start, end - start));
    }
    return names;
}

// Names must match whole, so "call" does not count "callvirt".
long count_of(const std::vector<std::string> &names, const char *name)
{
    long n = 0;
    for (const std::string &s : names)
        n += s == name;
    return n;
}


namespace {

bool is_call_area_operand(int opcode)
{
    switch (opcode) {
    case MINT_CALL: case MINT_CALLVIRT_FAST: case MINT_CALL_DELEGATE: case MINT_CALLI: case MINT_CALLI_NAT:
    case MINT_CALLI_NAT_DYNAMIC: case MINT_CALLI_NAT_FAST: case MINT_CALL_VARARG: case MINT_TAILCALL:
    case MINT_TAILCALL_VIRT: case MINT_VORN_ICALL: case MINT_VORN_JIT_CALL: case MINT_NEWOBJ: case MINT_NEWOBJ_VT:
    case MINT_NEWOBJ_SLOW: case MINT_NEWOBJ_STRING: case MINT_NEWOBJ_ARRAY: case MINT_LDELEMA: case MINT_LDELEMA_TC:
        return true;
    default:
        return false;
    }
}

// The displacement follows the opcode word and the register words. The int16_t casts keep the sign
// for backward branches: 0xFFF8 is -8, so a branch at 20 targets 12. The default case skips the
// other short that comes first.
int32_t branch_displacement(const uint16_t *ip, int kind, int regs)
{
    const uint16_t *data = ip + 1 + regs;
    switch (kind) {
    case MINT_ARG_BRANCH: return vorn_interp_read32(data);
    case MINT_ARG_SHORT_BRANCH: return static_cast<int16_t>(data[0]);
    default: return static_cast<int16_t>(data[1]);
    }
}

} // namespace

std::string check_code(const InterpMethod &record)
{
    if (!record.code || !record.jinfo)
        return "no code";
    const uint16_t *start = record.code;
    // code_size is in bytes, while offsets here count 16-bit words: 48 bytes make 24.
    int32_t len = record.jinfo->code_size / 2;
    std::set<int32_t> starts;
    // Targets are gathered first and checked after the walk, since a forward branch points at an
    // instruction not yet reached.
    std::vector<std::pair<int32_t, int32_t>> targets; // (instruction, target)
    char buf[160];
    for (const uint16_t *ip = start; ip < start + len;) {
        int opcode = *ip;
        int32_t at = static_cast<int32_t>(ip - start);
        if (opcode >= MINT_FIRST_TRANSFORM_ONLY) {
            snprintf(buf, sizeof buf, "transform-only opcode %d at %d", opcode, at);
            return buf;
        }
        starts.insert(at);
        int dregs = vorn_interp_op_dregs[opcode], sregs = vorn_interp_op_sregs[opcode];
        for (int i = 0; i < dregs + sregs; ++i) {
            uint32_t operand = ip[1 + i];
            bool call_area = i == dregs && is_call_area_operand(opcode);
            // A call area may begin exactly at the frame's end: with a frame of 64, offset 64
            // passes for it, but an ordinary operand must stay below 64.
            if (call_area ? operand > record.alloca_size : operand >= record.alloca_size) {
                snprintf(buf, sizeof buf, "operand %u of %s at %d outside the frame of %u", operand,
                         vorn_interp_opname(opcode), at, record.alloca_size);
                return buf;
            }
        }
        int kind = vorn_interp_opargtype[opcode];
        if (opcode == MINT_SWITCH) {
            uint32_t n = static_cast<uint32_t>(vorn_interp_read32(ip + 2));
            for (uint32_t k = 0; k < n; ++k) {
                // Each switch entry is two words wide, and its displacement counts from the entry
                // itself. For a switch at 10, entry 1 lies at 16, so a displacement of 6 targets
                // 22.
                int32_t entry = at + 4 + 2 * static_cast<int32_t>(k);
                targets.push_back({at, entry + vorn_interp_read32(ip + 4 + 2 * k)});
            }
        } else if (kind == MINT_ARG_BRANCH || kind == MINT_ARG_SHORT_BRANCH || kind == MINT_ARG_SHORT_AND_SHORT_BRANCH) {
            targets.push_back({at, at + branch_displacement(ip, kind, dregs + sregs)});
        }
        ip = vorn_interp_dis_mintop_len(ip);
        if (ip > start + len)
            return "an instruction runs past the end of the code";
    }
    for (auto [at, target] : targets)
        if (!starts.count(target)) {
            snprintf(buf, sizeof buf, "branch at %d targets %d, not an instruction start", at, target);
            return buf;
        }
    for (int i = 0; i < record.num_clauses; ++i) {
        const VornExceptionClause &c = record.clauses[i];
        int32_t bounds[] = {static_cast<int32_t>(c.try_offset), static_cast<int32_t>(c.try_offset + c.try_len),
                            static_cast<int32_t>(c.handler_offset), static_cast<int32_t>(c.handler_offset + c.handler_len)};
        // A bound may equal the code's length, because a range's end is exclusive; a branch target
        // may not.
        for (int32_t b : bounds)
            if (b != len && !starts.count(b)) {
                snprintf(buf, sizeof buf, "clause %d bound %d is not an instruction start", i, b);
                return buf;
            }
    }
    return "";
}

void run_racing(int count, const std::function<void(int)> &body)
{
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // `i` is captured by value because the loop changes it. The references stay valid because all
    // threads are joined before this function returns.
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            vorn_thread_internal_attach(nullptr);
            test_host_start::enter_managed_thread();
            // Counted only once attached and in managed state, so that set-up cost does not spread
            // out the start.
            ready++;
            while (!go.load())
                test_wait::poll_and_yield();
            body(i);
            test_host_start::leave_managed_thread();
        });
    // The helpers run in managed state, so this thread waits in a GC-safe region, where blocking
    // in join does not hold up a collection. With a count of 0 it falls straight through.
    test_host_start::in_gc_safe([&] {
        while (ready.load() < count)
            std::this_thread::yield();
        go = true;
        for (std::thread &t : threads)
            t.join();
    });
}

} // namespace interp_test
