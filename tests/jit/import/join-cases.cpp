// The join generator: stack values pushed from locals, joined in fixed shapes. Each shape is
// written once over two value pushers (or one), so the refused and the compiling sets differ only
// in which pairs they feed it.
#include "join-cases.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "eglib/glib.h"
#include "import-test-support.h"
#include "metadata/class-internals.h"
#include "metadata/class-services.h"
#include "metadata/opcodes.h"

namespace import_test {

VornType *local_type(uint8_t selector)
{
    VornClass *classes[LOCAL_TYPE_COUNT] = {
        vorn_defaults.int32_class,  vorn_defaults.int64_class, vorn_defaults.single_class, vorn_defaults.double_class,
        vorn_defaults.object_class, vorn_defaults.byte_class,  vorn_defaults.int_class,    vorn_defaults.string_class,
        vorn_defaults.int16_class,  fixture_class("Imp", "Pair")};
    return m_class_get_byval_arg(classes[selector % LOCAL_TYPE_COUNT]);
}

void IlAsm::label(int id) { labels.emplace_back(id, static_cast<uint32_t>(code.size())); }

void IlAsm::branch(uint8_t short_op, int target)
{
    code.push_back(short_op);
    code.push_back(0);
    fixups.push_back({code.size() - 1, code.size(), target, false});
}

void IlAsm::switch_to(const std::vector<int> &targets)
{
    code.push_back(0x45);
    uint32_t n = static_cast<uint32_t>(targets.size());
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(n >> (8 * i)));
    size_t table = code.size(), end = table + 4 * targets.size();
    code.resize(end);
    for (size_t i = 0; i < targets.size(); ++i)
        fixups.push_back({table + 4 * i, end, targets[i], true});
}

uint32_t IlAsm::offset(int id) const
{
    for (const auto &l : labels)
        if (l.first == id)
            return l.second;
    abort();
}

std::vector<uint8_t> IlAsm::finish()
{
    for (const Fixup &f : fixups) {
        int32_t disp = static_cast<int32_t>(offset(f.target)) - static_cast<int32_t>(f.base);
        if (f.wide)
            memcpy(&code[f.at], &disp, 4);
        else
            code[f.at] = static_cast<uint8_t>(static_cast<int8_t>(disp));
    }
    return code;
}

