// Object-model wrappers: the array-store kind per element class, the bodies of every kind, cast
// wrappers, element addresses, array accessors, unboxing entries, synchronized wrappers and the
// placeholders, each through the structural check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "checker-support.h"
#include "marshal-fixture.h"
#include "marshal/bodies/object-bodies.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/opcodes.h"

namespace {

using marshal_fixture::fixture_class;
using marshal_fixture::fixture_method;
using marshal_fixture::expect_well_formed;
using marshal_fixture::count;

// Builds the rank-1 array class over an element class. The kind lookup takes the array, so the
// table can list plain elements: its int[] row really tests storing into an int[][].
VornClass *sz(VornClass *element) { return vorn_class_create_array(element, 1); }

// Decodes the wrapper's IL from the start and returns the class name of the constructor called by
// the newobj at the given index, counted from 0. It returns nullptr when there are fewer newobj
// instructions or an opcode does not decode, so a null result can also serve as proof that a body
// creates no exception.
const char *exception_class_of(VornMethod *w, int newobj_index)
{
    // The data item named by the newobj; its class is the exception thrown.
    VornMethodHeader *h = reinterpret_cast<VornMethodWrapper *>(w)->header;
    int seen = 0;
    const unsigned char *ip = h->code, *end = ip + h->code_size;
    while (ip < end) {
        // The decoder moves ip, so the instruction's start is kept and the next one is found as
        // start + size. Stepping from the moved ip could skip bytes or land inside an operand.
        const unsigned char *start = ip;
        int op = -1;
        int size = vorn_opcode_value_and_size(&ip, end, &op);
        if (size < 0)
            return nullptr;
        // The && evaluates seen++ only for a newobj, so other opcodes don't advance the count.
        if (op == VORN_CEE_NEWOBJ && seen++ == newobj_index) {
            uint32_t token;
            // The four operand bytes follow the opcode and need not be aligned, hence memcpy. In a
            // wrapper this token indexes the wrapper's own data items rather than a metadata
            // table.
            memcpy(&token, ip + 1, 4);
            return static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, token))->klass->name;
        }
        ip = start + size;
    }
    return nullptr;
}

// The kind decides which check a store needs, so each row stands for a different reason. D6 and D7
// mark the boundary between the small-depth check and the general class check. An array element
// counts as sealed only if its own element can't have subclasses: string[] does, object[] falls to
// the complex kind.
TEST(ArrayStore, KindPerElementClass)
{
    marshal_fixture::start();
    VornDefaults &d = vorn_defaults;
    VornType *args[] = {m_class_get_byval_arg(d.int32_class)};
    // Only the class arguments are filled in; the null is the method's instantiation, which an
    // interface type does not need. Binding the parameter to int32 gives a closed variant
    // interface, which must be COMPLEX where the plain interface is INTERFACE.
    VornGenericContext ctx{vorn_metadata_get_generic_inst(1, args), nullptr};
    VornError error;
    error_init(&error);
    VornClass *ivar_int = vorn_class_inflate_generic_class_checked(fixture_class("Tests", "IVar`1"), &ctx, &error);
    ASSERT_TRUE(is_ok(&error));
    struct Case {
        const char *what;
        VornClass *element;
        int kind;
    } cases[] = {
        {"object", d.object_class, STELEMREF_OBJECT},
        {"string (sealed)", d.string_class, STELEMREF_SEALED_CLASS},
        {"sealed class", fixture_class("Tests", "Sealed"), STELEMREF_SEALED_CLASS},
        {"int[] (array of a value type)", sz(d.int32_class), STELEMREF_SEALED_CLASS},
        {"string[] (array of a sealed class)", sz(d.string_class), STELEMREF_SEALED_CLASS},
        {"shallow class", fixture_class("Tests", "Shapes"), STELEMREF_CLASS_SMALL_IDEPTH},
        {"depth 7 class", fixture_class("Tests", "D7"), STELEMREF_CLASS},
        {"depth 6 class", fixture_class("Tests", "D6"), STELEMREF_CLASS_SMALL_IDEPTH},
        {"plain interface", fixture_class("Tests", "IPlain"), STELEMREF_INTERFACE},
        {"variant interface", ivar_int, STELEMREF_COMPLEX},
        {"object[] (array of a non-sealed class)", sz(d.object_class), STELEMREF_COMPLEX},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.element, nullptr) << c.what;
        EXPECT_EQ(get_virtual_stelemref_kind(sz(c.element)), c.kind) << c.what;
    }
}

