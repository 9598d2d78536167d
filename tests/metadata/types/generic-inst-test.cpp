// Generic argument lists and generic classes: one record per distinct instantiation (also
// across images and threads), the canonical form of bare definitions, the owner chosen from
// the load contexts of the images mentioned, and ids that decide instance equality.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/type-equality.h"
#include "types-fixture.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/types/inflate.h"
#include "support/bounded-wait.h"

using namespace types_test;

namespace {

// Index 13 depends on the order of builtin_types; InternedOncePerInstantiation asserts that it
// still names VORN_TYPE_I4. The const is cast away because argument arrays hold plain VornType
// pointers, but the entry is shared and must not be written through the result.
VornType *i4() { return const_cast<VornType *>(&builtin_types[13]); }

TEST(GenericInst, InternedOncePerInstantiation)
{
    const Images &im = images();
    ASSERT_EQ(i4()->type, VORN_TYPE_I4);
    VornType *args[] = {i4()};
    VornGenericInst *a = vorn_metadata_get_generic_inst(1, args);
    VornGenericInst *b = vorn_metadata_get_generic_inst(1, args);
    EXPECT_EQ(a, b);
    // Interned instances have a nonzero id. EqualityAndHashing relies on this when it gives its
    // hand-made candidate id 0.
    EXPECT_NE(a->id, 0u);
    EXPECT_NE(a->type_argv[0], i4()) << "the instance keeps its own copy of each argument";
    EXPECT_EQ(a->type_argv[0]->type, VORN_TYPE_I4);

    VornGenericClass *g1 = vorn_metadata_lookup_generic_class(im.list, a, false);
    VornGenericClass *g2 = vorn_metadata_lookup_generic_class(im.list, b, false);
    EXPECT_EQ(g1, g2);
    // The lookup makes the record without building the class, so cached_class stays null until
    // someone asks for the class.
    EXPECT_EQ(g1->cached_class, nullptr);
    // List`1 and int32 bring in no context besides the default one, so its memory manager owns the
    // record.
    EXPECT_EQ(g1->owner, vorn_alc_get_memory_manager(vorn_alc_get_default()));

    // An instantiation over a class of another image of the same context.
    VornClass *other = other_thing(vorn_alc_get_default());
    ASSERT_NE(other, nullptr);
    VornType *mixed_args[] = {&other->byval_arg};
    VornGenericInst *m1 = vorn_metadata_get_generic_inst(1, mixed_args);
    VornGenericInst *m2 = vorn_metadata_get_generic_inst(1, mixed_args);
    EXPECT_EQ(m1, m2);
    EXPECT_NE(m1, a);
    EXPECT_NE(m1->id, a->id);
}

TEST(GenericInst, SameInstantiationReadFromTwoImages)
{
    images();
    VornImage *other = other_image(vorn_alc_get_default()); // its TypeRef 1 names List`1
    Error error;
    // The same List`1<int32> is written in two ways: here through a TypeDef index of the main
    // image, below through 0x05, TypeRef row 1 of the other image. Both must end in one generic
    // class, so the pointers inside the two types are compared and not the VornType records
    // themselves.
    VornType *here = parse({0x15, 0x12, typedef_index(kListToken), 0x01, 0x08}, error.get());
    VornType *there = parse({0x15, 0x12, 0x05, 0x01, 0x08}, error.get(), false, nullptr, other);
    ASSERT_NE(here, nullptr);
    ASSERT_NE(there, nullptr) << error.message();
    EXPECT_EQ(here->data.generic_class, there->data.generic_class);
    EXPECT_EQ(here->data.generic_class->context.class_inst->id, there->data.generic_class->context.class_inst->id);
}

TEST(GenericInst, BareDefinitionInternsAsItsSelfInstantiation)
{
    const Images &im = images();
    // The argument is the bare definition List`1, not an instantiation. Interning replaces it with
    // List`1 over its own parameter, so the stored argument reads as GENERICINST and the instance
    // counts as open.
    VornType *bare[] = {&im.list->byval_arg};
    VornType *canonical[] = {vorn_class_gtd_get_canonical_inst(im.list)};
    VornGenericInst *a = vorn_metadata_get_generic_inst(1, bare);
    VornGenericInst *b = vorn_metadata_get_generic_inst(1, canonical);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->is_open);
    EXPECT_EQ(a->type_argv[0]->type, VORN_TYPE_GENERICINST);
}

