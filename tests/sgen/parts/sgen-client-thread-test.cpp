// The collector's thread record: compiled allocators read its fields at fixed offsets through
// the collector's thread-local slot, and the critical-region bracket the barriers use.
#include <gtest/gtest.h>

#include <thread>

#include "sgen/core/sgen-client-thread.h"

namespace {

TEST(ClientThreadInfo, FieldsFollowTheThreadLayersRecordInOrder)
{
    struct Case {
        size_t offset, expected;
    } cases[] = {
        {offsetof(SgenClientThreadInfo, skip), sizeof(VornThreadInfo)},
        {offsetof(SgenClientThreadInfo, in_critical_region), sizeof(VornThreadInfo) + 8},
        {offsetof(SgenClientThreadInfo, ctx), sizeof(VornThreadInfo) + 32},
        {offsetof(SgenClientThreadInfo, tlab_start), sizeof(VornThreadInfo) + 32 + sizeof(VornContext)},
        {offsetof(SgenClientThreadInfo, total_bytes_allocated), sizeof(VornThreadInfo) + 64 + sizeof(VornContext)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.offset, c.expected);
    EXPECT_EQ(sizeof(SgenClientThreadInfo), sizeof(VornThreadInfo) + 72 + sizeof(VornContext));
}

TEST(ClientThreadInfo, TheRecordIsReachedThroughTheCollectorsThreadSlot)
{
    std::thread t([] {
        EXPECT_EQ(sgen_thread_info_current(), nullptr);
        sgen_enter_critical_region(nullptr); // a thread unknown to the collector has nothing to bracket
        SgenClientThreadInfo info = {};
        vorn_tls_set(TLS_KEY_SGEN_THREAD_INFO, &info);
        EXPECT_EQ(sgen_thread_info_current(), &info);
        sgen_enter_critical_region(&info);
        EXPECT_EQ(info.in_critical_region, 1);
        sgen_exit_critical_region(&info);
        EXPECT_EQ(info.in_critical_region, 0);
        vorn_tls_set(TLS_KEY_SGEN_THREAD_INFO, nullptr);
    });
    t.join();
}

} // namespace
