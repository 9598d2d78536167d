// The marshalling IL component: its interface table, the runtime callback table slot by slot, and
// the bytes each phase of the Boolean, String, pass-through, HandleRef and as-any emitters writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glist.h"
#include "eglib/gmem.h"
#include "marshal-fixture.h"
#include "marshal/ilgen/marshal-conv.h"
#include "marshal/ilgen/marshal-ilgen.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/ilgen/marshal-shared.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/types/method-signature.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/il/opcodes.h"
#include "utils/locks/vorn-os-mutex.h"
#include "metadata/hooks/component-interfaces.h"
#include "reflection/reflection-type-lookup.h"

namespace {

using marshal_fixture::Bytes;

// Pins down the marshalling IL component byte by byte. A test builds an Emit, runs one or more
// marshalling phases for a parameter type and spec, and compares the bytes added to the method
// body with a sequence assembled by hand through append_i4, icall and cat. No emitted body is
// executed. A phase that makes a local returns its number, and later phases must be given that
// number back. The cast here relies on the component header being the first member of the larger
// table.
VornComponentMarshalIlgen *component()
{
    return reinterpret_cast<VornComponentMarshalIlgen *>(vorn_component_marshal_ilgen_init());
}

TEST(MarshalIlgenComponent, HeaderAndEntries)
{
    VornComponentMarshalIlgen *c = component();
    EXPECT_EQ(c->component.itf_version, 1u);
    ASSERT_NE(c->component.available, nullptr);
    EXPECT_TRUE(c->component.available());
    EXPECT_NE(c->ilgen_init, nullptr);
    EXPECT_NE(c->emit_marshal_ilgen, nullptr);
    EXPECT_NE(c->install_callbacks_vorn, nullptr);
    // Asking again returns the same table, so callers may hold on to the pointer.
    EXPECT_EQ(vorn_component_marshal_ilgen_init(), &c->component);
}

TEST(MarshalIlgenComponent, CallbackTableSlotsInOrder)
{
    // The table is read as a plain array of pointers, because the component depends on the
    // position of each entry. Adding or moving a field shifts the slots after it and fails here
    // with the slot number.
    auto *table = reinterpret_cast<void **>(vorn_marshal_get_vorn_callbacks_for_ilgen());
    struct Slot {
        int index;
        void *expected;
    };
    // Slot 7 holds the address of a data object, vorn_defaults, and not a function. Slot 27 is
    // left out of the list and checked by a call after the loop.
    const Slot slots[] = {
        {0, reinterpret_cast<void *>(vorn_get_object_type)},
        {1, reinterpret_cast<void *>(vorn_marshal_get_ptr_to_string_conv)},
        {2, reinterpret_cast<void *>(vorn_class_is_subclass_of_internal)},
        {3, reinterpret_cast<void *>(vorn_class_native_size)},
        {4, reinterpret_cast<void *>(vorn_class_try_get_handleref_class)},
        {5, reinterpret_cast<void *>(vorn_class_try_get_safehandle_class)},
        {6, reinterpret_cast<void *>(vorn_class_try_get_stringbuilder_class)},
        {7, static_cast<void *>(&vorn_defaults)},
        {8, reinterpret_cast<void *>(vorn_marshal_boolean_conv_in_get_local_type)},
        {9, reinterpret_cast<void *>(vorn_marshal_boolean_managed_conv_in_get_conv_arg_class)},
        {10, reinterpret_cast<void *>(vorn_marshal_get_ptr_to_stringbuilder_conv)},
        {11, reinterpret_cast<void *>(vorn_marshal_get_string_encoding)},
        {12, reinterpret_cast<void *>(vorn_marshal_get_string_to_ptr_conv)},
        {13, reinterpret_cast<void *>(vorn_marshal_get_stringbuilder_to_ptr_conv)},
        {14, reinterpret_cast<void *>(vorn_marshal_load_type_info)},
        {15, reinterpret_cast<void *>(vorn_marshal_shared_conv_to_icall)},
        {16, reinterpret_cast<void *>(vorn_marshal_shared_emit_marshal_custom_get_instance)},
        {17, reinterpret_cast<void *>(vorn_marshal_shared_emit_struct_conv)},
        {18, reinterpret_cast<void *>(vorn_marshal_shared_emit_struct_conv_full)},
        {19, reinterpret_cast<void *>(vorn_marshal_shared_get_method_nofail)},
        {20, reinterpret_cast<void *>(vorn_marshal_shared_get_sh_dangerous_add_ref)},
        {21, reinterpret_cast<void *>(vorn_marshal_shared_get_sh_dangerous_release)},
        {22, reinterpret_cast<void *>(vorn_marshal_shared_init_safe_handle)},
        {23, reinterpret_cast<void *>(vorn_marshal_shared_is_in)},
        {24, reinterpret_cast<void *>(vorn_marshal_shared_is_out)},
        {25, reinterpret_cast<void *>(vorn_pinvoke_is_unicode)},
        {26, reinterpret_cast<void *>(vorn_reflection_type_from_name_checked)},
        {28, reinterpret_cast<void *>(vorn_marshal_need_free)},
        {29, reinterpret_cast<void *>(vorn_get_int_type)},
        {30, reinterpret_cast<void *>(vorn_marshal_shared_mb_emit_exception_marshal_directive)},
        {31, reinterpret_cast<void *>(vorn_mb_add_local)},
        {32, reinterpret_cast<void *>(vorn_mb_emit_add_to_local)},
        {33, reinterpret_cast<void *>(vorn_mb_emit_auto_layout_exception)},
        {34, reinterpret_cast<void *>(vorn_mb_emit_branch)},
        {35, reinterpret_cast<void *>(vorn_mb_emit_branch_label)},
        {36, reinterpret_cast<void *>(vorn_mb_emit_byte)},
        {37, reinterpret_cast<void *>(vorn_mb_emit_exception)},
        {38, reinterpret_cast<void *>(vorn_mb_emit_exception_full)},
        {39, reinterpret_cast<void *>(vorn_mb_emit_icall_id)},
        {40, reinterpret_cast<void *>(vorn_mb_emit_icon)},
        {41, reinterpret_cast<void *>(vorn_mb_emit_ldarg)},
        {42, reinterpret_cast<void *>(vorn_mb_emit_ldarg_addr)},
        {43, reinterpret_cast<void *>(vorn_mb_emit_ldflda)},
        {44, reinterpret_cast<void *>(vorn_mb_emit_ldloc)},
        {45, reinterpret_cast<void *>(vorn_mb_emit_ldloc_addr)},
        {46, reinterpret_cast<void *>(vorn_mb_emit_managed_call)},
        {47, reinterpret_cast<void *>(vorn_mb_emit_op)},
        {48, reinterpret_cast<void *>(vorn_mb_emit_stloc)},
        {49, reinterpret_cast<void *>(vorn_mb_get_label)},
        {50, reinterpret_cast<void *>(vorn_mb_patch_branch)},
    };
    for (const Slot &s : slots)
        EXPECT_EQ(table[s.index], s.expected) << "slot " << s.index;
    // Slot 27 is the full memory barrier: calling it must return normally.
    ASSERT_NE(table[27], nullptr);
    reinterpret_cast<void (*)(void)>(table[27])();
}

// A builder with the four locals every wrapper front end reserves, so a phase's own local is 4.
struct Emit {
    // Owned by this object and freed in the destructor. An Emit must not be copied, since both
    // copies would free the same builder.
    VornMethodBuilder *mb;
    // Handed to each phase; a test whose emitter needs the call signature sets m.sig before
    // calling run.
    VornEmitMarshalContext m{};
    // Code position from which bytes() reads. A test moves it to mb->pos to look at the next phase
    // alone.
    uint32_t start;