TEST(GenericInst, SelfInstantiationUsesTheDefinition)
{
    const Images &im = images();
    VornGenericContainer *container = vorn_class_get_generic_container(im.pair);
    // Instantiating Pair over its own parameters is the definition itself, so this record starts
    // with cached_class already set to it.
    VornGenericClass *self = vorn_metadata_lookup_generic_class(im.pair, container->context.class_inst, false);
    EXPECT_EQ(self->cached_class, im.pair);
    EXPECT_FALSE(self->is_tb_open);
    // The flag is part of the record's identity: the same class and arguments with true give a
    // second record, marked is_tb_open and with no class attached.
    VornGenericClass *dynamic = vorn_metadata_lookup_generic_class(im.pair, container->context.class_inst, true);
    EXPECT_NE(dynamic, self);
    EXPECT_TRUE(dynamic->is_tb_open);
    EXPECT_EQ(dynamic->cached_class, nullptr);
    ASSERT_EQ(container->context.class_inst->type_argc, 2u);
    EXPECT_EQ(container->context.class_inst->type_argv[1]->type, VORN_TYPE_VAR);
    EXPECT_EQ(container->context.class_inst->type_argv[1]->data.generic_param, &container->type_params[1]);
}

TEST(GenericInst, RacingThreadsGetOneRecord)
{
    const Images &im = images();
    constexpr int kThreads = 8;
    // Ranks repeat every 32 rounds, so rounds 0 to 31 race to create records and the later ones
    // race to find them: round 32 asks for rank 1 again.
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    std::vector<std::vector<VornGenericClass *>> seen(kThreads);
    std::atomic<int> ready{0};
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            // Holds each thread until all eight have arrived, so the first lookups of a rank
            // overlap.
            test_wait::arrive_and_wait(ready, kThreads);
            for (int r = 0; r < kRounds; r++) {
                // Each round names a fresh argument the first time: int32[] of rank r + 1.
                VornType array{};
                // The shape and the array type live on the stack of one round. An interned
                // instance that kept a pointer to them would dangle as soon as the round ends.
                VornArrayType shape{};
                shape.eklass = vorn_class_from_vorn_type_internal(i4());
                shape.rank = static_cast<uint8_t>(r % 32 + 1);
                array.type = VORN_TYPE_ARRAY;
                array.data.array = &shape;
                VornType *args[] = {&array};
                VornGenericInst *inst = vorn_metadata_get_generic_inst(1, args);
                // No lock is needed: seen has its full size before the first thread starts, and
                // each thread appends to its own vector alone.
                seen[t].push_back(vorn_metadata_lookup_generic_class(im.list, inst, false));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Vectors compare element by element, so every thread must have got the same record in the
    // same round.
    for (int t = 1; t < kThreads; t++)
        EXPECT_EQ(seen[t], seen[0]);
    for (int r = 0; r < 32; r++)
        for (int other = r + 1; other < 32; other++)
            EXPECT_NE(seen[0][r], seen[0][other]);
}

TEST(GenericInst, OwnerFollowsTheLoadContextsMentioned)
{
    const Images &im = images();
    VornAssemblyLoadContext *collectible = new_context(true);
    VornAssemblyLoadContext *plain = new_context(false);
    VornClass *a = other_thing(collectible);
    VornClass *b = other_thing(plain);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b) << "each context has its own copy of the class";

    VornType *ab[] = {&a->byval_arg, &b->byval_arg};
    VornType *ba[] = {&b->byval_arg, &a->byval_arg};
    // The order of arguments matters for identity but not for ownership: the two instances differ,
    // yet both must be in the cache of the manager shared by the two contexts.
    VornGenericInst *inst_ab = vorn_metadata_get_generic_inst(2, ab);
    VornGenericInst *inst_ba = vorn_metadata_get_generic_inst(2, ba);
    VornMemManager *shared = vorn_metadata_get_mem_manager_for_type(&a->byval_arg);
    EXPECT_EQ(shared, vorn_alc_get_memory_manager(collectible));

    VornAssemblyLoadContext *pair[] = {collectible, plain};
    VornMemManager *pair_manager = get_mem_manager_for_alcs(pair, 2);
    // One collectible context is enough to make the shared manager collectible.
    EXPECT_TRUE(pair_manager->collectible);
    EXPECT_EQ(pair_manager->n_alcs, 2);
    EXPECT_TRUE(vorneg_g_hash_table_contains(pair_manager->ginst_cache, inst_ab));
    EXPECT_TRUE(vorneg_g_hash_table_contains(pair_manager->ginst_cache, inst_ba));

    VornGenericClass *gclass = vorn_metadata_lookup_generic_class(im.pair, inst_ab, false);
    // Pair itself comes from the default context, so the generic class mentions three contexts
    // although its arguments mention two. Its owner is therefore a different manager from that of
    // inst_ab.
    VornAssemblyLoadContext *three[] = {vorn_alc_get_default(), collectible, plain};
    EXPECT_EQ(gclass->owner, get_mem_manager_for_alcs(three, 3));
}

