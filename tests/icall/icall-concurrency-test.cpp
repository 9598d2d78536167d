// Lookups and registrations from several threads at once (bounded threads and rounds): every
// lookup answers one of the functions registered for the name, and the last registration is
// what a lookup sees after all threads joined.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "icall-test-support.h"
#include "support/bounded-wait.h"
#include "icall/registry/icall.h"
#include "metadata/class/class-internals.h"

using namespace icall_test;

namespace {

// Even-numbered threads register and odd-numbered ones look up, so eight threads give four of each
// kind.
constexpr int kThreads = 8;
constexpr int kRounds = 2000;

void body_0() {}
void body_1() {}

TEST(IcallConcurrency, RegistrationsAndLookupsRace)
{
    start_icall();
    VornMethod *raced = find_method(find_class(load_fixture(), "Tests", "Plain"), "Raced");
    ASSERT_NE(raced, nullptr);
    void *const bodies[] = {reinterpret_cast<void *>(&body_0), reinterpret_cast<void *>(&body_1)};
    // Registered before the threads start: a lookup running ahead of the writers would otherwise
    // answer null and count as wrong.
    vorn_add_internal_call("Tests.Plain::Raced(int)", bodies[0]);
    std::atomic<int> wrong{0}, started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            test_wait::arrive_and_wait(started, kThreads);
            for (int i = 0; i < kRounds; i++) {
                if (t % 2 == 0) {
                    // As t is even here, (t + i) % 2 equals i % 2: a writer starts with body_0 and
                    // ends, at i = 1999, with body_1.
                    vorn_add_internal_call("Tests.Plain::Raced(int)", bodies[(t + i) % 2]);
                    // Gives the registry another name per writer, such as Other2, so it takes new
                    // entries while lookups run.
                    vorn_add_internal_call(("Tests.Plain::Other" + std::to_string(t)).c_str(), bodies[0]);
                } else {
                    uint32_t flags = 0;
                    void *func = vorn_lookup_internal_call_full_with_flags(raced, false, &flags);
                    // The raw registration comes after the join, so host-added is the one flag
                    // value a reader may see.
                    if ((func != bodies[0] && func != bodies[1]) || flags != VORN_ICALL_HOST_ADDED)
                        wrong++;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // The writers have already left body_1 behind, so the raw flag is what proves that this
    // registration replaced theirs.
    vorn_dangerous_add_raw_internal_call("Tests.Plain::Raced(int)", bodies[1]);
    uint32_t flags = 0;
    EXPECT_EQ(vorn_lookup_internal_call_full_with_flags(raced, false, &flags), bodies[1]);
    EXPECT_EQ(flags, VORN_ICALL_HOST_RAW);
}

} // namespace