namespace joins {

// The locals of every generated body, by local_type selector: int32 (also the condition),
// int64, float32, float64, object, native int, Imp.Pair.
const std::vector<uint8_t> join_locals = {0, 1, 2, 3, 4, 6, 9};

struct Pusher {
    const char *name;
    std::vector<uint8_t> code;
    int kind; // values of one kind always merge
};

const std::vector<Pusher> &pushers()
{
    static const std::vector<Pusher> list = {
        {"i4", {0x06}, 0},       {"i8", {0x07}, 1},       {"r4", {0x08}, 2},  {"r8", {0x09}, 3},
        {"obj", {0x11, 4}, 4},   {"nint", {0x11, 5}, 5},  {"vt", {0x11, 6}, 6}, {"ptr", {0x12, 0}, 7},
        {"null", {0x14}, 4},
    };
    return list;
}

// Whether b joins a slot that a reached first: the same kind, float32 with float64, int32 with
// native int; a managed pointer is spilled into a native-int temporary, which then takes what a
// native int would, and a native-int temporary takes a pointer.
bool kinds_merge(const Pusher &a, const Pusher &b)
{
    int first = a.kind == 7 ? 5 : a.kind;
    auto pair = [&](int x, int y) { return (first == x && b.kind == y) || (first == y && b.kind == x); };
    return first == b.kind || (first == 5 && b.kind == 7) || pair(2, 3) || pair(0, 5);
}

// Labels of the shapes.
enum JoinLabel { A = 1, J, L, TRY, H, END, B, C };
constexpr uint8_t op(int opcode) { return static_cast<uint8_t>(opcode); }
constexpr uint8_t LDLOC_0 = op(VORN_CEE_LDLOC_0), POP = op(VORN_CEE_POP), RET = op(VORN_CEE_RET),
                  BR_S = op(VORN_CEE_BR_S), BRFALSE_S = op(VORN_CEE_BRFALSE_S), BRTRUE_S = op(VORN_CEE_BRTRUE_S),
                  LEAVE_S = op(VORN_CEE_LEAVE_S), ENDFINALLY = op(VORN_CEE_ENDFINALLY);

using Shape = std::function<void(IlAsm &, const Pusher &, const Pusher &)>;

void if_else(IlAsm &s, const Pusher &a, const Pusher &b)
{
    s.bytes({LDLOC_0});
    s.branch(BRTRUE_S, A);
    s.append(a.code);
    s.branch(BR_S, J);
    s.label(A);
    s.append(b.code);
    s.label(J);
}

VornExceptionClause clause(uint32_t flags, const IlAsm &s)
{
    return make_clause(flags, s.offset(TRY), s.offset(H) - s.offset(TRY), s.offset(H), s.offset(END) - s.offset(H), 0,
                       vorn_defaults.object_class);
}

// Joins inside a try whose handler is a catch or a finally.
IlBody in_try(const std::string &name, const Pusher &a, const Pusher &b, bool finally)
{
    IlAsm s;
    s.label(TRY);
    if_else(s, a, b);
    s.bytes({POP});
    s.branch(LEAVE_S, END);
    s.label(H);
    if (finally) {
        s.bytes({ENDFINALLY});
    } else {
        s.bytes({POP});
        s.branch(LEAVE_S, END);
    }
    s.label(END);
    s.bytes({RET});
    IlBody body{name, s.finish(), join_locals, {}};
    body.clauses.push_back(clause(finally ? VORN_EXCEPTION_CLAUSE_FINALLY : VORN_EXCEPTION_CLAUSE_NONE, s));
    return body;
}

const std::vector<std::pair<const char *, Shape>> &pair_shapes()
{
    static const std::vector<std::pair<const char *, Shape>> shapes = {
        {"if-else", [](IlAsm &s, const Pusher &a, const Pusher &b) { if_else(s, a, b); }},
        {"fall-through",
         [](IlAsm &s, const Pusher &a, const Pusher &b) {
             s.append(a.code);
             s.bytes({LDLOC_0});
             s.branch(BRTRUE_S, J);
             s.bytes({POP});
             s.append(b.code);
             s.label(J);
         }},
        {"back-edge",
         [](IlAsm &s, const Pusher &a, const Pusher &b) {
             s.append(a.code);
             s.label(L);
             s.bytes({LDLOC_0});
             s.branch(BRFALSE_S, J);
             s.bytes({POP});
             s.append(b.code);
             s.branch(BR_S, L);
             s.label(J);
         }},
        {"switch",
         [](IlAsm &s, const Pusher &a, const Pusher &b) {
             s.append(a.code);
             s.bytes({LDLOC_0});
             s.switch_to({J});
             s.bytes({POP});
             s.append(b.code);
             s.label(J);
         }},
    };
    return shapes;
}

IlBody pair_body(const char *shape, const Shape &emit, const Pusher &a, const Pusher &b)
{
    IlAsm s;
    emit(s, a, b);
    s.bytes({POP, RET});
    return {std::string(shape) + "-" + a.name + "-" + b.name, s.finish(), join_locals, {}};
}

std::vector<IlBody> pair_joins(bool merging)
{
    std::vector<IlBody> out;
    for (const Pusher &a : pushers())
        for (const Pusher &b : pushers()) {
            if (kinds_merge(a, b) != merging)
                continue;
            for (const auto &shape : pair_shapes())
                out.push_back(pair_body(shape.first, shape.second, a, b));
            std::string suffix = std::string("-") + a.name + "-" + b.name;
            out.push_back(in_try("try-catch" + suffix, a, b, false));
            out.push_back(in_try("try-finally" + suffix, a, b, true));
        }
    return out;
}

// One value against an empty stack, on every way a block is entered.
std::vector<IlBody> depth_joins(const Pusher &v)
{
    std::vector<IlBody> out;
    auto add = [&](const char *shape, const std::function<void(IlAsm &)> &emit, bool with_try = false) {
        IlAsm s;
        emit(s);
        IlBody body{std::string(shape) + "-" + v.name, s.finish(), join_locals, {}};
        if (with_try)
            body.clauses.push_back(clause(VORN_EXCEPTION_CLAUSE_FINALLY, s));
        out.push_back(std::move(body));
    };
    add("empty-first", [&](IlAsm &s) { // an empty branch, then a fall-through with a value
        s.bytes({LDLOC_0});
        s.branch(BRTRUE_S, J);
        s.append(v.code);
        s.label(J);
        s.bytes({POP, RET});
    });
    add("empty-second", [&](IlAsm &s) { // a branch with a value, then an empty fall-through
        s.append(v.code);
        s.bytes({LDLOC_0});
        s.branch(BRTRUE_S, J);
        s.bytes({POP});
        s.label(J);
        s.bytes({RET});
    });
    add("back-edge-only", [&](IlAsm &s) { // a loop body entered only by its back edge
        s.branch(BR_S, C);
        s.label(B);
        s.bytes({POP});
        s.label(C);
        s.append(v.code);
        s.bytes({LDLOC_0});
        s.branch(BRTRUE_S, B);
        s.bytes({POP, RET});
    });
    add("growing-loop", [&](IlAsm &s) { // a backward branch to a block entered empty
        s.label(L);
        s.append(v.code);
        s.bytes({LDLOC_0});
        s.branch(BRTRUE_S, L);
        s.bytes({POP, RET});
    });
    add("into-try", [&](IlAsm &s) { // a try entered with a value
        s.append(v.code);
        s.label(TRY);
        s.bytes({POP});
        s.branch(LEAVE_S, END);
        s.label(H);
        s.bytes({ENDFINALLY});
        s.label(END);
        s.bytes({RET});
    }, true);
    return out;
}

void put16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace joins

using namespace joins;

std::vector<IlBody> mismatched_joins()
{
    std::vector<IlBody> out = pair_joins(false);
    for (const Pusher &v : pushers()) {
        std::vector<IlBody> more = depth_joins(v);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::vector<IlBody> merging_joins() { return pair_joins(true); }

std::vector<uint8_t> fuzz_input(const IlBody &body, bool native)
{
    // init-locals, the model, and the whole pipeline when native
    uint8_t flags = static_cast<uint8_t>(2 | (native ? 8 : 0) | body.fuzz_model << 4);
    std::vector<uint8_t> out = {flags, 8 /* max_stack */,
                                static_cast<uint8_t>(body.local_selectors.size())};
    out.insert(out.end(), body.local_selectors.begin(), body.local_selectors.end());
    out.push_back(static_cast<uint8_t>(body.clauses.size()));
    for (const VornExceptionClause &c : body.clauses) {
        for (uint32_t v : {c.flags, c.try_offset, c.try_len, c.handler_offset, c.handler_len})
            put16(out, v);
        put16(out, c.flags == VORN_EXCEPTION_CLAUSE_FILTER ? c.data.filter_offset : 0);
    }
    out.insert(out.end(), body.code.begin(), body.code.end());
    return out;
}

void write_fuzz_seeds(const std::vector<IlBody> &bodies, const char *prefix, bool native)
{
    const char *dir = getenv("VORN_WRITE_FUZZ_SEEDS");
    if (!dir || !*dir)
        return;
    for (const IlBody &body : bodies) {
        std::vector<uint8_t> bytes = fuzz_input(body, native);
        std::ofstream(std::string(dir) + "/" + prefix + "-" + body.name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

} // namespace import_test
