// Eight threads compile at once, four in the same order (the same method on several threads at a
// time) and four from staggered starts (different methods at a time), and every method compiles
// as it does on one thread: the whole core library by code length; the generated arithmetic and
// call-dense corpora by code length, the arithmetic bodies also run, each returning what its
// one-thread compilation returns, with one published code per method. The generated bodies are
// built as runtime wrappers, whose code and JIT info may be compiled any number of times, and stay
// for the process, since the engine's records of what it compiled stay keyed by their addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "e2e-support.h"
#include "jit/import/generated-corpus.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "support/polling-wait.h"

namespace {

constexpr int threads = 8;

// Where thread t starts in a list of n methods.
size_t first_of(int t, size_t n) { return t < threads / 2 ? 0 : (n * static_cast<size_t>(t)) / threads; }

std::vector<int32_t> sizes_from(const std::vector<VornMethod *> &methods, size_t first)
{
    std::vector<int32_t> sizes(methods.size());
    for (size_t k = 0; k < methods.size(); ++k) {
        size_t i = (first + k) % methods.size();
        sizes[i] = e2e::compiled_size(methods[i], e2e::default_opts());
    }
    return sizes;
}

// Runs body on eight threads attached to the engine, each with its index, started together.
template <typename Body> void on_eight_threads(Body body)
{
    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            e2e::start();
            test_wait::arrive_and_wait_polling(started, threads);
            body(t);
            e2e::finish_thread();
        });
    e2e::join(workers);
}

// Every thread's values against the one-thread ones, the first few differences named.
template <typename T>
void expect_as_alone(const std::vector<std::vector<T>> &seen, const std::vector<T> &alone,
                     const std::vector<VornMethod *> &methods, const char *what)
{
    for (size_t t = 0; t < seen.size(); ++t) {
        ASSERT_EQ(seen[t].size(), alone.size());
        int differing = 0;
        for (size_t i = 0; i < alone.size(); ++i)
            if (seen[t][i] != alone[i] && ++differing <= 5)
                ADD_FAILURE() << "thread " << t << ": method " << i << " (" << methods[i]->name << ") " << what << " "
                              << seen[t][i] << ", alone " << alone[i];
        EXPECT_EQ(differing, 0) << what << ", thread " << t;
    }
}

TEST(JitE2eStress, EightThreadsCompileTheCoreLibraryAsOneDoes)
{
    e2e::start();
    const std::vector<VornMethod *> &methods = e2e::core_library().methods;
    ASSERT_GT(methods.size(), 100u);
    const std::vector<int32_t> alone = sizes_from(methods, 0);
    size_t compiled = 0;
    for (int32_t size : alone)
        compiled += size > 0;
    EXPECT_GT(compiled, methods.size() / 2) << "most of the core library compiles";

    std::vector<std::vector<int32_t>> seen(threads);
    on_eight_threads([&](int t) { seen[t] = sizes_from(methods, first_of(t, methods.size())); });
    expect_as_alone(seen, alone, methods, "bytes");
}

// --- generated corpora --------------------------------------------------------------------------

using ArithmeticBody = int32_t (*)(int32_t);

// The importer's fixture (namespace Imp), whose classes the generated bodies are modelled on.
VornMethod *import_method(const char *klass, const char *name)
{
    static VornImage *image = [] {
        return test_host_start::open_assembly_image(JIT_E2E_IMPORT_DLL);
    }();
    VornClass *c = image ? vorn_class_from_name(image, "Imp", klass) : nullptr;
    return c ? vorn_class_get_method_from_name(c, name, -1) : nullptr;
}

int32_t argument_of(size_t i) { return static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u); }

// What one thread saw of the arithmetic corpus: code lengths, the code the engine's compile entry
// returned, and the result of running it.
struct ArithmeticRun {
    std::vector<int32_t> sizes;
    std::vector<void *> code;
    std::vector<int32_t> results;
};

ArithmeticRun arithmetic_from(const std::vector<VornMethod *> &methods, size_t first)
{
    ArithmeticRun run{std::vector<int32_t>(methods.size()), std::vector<void *>(methods.size()),
                      std::vector<int32_t>(methods.size())};
    for (size_t k = 0; k < methods.size(); ++k) {
        size_t i = (first + k) % methods.size();
        run.sizes[i] = e2e::compiled_size(methods[i], e2e::default_opts());
        VornError error;
        run.code[i] = vorn_jit_compile_method_inner(methods[i], e2e::default_opts(), &error);
        vorn_error_cleanup(&error);
        run.results[i] = run.code[i] ? reinterpret_cast<ArithmeticBody>(run.code[i])(argument_of(i)) : 0;
    }
    return run;
}