// The type system answers a wrapper's parameter names from the names it was built with.
TEST(WrapperParamNames, TheTypeSystemReadsTheNamesAWrapperWasBuiltWith)
{
    marshal_fixture::start();
    struct Case {
        const char *what;
        VornMethod *wrapper;
        std::vector<std::string> names;
    } cases[] = {
        {"typed array store", vorn_marshal_get_virtual_stelemref_wrapper(STELEMREF_CLASS), {"index", "value"}},
        {"runtime invoke", vorn_marshal_get_runtime_invoke(fixture_method("Shapes", "TakeBool"), false),
         {"this", "params", "exc", "method"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.wrapper, nullptr);
        // The callee fills one slot per parameter, so the array is sized from the expected names;
        // a row must list as many names as its wrapper has parameters.
        std::vector<const char *> names(c.names.size(), nullptr);
        vorn_method_get_param_names_internal(c.wrapper, names.data());
        // Turns the pointers into strings so that the text is compared, not the addresses.
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), c.names);
    }
}

// Builds every kind twice to show that the wrapper is cached, then tells the bodies apart by their
// opcodes. STELEMREF_COMPLEX alone calls a helper, STELEMREF_CLASS alone has an unsigned less-than
// branch, and STELEMREF_OBJECT alone never throws, since any reference fits an object[].
TEST(ArrayStore, OneWrapperPerKindAndEachPassesTheCheck)
{
    marshal_fixture::start();
    for (int kind = 0; kind < STELEMREF_KIND_COUNT; kind++) {
        VornMethod *w = vorn_marshal_get_virtual_stelemref_wrapper(kind);
        std::string what = vorn_stelemref_kind_name(kind);
        expect_well_formed(w, what);
        EXPECT_EQ(w, vorn_marshal_get_virtual_stelemref_wrapper(kind));
        EXPECT_EQ(std::string(w->name), "virt_stelemref_" + what);
        EXPECT_EQ(w->wrapper_type, VORN_WRAPPER_STELEMREF);
        EXPECT_TRUE(w->flags & 0x0040);
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->d.virtual_stelemref.kind, kind);
        std::vector<int> ops = il_check::opcodes(w);
        EXPECT_EQ(il_check::helper_ids(w).size(), kind == STELEMREF_COMPLEX ? 1u : 0u) << what;
        EXPECT_EQ(count(ops, VORN_CEE_BLT_UN), kind == STELEMREF_CLASS ? 1 : 0) << what;
        EXPECT_EQ(count(ops, VORN_CEE_THROW), kind == STELEMREF_OBJECT ? 0 : 1) << what;
        // The object kind has no exception to name, and a null result would fail the string
        // comparison.
        if (kind != STELEMREF_OBJECT) {
            EXPECT_STREQ(exception_class_of(w, 0), "ArrayTypeMismatchException") << what;
        }
    }
    VornMethod *generic = vorn_marshal_get_stelemref();
    expect_well_formed(generic, "stelemref");
    EXPECT_EQ(generic, vorn_marshal_get_stelemref());
    // The wrapper that serves all kinds must call exactly this one helper; comparing the whole
    // list also rejects a second call.
    EXPECT_EQ(il_check::helper_ids(generic), std::vector<uint32_t>{VORN_JIT_ICALL_vorn_object_isinst_icall});
}

