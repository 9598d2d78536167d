// Method builder: shortest encodings byte for byte, buffer growth, data tokens, branch offsets,
// the exception emitter's exact sequence and the created method's header and flags.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "marshal-fixture.h"
#include "marshal/core/marshal-services.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/bodies/method-builder.h"
#include "engine/runtime/jit-mem-manager.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-lookup.h"
#include "metadata/image/mem-manager.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/method-signature.h"
#include "utils/data/vorn-bitset.h"

namespace {

using marshal_fixture::Bytes;

// The fixture call has to come before the read of vorn_defaults, so a test may use this helper as
// its very first step.
VornClass *object_class()
{
    marshal_fixture::images();
    return vorn_defaults.object_class;
}

// Runs one emitter on a fresh builder, so the result holds that emitter's bytes alone. The bytes
// are copied out before vorn_mb_free, because the code buffer belongs to the builder. The emitter
// is a plain function pointer: a lambda passed here cannot capture anything.
Bytes emitted(void (*emit)(VornMethodBuilder *, uint32_t), uint32_t value)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    emit(mb, value);
    Bytes out(mb->code, mb->code + mb->pos);
    vorn_mb_free(mb);
    return out;
}

// Copies up to pos, the bytes written so far; code_size is the buffer's capacity and is usually
// larger.
Bytes code_of(VornMethodBuilder *mb) { return Bytes(mb->code, mb->code + mb->pos); }

