// Thread dumps: the text (header, thread names, frames from the engine), the dump file's mode in
// the dump directory, and a symbolic link planted at the file's name left untouched.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/debug/debug-info.h"
#include "sgen/binding/sgen-finalizer-thread.h"
#include "support/host-start.h"
#include "threads-fixture.h"
#include "vm/threads/threads.h"

namespace threads_test {
namespace {

// Each call starts a new enumeration and returns its first method, so the frame reported by
// two_frames and the text expected in the test refer to the same method.
VornMethod *a_method()
{
    void *iter = nullptr;
    return vorn_class_get_methods(vorn_defaults.thread_class, &iter);
}

// The engine's frame hook for these tests: it gives the same two frames for whichever thread is
// asked about. With room for fewer than two it reports none, so it never writes past the array.
int two_frames(VornThreadInternal *, VornThreadDumpFrame *frames, int max)
{
    if (max < 2)
        return 0;
    // A frame without a method covers the fallback text: offset 0x12 is expected as "at <unknown>
    // <0x00012>". The next frame has a method and is expected in the debug printer's format.
    frames[0] = {nullptr, 0x12, false};
    frames[1] = {a_method(), 0x40, true};
    return 2;
}

// Fixture that installs the frame hook, names the test's thread and makes a scratch directory. The
// directory is only created here; a test that wants dumps in it has to set it as the dump
// directory.
class ThreadDumps : public ThreadsTest {
protected:
    void SetUp() override
    {
        ThreadsTest::SetUp();
        VornThreadEngineHooks hooks = {};
        hooks.dump_frames = two_frames;
        vorn_threads_set_engine_hooks(&hooks);
        Error error;
        // 9 is the length of "Finalizer" without its terminator. The tests search the dump for
        // this name in quotes.
        vorn_thread_set_name(vorn_thread_internal_current(), const_cast<char *>("Finalizer"), 9,
                             VORN_THREAD_NAME_CONSTANT | VORN_THREAD_NAME_RESET, error.get());
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/vorn-dump-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override
    {
        // The hook and the dump directory are reset before the directory is removed and the base
        // fixture is torn down, so a later test does not inherit them.
        vorn_threads_set_engine_hooks(nullptr);
        vorn_set_thread_dump_dir(nullptr);
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(command.c_str()), 0);
        ThreadsTest::TearDown();
    }
    // Names in the scratch directory, without those starting with a dot. A directory that cannot
    // be opened gives an empty list.
    std::vector<std::string> files()
    {
        std::vector<std::string> names;
        DIR *d = opendir(dir.c_str());
        while (dirent *e = d ? readdir(d) : nullptr)
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        if (d)
            closedir(d);
        return names;
    }
    std::string dir;
};

// A request wakes the finalizer thread, which performs dumps too: one of the two writes the
// dump. Waits until every dump a request made before the call has been written: a finalizer
// round that started after it has ended.
void wait_for_requested_dumps()
{
    // One more round is not enough, as a round already running may have passed its dump step. With
    // before at 7, that round may bring the count to 8; the round that brings it to 9 began after
    // the call.
    uint64_t before = sgen_finalizer_rounds();
    bool ended = false;
    test_host_start::in_gc_safe([&] {
        vorn_gc_finalize_notify();
        ended = wait_bounded([&] { return sgen_finalizer_rounds() > before; });
        vorn_gc_finalize_notify();
        ended = ended && wait_bounded([&] { return sgen_finalizer_rounds() > before + 1; });
    });
    EXPECT_TRUE(ended) << "the finalizer thread ran its rounds";
}

TEST_F(ThreadDumps, WithoutADirectoryTheDumpGoesToStandardOutput)
{
    // Uses up any request still pending from earlier, so the capture below starts with none
    // outstanding.
    vorn_threads_perform_thread_dump();
    wait_for_requested_dumps();
    testing::internal::CaptureStdout();
    vorn_threads_perform_thread_dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing without a request";
    testing::internal::CaptureStdout();
    vorn_threads_request_thread_dump();
    vorn_threads_perform_thread_dump();
    wait_for_requested_dumps();
    std::string out = testing::internal::GetCapturedStdout();
    // Searching from position 1 skips the header at the very start, so a match would mean a second
    // dump.
    EXPECT_EQ(out.find("Full thread dump:\n", 1), std::string::npos) << "one request, one dump";
    EXPECT_EQ(out.rfind("Full thread dump:\n", 0), 0u);
    EXPECT_NE(out.find("\n\"Finalizer\"  at <unknown> <0x00012>\n"), std::string::npos) << out;
    char *frame = vorn_debug_print_stack_frame(a_method(), 0x40, nullptr);
    EXPECT_NE(out.find(std::string("  ") + frame + "\n"), std::string::npos) << out;
    vorneg_g_free(frame);
}

TEST_F(ThreadDumps, TheDumpFileIsNewAndPrivateAndAPlantedLinkIsLeftAlone)
{
    vorn_set_thread_dump_dir(vorneg_strdup(dir.c_str()));
    vorn_threads_request_thread_dump();
    vorn_threads_perform_thread_dump();
    wait_for_requested_dumps();
    std::vector<std::string> made = files();
    ASSERT_EQ(made.size(), 1u);
    // Only the length is compared, 29 characters, since the digits depend on the time of the dump.
    EXPECT_EQ(made[0].size(), std::string("YYYY-MM-DD_HH:MM:SS.mmm.tdump").size()) << made[0];
    struct stat st;
    // lstat describes the entry itself, so a symbolic link would show up as a link and fail the
    // regular-file check.
    ASSERT_EQ(lstat((dir + "/" + made[0]).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(dir + "/" + made[0]);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"Finalizer\""), std::string::npos);
    EXPECT_EQ(text.find("Full thread dump:"), std::string::npos) << "the header is for standard output";
    unlink((dir + "/" + made[0]).c_str());

    // Links at every name the next three seconds can give, all to one victim file.
    std::string victim = dir + "/victim";
    { std::ofstream(victim) << "keep"; }
    struct timeval now;
    gettimeofday(&now, nullptr);
    for (long ms = 0; ms < 3000; ms++) {
        // Milliseconds past the second carry over: at 999 ms, a step of 1 gives a total of 1000,
        // which is the next second with the suffix .000.
        long total = (long)now.tv_usec / 1000 + ms;
        time_t sec = now.tv_sec + total / 1000;
        struct tm local;
        localtime_r(&sec, &local);
        char stamp[64];
        strftime(stamp, sizeof stamp, "%Y-%m-%d_%H:%M:%S", &local);
        char name[128];
        snprintf(name, sizeof name, "%s/%s.%03ld.tdump", dir.c_str(), stamp, total % 1000);
        ASSERT_EQ(symlink(victim.c_str(), name), 0);
    }
    testing::internal::CaptureStdout();
    vorn_threads_request_thread_dump();
    vorn_threads_perform_thread_dump();
    wait_for_requested_dumps();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Full thread dump:\n", 0), 0u) << "the dump falls back to standard output";
    std::ifstream check(victim);
    std::string kept((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
    // Had the dump been written through one of the links, the victim's text would have changed.
    EXPECT_EQ(kept, "keep");
}

} // namespace
} // namespace threads_test
