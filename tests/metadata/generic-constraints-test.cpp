// Constraint checks of generic instantiations over hand-made class records: reference-type and
// non-nullable value-type constraints, constraint classes, argument count and generic
// parameters as arguments.
#include <gtest/gtest.h>

#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/relations/generic-constraints.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image-test-support.h"

#include "metadata/class/class-services.h"
namespace {

// Builds class, type-parameter and instance records by hand and asks the verifier whether an
// instance meets the constraints of its definition. The constructor wires one definition to one
// type parameter; a test then sets flags or constraints on params[0] and calls check, which makes
// an instance record with the given arguments and returns the verdict. Records come from the heap
// and are freed through owned, but they point into members such as params, container and gclass,
// so a Fixture must not be copied or moved while in use.
struct Fixture {
    std::vector<void *> owned;
    VornClass *int32_class, *string_class, *base, *derived, *nullable_def, *nullable_int;
    VornGenericParam params[1]{};
    VornGenericContainer container{};
    VornClass *definition;
    VornGenericClass gclass{}, nullable_gclass{};

    // Hands out zeroed memory without running a constructor, so a field that no one sets reads as
    // zero or null. The destructor frees the memory.
    template <typename T> T *alloc()
    {
        T *p = static_cast<T *>(vorneg_malloc0(sizeof(T)));
        owned.push_back(p);
        return p;
    }
    // The caller must pass the klass embedded in a record whose outer type matches class_kind.
    VornClass *make(VornClass *k, const char *ns, const char *name, uint8_t kind, uint8_t class_kind)
    {
        k->name_space = ns;
        k->name = name;
        k->image = vorn_get_corlib();
        k->element_class = k;
        k->class_kind = class_kind;
        k->byval_arg.type = kind;
        k->byval_arg.data.klass = k;
        // A GENERICINST kind gives 0 here, so the constructor sets valuetype on nullable_int by
        // hand afterwards.
        k->valuetype = kind == VORN_TYPE_VALUETYPE || kind == VORN_TYPE_I4;
        k->inited = 1;
        return k;
    }
    VornGenericInst *inst_of(std::vector<VornType *> args, bool open = false)
    {
        // The arguments sit directly behind the header, eight bytes per pointer: two arguments add
        // 16 bytes, none adds nothing.
        auto *inst = static_cast<VornGenericInst *>(vorneg_malloc0(sizeof(VornGenericInst) + 8 * args.size()));
        owned.push_back(inst);
        inst->type_argc = static_cast<uint32_t>(args.size());
        inst->is_open = open;
        for (size_t i = 0; i < args.size(); ++i)
            inst->type_argv[i] = args[i];
        return inst;
    }
    Fixture()
    {
        image_test::prepare(); // hand-made classes without an image belong to the default load context
        int32_class = make(&alloc<VornClassDef>()->klass, "System", "Int32", VORN_TYPE_I4, VORN_CLASS_DEF);
        string_class = make(&alloc<VornClassDef>()->klass, "System", "String", VORN_TYPE_STRING, VORN_CLASS_DEF);
        base = make(&alloc<VornClassDef>()->klass, "App", "Base", VORN_TYPE_CLASS, VORN_CLASS_DEF);
        derived = make(&alloc<VornClassDef>()->klass, "App", "Derived", VORN_TYPE_CLASS, VORN_CLASS_DEF);
        derived->parent = base;
        auto *gtd = alloc<VornClassGtd>();
        definition = make(&gtd->klass.klass, "App", "G`1", VORN_TYPE_CLASS, VORN_CLASS_GTD);
        gtd->generic_container = &container;
        container.type_argc = 1;
        container.type_params = params;
        params[0].owner = &container;
        auto *ngtd = alloc<VornClassGtd>();
        nullable_def = make(&ngtd->klass.klass, "System", "Nullable`1", VORN_TYPE_VALUETYPE, VORN_CLASS_GTD);
        auto *ninst = alloc<VornClassGenericInst>();
        nullable_int = make(&ninst->klass, "System", "Nullable`1", VORN_TYPE_GENERICINST, VORN_CLASS_GINST);
        nullable_int->valuetype = 1;
        ninst->generic_class = &nullable_gclass;
        nullable_gclass.container_class = nullable_def;
        nullable_gclass.cached_class = nullable_int;
        nullable_int->byval_arg.data.generic_class = &nullable_gclass;
    }
    ~Fixture()
    {
        for (void *p : owned)
            vorneg_g_free(p);
    }
    // Each call repoints the shared gclass, so only the instance made last still describes its own
    // arguments.
    bool check(std::vector<VornType *> args, bool open = false)
    {
        auto *ginst = alloc<VornClassGenericInst>();
        VornClass *k = make(&ginst->klass, "App", "G`1", VORN_TYPE_GENERICINST, VORN_CLASS_GINST);
        ginst->generic_class = &gclass;
        gclass.container_class = definition;
        gclass.context.class_inst = inst_of(args, open);
        return vorn_verifier_class_is_valid_generic_instantiation(k);
    }
};

TEST(GenericConstraints, ReferenceAndValueTypeConstraints)
{
    Fixture f;
    f.params[0].flags = 0x04;
    EXPECT_FALSE(f.check({&f.int32_class->byval_arg}));
    EXPECT_TRUE(f.check({&f.string_class->byval_arg}));
    f.params[0].flags = 0x08;
    EXPECT_TRUE(f.check({&f.int32_class->byval_arg}));
    // This instance has valuetype set like Int32, yet it is refused because its definition is
    // Nullable`1.
    EXPECT_FALSE(f.check({&f.nullable_int->byval_arg}));
    EXPECT_FALSE(f.check({&f.string_class->byval_arg}));
}

TEST(GenericConstraints, ArgumentCountAndParameters)
{
    Fixture f;
    f.params[0].flags = 0x04;
    // The container declares one parameter. String alone satisfies flag 0x04, so two strings fail
    // on the count alone.
    EXPECT_FALSE(f.check({}));
    EXPECT_FALSE(f.check({&f.string_class->byval_arg, &f.string_class->byval_arg}));
    VornGenericParam p{};
    VornType var{};
    var.type = VORN_TYPE_VAR;
    var.data.generic_param = &p;
    // A type parameter with no flags of its own is accepted as an argument although 0x04 is still
    // set.
    EXPECT_TRUE(f.check({&var}));
    f.params[0].flags = 0;
    EXPECT_TRUE(f.check({&f.int32_class->byval_arg}));
}

TEST(GenericConstraints, ConstraintClasses)
{
    Fixture f;
    // The constraint list has no count; the null entry ends it.
    VornClass *constraints[] = {f.base, nullptr};
    f.params[0].constraints = constraints;
    // Derived passes through its parent link, Base by being the constraint itself, and String
    // fails because it has no link to Base.
    EXPECT_TRUE(f.check({&f.derived->byval_arg}));
    EXPECT_TRUE(f.check({&f.base->byval_arg}));
    EXPECT_FALSE(f.check({&f.string_class->byval_arg}));
}

TEST(GenericConstraints, MethodsThatAreNotInflatedAreValid)
{
    VornMethod method{};
    EXPECT_TRUE(vorn_verifier_is_method_valid_generic_instantiation(&method));
}

} // namespace
