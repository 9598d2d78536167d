// The managed allocators and write-barrier methods, built through the real method builder over
// our core library: names, signatures, wrapper information and caching of the twelve allocators;
// their IL and the nursery check's, instruction by instruction; the structural IL check; the
// choice of allocator for a class; and the installation of the IL generators.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "il-checker.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/opcodes.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/binding/sgen-vorn-ilgen.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "sgen/binding/sgen-vorn-managed-alloc.h"
#include "support/host-start.h"
#include "vm/objects/object-layout.h"

// The leak sanitizer looks this function up by its C name, so it has to stay outside the unnamed
// namespace.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

using Listing = std::vector<std::string>;

// The engine, started as the host starts it by the first test that needs it (the death test of a
// wrong version runs in a fresh process where nothing started), with the collector tests' IL
// fixture as the entry assembly; its core library's image.
VornImage *corlib()
{
    // The initializer of a function-local static runs once, so later calls just return the image
    // and the engine is never started twice.
    static VornImage *image = [] {
        // The engine's threads run from start-up on: death tests run their child afresh.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
        // Start-up's process-wide records live until the process ends: not leaks, and left out of
        // the leak check here rather than matched against suppressions at exit.
        __lsan_disable();
#endif
        test_host_start::start_engine_as_host(SGEN_FIXTURE_DIR, SGEN_FIXTURE_DIR "/SgenFix.dll");
        // The calling thread stays in managed state afterwards, because the tests build and
        // inspect methods on it.
        test_host_start::enter_managed_thread();
#if defined(__SANITIZE_ADDRESS__)
        // Leak checking resumes here, so leaks made by the tests themselves are still reported.
        __lsan_enable();
#endif
        return vorn_defaults.corlib;
    }();
    return image;
}

// Valid for wrapper methods only, since the cast assumes the larger structure that carries the
// header.
VornMethodHeader *header_of(VornMethod *method) { return reinterpret_cast<VornMethodWrapper *>(method)->header; }

// Operands that are data items are shown by what they name: an exception constructor by its
// class, a text by the text.
std::string data_operand(VornMethod *method, int op, uint32_t token)
{
    // The token of a wrapper is an index into the method's own data items. Showing the item's name
    // instead keeps the listings independent of the order in which items were added.
    void *item = vorn_method_get_wrapper_data(method, token);
    if (op == VORN_CEE_NEWOBJ)
        return ((VornMethod *)item)->klass->name;
    return (const char *)item;
}

// One line per instruction: its name and operand; branch targets as "L" and the target's
// instruction index.
Listing listing(VornMethod *method)
{
    // Works in two passes: the first decodes and notes each instruction's offset, the second names
    // the targets. A forward branch has to wait for the second, as its target's index is unknown
    // while decoding.
    VornMethodHeader *h = header_of(method);
    const unsigned char *start = h->code, *end = start + h->code_size;
    std::vector<uint32_t> offsets;
    struct Raw {
        int op;
        int64_t operand;
        uint32_t next;
    };
    std::vector<Raw> raws;
    for (const unsigned char *ip = start; ip < end;) {
        offsets.push_back((uint32_t)(ip - start));
        const unsigned char *p = ip;
        int op = -1;
        // The decoder may move p, so ip keeps the start of the instruction.
        int size = vorn_opcode_value_and_size(&p, end, &op);
        // A single odd line makes the comparison fail cleanly; going on with a size of zero would
        // loop for ever.
        if (size <= 0)
            return {"undecodable"};
        int arg = vorn_opcodes[op].argument;
        // The operand is found from the end of the instruction, one or four bytes back, so opcodes
        // of one and two bytes need no separate handling.
        const unsigned char *operand = ip + size - (arg == ShortInlineBrTarget || arg == ShortInlineI || arg == ShortInlineVar ? 1
                                                    : arg == InlineNone                                                     ? 0
                                                                                                                            : 4);
        // Short constants and branch distances are signed, so the byte 0xF8 reads as -8, while a
        // short variable index is unsigned. Four-byte operands are little endian, with the top
        // byte shifted as unsigned to stay clear of the sign bit.
        int64_t value = 0;
        if (arg == ShortInlineBrTarget || arg == ShortInlineI)
            value = (int8_t)*operand;
        else if (arg == ShortInlineVar)
            value = *operand;
        else if (arg != InlineNone)
            value = (int32_t)(operand[0] | operand[1] << 8 | operand[2] << 16 | (uint32_t)operand[3] << 24);
        ip += size;
        raws.push_back({op, value, (uint32_t)(ip - start)});
    }
    Listing out;
    for (const Raw &r : raws) {
        std::string line = vorn_opcode_name(r.op);
        int arg = vorn_opcodes[r.op].argument;
        if (arg == InlineBrTarget || arg == ShortInlineBrTarget) {
            // Branch distances count from the end of the branch: one ending at offset 10 with
            // operand 3 leads to offset 13.
            uint32_t target = (uint32_t)(r.next + r.operand);
            size_t index = 0;
            // A target that is not the start of an instruction ends up with the index one past the
            // last instruction, which no expected label uses.
            while (index < offsets.size() && offsets[index] != target)
                index++;
            line += " L" + std::to_string(index);
        } else if (r.op == VORN_CEE_NEWOBJ || r.op == VORN_CEE_VORN_REMAP_OVF_EXC || r.op == VORN_CEE_VORN_LDPTR) {
            line += " " + data_operand(method, r.op, (uint32_t)r.operand);
        } else if (arg != InlineNone) {
            line += " " + std::to_string(r.operand);
        }
        out.push_back(line);
    }
    return out;
}

