// The structural checker itself rejects each fault it is meant to find.
#include <gtest/gtest.h>

#include <functional>

#include "checker-support.h"
#include "marshal-fixture.h"
#include "marshal/bodies/method-builder.h"
#include "metadata/types/method-signature.h"

namespace {

// Runs emit on a fresh builder and wraps the bytes in a method without parameters. returns_int
// picks the signature, which decides whether ret takes one value off the stack or none.
VornMethod *build(const std::function<void(VornMethodBuilder *)> &emit, int max_stack, bool returns_int)
{
    marshal_fixture::start();
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "c", 14);
    emit(mb);
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, 0);
    sig->ret = m_class_get_byval_arg(returns_int ? vorn_defaults.int32_class : vorn_defaults.void_class);
    VornMethod *m = vorn_mb_create_method(mb, sig, max_stack);
    vorn_mb_free(mb);
    return m;
}

TEST(IlChecker, FindsEachFault)
{
    // The "fine" and "ret leaves a value" cases emit the same two instructions and differ only in
    // returns_int. Give a new case a single fault, because the loop below doesn't look at which
    // error was found.
    struct Case {
        const char *fault;
        std::function<void(VornMethodBuilder *)> emit;
        bool returns_int;
    } cases[] = {
        {"fine", [](VornMethodBuilder *mb) { vorn_mb_emit_icon(mb, 1); vorn_mb_emit_opcode(mb, VORN_CEE_RET); }, true},
        {"underflow", [](VornMethodBuilder *mb) { vorn_mb_emit_opcode(mb, VORN_CEE_POP); vorn_mb_emit_opcode(mb, VORN_CEE_RET); }, false},
        {"ret leaves a value", [](VornMethodBuilder *mb) { vorn_mb_emit_icon(mb, 1); vorn_mb_emit_opcode(mb, VORN_CEE_RET); }, false},
        {"above max stack",
         [](VornMethodBuilder *mb) {
             // Each case passes 0 as max_stack, so the header's limit must end up from 1 to 8:
             // "fine" needs depth 1, and nine pushes must be too many. The nine pops leave ret
             // nothing else to complain about.
             for (int i = 0; i < 9; i++)
                 vorn_mb_emit_icon(mb, i);
             for (int i = 0; i < 9; i++)
                 vorn_mb_emit_opcode(mb, VORN_CEE_POP);
             vorn_mb_emit_opcode(mb, VORN_CEE_RET);
         },
         false},
        {"branch into an instruction",
         [](VornMethodBuilder *mb) {
             vorn_mb_emit_icon(mb, 1000);
             vorn_mb_emit_opcode(mb, VORN_CEE_POP);
             vorn_mb_emit_byte(mb, VORN_CEE_BR_S);
             // ldc.i4 1000 fills offsets 0 to 4, pop is at 5 and br.s at 6, so the displacement
             // counts from 8. 8 - 6 = 2 lands inside the operand of ldc.i4.
             vorn_mb_emit_byte(mb, static_cast<uint8_t>(-6));
         },
         false},
        {"two depths",
         [](VornMethodBuilder *mb) {
             vorn_mb_emit_icon(mb, 0);
             uint32_t pos = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
             vorn_mb_emit_icon(mb, 1);
             // The branch arrives at ret with depth 0, the fall-through with depth 1.
             vorn_mb_patch_branch(mb, pos);
             vorn_mb_emit_opcode(mb, VORN_CEE_RET);
         },
         false},
        {"token outside data", [](VornMethodBuilder *mb) { vorn_mb_emit_byte(mb, VORN_CEE_LDSTR); vorn_mb_emit_i4(mb, 9); vorn_mb_emit_opcode(mb, VORN_CEE_POP); vorn_mb_emit_opcode(mb, VORN_CEE_RET); }, false},
        {"truncated", [](VornMethodBuilder *mb) { vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4); vorn_mb_emit_byte(mb, 1); }, false},
        {"falls off the end", [](VornMethodBuilder *mb) { vorn_mb_emit_opcode(mb, VORN_CEE_NOP); }, false},
        {"unknown helper", [](VornMethodBuilder *mb) { vorn_mb_emit_icall_id(mb, 0xFFFF); vorn_mb_emit_opcode(mb, VORN_CEE_RET); }, false},
    };
    for (const Case &c : cases) {
        VornMethod *m = build(c.emit, 0, c.returns_int);
        il_check::Result r = il_check::check(m, marshal_fixture::helper_effect);
        // std::string makes this compare the text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(r.ok(), std::string(c.fault) == "fine") << c.fault << "\n" << r.text();
    }
}

} // namespace
