// Eight threads compile the whole core library at once, four in the same order (the same method
// on several threads at a time) and four from staggered starts (different methods at a time):
// every method compiles to the same code length, or fails alike, as it does on one thread.
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "e2e-support.h"
#include "metadata/class-internals.h"

namespace {

constexpr int threads = 8;

std::vector<int32_t> sizes_from(const std::vector<VornMethod *> &methods, size_t first)
{
    std::vector<int32_t> sizes(methods.size());
    for (size_t k = 0; k < methods.size(); ++k) {
        size_t i = (first + k) % methods.size();
        sizes[i] = e2e::compiled_size(methods[i], e2e::default_opts());
    }
    return sizes;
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
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            e2e::start();
            size_t first = t < threads / 2 ? 0 : (methods.size() * static_cast<size_t>(t)) / threads;
            seen[t] = sizes_from(methods, first);
            e2e::finish_thread();
        });
    for (std::thread &w : workers)
        w.join();
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), alone.size());
        int differing = 0;
        for (size_t i = 0; i < alone.size(); ++i)
            if (seen[t][i] != alone[i] && ++differing <= 5)
                ADD_FAILURE() << "thread " << t << ": " << methods[i]->name << " " << seen[t][i]
                              << " bytes, alone " << alone[i];
        EXPECT_EQ(differing, 0) << "thread " << t;
    }
}

} // namespace