// Where two listings part, for the failure message.
std::string first_difference(const Listing &got, const Listing &want)
{
    // If one listing is a prefix of the other, the shorter side is shown as "<end>".
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        i++;
    std::ostringstream s;
    s << "first difference at instruction " << i << ": got \"" << (i < got.size() ? got[i] : "<end>")
      << "\", want \"" << (i < want.size() ? want[i] : "<end>") << "\"";
    return s.str();
}

std::string n(size_t v) { return std::to_string(v); }

// The shortest constant load of value, as the method builder emits it.
std::string icon(int32_t value)
{
    // Three encodings: -1 to 8 have opcodes of their own, other values that fit a signed byte take
    // the short form, and the rest take four bytes. Thus 7 gives "ldc.i4.7", 32 gives "ldc.i4.s
    // 32" and 8000 gives "ldc.i4 8000". Field offsets go through here, so the expected IL follows
    // the structure layout.
    if (value >= -1 && value <= 8)
        return value == -1 ? "ldc.i4.m1" : "ldc.i4." + std::to_string(value);
    if (value >= -128 && value <= 127)
        return "ldc.i4.s " + std::to_string(value);
    return "ldc.i4 " + std::to_string(value);
}

// The pops and pushes of the runtime calls the allocators make.
bool helper_effect(uint32_t id, il_check::HelperEffect *effect)
{
    // The stack check relies on these counts, so a runtime call newly emitted by an allocator
    // needs an entry. An unknown id returns false and leaves effect untouched.
    switch (id) {
    case VORN_JIT_ICALL_vorn_gc_alloc_obj:
        *effect = {2, 1};
        return true;
    case VORN_JIT_ICALL_vorn_gc_alloc_string:
    case VORN_JIT_ICALL_vorn_gc_alloc_vector:
        *effect = {3, 1};
        return true;
    case VORN_JIT_ICALL_vorn_profiler_raise_gc_allocation:
        *effect = {1, 0};
        return true;
    case VORN_JIT_ICALL_ves_icall_object_new_specific:
    case VORN_JIT_ICALL_ves_icall_string_alloc:
        *effect = {1, 1};
        return true;
    case VORN_JIT_ICALL_ves_icall_array_new_specific:
        *effect = {2, 1};
        return true;
    default:
        return false;
    }
}

class ManagedAllocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test touches the engine
        // without a core library.
        if (!corlib())
            GTEST_FAIL() << "core library not loaded";
    }
};