// Operands follow one- or two-byte opcodes and so sit at odd or otherwise unaligned offsets;
// memcpy reads them without an aligned load. The value comes back in host byte order, which
// matches the emitted operands on a little-endian host.
uint32_t read_u32(const uint8_t *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Builds a void signature whose parameters are all int. param_count leaves out the implicit this,
// which hasthis carries, so signature(true, 2) describes three arguments at run time.
VornMethodSignature *signature(bool hasthis, int params)
{
    VornMethodSignature *sig = vorn_metadata_signature_alloc(marshal_fixture::images().corlib, params);
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    sig->hasthis = hasthis;
    sig->param_count = static_cast<uint16_t>(params);
    for (int i = 0; i < params; i++)
        sig->params[i] = m_class_get_byval_arg(vorn_defaults.int_class);
    return sig;
}

// Three encodings by range: -1 to 7 take one byte, 0x16 plus the value (7 gives 0x1D, -1 gives
// 0x15); the rest of -128 to 127 takes 0x1F and a signed byte (-2 gives 0xFE); anything else takes
// 0x20 and four little-endian bytes. The cases sit on both sides of each boundary.
TEST(MethodBuilder, IconUsesShortestForm)
{
    struct Case {
        int32_t value;
        Bytes bytes;
    } cases[] = {
        {-1, {0x15}},
        {0, {0x16}},
        {7, {0x1D}},
        {8, {0x1F, 0x08}},
        {127, {0x1F, 0x7F}},
        {-2, {0x1F, 0xFE}},
        {-128, {0x1F, 0x80}},
        {128, {0x20, 0x80, 0x00, 0x00, 0x00}},
        {-129, {0x20, 0x7F, 0xFF, 0xFF, 0xFF}},
        {0x12345678, {0x20, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case &c : cases) {
        // The value travels as uint32_t to fit the emitter type that emitted() takes and is cast
        // back inside, so negative constants keep their bit pattern.
        Bytes got = emitted([](VornMethodBuilder *mb, uint32_t v) { vorn_mb_emit_icon(mb, static_cast<int32_t>(v)); },
                            static_cast<uint32_t>(c.value));
        EXPECT_EQ(got, c.bytes) << c.value;
    }
}

// There is no short form for 64-bit constants: opcode 0x21 is followed by eight bytes, lowest
// first, nine bytes in total.
TEST(MethodBuilder, Icon8IsAlwaysLdcI8)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    vorn_mb_emit_icon8(mb, 0x0102030405060708LL);
    EXPECT_EQ(code_of(mb), (Bytes{0x21, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
    vorn_mb_free(mb);
}

// Indexes 0 to 3 have one-byte opcodes for ldarg, ldloc and stloc, indexes up to 255 take an
// opcode and one byte, and larger ones take a 0xFE-prefixed opcode with a 16-bit little-endian
// index: 300 is 0x012C, written 2C 01. The address forms have no one-byte opcodes, so even index 0
// needs an operand byte.
TEST(MethodBuilder, LocalAndArgumentFormsByIndex)
{
    using Emit = void (*)(VornMethodBuilder *, uint32_t);
    struct Case {
        const char *name;
        Emit emit;
        uint32_t index;
        Bytes bytes;
    } cases[] = {
        {"ldarg", vorn_mb_emit_ldarg, 0, {0x02}},
        {"ldarg", vorn_mb_emit_ldarg, 3, {0x05}},
        {"ldarg", vorn_mb_emit_ldarg, 4, {0x0E, 0x04}},
        {"ldarg", vorn_mb_emit_ldarg, 255, {0x0E, 0xFF}},
        {"ldarg", vorn_mb_emit_ldarg, 256, {0xFE, 0x09, 0x00, 0x01}},
        {"ldarga", vorn_mb_emit_ldarg_addr, 0, {0x0F, 0x00}},
        {"ldarga", vorn_mb_emit_ldarg_addr, 3, {0x0F, 0x03}},
        {"ldarga", vorn_mb_emit_ldarg_addr, 200, {0x0F, 0xC8}},
        {"ldarga", vorn_mb_emit_ldarg_addr, 0x1234, {0xFE, 0x0A, 0x34, 0x12}},
        {"ldloc", vorn_mb_emit_ldloc, 2, {0x08}},
        {"ldloc", vorn_mb_emit_ldloc, 4, {0x11, 0x04}},
        {"ldloc", vorn_mb_emit_ldloc, 300, {0xFE, 0x0C, 0x2C, 0x01}},
        {"ldloca", vorn_mb_emit_ldloc_addr, 1, {0x12, 0x01}},
        {"ldloca", vorn_mb_emit_ldloc_addr, 255, {0x12, 0xFF}},
        {"ldloca", vorn_mb_emit_ldloc_addr, 256, {0xFE, 0x0D, 0x00, 0x01}},
        {"stloc", vorn_mb_emit_stloc, 0, {0x0A}},
        {"stloc", vorn_mb_emit_stloc, 3, {0x0D}},
        {"stloc", vorn_mb_emit_stloc, 9, {0x13, 0x09}},
        {"stloc", vorn_mb_emit_stloc, 65535, {0xFE, 0x0E, 0xFF, 0xFF}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(emitted(c.emit, c.index), c.bytes) << c.name << " " << c.index;
}

// A single-byte write grows the buffer only when it is already full, so the 40th byte still fits
// in 40 and the 41st raises the capacity to 60. Each growth adds half of the current capacity.
TEST(MethodBuilder, BufferGrowsByHalfOncePerWrite)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    EXPECT_EQ(mb->code_size, 40u);
    for (int i = 0; i < 40; i++)
        vorn_mb_emit_byte(mb, 0);
    EXPECT_EQ(mb->code_size, 40u);
    vorn_mb_emit_byte(mb, 0);
    EXPECT_EQ(mb->code_size, 60u);
    // A 4-byte write grows when it would reach the capacity, exactly filling included.
    while (mb->pos < 56)
        vorn_mb_emit_byte(mb, 0);
    // With pos at 56, 56 + 4 equals the capacity of 60, and that already triggers growth to 90.
    vorn_mb_emit_i4(mb, 0);
    EXPECT_EQ(mb->code_size, 90u);
    vorn_mb_free(mb);

    // Half is rounded down: 135 + 67 gives 202, then 202 + 101 gives 303. Each step fills the
    // buffer exactly and then writes one more byte to force the next growth.
    uint32_t capacities[] = {40, 60, 90, 135, 202, 303};
    mb = vorn_mb_new(object_class(), "t", 14);
    for (size_t step = 1; step < std::size(capacities); step++) {
        while (mb->pos < capacities[step - 1])
            vorn_mb_emit_byte(mb, 0xAA);
        vorn_mb_emit_byte(mb, 0xAA);
        EXPECT_EQ(mb->code_size, capacities[step]);
    }
    // Bytes written before a growth must survive the move to the larger buffer; five growths have
    // happened by now.
    for (uint32_t i = 0; i < mb->pos; i++)
        ASSERT_EQ(mb->code[i], 0xAA);
    vorn_mb_free(mb);
}

// Each operand item gets the next index in the method's data array, and that index is the token
// written into the code. Slot 0 holds the number of items and slot 1 is a reserved null, so the
// first real item is token 2.
TEST(MethodBuilder, DataTokensStartAtTwoAndItemOneIsNull)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    int a, b;
    vorn_mb_emit_op(mb, 0x28, &a);
    vorn_mb_emit_op(mb, 0x73, &b);
    vorn_mb_emit_byte(mb, 0x2A);
    Bytes code = code_of(mb);
    // Two opcodes with four-byte tokens and one plain byte: 5 + 5 + 1. The tokens therefore start
    // at offsets 1 and 6.
    ASSERT_EQ(code.size(), 11u);
    EXPECT_EQ(read_u32(&code[1]), 2u);
    EXPECT_EQ(read_u32(&code[6]), 3u);
    VornMethod *m = vorn_mb_create_method(mb, signature(false, 0), 0);
    vorn_mb_free(mb);
    void **data = reinterpret_cast<VornMethodWrapper *>(m)->method_data;
    // The count includes the reserved null: two added items make 3, and the builder without any
    // below makes 1.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data[0]), 3u);
    EXPECT_EQ(data[1], nullptr);
    EXPECT_EQ(data[2], &a);
    EXPECT_EQ(data[3], &b);

    mb = vorn_mb_new(object_class(), "empty", 14);
    m = vorn_mb_create_method(mb, signature(false, 0), 0);
    vorn_mb_free(mb);
    data = reinterpret_cast<VornMethodWrapper *>(m)->method_data;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data[0]), 1u);
    EXPECT_EQ(data[1], nullptr);
}

// The requested stack depth is raised to at least 8 and capped at 0x7FFF, so 0 becomes 8, 9 stays
// 9, and 0x8000 becomes 0x7FFF. The static flag is derived from the signature rather than passed
// in.
TEST(MethodBuilder, MaxStackFloorAndStaticFlag)
{
    struct Case {
        int given, header;
        bool hasthis;
    } cases[] = {{0, 8, false},          {8, 8, true},           {9, 9, false},
                 {100, 100, true},       {0x7FFF, 0x7FFF, false}, {0x8000, 0x7FFF, true},
                 {65535 + 16, 0x7FFF, false}};
    for (const Case &c : cases) {
        VornMethodBuilder *mb = vorn_mb_new(object_class(), "s", 14);
        vorn_mb_emit_byte(mb, 0x2A);
        VornMethod *m = vorn_mb_create_method(mb, signature(c.hasthis, 1), c.given);
        vorn_mb_free(mb);
        VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(m)->header;
        EXPECT_EQ(header->max_stack, c.header) << c.given;
        EXPECT_EQ(header->code_size, 1u);
        EXPECT_EQ(header->code[0], 0x2A);
        // 0x0010 is the static bit of the method attributes; it is set exactly when the signature
        // has no this.
        EXPECT_EQ((m->flags & 0x0010) != 0, !c.hasthis);
        EXPECT_STREQ(m->name, "s");
        EXPECT_EQ(m->wrapper_type, 14);
        EXPECT_EQ(m->inline_info, 1);
    }
}

// Branch offsets count from the end of the operand, where the next instruction begins. The emit
// functions return the position of the operand, not of the opcode, and the patch functions point
// that operand at the current end of the code.
TEST(MethodBuilder, BranchOffsets)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    uint32_t pos = vorn_mb_emit_branch(mb, 0x38);
    vorn_mb_patch_branch(mb, pos);
    // Nothing was emitted between the branch and its patch, so the target is the next instruction
    // and the offset is 0.
    EXPECT_EQ(read_u32(mb->code + pos), 0u);
    uint32_t label = vorn_mb_get_label(mb);
    vorn_mb_emit_branch_label(mb, 0x38, label);
    // The label is 5, the length of the first branch. The backward branch occupies bytes 5 to 9,
    // so its offset is 5 - 10 = -5.
    EXPECT_EQ(static_cast<int32_t>(read_u32(mb->code + label + 1)), -5);
    uint32_t spos = vorn_mb_emit_short_branch(mb, 0x2B);
    vorn_mb_emit_byte(mb, 0x00);
    vorn_mb_emit_byte(mb, 0x00);
    vorn_mb_patch_short_branch(mb, spos);
    // The short form has a one-byte operand; the two bytes emitted after it are the distance
    // skipped.
    EXPECT_EQ(mb->code[spos], 2);
    // Unlike the branch patches, this stores the given value as it is, with no offset computed
    // from the position.
    vorn_mb_patch_addr(mb, static_cast<int>(pos), 0x11223344);
    EXPECT_EQ(read_u32(mb->code + pos), 0x11223344u);
    vorn_mb_free(mb);
}

// A field offset of 0 emits only the F0 01 prefix pair, while 24 also pushes the constant and adds
// it (1F 18 58). The icall id is embedded as a raw little-endian number, not as a data token.
// Adding 1 to local 5 is load, constant, add, store: 11 05 17 58 13 05.
TEST(MethodBuilder, FieldAddressAndIcallAndNullcheck)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    vorn_mb_emit_ldflda(mb, 0);
    vorn_mb_emit_ldflda(mb, 24);
    vorn_mb_emit_icall_id(mb, 0x01020304);
    vorn_mb_emit_no_nullcheck(mb);
    vorn_mb_emit_add_to_local(mb, 5, 1);
    EXPECT_EQ(code_of(mb), (Bytes{0xF0, 0x01, 0xF0, 0x01, 0x1F, 24, 0x58, 0xF0, 0x00, 0x04, 0x03, 0x02, 0x01,
                                  0xFE, 0x19, 0x04, 0x11, 0x05, 0x17, 0x58, 0x13, 0x05}));
    vorn_mb_free(mb);
}

// The native address goes in as a data item behind F0 02, followed by a calli (0x29) with the
// signature's token. That makes 2 + 4 + 1 + 4 bytes plus the closing 0x2A, 12 in all, with tokens
// at offsets 2 and 7.
TEST(MethodBuilder, NativeCallEmbedsAddressThenSignature)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    int fn;
    VornMethodSignature *sig = signature(false, 0);
    vorn_mb_emit_native_call(mb, sig, &fn);
    vorn_mb_emit_byte(mb, 0x2A);
    Bytes code = code_of(mb);
    ASSERT_EQ(code.size(), 12u);
    EXPECT_EQ(code[0], 0xF0);
    EXPECT_EQ(code[1], 0x02);
    EXPECT_EQ(code[6], 0x29);
    VornMethod *m = vorn_mb_create_method(mb, sig, 0);
    vorn_mb_free(mb);
    EXPECT_EQ(vorn_method_get_wrapper_data(m, read_u32(&code[2])), &fn);
    EXPECT_EQ(vorn_method_get_wrapper_data(m, read_u32(&code[7])), sig);
}