TEST(GenericInst, InflatedMethodsUseTheirClassAndArguments)
{
    images();
    VornAssemblyLoadContext *collectible = new_context(true);
    VornImage *declaring_image = other_image(vorn_alc_get_default());
    VornClass *owner = other_thing(vorn_alc_get_default());
    VornClass *arg = other_thing(collectible);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(arg, nullptr);
    VornMethod declaring{};
    declaring.klass = owner;
    VornType *args[] = {&arg->byval_arg};
    VornMethodInflated inflated{};
    inflated.declaring = &declaring;
    inflated.context.method_inst = vorn_metadata_get_generic_inst(1, args);
    VornAssemblyLoadContext *both[] = {vorn_alc_get_default(), collectible};
    // The embedded method is passed, but the collectible context can be found only through the
    // arguments in the enclosing VornMethodInflated, so the pointer must lead into such a record.
    EXPECT_EQ(vorn_metadata_get_mem_manager_for_method(&inflated.method.method), get_mem_manager_for_alcs(both, 2));
    // Without method arguments the declaring class is all that is left, which brings the answer
    // back to the default context's manager.
    inflated.context.method_inst = nullptr;
    EXPECT_EQ(vorn_metadata_get_mem_manager_for_method(&inflated.method.method),
              vorn_alc_get_memory_manager(vorn_alc_get_default()));

    // A method of a dynamic image also brings the images of its signature. Reflection emit makes
    // such images; until it exists, a loaded image is marked dynamic for the length of the call.
    Error error;
    declaring.signature = parse_method({0x00, 0x01, 0x01, 0x12, typedef_index(kClassToken)}, error.get());
    ASSERT_NE(declaring.signature, nullptr);
    // With method_inst still null, this replaced parameter is the one place that mentions the
    // collectible context, so the result below proves that the signature was read.
    declaring.signature->params[0] = &arg->byval_arg;
    declaring_image->dynamic = 1;
    VornMemManager *with_signature = vorn_metadata_get_mem_manager_for_method(&inflated.method.method);
    // Cleared before the check, so the image is back to normal for later tests whether or not the
    // expectation holds.
    declaring_image->dynamic = 0;
    EXPECT_EQ(with_signature, get_mem_manager_for_alcs(both, 2));
}

TEST(GenericInst, EqualityAndHashing)
{
    images();
    VornGenericContext empty{nullptr, nullptr};
    EXPECT_EQ(vorn_metadata_generic_context_hash(&empty), 0xc01dfee7u);
    VornType *args[] = {i4()};
    VornGenericInst *interned = vorn_metadata_get_generic_inst(1, args);
    alignas(VornGenericInst) uint8_t buffer[sizeof(VornGenericInst)];
    auto *candidate = reinterpret_cast<VornGenericInst *>(buffer);
    // Id 0 cannot match the interned instance, so equality has to come from the arguments. Those
    // are separate copies at different addresses, which means they are compared by content.
    candidate->id = 0;
    candidate->type_argc = 1;
    candidate->is_open = 0;
    candidate->type_argv[0] = i4();
    EXPECT_TRUE(vorn_metadata_generic_inst_equal(candidate, interned));
    EXPECT_EQ(vorn_metadata_generic_inst_hash(candidate), vorn_metadata_generic_inst_hash(interned));
    // The lookup hands back the interned record and not the candidate, whose stack buffer ends
    // with the test.
    EXPECT_EQ(vorn_metadata_get_canonical_generic_inst(candidate), interned);
    VornGenericContext context{interned, nullptr};
    EXPECT_EQ(vorn_metadata_generic_context_hash(&context),
              vorn_metadata_generic_inst_hash(interned) ^ 0x43a1ddf9u);
}

TEST(GenericInst, ImageSetGrowsPastItsInlineRoom)
{
    VornImageSet set;
    vorn_image_set_init(&set);
    std::vector<VornImage *> many;
    for (int i = 0; i < 100; i++)
        many.push_back(reinterpret_cast<VornImage *>(new uint64_t[1]));
    for (VornImage *image : many) {
        vorn_image_set_add(&set, image);
        // The second add of the same image must change nothing: 200 calls leave a count of 100, in
        // the order of first insertion.
        vorn_image_set_add(&set, image);
    }
    ASSERT_EQ(set.count, 100);
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(set.images[i], many[static_cast<size_t>(i)]);
    // Frees the set's own storage; the images still belong to the test, which deletes them below
    // as the uint64_t arrays they were allocated as.
    vorn_image_set_free(&set);
    for (VornImage *image : many)
        delete[] reinterpret_cast<uint64_t *>(image);
}

} // namespace