TEST_F(ManagedAllocTest, EveryKindAndVariantHasItsNameSignatureAndWrapperInformation)
{
    struct Case {
        int atype, variant;
        const char *name;
        int params;
    };
    // The variants are 0 for regular, 1 for slow path and 2 for profiler. All kinds take a native
    // integer first; the second parameter is a size or an array length, also native, or a string
    // length, which is an int32.
    const Case cases[] = {
        {ATYPE_NORMAL, 0, "Alloc", 1},         {ATYPE_VECTOR, 0, "AllocVector", 2},
        {ATYPE_SMALL, 0, "AllocSmall", 2},     {ATYPE_STRING, 0, "AllocString", 2},
        {ATYPE_NORMAL, 1, "SlowAlloc", 1},     {ATYPE_VECTOR, 1, "SlowAllocVector", 2},
        {ATYPE_SMALL, 1, "SlowAllocSmall", 2}, {ATYPE_STRING, 1, "SlowAllocString", 2},
        {ATYPE_NORMAL, 2, "ProfilerAlloc", 1}, {ATYPE_VECTOR, 2, "ProfilerAllocVector", 2},
        {ATYPE_SMALL, 2, "ProfilerAllocSmall", 2}, {ATYPE_STRING, 2, "ProfilerAllocString", 2},
    };
    VornDefaults &d = vorn_defaults;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornMethod *m = vorn_gc_get_managed_allocator_by_type(c.atype, c.variant);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, c.name);
        EXPECT_EQ(m->klass, d.object_class);
        EXPECT_EQ(m->wrapper_type, VORN_WRAPPER_ALLOC);
        EXPECT_EQ(m->signature->param_count, c.params);
        bool is_string = c.atype == ATYPE_STRING;
        EXPECT_EQ(m->signature->ret, m_class_get_byval_arg(is_string ? d.string_class : d.object_class));
        EXPECT_EQ(m->signature->params[0], m_class_get_byval_arg(d.int_class));
        if (c.params == 2) {
            EXPECT_EQ(m->signature->params[1], m_class_get_byval_arg(is_string ? d.int32_class : d.int_class));
        }
        VornWrapperInfo *info = vorn_marshal_get_wrapper_info(m);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_NONE);
        EXPECT_STREQ(info->d.alloc.gc_name, "sgen");
        EXPECT_EQ(info->d.alloc.alloc_type, c.atype);
        EXPECT_EQ(header_of(m)->max_stack, 8);
        // The locals need no zeroing, because the IL stores each one before loading it.
        EXPECT_FALSE(header_of(m)->init_locals);
        // The same pointer must come back each time, since vorn_gc_is_critical_method recognises
        // only the cached methods.
        EXPECT_EQ(vorn_gc_get_managed_allocator_by_type(c.atype, c.variant), m) << "cached";
        EXPECT_TRUE(vorn_gc_is_critical_method(m));
        // Beyond the names, the structural check follows the stack through the body, using
        // helper_effect for calls into the runtime.
        il_check::Result r = il_check::check(m, helper_effect);
        EXPECT_TRUE(r.ok()) << r.text() << first_difference(listing(m), {});
    }
}