// Without a message the code only creates the exception and throws it. With one, the object is
// duplicated, the message field's address is computed from the copy, and the string is stored
// there, which leaves the original on the stack for the throw.
TEST(MethodBuilder, ExceptionSequenceWithAndWithoutMessage)
{
    for (const char *msg : {static_cast<const char *>(nullptr), "boom"}) {
        VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
        vorn_mb_emit_exception(mb, "InvalidOperationException", msg);
        Bytes code = code_of(mb);
        // The message offset is expected in the 0x1F form with a single operand byte, so this
        // sequence holds for layout offsets from 8 to 127; any other offset would be encoded in a
        // different length.
        Bytes expected = msg ? Bytes{0x73, 2, 0, 0, 0, 0x25, 0xF0, 0x01, 0x1F, VORN_LAYOUT_EXCEPTION_MESSAGE, 0x58,
                                     0x72, 3, 0, 0, 0, 0x51, 0x7A}
                             : Bytes{0x73, 2, 0, 0, 0, 0x7A};
        EXPECT_EQ(code, expected);
        VornMethod *m = vorn_mb_create_method(mb, signature(false, 0), 0);
        vorn_mb_free(mb);
        auto *ctor = static_cast<VornMethod *>(vorn_method_get_wrapper_data(m, 2));
        ASSERT_NE(ctor, nullptr);
        EXPECT_STREQ(ctor->name, ".ctor");
        EXPECT_STREQ(ctor->klass->name, "InvalidOperationException");
        if (msg) {
            EXPECT_STREQ(static_cast<const char *>(vorn_method_get_wrapper_data(m, 3)), "boom");
        }
    }
}

