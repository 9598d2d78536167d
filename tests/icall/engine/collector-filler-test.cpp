// The collector's filler type exists once the engine has started: a collection that first needs
// it must not take the loader lock, which a thread it stopped may be holding.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine-test.h"
#include "metadata/class/loader.h"
#include "sgen/binding/sgen-vorn-client.h"

namespace {

// Another thread asks for the filler type while this one holds the loader lock; it answers
// without waiting for the lock (bounded wait: a miss fails instead of hanging).
TEST(CollectorFiller, ReadyAfterStartUpWithoutTheLoaderLock)
{
    std::mutex m;
    std::condition_variable answered;
    bool done = false;
    GCVTable *filler = nullptr;
    vorn_loader_lock();
    std::thread asker([&] {
        GCVTable *vt = sgen_client_array_fill_vtable();
        std::lock_guard<std::mutex> hold(m);
        filler = vt;
        done = true;
        answered.notify_all();
    });
    bool in_time;
    {
        std::unique_lock<std::mutex> hold(m);
        in_time = answered.wait_for(hold, std::chrono::seconds(30), [&] { return done; });
    }
    vorn_loader_unlock();
    asker.join();
    EXPECT_TRUE(in_time) << "the filler type was made on first use, under the loader lock";
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler, sgen_client_array_fill_vtable());
}

} // namespace