TEST(JitE2eStress, EightThreadsCompileAndRunTheGeneratedCorporaAsOneDoes)
{
    e2e::start();
    VornMethod *returning = import_method("Calls", "CallAdd"); // static int32 (int32)
    VornMethod *plain = import_method("Golden", "Switch0");    // static void (int32)
    ASSERT_NE(returning, nullptr) << "importer fixture";
    ASSERT_NE(plain, nullptr);
    import_test::Corpus arithmetic = import_test::arithmetic_corpus(returning, {160, 10, 800, 27, true, import_test::BodyForm::wrapper});
    import_test::Corpus calls = import_test::call_dense_corpus(
        plain,
        {import_method("Callee", "Add"), import_method("Base", "V"), import_method("Leaf", ".ctor")}, 96,
        import_test::BodyForm::wrapper);

    // One thread: unpublished code, so the eight threads below are the first to publish.
    const std::vector<int32_t> call_sizes = sizes_from(calls.methods, 0);
    std::vector<int32_t> sizes = sizes_from(arithmetic.methods, 0), results;
    for (size_t i = 0; i < arithmetic.methods.size(); ++i) {
        auto body = reinterpret_cast<ArithmeticBody>(e2e::compile_unpublished(arithmetic.methods[i], e2e::default_opts()));
        ASSERT_NE(body, nullptr) << "arithmetic body " << i;
        ASSERT_GT(sizes[i], 0) << "arithmetic body " << i;
        results.push_back(body(argument_of(i)));
    }
    for (size_t i = 0; i < call_sizes.size(); ++i)
        ASSERT_GT(call_sizes[i], 0) << "call-dense body " << i;
    std::vector<int32_t> distinct(results);
    std::sort(distinct.begin(), distinct.end());
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 100) << "results depend on the bodies";

    int32_t discarded = vorn_jit_discarded_method_code();
    std::vector<ArithmeticRun> runs(threads);
    std::vector<std::vector<int32_t>> seen_calls(threads);
    on_eight_threads([&](int t) {
        runs[t] = arithmetic_from(arithmetic.methods, first_of(t, arithmetic.methods.size()));
        seen_calls[t] = sizes_from(calls.methods, first_of(t, calls.methods.size()));
    });

    std::vector<std::vector<int32_t>> seen_sizes, seen_results;
    std::vector<std::vector<void *>> seen_code;
    for (const ArithmeticRun &run : runs) {
        seen_sizes.push_back(run.sizes);
        seen_results.push_back(run.results);
        seen_code.push_back(run.code);
    }
    expect_as_alone(seen_sizes, sizes, arithmetic.methods, "bytes");
    expect_as_alone(seen_results, results, arithmetic.methods, "returned");
    expect_as_alone(seen_calls, call_sizes, calls.methods, "bytes");
    // Every thread ran the first published code; the other seven compilations were discarded.
    expect_as_alone(seen_code, runs[0].code, arithmetic.methods, "code at");
    EXPECT_EQ(vorn_jit_discarded_method_code() - discarded, (threads - 1) * static_cast<int32_t>(arithmetic.methods.size()));
}

// A corpus whose code the engine published and whose scope then ends, and a second corpus built
// after it: every method of the second gets code of its own from the compile entry, returning
// what its own unpublished compilation returns, and none gets code published for the first.
TEST(JitE2eStress, MethodsBuiltAfterAPublishedCorpusRunTheirOwnCode)
{
    e2e::start();
    VornMethod *returning = import_method("Calls", "CallAdd"); // static int32 (int32)
    ASSERT_NE(returning, nullptr) << "importer fixture";
    const import_test::ArithmeticShape shape{64, 10, 200, 41, true, import_test::BodyForm::wrapper};
    std::vector<void *> earlier;
    {
        import_test::Corpus first = import_test::arithmetic_corpus(returning, shape);
        for (VornMethod *method : first.methods) {
            VornError error;
            void *code = vorn_jit_compile_method_inner(method, e2e::default_opts(), &error);
            vorn_error_cleanup(&error);
            ASSERT_NE(code, nullptr);
            earlier.push_back(code);
        }
    }
    std::sort(earlier.begin(), earlier.end());
    import_test::ArithmeticShape second_shape = shape;
    second_shape.seed = 43;
    import_test::Corpus second = import_test::arithmetic_corpus(returning, second_shape);
    int wrong = 0;
    for (size_t i = 0; i < second.methods.size(); ++i) {
        auto own = reinterpret_cast<ArithmeticBody>(e2e::compile_unpublished(second.methods[i], e2e::default_opts()));
        ASSERT_NE(own, nullptr) << "body " << i;
        VornError error;
        void *code = vorn_jit_compile_method_inner(second.methods[i], e2e::default_opts(), &error);
        vorn_error_cleanup(&error);
        ASSERT_NE(code, nullptr) << "body " << i;
        bool stale = std::binary_search(earlier.begin(), earlier.end(), code);
        int32_t expected = own(argument_of(i));
        int32_t got = reinterpret_cast<ArithmeticBody>(code)(argument_of(i));
        if ((stale || got != expected) && ++wrong <= 5)
            ADD_FAILURE() << "body " << i << (stale ? " got code published for the earlier corpus" : "")
                          << ": returned " << got << ", its own code returns " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