// The class name and the formatted message are taken from the error record and emitted as the
// with-message sequence, whose length is 18 bytes.
TEST(MethodBuilder, ExceptionFromGenericErrorRecord)
{
    VornError error;
    error_init(&error);
    vorn_error_set_generic_error(&error, "System", "NotSupportedException", "no %s", "way");
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    vorn_mb_emit_exception_for_error(mb, &error);
    // The record is cleaned up before the method is created and its data read, so the message in
    // the method must not depend on the record's storage.
    vorn_error_cleanup(&error);
    ASSERT_EQ(mb->pos, 18u);
    VornMethod *m = vorn_mb_create_method(mb, signature(false, 0), 0);
    vorn_mb_free(mb);
    EXPECT_STREQ(static_cast<VornMethod *>(vorn_method_get_wrapper_data(m, 2))->klass->name, "NotSupportedException");
    EXPECT_STREQ(static_cast<const char *>(vorn_method_get_wrapper_data(m, 3)), "no way");
}

// Locals are numbered from 0 in the order they are added, and the returned index is what ldloc and
// stloc take. Everything set on the builder must be in place before vorn_mb_create_method, which
// carries it over to the method.
TEST(MethodBuilder, LocalsClausesAndParamNamesReachTheMethod)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    EXPECT_EQ(vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.object_class)), 0);
    EXPECT_EQ(vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int_class)), 1);
    // Static because this non-dynamic method keeps the clause pointer itself, as the header check
    // below shows; a clause on the stack would dangle once the test returns.
    static VornExceptionClause clause{};
    vorn_mb_set_clauses(mb, 1, &clause);
    const char *names[] = {"alpha", "beta"};
    vorn_mb_set_param_names(mb, names);
    mb->init_locals = 0;
    vorn_mb_emit_byte(mb, 0x2A);
    VornMethod *m = vorn_mb_create_method(mb, signature(true, 2), 10);
    vorn_mb_free(mb);
    VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(m)->header;
    ASSERT_EQ(header->num_locals, 2);
    EXPECT_EQ(header->locals[0]->type, m_class_get_byval_arg(vorn_defaults.object_class)->type);
    EXPECT_EQ(header->locals[1]->type, m_class_get_byval_arg(vorn_defaults.int_class)->type);
    EXPECT_EQ(header->num_clauses, 1);
    EXPECT_EQ(header->clauses, &clause);
    EXPECT_EQ(header->init_locals, 0);
    const char **got = vorn_marshal_get_wrapper_param_names(m);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got[0], "alpha");
    EXPECT_STREQ(got[1], "beta");
    // A different pointer with the same text shows that the names were copied, so the caller's
    // array need not outlive the call.
    EXPECT_NE(got[0], names[0]);
}