// Both wrappers go through the same cached helper and differ in how they end: castclass creates an
// InvalidCastException for a failed cast, while isinst has no newobj at all, which shows as a null
// class name.
TEST(CastCache, CastclassAndIsinstBodies)
{
    marshal_fixture::start();
    VornMethod *castclass = vorn_marshal_get_castclass_with_cache();
    VornMethod *isinst = vorn_marshal_get_isinst_with_cache();
    for (VornMethod *w : {castclass, isinst}) {
        expect_well_formed(w, w->name);
        EXPECT_EQ(w->wrapper_type, VORN_WRAPPER_CASTCLASS);
        EXPECT_EQ(il_check::helper_ids(w), std::vector<uint32_t>{VORN_JIT_ICALL_vorn_marshal_isinst_with_cache});
        EXPECT_EQ(reinterpret_cast<VornMethodWrapper *>(w)->header->max_stack, 8);
    }
    EXPECT_EQ(castclass, vorn_marshal_get_castclass_with_cache());
    EXPECT_STREQ(castclass->name, "__castclass_with_cache");
    EXPECT_STREQ(isinst->name, "__isinst_with_cache");
    EXPECT_EQ(vorn_marshal_get_wrapper_info(castclass)->subtype, WRAPPER_SUBTYPE_CASTCLASS_WITH_CACHE);
    EXPECT_EQ(vorn_marshal_get_wrapper_info(isinst)->subtype, WRAPPER_SUBTYPE_ISINST_WITH_CACHE);
    EXPECT_STREQ(exception_class_of(castclass, 0), "InvalidCastException");
    EXPECT_EQ(exception_class_of(isinst, 0), nullptr);
}

// Covers 20 combinations of rank and element size. The signature takes the array and one index per
// dimension, so rank 3 has four parameters and three bounds checks. The checks branch on an
// unsigned compare, under which a negative index looks very large and fails the same test as one
// past the end.
TEST(ElementAddress, PerRankAndSize)
{
    marshal_fixture::start();
    for (int rank = 1; rank <= 4; rank++) {
        for (int size : {0, 1, 4, 8, 24}) {
            VornMethod *w = vorn_marshal_get_array_address(rank, size);
            std::string what = "rank " + std::to_string(rank) + " size " + std::to_string(size);
            expect_well_formed(w, what);
            EXPECT_EQ(w, vorn_marshal_get_array_address(rank, size));
            EXPECT_EQ(std::string(w->name), "ElementAddr_" + std::to_string(size));
            EXPECT_EQ(w->signature->param_count, rank + 1);
            EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->d.element_addr.rank, rank);
            std::vector<int> ops = il_check::opcodes(w);
            EXPECT_EQ(count(ops, VORN_CEE_BGE_UN), rank) << what;
            EXPECT_STREQ(exception_class_of(w, 0), "IndexOutOfRangeException");
        }
    }
    // The name carries only the size, so both of these are ElementAddr_4; the cache must therefore
    // tell them apart by rank and not by name.
    EXPECT_NE(vorn_marshal_get_array_address(2, 4), vorn_marshal_get_array_address(3, 4));
}

TEST(ArrayAccessor, MultiDimensionalMethods)
{
    marshal_fixture::start();
    VornClass *matrix = vorn_class_create_array(vorn_defaults.int32_class, 2);
    // Array methods are created on demand, so this has to run before methods is read.
    vorn_class_setup_methods(matrix);
    ASSERT_NE(matrix->methods, nullptr);
    int seen = 0;
    for (uint32_t i = 0; i < vorn_class_get_method_count(matrix); i++) {
        VornMethod *m = matrix->methods[i];
        // strcmp gives nonzero for a difference, so a method is skipped when it matches none of
        // the three accessor names.
        if (strcmp(m->name, "Get") && strcmp(m->name, "Set") && strcmp(m->name, "Address"))
            continue;
        VornMethod *w = vorn_marshal_get_array_accessor_wrapper(m);
        expect_well_formed(w, m->name);
        EXPECT_EQ(w, vorn_marshal_get_array_accessor_wrapper(m));
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->d.array_accessor.method, m);
        seen++;
    }
    // Without this count the test would pass even if the loop had found no accessor to check.
    EXPECT_EQ(seen, 3);
}

