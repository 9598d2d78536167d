// The large-body generator: each shape writes its IL with long branch forms, so any n fits.
#include "large-bodies.h"

#include <cstring>
#include <vector>

#include "metadata/class-internals.h"
#include "metadata/class-services.h"
#include "metadata/opcodes.h"

namespace import_test {

namespace large {

constexpr uint8_t op(int opcode) { return static_cast<uint8_t>(opcode); }
constexpr uint8_t NOP = op(VORN_CEE_NOP), LDARG_0 = op(VORN_CEE_LDARG_0), STLOC_0 = op(VORN_CEE_STLOC_0),
                  LDC_I4_1 = op(VORN_CEE_LDC_I4_1), LDC_I4_2 = op(VORN_CEE_LDC_I4_2), LDC_I4 = op(VORN_CEE_LDC_I4),
                  POP = op(VORN_CEE_POP), RET = op(VORN_CEE_RET), BR = op(VORN_CEE_BR), BRTRUE = op(VORN_CEE_BRTRUE),
                  BEQ = op(VORN_CEE_BEQ), SWITCH = op(VORN_CEE_SWITCH), ENDFINALLY = op(VORN_CEE_ENDFINALLY),
                  LEAVE = op(VORN_CEE_LEAVE);
// The low bytes of the 0xFE forms with a 16-bit variable index.
constexpr uint8_t STLOC_FE = op(VORN_CEE_STLOC - VORN_CEE_FE_FIRST), LDLOC_FE = op(VORN_CEE_LDLOC - VORN_CEE_FE_FIRST);

struct Writer {
    std::vector<uint8_t> &code;
    void op(uint8_t b) { code.push_back(b); }
    void i32(int32_t v)
    {
        uint8_t b[4];
        memcpy(b, &v, 4);
        code.insert(code.end(), b, b + 4);
    }
    void op_i32(uint8_t b, int32_t v)
    {
        op(b);
        i32(v);
    }
    void wide(uint8_t second, uint16_t index) // the 0xFE forms with a 16-bit variable index
    {
        code.insert(code.end(), {0xFE, second, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)});
    }
    int32_t here() const { return static_cast<int32_t>(code.size()); }
};

VornType *int32_type() { return m_class_get_byval_arg(vorn_defaults.int32_class); }

// ldarg.0; switch to n blocks of one ret each, after a default ret.
void switch_targets(Synthetic &s, uint32_t n)
{
    Writer w{s.code};
    w.op(LDARG_0);
    w.op_i32(SWITCH, static_cast<int32_t>(n));
    for (uint32_t i = 0; i < n; ++i)
        w.i32(static_cast<int32_t>(1 + i));
    s.code.insert(s.code.end(), n + 1, RET);
}

// n int32 locals, each stored and then read.
void locals(Synthetic &s, uint32_t n)
{
    Writer w{s.code};
    s.locals.assign(n, int32_type());
    for (uint32_t i = 0; i < n; ++i) {
        w.op(LDARG_0);
        w.wide(STLOC_FE, static_cast<uint16_t>(i));
    }
    for (uint32_t i = 0; i < n; ++i) {
        w.wide(LDLOC_FE, static_cast<uint16_t>(i));
        w.op(POP);
    }
    w.op(RET);
}

// Try k starts at offset k; from the innermost out, each try ends in a leave to the code after
// its own finally, which holds only endfinally. Clauses are listed innermost first.
void nested_try_finally(Synthetic &s, uint32_t n)
{
    Writer w{s.code};
    s.code.assign(n, NOP);
    for (uint32_t k = n; k-- > 0;) {
        int32_t leave_at = w.here();
        int32_t handler = leave_at + 5;
        w.op_i32(LEAVE, 1);
        w.op(ENDFINALLY);
        VornExceptionClause c{};
        c.flags = VORN_EXCEPTION_CLAUSE_FINALLY;
        c.try_offset = k;
        c.try_len = static_cast<uint32_t>(handler) - k;
        c.handler_offset = static_cast<uint32_t>(handler);
        c.handler_len = 1;
        s.clauses.push_back(c);
    }
    w.op(RET);
}

// if (a == i) l0 = 2; else l0 = 1; n times.
void if_else_blocks(Synthetic &s, uint32_t n)
{
    Writer w{s.code};
    s.locals = {int32_type()};
    for (uint32_t i = 0; i < n; ++i) {
        w.op(LDARG_0);
        w.op_i32(LDC_I4, static_cast<int32_t>(i));
        w.op_i32(BEQ, 7);
        w.op(LDC_I4_1);
        w.op(STLOC_0);
        w.op_i32(BR, 2);
        w.op(LDC_I4_2);
        w.op(STLOC_0);
    }
    w.op(RET);
}

// Loop k's header is the nop at offset k; its back edge (taken while the argument is not 0)
// closes it after every inner loop's.
void nested_loops(Synthetic &s, uint32_t n)
{
    Writer w{s.code};
    s.code.assign(n + 1, NOP);
    for (uint32_t k = n; k-- > 0;) {
        w.op(LDARG_0);
        w.op_i32(BRTRUE, static_cast<int32_t>(k) - (w.here() + 5));
    }
    w.op(RET);
}

} // namespace large

using namespace large;

const char *large_shape_name(LargeShape shape)
{
    switch (shape) {
    case LargeShape::switch_targets: return "switch targets";
    case LargeShape::locals: return "locals";
    case LargeShape::nested_try_finally: return "nested try/finally";
    case LargeShape::if_else_blocks: return "if/else blocks";
    default: return "nested loops";
    }
}

std::unique_ptr<Synthetic> large_body(LargeShape shape, uint32_t n)
{
    auto s = std::make_unique<Synthetic>();
    switch (shape) {
    case LargeShape::switch_targets: switch_targets(*s, n); break;
    case LargeShape::locals: locals(*s, n); break;
    case LargeShape::nested_try_finally: nested_try_finally(*s, n); break;
    case LargeShape::if_else_blocks: if_else_blocks(*s, n); break;
    case LargeShape::nested_loops: nested_loops(*s, n); break;
    }
    return s;
}

} // namespace import_test