// A dynamic builder already holds the method record that creation later returns. Creation copies
// the clauses, unlike for the non-dynamic method above, and vorn_free_method ends the method's
// life explicitly.
TEST(MethodBuilder, DynamicBuilderOwnsItsMethodOnTheHeap)
{
    marshal_fixture::start();  // the counting wrappers hook
    VornMethodBuilder *mb = vorn_mb_new_dynamic(object_class(), "dyn", 9);
    // Taken now because the builder is gone by the time the pointers are compared.
    VornMethod *record = mb->method;
    vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int_class));
    // Bodies allocate their clauses in the image's arena; the dynamic method frees its own copy.
    auto *clause = static_cast<VornExceptionClause *>(vorn_image_alloc0(object_class()->image, sizeof(VornExceptionClause)));
    clause->try_len = 1;
    clause->handler_offset = 1;
    vorn_mb_set_clauses(mb, 1, clause);
    vorn_mb_emit_byte(mb, 0x2A);
    // This method is released with vorn_free_method, so its signature goes through heap_signature
    // instead of being passed directly as in the other tests.
    VornMethodSignature *sig = marshal_fixture::heap_signature(signature(false, 0));
    VornMethod *m = vorn_mb_create_method(mb, sig, 0);
    vorn_mb_free(mb);
    EXPECT_EQ(m, record);
    EXPECT_EQ(m->dynamic, 1);
    VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(m)->header;
    ASSERT_EQ(header->num_clauses, 1);
    EXPECT_NE(header->clauses, clause);
    EXPECT_EQ(header->clauses->try_len, 1u);
    EXPECT_EQ(header->clauses->handler_offset, 1u);
    // The counter is compared with its earlier value because dynamic methods freed by other tests
    // may already have been counted.
    int before = marshal_fixture::freed_dynamic_methods();
    vorn_free_method(m);
    EXPECT_EQ(marshal_fixture::freed_dynamic_methods(), before + 1);
}