TEST_F(ManagedAllocTest, SlowPathVariantsOnlyCallTheObjectModel)
{
    struct Case {
        int atype;
        Listing il;
    };
    // The small kind drops its size argument and makes the same call as the normal kind; the
    // string kind passes only the length. The call ids are written as numbers here and in
    // buffer_path, so renumbering the runtime calls means changing them in both.
    const Case cases[] = {
        {ATYPE_NORMAL, {"ldarg.0", "vorn_icall 295", "ret"}},
        {ATYPE_VECTOR, {"ldarg.0", "ldarg.1", "vorn_icall 288", "ret"}},
        {ATYPE_SMALL, {"ldarg.0", "vorn_icall 295", "ret"}},
        {ATYPE_STRING, {"ldarg.1", "vorn_icall 297", "ret"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listing(vorn_gc_get_managed_allocator_by_type(c.atype, VORN_MANAGED_ALLOCATOR_SLOW_PATH)), c.il)
            << c.atype;
}

// The instructions of a regular allocator from the critical-region entry on, the first at index
// first: the thread record is local 0, the size 1, p 2, new-next 3, the tlab_next address 4.
Listing buffer_path(int atype, size_t first)
{
    std::string in_crit = icon(offsetof(SgenClientThreadInfo, in_critical_region));
    // The region is entered before the buffer is read. The size is then rounded up to a multiple
    // of 8 by adding 7 and clearing the low three bits: 42 becomes 49, then 48.
    Listing l = {"ldloc.0", in_crit, "add", "ldc.i4.1", "vorn_atomic_store_i4 0",
                 "ldloc.1", "ldc.i4.7", "conv.i", "add", "ldc.i4.s -8", "conv.i", "and", "stloc.1"};
    // Stands for "no such branch". Otherwise it holds the index of a branch whose label is
    // appended once the target's position is known.
    size_t too_large = SIZE_MAX;
    // The small kind has no size test of its own, because a class larger than SGEN_TLAB_SIZE is
    // never given an allocator.
    if (atype != ATYPE_SMALL) {
        l.insert(l.end(), {"ldloc.1", "ldc.i4 8000", "conv.i", "bgt.un"});
        too_large = l.size() - 1;
    }
    // Computes new-next as p plus the size and takes the fast path only if it is strictly below
    // tlab_temp_end; an object ending exactly there goes to the runtime.
    l.insert(l.end(), {"ldloc.0", icon(offsetof(SgenClientThreadInfo, tlab_next)), "add", "stloc.s 4",
                       "ldloc.s 4", "ldind.i", "stloc.2", "ldloc.2", "ldloc.1", "add", "stloc.3", "ldloc.3",
                       "ldloc.0", icon(offsetof(SgenClientThreadInfo, tlab_temp_end)), "add", "ldind.i", "blt.un"});
    size_t fits = l.size() - 1;
    // An object over 8000 bytes joins the slow path at the instruction right after the failed fit
    // test, without having read the buffer.
    if (too_large != SIZE_MAX)
        l[too_large] += " L" + n(first + l.size());
    // The critical region is left before calling the runtime, and nothing has been written to the
    // buffer yet, so there is nothing to undo.
    l.insert(l.end(), {"vorn_not_taken", "ldloc.0", in_crit, "add", "ldc.i4.0", "vorn_atomic_store_i4 0", "ldarg.0",
                       "ldloc.1"});
    if (atype == ATYPE_VECTOR)
        l.insert(l.end(), {"ldarg.1", "vorn_icall 160"});
    else if (atype == ATYPE_STRING)
        l.insert(l.end(), {"ldarg.1", "vorn_icall 159"});
    else
        l.insert(l.end(), {"vorn_icall 158"});
    // A null result is turned into an exception: dup keeps the object for ret, and on null the
    // branch skips three instructions ahead to the pop, which discards it before the throw. The
    // label is computed while l.size() is still the index of dup.
    l.insert(l.end(), {"dup", "brfalse.s L" + n(first + l.size() + 3), "ret", "pop", "newobj OutOfMemoryException",
                       "throw"});
    l[fits] += " L" + n(first + l.size());
    // The buffer pointer moves first, then the vtable is stored and, for strings and arrays, the
    // length.
    l.insert(l.end(), {"ldloc.s 4", "ldloc.3", "stind.i", "ldloc.2", "ldarg.0", "stind.i"});
    if (atype == ATYPE_STRING)
        l.insert(l.end(), {"ldloc.2", icon(offsetof(VornString, length)), "add", "ldarg.1", "stind.i4"});
    if (atype == ATYPE_VECTOR)
        l.insert(l.end(), {"ldloc.2", icon(offsetof(VornArray, max_length)), "add", "ldarg.1", "conv.i4", "stind.i4"});
    // The region ends only after the header is complete, so the object is never exposed half
    // written. It stays on the stack with no ret, because the regular and profiler variants
    // continue differently.
    l.insert(l.end(), {"ldloc.0", in_crit, "add", "ldc.i4.0", "vorn_atomic_store_i4 2", "ldloc.2"});
    return l;
}

Listing regular_allocator(int atype)
{
    Listing l = {"vorn_tls 3", "stloc.0"};
    switch (atype) {
    case ATYPE_NORMAL:
        // The size comes from the class, reached through the first argument, and is widened as
        // unsigned to a native integer.
        l.insert(l.end(), {"ldarg.0", "no. 4", "ldind.i", icon(offsetof(VornClass, instance_size)), "add",
                           "no. 4", "ldind.u4", "conv.i"});
        break;
    case ATYPE_VECTOR:
        // One unsigned comparison sends both bad cases off the main path. A length of -1 looks
        // huge, fails it and then proves negative, giving an overflow exception; 2147483648 is
        // positive and gives out of memory.
        l.insert(l.end(), {"ldarg.1", "ldc.i4 2147483647", "conv.i", "ble.un.s L15", "vorn_not_taken", "ldarg.1",
                           "ldc.i4.0", "conv.i", "bge.s L13", "newobj OverflowException", "throw",
                           "newobj OutOfMemoryException", "throw"});
        // The size is the element size times the length plus 32, so ten elements of 4 bytes take
        // 72. An overflow in either step is reported as out of memory.
        l.insert(l.end(), {"ldarg.0", "no. 4", "ldind.i", icon(offsetof(VornClass, sizes.element_size)), "add",
                           "no. 4", "ldind.u4", "conv.i", "ldarg.1", "vorn_remap_ovf_exc OutOfMemoryException",
                           "mul.ovf.un", "ldc.i4.s 32", "vorn_remap_ovf_exc OutOfMemoryException", "add.ovf.un"});
        break;
    case ATYPE_SMALL:
        l.insert(l.end(), {"ldarg.1"});
        break;
    case ATYPE_STRING:
        // A negative length is an overflow. Otherwise the size is twice the length plus 22, so 10
        // characters give 42 bytes before rounding. The length is widened before the shift, so it
        // is not doubled in 32 bits.
        l.insert(l.end(), {"ldarg.1", "ldc.i4.0", "bge.s L8", "vorn_not_taken", "newobj OverflowException", "throw",
                           "ldarg.1", "conv.i", "ldc.i4.1", "shl", "ldc.i4.s 22", "add"});
        break;
    }
    l.push_back("stloc.1");
    // Labels are absolute instruction indices, so the shared part must be told how many
    // instructions precede it.
    Listing rest = buffer_path(atype, l.size());
    l.insert(l.end(), rest.begin(), rest.end());
    return l;
}

TEST_F(ManagedAllocTest, RegularAndProfilerVariantsBumpTheBufferInsideTheCriticalRegion)
{
    for (int atype = 0; atype < ATYPE_NUM; atype++) {
        SCOPED_TRACE(atype);
        Listing regular = regular_allocator(atype);
        regular.push_back("ret");
        VornMethod *m = vorn_gc_get_managed_allocator_by_type(atype, VORN_MANAGED_ALLOCATOR_REGULAR);
        EXPECT_EQ(listing(m), regular) << first_difference(listing(m), regular);

        Listing profiler = regular_allocator(atype);
        // Seven instructions follow, the last being ret at offset 6 from here, which is where the
        // branch goes when the allocation count is zero.
        size_t done = profiler.size() + 6;
        // The event is raised after the critical region has ended, and dup keeps the object for
        // the return. An object from the slow path has already returned by then, so this code
        // raises no event for it.
        profiler.insert(profiler.end(), {"vorn_ldptr_profiler_allocation_count", "ldind.u4", "brfalse.s L" + n(done),
                                         "vorn_not_taken", "dup", "vorn_icall 224", "ret"});
        VornMethod *p = vorn_gc_get_managed_allocator_by_type(atype, VORN_MANAGED_ALLOCATOR_PROFILER);
        EXPECT_EQ(listing(p), profiler) << first_difference(listing(p), profiler);
    }
}

TEST_F(ManagedAllocTest, WriteBarrierMethodsCheckTheNurseryAndMarkTheCard)
{
    // Both the slot's address and the nursery start are shifted right by the nursery bits; equal
    // results mean the slot itself lies in the nursery and no card is needed.
    Listing head = {"vorn_ldptr_nursery_start", "vorn_ldptr_nursery_bits", "shr.un", "stloc.0",
                    "ldarg.0", "vorn_ldptr_nursery_bits", "shr.un", "ldloc.0"};
    // The card index is the address shifted by 9, so a card covers 512 bytes and address 4660
    // falls in card 9. The mask keeps 23 bits, which makes addresses 4 GiB apart share a card.
    Listing mark = {"vorn_ldptr_card_table", "ldarg.0", "ldc.i4.s 9", "shr.un", "ldc.i4 8388607", "conv.i", "and",
                    "add", "ldc.i4.1", "stind.i1"};
    struct Case {
        bool concurrent;
        const char *name;
    };
    for (Case c : {Case{true, "wbarrier_conc"}, Case{false, "wbarrier_noconc"}}) {
        SCOPED_TRACE(c.name);
        Listing expected = head;
        // The index of ret: 8 instructions of head, the branch, 7 for the value check where
        // present, and 10 for marking. That makes 19 for the concurrent method and 26 for the
        // other.
        size_t ret = head.size() + 1 + (c.concurrent ? 0 : 7) + mark.size();
        expected.push_back("beq L" + n(ret));
        // Without concurrent marking, only a reference into the nursery matters, so the stored
        // value is loaded and checked too. The concurrent method marks the card whatever was
        // stored.
        if (!c.concurrent)
            expected.insert(expected.end(), {"ldarg.0", "no. 4", "ldind.i", "vorn_ldptr_nursery_bits", "shr.un",
                                             "ldloc.0", "bne.un L" + n(ret)});
        expected.insert(expected.end(), mark.begin(), mark.end());
        expected.push_back("ret");
        VornMethod *m = vorn_gc_get_specific_write_barrier(c.concurrent);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, c.name);
        EXPECT_EQ(m->wrapper_type, VORN_WRAPPER_WRITE_BARRIER);
        EXPECT_EQ(m->signature->param_count, 1);
        EXPECT_EQ(m->signature->ret, m_class_get_byval_arg(vorn_defaults.void_class));
        EXPECT_EQ(header_of(m)->max_stack, 16);
        EXPECT_EQ(listing(m), expected) << first_difference(listing(m), expected);
        EXPECT_EQ(vorn_gc_get_specific_write_barrier(c.concurrent), m);
        // Unlike the allocators, the barriers do not count as critical methods.
        EXPECT_FALSE(vorn_gc_is_critical_method(m));
        il_check::Result r = il_check::check(m, helper_effect);
        EXPECT_TRUE(r.ok()) << r.text();
    }
    EXPECT_EQ(vorn_gc_get_write_barrier(), vorn_gc_get_specific_write_barrier(false));
}

TEST_F(ManagedAllocTest, NoManagedAllocatorLeavesOnlyTheSlowPathVariants)
{
    // The flag outweighs the cache: regular and profiler variants give null even if an earlier
    // test had them built. It is shared by the whole process, so it is set back at the end.
    vorn_gc_managed_allocator_enabled = false;
    for (int atype = 0; atype < ATYPE_NUM; atype++) {
        EXPECT_EQ(vorn_gc_get_managed_allocator_by_type(atype, VORN_MANAGED_ALLOCATOR_REGULAR), nullptr);
        EXPECT_EQ(vorn_gc_get_managed_allocator_by_type(atype, VORN_MANAGED_ALLOCATOR_PROFILER), nullptr);
        EXPECT_NE(vorn_gc_get_managed_allocator_by_type(atype, VORN_MANAGED_ALLOCATOR_SLOW_PATH), nullptr);
    }
    EXPECT_EQ(vorn_gc_get_managed_allocator(vorn_defaults.object_class, false, false), nullptr);
    vorn_gc_managed_allocator_enabled = true;
}

// A class copied from Object with one property changed.
VornClass variant_of_object(void (*change)(VornClass &))
{
    VornClass k = *vorn_defaults.object_class;
    // Finalizer information counts as already computed, so the lookup takes has_finalize from the
    // copy and a case can change it.
    k.has_finalize_inited = 1;
    k.has_finalize = 0;
    change(k);
    return k;
}

TEST_F(ManagedAllocTest, TheAllocatorOfAClassFollowsItsSizeAndKind)
{
    VornMethod *normal = vorn_gc_get_managed_allocator_by_type(ATYPE_NORMAL, 0);
    VornMethod *small = vorn_gc_get_managed_allocator_by_type(ATYPE_SMALL, 0);
    VornMethod *string = vorn_gc_get_managed_allocator_by_type(ATYPE_STRING, 0);
    struct Case {
        const char *what;
        void (*change)(VornClass &);
        bool known_size;
        VornMethod *expected;
    };
    // The size limit is inclusive: a class of exactly SGEN_TLAB_SIZE still gets an allocator and
    // one byte more gets none. A negative size would pass a plain upper bound, so it has its own
    // case. Null is the answer for any class the managed path cannot serve.
    const Case cases[] = {
        {"plain", [](VornClass &) {}, false, normal},
        {"known size", [](VornClass &) {}, true, small},
        {"buffer-sized", [](VornClass &k) { k.instance_size = SGEN_TLAB_SIZE; }, true, small},
        {"over the buffer", [](VornClass &k) { k.instance_size = SGEN_TLAB_SIZE + 1; }, false, nullptr},
        {"negative size", [](VornClass &k) { k.instance_size = -8; }, false, nullptr},
        {"finalizer", [](VornClass &k) { k.has_finalize = 1; }, false, nullptr},
        {"weak fields", [](VornClass &k) { k.has_weak_fields = 1; }, false, nullptr},
        {"array", [](VornClass &k) { k.rank = 1; }, false, nullptr},
    };
    for (const Case &c : cases) {
        VornClass k = variant_of_object(c.change);
        EXPECT_EQ(vorn_gc_get_managed_allocator(&k, false, c.known_size), c.expected) << c.what;
    }
    EXPECT_EQ(vorn_gc_get_managed_allocator(vorn_defaults.string_class, false, false), string);

    // With collections forced by allocation count, objects may not be taken from the buffer
    // without the runtime noticing, so no allocator is offered. The setting is global and is reset
    // for the tests that follow.
    sgen_collect_before_allocs = 10;
    EXPECT_EQ(vorn_gc_get_managed_allocator(vorn_defaults.object_class, false, false), nullptr);
    sgen_collect_before_allocs = 0;
}

TEST_F(ManagedAllocTest, OnlyVectorsGetTheArrayAllocator)
{
    VornMethod *vector = vorn_gc_get_managed_allocator_by_type(ATYPE_VECTOR, 0);
    VornClass k = variant_of_object([](VornClass &k) { k.rank = 1; });
    EXPECT_EQ(vorn_gc_get_managed_array_allocator(&k), vector);
    // The array allocator takes a single length, so it can serve neither two dimensions nor rank
    // 0, which is no array.
    k.rank = 2;
    EXPECT_EQ(vorn_gc_get_managed_array_allocator(&k), nullptr);
    k.rank = 0;
    EXPECT_EQ(vorn_gc_get_managed_array_allocator(&k), nullptr);
    k.rank = 1;
    // A per-allocation action has to run for each object, so even a vector gets no managed
    // allocator while it is set.
    sgen_has_per_allocation_action = 1;
    EXPECT_EQ(vorn_gc_get_managed_array_allocator(&k), nullptr);
    sgen_has_per_allocation_action = 0;
}

TEST_F(ManagedAllocTest, OnlyCachedAllocatorsAreCritical)
{
    int dummy;
    EXPECT_FALSE(vorn_gc_is_critical_method(nullptr));
    // The address of a local variable is no method at all, so the lookup has to compare pointers
    // with its cache and not read through them.
    EXPECT_FALSE(vorn_gc_is_critical_method((VornMethod *)&dummy));
    // The slow path variants count as critical too, although they never enter the critical region
    // themselves.
    EXPECT_TRUE(vorn_gc_is_critical_method(vorn_gc_get_managed_allocator_by_type(ATYPE_SMALL, 1)));
}

TEST_F(ManagedAllocTest, IlGeneratorsInstallOnceWithTheirVersion)
{
    // Fetching the callbacks installs them, so the call below is a second installation. The copy
    // carries the right version, which leaves the repeated installation as the only reason to die.
    vorn_sgen_vorn_get_callbacks();
    EXPECT_TRUE(vorn_sgen_vorn_callbacks_installed());
    VornSgenVornCallbacks again = *vorn_sgen_vorn_get_callbacks();
    EXPECT_DEATH(vorn_install_sgen_vorn_callbacks(&again), "!cb_inited");
}

TEST(ManagedAllocInstall, AWrongVersionIsRefused)
{
    // A fresh process, where nothing is installed yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VornSgenVornCallbacks cb = {};
    // This suite does not use the fixture, whose SetUp would start the engine. With nothing
    // installed in the child process, the version is the only thing that can be refused.
    cb.version = VORN_SGEN_VORN_CALLBACKS_VERSION + 1;
    EXPECT_DEATH(vorn_install_sgen_vorn_callbacks(&cb), "cb->version == VORN_SGEN_VORN_CALLBACKS_VERSION");
}

} // namespace