    explicit Emit(VornMethodPInvoke *piinfo = nullptr)
    {
        marshal_fixture::start();
        mb = vorn_mb_new(vorn_defaults.object_class, "ilgen_test", VORN_WRAPPER_MANAGED_TO_NATIVE);
        // Takes up local numbers 0 to 3, so the first local a phase adds is 4. The result tests
        // below rely on two of them: 0 for the native result and 3 for the value to return.
        for (int i = 0; i < 4; i++)
            vorn_mb_add_local(mb, vorn_get_int_type());
        m.mb = mb;
        m.piinfo = piinfo;
        start = mb->pos;
    }
    ~Emit() { vorn_mb_free(mb); }
    // Copies only what was written since start, so several runs without moving start are seen as
    // one sequence.
    Bytes bytes() const { return Bytes(mb->code + start, mb->code + mb->pos); }
    // Runs one phase. conv_arg is the local returned by the phase before, or 0 when there is none;
    // conv_type may be null when the test does not look at the native parameter type.
    int run(int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg, VornType **conv_type, MarshalAction a)
    {
        return component()->emit_marshal_ilgen(&m, argnum, t, spec, conv_arg, reinterpret_cast<void **>(conv_type), a,
                                               vorn_marshal_get_lightweight_callbacks());
    }
};

// Appends an IL operand, lowest byte first: 16 becomes 10 00 00 00 in hexadecimal. The value is
// made unsigned before shifting so that a negative one gives its plain two's-complement bytes.
void append_i4(Bytes &b, int32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The six bytes of a call to a runtime helper: the internal prefix, the opcode's second byte as
// its distance from the first internal opcode, and the helper's id as a four-byte operand.
Bytes icall(uint32_t id)
{
    Bytes b = {VORN_CEE_PREFIX_INTERNAL, static_cast<uint8_t>(VORN_CEE_VORN_ICALL - VORN_CEE_INTERNAL_FIRST)};
    append_i4(b, static_cast<int32_t>(id));
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes &p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

VornType bool_type(bool byref)
{
    // Works on a copy: the class's own type is shared, and setting byref on it would change it for
    // the whole process.
    VornType t = *m_class_get_byval_arg(vorn_defaults.boolean_class);
    t.byref = byref;
    return t;
}

VornMarshalSpec spec_of(int32_t native)
{
    VornMarshalSpec s{};
    s.native = native;
    return s;
}

TEST(MarshalIlgenBoolean, ConvInTrueValueAndLocalPerSpec)
{
    struct Case {
        bool has_spec;
        int32_t native;
        uint8_t true_op;
        VornClass *VornDefaults::*local;
    };
    marshal_fixture::start();
    const Case cases[] = {
        {false, 0, VORN_CEE_LDC_I4_1, &VornDefaults::int32_class},
        {true, VORN_NATIVE_BOOLEAN, VORN_CEE_LDC_I4_1, &VornDefaults::int32_class},
        {true, VORN_NATIVE_I1, VORN_CEE_LDC_I4_1, &VornDefaults::byte_class},
        {true, VORN_NATIVE_U1, VORN_CEE_LDC_I4_1, &VornDefaults::byte_class},
        {true, VORN_NATIVE_VARIANTBOOL, VORN_CEE_LDC_I4_M1, &VornDefaults::int16_class},
    };
    for (const Case &c : cases) {
        Emit e;
        VornType t = bool_type(false);
        VornMarshalSpec spec = spec_of(c.native);
        VornType *conv_type = nullptr;
        int local = e.run(1, &t, c.has_spec ? &spec : nullptr, 0, &conv_type, MARSHAL_ACTION_CONV_IN);
        EXPECT_EQ(local, 4);
        Bytes expected = {VORN_CEE_LDARG_1, VORN_CEE_BRFALSE};
        // Branch offsets count from the end of the branch instruction. The 3 bytes skipped are the
        // one-byte load of true and the two-byte stloc.s 4, so a false argument leaves the local
        // untouched.
        append_i4(expected, 3);
        expected.insert(expected.end(), {c.true_op, VORN_CEE_STLOC_S, 4});
        EXPECT_EQ(e.bytes(), expected) << "native " << c.native;
        // By value, the native parameter takes the type of the local: 32 bits by default, a byte
        // for I1 and U1, 16 bits for VARIANTBOOL.
        EXPECT_EQ(conv_type, m_class_get_byval_arg(vorn_defaults.*c.local)) << "native " << c.native;
    }
}

TEST(MarshalIlgenBoolean, ByRefConvInLoadsOneByteAndPassesNativeInt)
{
    Emit e;
    VornType t = bool_type(true);
    VornType *conv_type = nullptr;
    int local = e.run(2, &t, nullptr, 0, &conv_type, MARSHAL_ACTION_CONV_IN);
    // The argument is an address here, so the managed Boolean is first read through it as one
    // byte.
    Bytes expected = {VORN_CEE_LDARG_2, VORN_CEE_LDIND_I1, VORN_CEE_BRFALSE};
    append_i4(expected, 3);
    expected.insert(expected.end(), {VORN_CEE_LDC_I4_1, VORN_CEE_STLOC_S, 4});
    EXPECT_EQ(e.bytes(), expected);
    // Native code receives the address of the local, so the parameter type is a native integer
    // whatever the Boolean's width.
    EXPECT_EQ(conv_type, vorn_get_int_type());
    // Drops the bytes of the phase before from the comparison; the builder itself keeps them.
    e.start = e.mb->pos;
    e.run(2, &t, nullptr, local, nullptr, MARSHAL_ACTION_PUSH);
    EXPECT_EQ(e.bytes(), (Bytes{VORN_CEE_LDLOCA_S, 4}));
    e.start = e.mb->pos;
    e.run(2, &t, nullptr, local, nullptr, MARSHAL_ACTION_CONV_OUT);
    // The destination address is pushed first and stays on the stack under the 0 or 1 that the
    // branches choose, ready for the final store.
    Bytes out = {VORN_CEE_LDARG_2, VORN_CEE_LDLOC_S, 4, VORN_CEE_BRFALSE};
    // Skips the one-byte load of 1 and the five-byte branch, landing on the load of 0.
    append_i4(out, 6);
    out.push_back(VORN_CEE_LDC_I4_1);
    out.push_back(VORN_CEE_BR);
    // Skips the one-byte load of 0, so both paths meet at the store.
    append_i4(out, 1);
    out.insert(out.end(), {VORN_CEE_LDC_I4_0, VORN_CEE_STIND_I1});
    EXPECT_EQ(e.bytes(), out);
}

TEST(MarshalIlgenBoolean, ManagedConvOutStoresByNativeWidth)
{
    struct Case {
        bool has_spec;
        int32_t native;
        uint8_t true_op, store;
    };
    const Case cases[] = {
        {false, 0, VORN_CEE_LDC_I4_1, VORN_CEE_STIND_I4},
        {true, VORN_NATIVE_U1, VORN_CEE_LDC_I4_1, VORN_CEE_STIND_I1},
        {true, VORN_NATIVE_VARIANTBOOL, VORN_CEE_LDC_I4_M1, VORN_CEE_STIND_I2},
    };
    for (const Case &c : cases) {
        Emit e;
        VornType t = bool_type(true);
        VornMarshalSpec spec = spec_of(c.native);
        // The 5 is passed in as the local that holds the managed Boolean. The emitter only encodes
        // the number, so it turns up again as the operand of ldloc.s.
        e.run(0, &t, c.has_spec ? &spec : nullptr, 5, nullptr, MARSHAL_ACTION_MANAGED_CONV_OUT);
        Bytes expected = {VORN_CEE_LDARG_0, VORN_CEE_BRFALSE};
        // A null native pointer skips the whole write-back, 16 bytes: ldarg.0 1, ldloc.s 2,
        // brfalse 5, load of true 1, br 5, load of 0 1, store 1.
        append_i4(expected, 16);
        expected.insert(expected.end(), {VORN_CEE_LDARG_0, VORN_CEE_LDLOC_S, 5, VORN_CEE_BRFALSE});
        append_i4(expected, 6);
        expected.push_back(c.true_op);
        expected.push_back(VORN_CEE_BR);
        append_i4(expected, 1);
        expected.insert(expected.end(), {VORN_CEE_LDC_I4_0, c.store});
        EXPECT_EQ(e.bytes(), expected) << "native " << c.native;
    }
}

VornType string_type(bool byref, uint16_t attrs = 0)
{
    // A copy again, since both byref and the parameter attributes are changed for one test only.
    VornType t = *m_class_get_byval_arg(vorn_defaults.string_class);
    t.byref = byref;
    t.attrs = attrs;
    return t;
}

TEST(MarshalIlgenString, ConvInCallsTheEncodingsHelper)
{
    struct Case {
        bool has_spec;
        int32_t native;
        uint32_t helper;
    };
    const Case cases[] = {
        {false, 0, VORN_JIT_ICALL_vorn_string_to_utf8str},
        {true, VORN_NATIVE_LPWSTR, VORN_JIT_ICALL_vorn_marshal_string_to_utf16},
        {true, VORN_NATIVE_BSTR, VORN_JIT_ICALL_vorn_string_to_bstr},
        {true, VORN_NATIVE_UTF8STR, VORN_JIT_ICALL_vorn_string_to_utf8str},
        {true, VORN_NATIVE_ANSIBSTR, VORN_JIT_ICALL_vorn_string_to_ansibstr},
    };
    for (const Case &c : cases) {
        Emit e;
        VornType t = string_type(false);
        VornMarshalSpec spec = spec_of(c.native);
        VornType *conv_type = nullptr;
        int local = e.run(0, &t, c.has_spec ? &spec : nullptr, 0, &conv_type, MARSHAL_ACTION_CONV_IN);
        EXPECT_EQ(local, 4);
        // One load, one helper call and one store: the native pointer is kept in local 4, where
        // the later phases find it.
        EXPECT_EQ(e.bytes(), cat({{VORN_CEE_LDARG_0}, icall(c.helper), {VORN_CEE_STLOC_S, 4}})) << c.native;
        EXPECT_EQ(conv_type, vorn_get_int_type());
    }
}

TEST(MarshalIlgenString, OutByRefIsNotConvertedInButBackAndFreed)
{
    Emit e;
    // The attribute value 0x2 is Out without In, so the caller's string has no meaning on the way
    // in.
    VornType t = string_type(true, 0x2);
    int local = e.run(1, &t, nullptr, 0, nullptr, MARSHAL_ACTION_CONV_IN);
    // No code is written, yet a local is still returned: native code needs somewhere to put its
    // pointer, and the way out reads it from there.
    EXPECT_TRUE(e.bytes().empty());
    e.start = e.mb->pos;
    e.run(1, &t, nullptr, local, nullptr, MARSHAL_ACTION_CONV_OUT);
    // The managed string is made and stored through the argument before the native pointer is
    // freed; the other order would convert memory already released. The argument is pushed first
    // because stind.ref expects the address below the value.
    EXPECT_EQ(e.bytes(), cat({{VORN_CEE_LDARG_1, VORN_CEE_LDLOC_S, 4}, icall(VORN_JIT_ICALL_ves_icall_string_new_wrapper),
                              {VORN_CEE_STIND_REF, VORN_CEE_LDLOC_S, 4}, icall(VORN_JIT_ICALL_vorn_marshal_free)}));
}

TEST(MarshalIlgenString, ResultIsConvertedThenFreedByItsKind)
{
    struct Case {
        int32_t native;
        uint32_t back, free;
    };
    const Case cases[] = {
        {VORN_NATIVE_LPSTR, VORN_JIT_ICALL_ves_icall_string_new_wrapper, VORN_JIT_ICALL_vorn_marshal_free},
        {VORN_NATIVE_LPWSTR, VORN_JIT_ICALL_ves_icall_vorn_string_from_utf16, VORN_JIT_ICALL_vorn_marshal_free},
        {VORN_NATIVE_BSTR, VORN_JIT_ICALL_vorn_string_from_bstr_icall, VORN_JIT_ICALL_vorn_free_bstr},
        {VORN_NATIVE_TBSTR, VORN_JIT_ICALL_vorn_string_from_tbstr, VORN_JIT_ICALL_vorn_free_bstr},
    };
    for (const Case &c : cases) {
        Emit e;
        VornType t = string_type(false);
        VornMarshalSpec spec = spec_of(c.native);
        e.run(0, &t, &spec, 0, nullptr, MARSHAL_ACTION_CONV_RESULT);
        // The native result is parked in local 0 because it is needed twice, once to convert and
        // once to free. The managed string goes to local 3 in between, so the free comes last.
        EXPECT_EQ(e.bytes(), cat({{VORN_CEE_STLOC_0, VORN_CEE_LDLOC_0}, icall(c.back),
                                  {VORN_CEE_STLOC_3, VORN_CEE_LDLOC_0}, icall(c.free)}))
            << c.native;
    }
}

TEST(MarshalIlgenString, ReverseUtf16ResultIsACopy)
{
    Emit e;
    VornType t = string_type(false);
    VornMarshalSpec spec = spec_of(VORN_NATIVE_LPWSTR);
    e.run(0, &t, &spec, 0, nullptr, MARSHAL_ACTION_MANAGED_CONV_RESULT);
    // On the way from managed to native code the copying helper is called, unlike
    // vorn_marshal_string_to_utf16 in the LPWSTR row of the way in. No free follows: the pointer
    // in local 3 is what gets returned.
    EXPECT_EQ(e.bytes(), cat({icall(VORN_JIT_ICALL_vorn_marshal_string_to_utf16_copy), {VORN_CEE_STLOC_3}}));
}

TEST(MarshalIlgenPassThrough, CharAndPointerPushTheArgument)
{
    Emit e;
    VornType t = *m_class_get_byval_arg(vorn_defaults.char_class);
    // A character needs no conversion, so this phase writes no code and makes no local; 0 comes
    // back.
    EXPECT_EQ(e.run(3, &t, nullptr, 0, nullptr, MARSHAL_ACTION_CONV_IN), 0);
    EXPECT_TRUE(e.bytes().empty());
    e.run(3, &t, nullptr, 0, nullptr, MARSHAL_ACTION_PUSH);
    e.run(3, &t, nullptr, 0, nullptr, MARSHAL_ACTION_CONV_RESULT);
    // Start was not moved between the two runs, so this is both phases in a row: ldarg.3 from the
    // push, stloc.3 from the result.
    EXPECT_EQ(e.bytes(), (Bytes{VORN_CEE_LDARG_3, VORN_CEE_STLOC_3}));
}

TEST(MarshalIlgenHandleRef, ByValuePassesTheHandleWord)
{
    marshal_fixture::start();
    VornClass *handleref = vorn_class_try_get_handleref_class();
    ASSERT_NE(handleref, nullptr);
    Emit e;
    VornType t = *m_class_get_byval_arg(handleref);
    VornType *conv_type = nullptr;
    int local = e.run(1, &t, nullptr, 0, &conv_type, MARSHAL_ACTION_CONV_IN);
    // The handle is read straight from the argument's memory: its address plus 8, which is one
    // 64-bit pointer past the object reference that comes first, then a native-integer load into
    // local 4.
    EXPECT_EQ(e.bytes(), (Bytes{VORN_CEE_LDARGA_S, 1, VORN_CEE_LDC_I4_S, 8, VORN_CEE_ADD, VORN_CEE_LDIND_I,
                                VORN_CEE_STLOC_S, 4}));
    EXPECT_EQ(local, 4);
    EXPECT_EQ(conv_type, vorn_get_int_type());
}

TEST(MarshalIlgenAsAny, ConvInAndOutPassEncodingAndAttributes)
{
    marshal_fixture::start();
    VornMethodPInvoke piinfo{};
    piinfo.piflags = 0x0004;  // Unicode
    Emit e(&piinfo);
    VornType t = *m_class_get_byval_arg(vorn_defaults.object_class);
    // In and Out together, 0x1 and 0x2. The value is passed on to both helpers, where it shows up
    // as ldc.i4.3.
    t.attrs = 0x3;
    VornMarshalSpec spec = spec_of(VORN_NATIVE_ASANY);
    int local = e.run(0, &t, &spec, 0, nullptr, MARSHAL_ACTION_CONV_IN);
    // Takes the local from the phase above, which holds the native pointer to convert back and
    // release.
    e.run(0, &t, &spec, local, nullptr, MARSHAL_ACTION_CONV_OUT);
    // Both helpers get the encoding and the attributes as trailing arguments. The encoding is
    // LPWSTR because the record says Unicode: the spec's ASANY names no character set. The second
    // call also needs the object, since data may have to be copied back into it.
    EXPECT_EQ(e.bytes(), cat({{VORN_CEE_LDARG_0, VORN_CEE_LDC_I4_S, VORN_NATIVE_LPWSTR, VORN_CEE_LDC_I4_3},
                              icall(VORN_JIT_ICALL_vorn_marshal_asany),
                              {VORN_CEE_STLOC_S, 4, VORN_CEE_LDARG_0, VORN_CEE_LDLOC_S, 4, VORN_CEE_LDC_I4_S,
                               VORN_NATIVE_LPWSTR, VORN_CEE_LDC_I4_3},
                              icall(VORN_JIT_ICALL_vorn_marshal_free_asany)}));
}

// ---- Arrays passed by native code to managed code ----------------------------------------------

VornType array_type(VornClass *element, bool byref = false)
{
    // Rank 1 gives a one-dimensional array class. The type is copied so that byref stays local to
    // the caller.
    VornType t = *m_class_get_byval_arg(vorn_class_create_array(element, 1));
    t.byref = byref;
    return t;
}

VornMarshalSpec lparray(int32_t size_const, int16_t size_param)
{
    VornMarshalSpec s = spec_of(VORN_NATIVE_LPARRAY);
    s.data.array_data.elem_type = 0x50;
    // In this helper's arguments -1 means not given, for the constant size as well as for the
    // parameter index; 0 would be a real index, the first parameter.
    s.data.array_data.num_elem = size_const;
    s.data.array_data.param_num = size_param;
    s.data.array_data.elem_mult = -1;
    return s;
}

// The text of the exception the body last set up to throw: its ldstr is the builder's newest item.
std::string last_thrown_text(const Emit &e)
{
    auto *wrapper = reinterpret_cast<VornMethodWrapper *>(e.mb->method);
    // The builder keeps the objects its code refers to in a list with the newest at the head, so
    // the head is the message only while nothing else has been added after it.
    auto *items = reinterpret_cast<GList *>(wrapper->method_data);
    // Gives an empty string when the body does not end in a throw, so a body that was accepted
    // cannot match one of the messages.
    return items && e.bytes().back() == VORN_CEE_THROW ? static_cast<const char *>(items->data) : "";
}

// A call signature (int32[] values, <size> count) for the size-parameter checks.
VornMethodSignature *two_params(VornType *size)
{
    auto *sig = static_cast<VornMethodSignature *>(
        vorneg_malloc0(offsetof(VornMethodSignature, params) + 2 * sizeof(VornType *)));
    sig->param_count = 2;
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    // Static because the signature keeps only a pointer to it. It is built on the first call,
    // which must come after the engine has set up vorn_defaults.
    static VornType values = array_type(vorn_defaults.int32_class);
    sig->params[0] = &values;
    // Points to the caller's type, which therefore has to outlive the signature.
    sig->params[1] = size;
    return sig;
}

TEST(MarshalIlgenReverseArray, UnusableDescriptionsAreRefusedWithTheirMessages)
{
    marshal_fixture::start();
    VornType ints = array_type(vorn_defaults.int32_class);
    VornType ints_byref = array_type(vorn_defaults.int32_class, true);
    VornType objects = array_type(vorn_defaults.object_class);
    VornType int_size = *m_class_get_byval_arg(vorn_defaults.int32_class);
    VornType double_size = *m_class_get_byval_arg(vorn_defaults.double_class);
    VornMarshalSpec safearray = spec_of(VORN_NATIVE_SAFEARRAY);
    struct Case {
        const char *what;
        VornType *t;
        VornMarshalSpec spec;
        bool has_spec;
        VornType *size_type;
        const char *message;
    };
    // A row differs from a usable description in one respect, so its message can come only from
    // the check it names. With two parameters the valid indexes are 0 and 1, so 2 is past the
    // last; index 1 is in range but is a double in the next row.
    const Case cases[] = {
        {"by reference", &ints_byref, lparray(4, -1), true, &int_size,
         "Byref array marshalling to managed code is not implemented."},
        {"no attribute", &ints, {}, false, &int_size,
         "[MarshalAs] attribute required to marshal arrays to managed code."},
        {"not LPARRAY", &ints, safearray, true, &int_size, "Unsupported array type marshalling to managed code."},
        {"no size", &ints, lparray(-1, -1), true, &int_size,
         "Either SizeConst or SizeParamIndex should be specified when marshalling arrays to managed code."},
        {"size parameter past the last", &ints, lparray(-1, 2), true, &int_size,
         "Array size control parameter index is out of range."},
        {"size parameter not an integer", &ints, lparray(-1, 1), true, &double_size,
         "Array size control parameter must be an integral type."},
        {"elements neither blittable nor strings", &objects, lparray(4, -1), true, &int_size,
         "Marshalling of non-string and non-blittable arrays to managed code is not implemented."},
    };
    for (const Case &c : cases) {
        Emit e;
        // Set before the run, because the size-parameter checks look the index up in this
        // signature.
        e.m.sig = two_params(c.size_type);
        // The table is const and the emitter takes a plain pointer, so it gets a copy.
        VornMarshalSpec spec = c.spec;
        VornType *conv_type = nullptr;
        int local = e.run(0, c.t, c.has_spec ? &spec : nullptr, 0, &conv_type, MARSHAL_ACTION_MANAGED_CONV_IN);
        // A refusal is not a failed call: the phase still returns a local and a native parameter
        // type, and the error is thrown only when the finished body runs.
        EXPECT_EQ(local, 4) << c.what;
        EXPECT_EQ(conv_type, vorn_get_int_type()) << c.what;
        EXPECT_EQ(last_thrown_text(e), c.message) << c.what;
        // Emit frees its builder but not the signature, so the test releases it here.
        vorneg_g_free(e.m.sig);
    }
}

// int32[] from a pointer and a size parameter: a new array of size + SizeConst, one block copy.
TEST(MarshalIlgenReverseArray, BlittableElementsAreCopiedAsOneBlock)
{
    marshal_fixture::start();
    Emit e;
    VornType int_size = *m_class_get_byval_arg(vorn_defaults.int32_class);
    e.m.sig = two_params(&int_size);
    VornType ints = array_type(vorn_defaults.int32_class);
    // Both sizes are given: constant 2 plus the value of parameter 1. A count of 3 makes an array
    // of 5.
    VornMarshalSpec spec = lparray(2, 1);
    e.run(0, &ints, &spec, 0, nullptr, MARSHAL_ACTION_MANAGED_CONV_IN);
    Bytes b = e.bytes();
    // The local is set to null before the native pointer is loaded, so the array variable is
    // defined on each path that follows.
    Bytes head = {VORN_CEE_LDNULL, VORN_CEE_STLOC_S, 4, VORN_CEE_LDARG_0};
    ASSERT_GE(b.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
    // The sum is converted with an overflow check before newarr, so a size that does not fit
    // raises an exception instead of wrapping.
    Bytes length = {VORN_CEE_LDARG_1, VORN_CEE_LDC_I4_2, VORN_CEE_ADD, VORN_CEE_CONV_OVF_I, VORN_CEE_NEWARR};
    // Only this stretch is searched for, since the bytes around it depend on tokens and local
    // numbers.
    EXPECT_NE(std::search(b.begin(), b.end(), length.begin(), length.end()), b.end());
    // The length is multiplied by 4, the size of an int32, and copied by one cpblk: 5 elements
    // make 20 bytes. cpblk is a two-byte opcode, hence the prefix and the offset from its first
    // code.
    Bytes copy = {VORN_CEE_LDC_I4_4, VORN_CEE_MUL, VORN_CEE_PREFIX_FE,
                  static_cast<uint8_t>(VORN_CEE_CPBLK - VORN_CEE_FE_FIRST)};
    EXPECT_NE(std::search(b.begin(), b.end(), copy.begin(), copy.end()), b.end());
    // A body ending in a throw would be one of the refusals tested above.
    EXPECT_NE(b.back(), VORN_CEE_THROW);
    vorneg_g_free(e.m.sig);
}

}  // namespace