// The method must hold the very pointer it was given, hence the pointer comparison and the static
// storage: a borrowed name has to outlive the method.
TEST(MethodBuilder, BorrowedNameIsKept)
{
    static const char name[] = "borrowed";
    VornMethodBuilder *mb = vorn_mb_new_no_dup_name(object_class(), name, 14);
    vorn_mb_emit_byte(mb, 0x2A);
    VornMethod *m = vorn_mb_create_method(mb, signature(false, 0), 0);
    vorn_mb_free(mb);
    EXPECT_EQ(m->name, name);
}

// Each operand emitter writes its opcode and the token of the item it adds, in order after the
// reserved item 1.
TEST(MethodBuilder, OperandEmittersAddTheirItems)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    VornMethodSignature *sig = signature(false, 1);
    VornMethod *callee = vorn_class_get_method_from_name(vorn_defaults.object_class, "ToString", 0);
    ASSERT_NE(callee, nullptr);
    static const char text[] = "hello";
    vorn_mb_emit_ldstr(mb, text);
    vorn_mb_emit_calli(mb, sig);
    vorn_mb_emit_managed_call(mb, callee, nullptr);
    // Writes eight raw bytes with no opcode and no data item, so it uses up no token.
    vorn_mb_emit_i8(mb, 0x1122334455667788LL);
    EXPECT_EQ(code_of(mb), (Bytes{0x72, 2, 0, 0, 0, 0x29, 3, 0, 0, 0, 0x28, 4, 0, 0, 0,
                                  0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
    vorn_mb_emit_byte(mb, 0x2A);
    VornMethod *m = vorn_mb_create_method(mb, sig, 0);
    vorn_mb_free(mb);
    EXPECT_EQ(vorn_method_get_wrapper_data(m, 2), text);
    // Pointer equality shows that the signature is stored uncopied, even though the same object
    // also serves as the method's own signature.
    EXPECT_EQ(vorn_method_get_wrapper_data(m, 3), sig);
    EXPECT_EQ(vorn_method_get_wrapper_data(m, 4), callee);
}

// A null message selects the short sequence of six bytes, and the constructor found must be the
// one without parameters, since nothing is pushed for it.
TEST(MethodBuilder, ExceptionOfAnotherNamespace)
{
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    vorn_mb_emit_exception_full(mb, "System.IO", "IOException", nullptr);
    EXPECT_EQ(code_of(mb), (Bytes{0x73, 2, 0, 0, 0, 0x7A}));
    VornMethod *m = vorn_mb_create_method(mb, signature(false, 0), 0);
    vorn_mb_free(mb);
    auto *ctor = static_cast<VornMethod *>(vorn_method_get_wrapper_data(m, 2));
    EXPECT_STREQ(ctor->klass->name_space, "System.IO");
    EXPECT_STREQ(ctor->klass->name, "IOException");
    EXPECT_EQ(vorn_method_signature(ctor)->param_count, 0);
}

// The skip-visibility switch and the volatile argument and local sets pass to the method; the
// builder keeps no reference to the sets.
TEST(MethodBuilder, SkipVisibilityAndVolatileSetsReachTheMethod)
{
    for (bool skip : {false, true}) {
        VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
        VornBitSet *args = vorn_bitset_new(4, 0), *locals = vorn_bitset_new(4, 0);
        mb->skip_visibility = skip;
        mb->volatile_args = args;
        mb->volatile_locals = locals;
        vorn_mb_emit_byte(mb, 0x2A);
        VornMethod *m = vorn_mb_create_method(mb, signature(false, 0), 0);
        // Read before vorn_mb_free. Creation clears the builder's pointers, and the header now
        // holds the same two sets, not copies.
        EXPECT_EQ(mb->volatile_args, nullptr);
        EXPECT_EQ(mb->volatile_locals, nullptr);
        vorn_mb_free(mb);
        EXPECT_EQ(m->skip_visibility, skip ? 1 : 0);
        VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(m)->header;
        EXPECT_EQ(header->volatile_args, args);
        EXPECT_EQ(header->volatile_locals, locals);
    }
}

// A method built with a memory manager names it as its owner, and the code and data of the
// method go with it; one its image owns names none and goes with its class.
TEST(MethodBuilder, AMemoryManagerOwnsTheMethodItIsSetOn)
{
    VornAssemblyLoadContext *alc = vorn_alc_get_default();
    VornMemManager *mm = vorn_mem_manager_new(&alc, 1, false);
    // If the new manager were the class's own, the owner checks in the loop could not tell the two
    // cases apart.
    ASSERT_NE(mm, m_class_get_mem_manager(object_class()));
    for (VornMemManager *owner : {mm, static_cast<VornMemManager *>(nullptr)}) {
        VornMethodBuilder *mb = vorn_mb_new(object_class(), "owned", 14);
        // Has to be set before creation, when the owner is recorded in the method.
        mb->mem_manager = owner;
        vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int_class));
        vorn_mb_emit_byte(mb, 0x2A);
        VornMethod *m = vorn_mb_create_method(mb, signature(false, 0), 0);
        vorn_mb_free(mb);
        EXPECT_EQ(reinterpret_cast<VornMethodWrapper *>(m)->mem_manager, owner);
        EXPECT_EQ(vorn_method_wrapper_mem_manager(m), owner);
        // With no recorded owner the general lookup falls back to the manager of the method's
        // class, whereas the wrapper lookup above returns null.
        EXPECT_EQ(m_method_get_mem_manager(m), owner ? owner : m_class_get_mem_manager(object_class()));
        EXPECT_STREQ(m->name, "owned");
        VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(m)->header;
        ASSERT_EQ(header->num_locals, 1);
        EXPECT_EQ(header->locals[0]->type, m_class_get_byval_arg(vorn_defaults.int_class)->type);
    }
}