// Compares the complete instruction list: the first argument is loaded, a constant is added to
// move it past the object header, then the method's one argument is pushed and the method called.
// The value of the constant is not checked here, only the opcode that loads it.
TEST(Unbox, SkipsTheObjectHeader)
{
    marshal_fixture::start();
    VornMethod *m = fixture_method("Point", "Sum");
    VornMethod *w = vorn_marshal_get_unbox_wrapper(m);
    expect_well_formed(w, "unbox");
    EXPECT_EQ(w, vorn_marshal_get_unbox_wrapper(m));
    EXPECT_EQ(vorn_marshal_method_from_wrapper(w), m);
    std::vector<int> ops = il_check::opcodes(w);
    EXPECT_EQ(ops, (std::vector<int>{VORN_CEE_LDARG_0, VORN_CEE_LDC_I4_S, VORN_CEE_ADD, VORN_CEE_LDARG_1, VORN_CEE_CALL,
                                     VORN_CEE_RET}));
}

// The call sits in a body with one finally clause, so the lock is released even when the method
// throws. An instance method can lock its own object; a static one has none and uses the type,
// which accounts for its one ldtoken and its fourth call.
TEST(Synchronized, LockedBodiesWithFinally)
{
    marshal_fixture::start();
    for (const char *name : {"Static", "Inst"}) {
        VornMethod *m = fixture_method("Locks", name);
        VornMethod *w = vorn_marshal_get_synchronized_wrapper(m);
        expect_well_formed(w, name);
        EXPECT_EQ(w, vorn_marshal_get_synchronized_wrapper(m));
        // Asking for the wrapper of a wrapper returns it unchanged, so a method is never locked
        // twice by wrapping it again.
        EXPECT_EQ(vorn_marshal_get_synchronized_wrapper(w), w);
        EXPECT_EQ(vorn_marshal_method_from_wrapper(w), m);
        VornMethodHeader *h = reinterpret_cast<VornMethodWrapper *>(w)->header;
        ASSERT_EQ(h->num_clauses, 1);
        EXPECT_EQ(h->clauses[0].flags, VORN_EXCEPTION_CLAUSE_FINALLY);
        std::vector<int> ops = il_check::opcodes(w);
        EXPECT_EQ(count(ops, VORN_CEE_LDTOKEN), std::string(name) == "Static" ? 1 : 0);
        EXPECT_EQ(count(ops, VORN_CEE_CALL), std::string(name) == "Static" ? 4 : 3);
    }
    // A synchronized method on a value type still yields a well-formed body, but the request marks
    // the class as failed. The flag is therefore read after the wrapper is made, and later users
    // of SyncStruct in this process may see it set.
    VornMethod *on_struct = vorn_marshal_get_synchronized_wrapper(fixture_method("SyncStruct", "Locked"));
    expect_well_formed(on_struct, "value type");
    EXPECT_TRUE(fixture_class("Tests", "SyncStruct")->has_failure);
    // The inner wrapper's body creates an ExecutionEngineException, unlike the outer one, which
    // calls the method under the lock.
    VornMethod *inner = vorn_marshal_get_synchronized_inner_wrapper(fixture_method("Locks", "Static"));
    expect_well_formed(inner, "inner", true);
    EXPECT_STREQ(exception_class_of(inner, 0), "ExecutionEngineException");
}

// These bodies hold a single ret and do no work, so the tests can rely only on their name and
// subtype to tell the two directions apart.
TEST(Placeholders, GsharedvtWrappersJustReturn)
{
    marshal_fixture::start();
    for (VornMethod *w : {vorn_marshal_get_gsharedvt_in_wrapper(), vorn_marshal_get_gsharedvt_out_wrapper()}) {
        expect_well_formed(w, w->name);
        EXPECT_EQ(il_check::opcodes(w), std::vector<int>{VORN_CEE_RET});
    }
    EXPECT_STREQ(vorn_marshal_get_gsharedvt_in_wrapper()->name, "gsharedvt_in");
    EXPECT_EQ(vorn_marshal_get_wrapper_info(vorn_marshal_get_gsharedvt_out_wrapper())->subtype,
              WRAPPER_SUBTYPE_GSHAREDVT_OUT);
}

} // namespace
