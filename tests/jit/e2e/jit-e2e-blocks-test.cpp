// Block copies and fills of IL (class Blocks of tests/jit/il/passes.il) compiled and run over
// byte buffers with guard bytes on both sides, with constant sizes (inline or helper) and
// variable ones; invalid operands fail the compile; and the compiled code's vector allocation
// helper, which turns a bad length into the thread's pending exception.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "e2e-support.h"
#include "engine/compile/jit-runtime.h"
#include "jit/ir/jit-cfg.h"
#include "jit/front/jit-method-to-ir-vtypes.h"
#include "metadata/class/class-constructed.h"
#include "vm/objects/object-jit-helpers.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

// The core library's copy and fill helpers are compiled first: calls to them then go straight to
// their code.
struct JitE2eBlocks : ::testing::Test {
    void SetUp() override
    {
        e2e::start();
        for (VornMethod *helper : {mini_get_memcpy_method(), mini_get_memset_method()}) {
            VornError error;
            error_init(&error);
            ASSERT_NE(vorn_jit_compile_method(helper, &error), nullptr);
            vorn_error_cleanup(&error);
        }
    }
};

constexpr int GUARD = 16, SPAN = 256;

using Copy3 = void (*)(uint8_t *, const uint8_t *, int32_t);
using Copy2 = void (*)(uint8_t *, const uint8_t *);
using Fill3 = void (*)(uint8_t *, int32_t, int32_t);
using Fill1 = void (*)(uint8_t *);

template <typename F>
F code(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_in("Blocks", name, params));
}

struct Buffers {
    std::vector<uint8_t> src = std::vector<uint8_t>(SPAN + 2 * GUARD), dst = std::vector<uint8_t>(SPAN + 2 * GUARD, 0xEE);
    Buffers()
    {
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    uint8_t *d() { return dst.data() + GUARD; }
    const uint8_t *s() { return src.data() + GUARD; }
    // Bytes [0, n) equal the source's (or fill), all others keep 0xEE.
    void expect_copied(int n, int fill = -1)
    {
        for (int i = -GUARD; i < SPAN + GUARD; ++i) {
            uint8_t want = i >= 0 && i < n ? (fill < 0 ? src[GUARD + i] : static_cast<uint8_t>(fill)) : 0xEE;
            ASSERT_EQ(dst[GUARD + i], want) << "byte " << i << " of " << n;
        }
    }
};

TEST_F(JitE2eBlocks, CopiesOfConstantSizes)
{
    struct Fixed {
        const char *name;
        int size;
    } fixed[] = {{"Copy12", 12}, {"Copy200", 200}, {"CopyUnalignedVolatile", 7}};
    for (const Fixed &f : fixed) {
        Buffers b;
        auto copy = code<Copy2>(f.name, 2);
        ASSERT_NE(copy, nullptr) << f.name;
        copy(b.d(), b.s());
        b.expect_copied(f.size);
    }
}

TEST_F(JitE2eBlocks, CopiesOfVariableSizes)
{
    for (int n : {0, 1, 7, 8, 9, 135, 136, 200}) {
        Buffers b;
        auto copy = code<Copy3>("Copy", 3);
        ASSERT_NE(copy, nullptr);
        copy(b.d(), b.s(), n);
        b.expect_copied(n);
    }
}

TEST_F(JitE2eBlocks, FillsOfConstantAndVariableSizes)
{
    for (int n : {0, 3, 24, 100}) {
        for (int v : {0, 0x5A, 0x1FF}) {
            Buffers b;
            auto fill = code<Fill3>("Fill", 3);
            ASSERT_NE(fill, nullptr);
            fill(b.d(), v, n);
            b.expect_copied(n, v & 0xFF);
        }
    }
    Buffers zero;
    code<Fill1>("Zero24", 1)(zero.d());
    zero.expect_copied(24, 0);
    Buffers ab;
    code<Fill1>("Fill5Volatile", 1)(ab.d());
    ab.expect_copied(5, 0xAB);
}

TEST_F(JitE2eBlocks, InvalidOperandsFailTheCompile)
{
    for (const char *name : {"BadSize", "BadAddress"}) {
        VornMethod *method = e2e::passes_method("Blocks", name, 2);
        ASSERT_NE(method, nullptr) << name;
        VornCfg *cfg = mini_method_compile(method, e2e::default_opts(), VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
        EXPECT_NE(cfg->exception_type, VORN_EXCEPTION_NONE) << name;
        std::string message = cfg->error ? vorn_error_get_message(cfg->error) ? vorn_error_get_message(cfg->error) : "" : "";
        EXPECT_NE(message.find("Invalid IL code"), std::string::npos) << name << ": " << message;
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitE2eBlocks, VectorAllocationHelper)
{
    VornError error;
    error_init(&error);
    VornClass *array_class = vorn_class_create_array(vorn_defaults.int32_class, 1);
    VornVtable *vtable = vorn_class_vtable_checked(array_class, &error);
    ASSERT_TRUE(is_ok(&error));
    for (int32_t n : {0, 1, 5, 1000}) {
        VornArray *a = ves_icall_array_new_specific(vtable, n);
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(a->max_length, static_cast<uint32_t>(n));
        EXPECT_EQ(a->object.vtable, vtable);
    }
    // Each refusal leaves its exception pending on the thread, which the caller takes (compiled
    // code raises it at once) before it calls the helper again.
    for (int32_t n : {-1, INT32_MIN}) {
        EXPECT_EQ(ves_icall_array_new_specific(vtable, n), nullptr) << n;
        VornObject *pending = nullptr;
        vorn_thread_execute_interruption(&pending);
        ASSERT_NE(pending, nullptr) << n;
        EXPECT_STREQ(pending->vtable->klass->name, "OverflowException") << n;
    }
}

} // namespace