// The builder's programming errors end the process with the condition as written.
TEST(MethodBuilderDeathTest, ProgrammingErrorsAreFatal)
{
    // The threadsafe style starts the test binary anew for each death check instead of only
    // forking. Each fatal statement runs in that child process, so the builder in this process
    // stays usable for the checks that follow.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VornMethodBuilder *mb = vorn_mb_new(object_class(), "t", 14);
    VornMethodBuilderCallbacks again{};
    // A current version number leaves the repeated installation as the condition that fails.
    again.version = VORN_METHOD_BUILDER_CALLBACKS_VERSION;
    EXPECT_DEATH(vorn_install_method_builder_callbacks(&again), "!cb_inited");
    EXPECT_DEATH(vorn_mb_new(nullptr, "t", 14), "klass != NULL");
    EXPECT_DEATH(vorn_mb_add_data(nullptr, nullptr), "mb != NULL");
    EXPECT_DEATH(vorn_mb_add_local(nullptr, m_class_get_byval_arg(vorn_defaults.int_class)), "mb != NULL");
    EXPECT_DEATH(vorn_mb_add_local(mb, nullptr), "type != NULL");
    EXPECT_DEATH(vorn_mb_create_method(nullptr, signature(false, 0), 0), "mb != NULL");
    // System.Math has no constructor.
    EXPECT_DEATH(vorn_mb_emit_exception_full(mb, "System", "Math", "m"), "condition `ctor' not met");
    VornError error;
    error_init(&error);
    // A freshly initialised record carries no error, so there is no exception to emit.
    EXPECT_DEATH(vorn_mb_emit_exception_for_error(mb, &error), "Unsupported error code\\.");
    // An argument error is a real error with its own text, yet it is refused in the same way; the
    // generic error record in the earlier test is accepted.
    vorn_error_set_argument(&error, "x", "bad");
    EXPECT_DEATH(vorn_mb_emit_exception_for_error(mb, &error), "Unsupported error code\\.");
    vorn_error_cleanup(&error);
    vorn_mb_free(mb);
}

} // namespace
