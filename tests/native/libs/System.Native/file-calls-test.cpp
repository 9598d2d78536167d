// File primitives in a temporary directory: opening with portable flags, reading and writing
// (plain, positioned and scattered), status records, links, locks between processes, sizes,
// copying and the failure paths for bad arguments and descriptors.
#include "native/libs/System.Native/file-calls.h"
#include "native/libs/System.Native/file-copy.h"
#include "syscall-blocking.h"
#include "temp-dir.h"
#include "support/blocked-in-syscall.h"
#include "support/bounded-wait.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Drives the SystemNative file wrappers against real files and checks results through two routes:
// the wrappers themselves and plain libc calls such as stat, fcntl and realpath. The fixture's
// helpers create and read back files by name, and tests work on the raw descriptors in between.
// Failing calls are judged by return value and mostly by errno, which must be read before another
// call can overwrite it. Work that would disturb the test process, such as refusing a system call
// or competing for a lock, runs in a child that reports through its exit status.
constexpr int32_t kCreateWrite = PAL_O_WRONLY | PAL_O_CREAT | PAL_O_TRUNC | PAL_O_CLOEXEC;

// The helpers use EXPECT rather than ASSERT because they return values, and GoogleTest's fatal
// assertions compile only in functions returning void. A failed open therefore records a failure
// and the helper carries on with the bad descriptor.
class FileCalls : public TempDirTest {
protected:
    // The returned descriptor is open for reading and writing, belongs to the caller, and stands
    // at the end of what was written. A plain read from it would meet end of file at once, whereas
    // positioned calls are unaffected.
    intptr_t create_with(const std::string &name, const std::string &content)
    {
        intptr_t fd = SystemNative_Open(path(name).c_str(), PAL_O_RDWR | PAL_O_CREAT | PAL_O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        // Length comes from the string, not from a terminator, so content may hold zero bytes or
        // be empty.
        EXPECT_EQ(SystemNative_Write(fd, content.data(), static_cast<int32_t>(content.size())),
                  static_cast<int32_t>(content.size()));
        return fd;
    }
    std::string read_all(const std::string &name)
    {
        intptr_t fd = SystemNative_Open(path(name).c_str(), PAL_O_RDONLY, 0);
        EXPECT_GE(fd, 0);
        std::string text;
        // Seven bytes is deliberately small next to the test contents, so the loop has to join
        // several reads: "hello, world" arrives as 7, then 5, then 0.
        char chunk[7];
        int32_t n;
        while ((n = SystemNative_Read(fd, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<size_t>(n));
        // The loop ends on 0 as well as on -1; only 0 means end of file, so a read error cannot
        // pass for a short file.
        EXPECT_EQ(n, 0);
        SystemNative_Close(fd);
        return text;
    }
};

TEST_F(FileCalls, CreateWriteReadBack)
{
    intptr_t fd = SystemNative_Open(path("a.txt").c_str(), kCreateWrite, 0600);
    ASSERT_GE(fd, 0);
    // Both flag checks ask the kernel through fcntl, which shows that the portable bits were
    // translated and not merely accepted.
    EXPECT_EQ(fcntl(static_cast<int>(fd), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(fcntl(static_cast<int>(fd), F_GETFL) & O_ACCMODE, O_WRONLY);
    EXPECT_EQ(SystemNative_Write(fd, "hello, world", 12), 12);
    // A zero-length read with a null buffer still fails, since the descriptor's access mode is
    // checked before the count matters.
    EXPECT_EQ(SystemNative_Read(fd, nullptr, 0) , -1); // write-only descriptor
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(SystemNative_FSync(fd), 0);
    EXPECT_EQ(SystemNative_Close(fd), 0);
    EXPECT_EQ(read_all("a.txt"), "hello, world");
}

// One row of the flag table. Zero can stand for success because no errno value is zero.
struct OpenFlagCase {
    int32_t flags;
    int expected_errno; // 0: opens
};

TEST_F(FileCalls, OpenFlagsAreCheckedAndTranslated)
{
    // The file has to exist beforehand: the plain rows then open it without a create flag, and the
    // exclusive-create row has something to collide with and yields EEXIST.
    SystemNative_Close(create_with("exists", "x"));
    const OpenFlagCase cases[] = {
        {3, EINVAL},          {15, EINVAL},         {0x400, EINVAL},      {0x401, EINVAL},
        {INT32_MIN, EINVAL},  {-1, EINVAL},         {PAL_O_RDONLY, 0},    {PAL_O_RDWR | PAL_O_SYNC, 0},
        {PAL_O_WRONLY | PAL_O_CREAT | PAL_O_EXCL, EEXIST},
    };
    for (const OpenFlagCase &c : cases) {
        // Cleared for each row so that an errno left by an earlier row cannot satisfy the check.
        errno = 0;
        intptr_t fd = SystemNative_Open(path("exists").c_str(), c.flags, 0644);
        if (c.expected_errno == 0) {
            EXPECT_GE(fd, 0) << std::hex << c.flags;
            SystemNative_Close(fd);
        } else {
            EXPECT_EQ(fd, -1) << std::hex << c.flags;
            EXPECT_EQ(errno, c.expected_errno) << std::hex << c.flags;
        }
    }
    // Exclusive creation of a new file for writing only.
    intptr_t fd = SystemNative_Open(path("new").c_str(), 0x20 | 0x40 | 0x01, 0640);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(static_cast<int>(fd), F_GETFL) & O_ACCMODE, O_WRONLY);
    SystemNative_Close(fd);
    struct stat st;
    ASSERT_EQ(stat(path("new").c_str(), &st), 0);
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0640 & ~022 = 0640; with 077 it is 0600.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0640u & ~mask);
}

TEST_F(FileCalls, NoFollowRefusesAFinalSymbolicLink)
{
    SystemNative_Close(create_with("target", "t"));
    // The link text is relative and resolves against the link's own directory, so it works
    // whatever the current directory is.
    ASSERT_EQ(symlink("target", path("link").c_str()), 0);
    EXPECT_EQ(SystemNative_Open(path("link").c_str(), PAL_O_RDONLY | PAL_O_NOFOLLOW, 0), -1);
    EXPECT_EQ(errno, ELOOP);
    intptr_t fd = SystemNative_Open(path("link").c_str(), PAL_O_RDONLY, 0);
    EXPECT_GE(fd, 0);
    SystemNative_Close(fd);
}

TEST_F(FileCalls, StatusRecordFields)
{
    intptr_t fd = create_with("s", std::string(1234, 'x'));
    struct timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
    // The times are set after the content is written, because a write would move the modification
    // time again. Entry 0 is the access time and entry 1 the modification time, with different
    // nanoseconds so that swapped fields show.
    ASSERT_EQ(futimens(static_cast<int>(fd), times), 0);
    // fchmod ignores the umask, so the mode can be compared exactly below.
    ASSERT_EQ(fchmod(static_cast<int>(fd), 0604), 0);

    struct stat st;
    // Taken after the last change to the file, so its change time, which a caller cannot choose,
    // can serve as the reference for CTime.
    ASSERT_EQ(stat(path("s").c_str(), &st), 0);
    FileStatusRecord by_path{}, by_fd{}, by_link{};
    ASSERT_EQ(SystemNative_Stat(path("s").c_str(), &by_path), 0);
    ASSERT_EQ(SystemNative_FStat(fd, &by_fd), 0);
    ASSERT_EQ(SystemNative_LStat(path("s").c_str(), &by_link), 0);
    // For a regular file the three routes must agree; following or not following links makes no
    // difference here.
    for (const FileStatusRecord *r : {&by_path, &by_fd, &by_link}) {
        EXPECT_EQ(r->Mode, static_cast<int32_t>(S_IFREG | 0604));
        EXPECT_EQ(r->Uid, st.st_uid);
        EXPECT_EQ(r->Gid, st.st_gid);
        EXPECT_EQ(r->Size, 1234);
        EXPECT_EQ(r->ATime, 1000000000);
        EXPECT_EQ(r->ATimeNsec, 123456789);
        EXPECT_EQ(r->MTime, 1100000000);
        EXPECT_EQ(r->MTimeNsec, 987654321);
        EXPECT_EQ(r->CTime, st.st_ctim.tv_sec);
        EXPECT_EQ(r->CTimeNsec, st.st_ctim.tv_nsec);
        EXPECT_EQ(r->Dev, static_cast<int64_t>(st.st_dev));
        EXPECT_EQ(r->RDev, 0);
        EXPECT_EQ(r->Ino, static_cast<int64_t>(st.st_ino));
        EXPECT_EQ(r->UserFlags, 0u);
        // Birth time is reported when the file system keeps one, and is then no later than the
        // last status change.
        EXPECT_TRUE(r->Flags == 0 || r->Flags == FILESTATUS_FLAGS_HAS_BIRTHTIME);
        if (r->Flags == FILESTATUS_FLAGS_HAS_BIRTHTIME) {
            EXPECT_GT(r->BirthTime, 0);
            EXPECT_LE(r->BirthTime, r->CTime);
        } else {
            EXPECT_EQ(r->BirthTime, 0);
        }
    }
    SystemNative_Close(fd);
}

// Death-test body: with statx refused, the status comes from the plain call, without birth time.
void stat_without_statx(const std::string &file, const FileStatusRecord &expected)
{
    // Exit statuses tell the parent which step failed: 2 when the refusal could not be set up, 3
    // when the status call failed, 1 when a comparison failed and 0 for success.
    if (!block_system_call(SYS_statx))
        _exit(2);
    FileStatusRecord r{};
    if (SystemNative_Stat(file.c_str(), &r) != 0)
        _exit(3);
    bool same = r.Flags == 0 && r.BirthTime == 0 && r.BirthTimeNsec == 0 && r.Mode == expected.Mode &&
                r.Uid == expected.Uid && r.Gid == expected.Gid && r.Size == expected.Size &&
                r.ATime == expected.ATime && r.ATimeNsec == expected.ATimeNsec && r.MTime == expected.MTime &&
                r.MTimeNsec == expected.MTimeNsec && r.CTime == expected.CTime && r.Dev == expected.Dev &&
                r.RDev == expected.RDev && r.Ino == expected.Ino && r.UserFlags == 0;
    FileStatusRecord untouched;
    // A recognisable fill lets memcmp show that the failing call on the fallback path wrote
    // nothing into the caller's record, just as the normal path must not.
    memset(&untouched, 0x77, sizeof untouched);
    FileStatusRecord copy = untouched;
    bool missing_fails = SystemNative_LStat((file + ".missing").c_str(), &untouched) == -1 && errno == ENOENT &&
                         memcmp(&untouched, &copy, sizeof copy) == 0;
    _exit(same && missing_fails ? 0 : 1);
}

TEST_F(FileCalls, StatusWithoutStatxFallsBackToPlainStat)
{
    intptr_t fd = create_with("plain", std::string(77, 'p'));
    SystemNative_Close(fd);
    FileStatusRecord expected{};
    // The reference is taken in the parent, where statx is not refused, and the file is not
    // touched afterwards, so the child's timestamps can be compared with it.
    ASSERT_EQ(SystemNative_Stat(path("plain").c_str(), &expected), 0);
    // EXPECT_EXIT runs the body in a child process, which keeps the refused system call away from
    // the tests that follow.
    EXPECT_EXIT(stat_without_statx(path("plain"), expected), ::testing::ExitedWithCode(0), "");
}

TEST_F(FileCalls, LStatSeesTheLinkAndStatTheTarget)
{
    // Five bytes of content against a six-character link text: the two sizes alone tell whether
    // the link or its target was examined.
    SystemNative_Close(create_with("target", "12345"));
    ASSERT_EQ(symlink("target", path("link").c_str()), 0);
    FileStatusRecord link_status{}, target_status{};
    ASSERT_EQ(SystemNative_LStat(path("link").c_str(), &link_status), 0);
    ASSERT_EQ(SystemNative_Stat(path("link").c_str(), &target_status), 0);
    EXPECT_TRUE(S_ISLNK(static_cast<mode_t>(link_status.Mode)));
    EXPECT_EQ(link_status.Size, 6); // the length of "target"
    EXPECT_TRUE(S_ISREG(static_cast<mode_t>(target_status.Mode)));
    EXPECT_EQ(target_status.Size, 5);
}

TEST_F(FileCalls, FailedStatusLeavesTheRecordUntouched)
{
    FileStatusRecord record;
    // Filled with a non-zero pattern so that clearing the record on failure would be caught as
    // well as filling it in. The comparison comes after three failing calls and covers them
    // together.
    memset(&record, 0xAB, sizeof record);
    FileStatusRecord before = record;
    EXPECT_EQ(SystemNative_Stat(path("missing").c_str(), &record), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(SystemNative_LStat(path("missing").c_str(), &record), -1);
    EXPECT_EQ(SystemNative_FStat(987654, &record), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(memcmp(&record, &before, sizeof record), 0);
    // A null path and a null record must each be answered with -1 rather than a crash.
    EXPECT_EQ(SystemNative_Stat(nullptr, &record), -1);
    EXPECT_EQ(SystemNative_Stat(path("missing").c_str(), nullptr), -1);
}

TEST_F(FileCalls, PositionedReadsAndWrites)
{
    intptr_t fd = create_with("p", "0123456789");
    char buffer[8] = {};
    EXPECT_EQ(SystemNative_PRead(fd, buffer, 4, 3), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(SystemNative_PRead(fd, buffer, 8, 7), 3); // short at end of file
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(SystemNative_PRead(fd, buffer, 8, 100), 0);
    // The file ends at 10 and the write starts at 12, so bytes 10 and 11 become a gap that reads
    // as zeros and the size grows to 12 + 2 = 14.
    EXPECT_EQ(SystemNative_PWrite(fd, const_cast<char *>("AB"), 2, 12), 2); // leaves a hole
    EXPECT_EQ(SystemNative_LSeek(fd, 0, SEEK_END), 14);
    // Seeks follow the positioned calls above, which leave the file offset alone: 2 from the
    // start, then 3 further on gives 5.
    EXPECT_EQ(SystemNative_LSeek(fd, 2, SEEK_SET), 2);
    EXPECT_EQ(SystemNative_LSeek(fd, 3, SEEK_CUR), 5);
    EXPECT_EQ(SystemNative_LSeek(fd, -100, SEEK_SET), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_PRead(fd, buffer, 4, 9), 4);
    // The read from 9 covers the last original byte, the two gap bytes and the first written one.
    // The explicit length is needed because the expected text contains zero bytes.
    EXPECT_EQ(std::string(buffer, 4), std::string("9\0\0A", 4));
    SystemNative_Close(fd);
}

TEST_F(FileCalls, ScatteredReadStopsShortAtEndOfFile)
{
    intptr_t fd = create_with("v", "abcdefghij"); // 10 bytes
    char first[4], second[8], third[4];
    // Marked in advance so the test can tell that a vector past the end of the data is left alone.
    memset(third, '#', sizeof third);
    IOVector vectors[] = {{first, sizeof first}, {second, sizeof second}, {third, sizeof third}};
    // From offset 1: 4 bytes fill the first vector, the second gets the remaining 5 and ends the walk.
    EXPECT_EQ(SystemNative_PReadV(fd, vectors, 3, 1), 9);
    EXPECT_EQ(std::string(first, 4), "bcde");
    EXPECT_EQ(std::string(second, 5), "fghij");
    EXPECT_EQ(std::string(third, 4), "####");
    // Offset 10 is exactly the end of the file, which yields 0 and not an error; the same holds
    // for an empty vector list.
    EXPECT_EQ(SystemNative_PReadV(fd, vectors, 3, 10), 0);
    EXPECT_EQ(SystemNative_PReadV(fd, vectors, 0, 0), 0);
    SystemNative_Close(fd);
}

TEST_F(FileCalls, GatheredWriteLaysVectorsEndToEnd)
{
    intptr_t fd = create_with("g", "");
    char a[] = "one-", b[] = "two-", c[] = "three";
    // The empty second vector must be stepped over rather than taken as the end of the list. The
    // total is 4 + 0 + 4 + 5 = 13.
    IOVector vectors[] = {{a, 4}, {b, 0}, {b, 4}, {c, 5}};
    EXPECT_EQ(SystemNative_PWriteV(fd, vectors, 4, 3), 13);
    SystemNative_Close(fd);
    // Starting at offset 3 in an empty file leaves three zero bytes in front, so the whole is 3 +
    // 13 = 16 bytes long.
    EXPECT_EQ(read_all("g"), std::string("\0\0\0one-two-three", 16));
}

TEST_F(FileCalls, ScatteredCallsReportErrorsWhenNothingMoved)
{
    char buffer[4];
    IOVector vectors[] = {{buffer, sizeof buffer}};
    // With no byte moved there is no partial count to return, so the caller has to get -1 and the
    // reason in errno.
    EXPECT_EQ(SystemNative_PReadV(424242, vectors, 1, 0), -1);
    EXPECT_EQ(errno, EBADF);
    intptr_t fd = create_with("e", "data");
    EXPECT_EQ(SystemNative_PReadV(fd, vectors, -1, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_PReadV(fd, nullptr, 2, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_PWriteV(fd, vectors, 1, -5), -1);
    EXPECT_EQ(errno, EINVAL);
    SystemNative_Close(fd);
}

TEST_F(FileCalls, NegativeSizesAndBadDescriptors)
{
    intptr_t fd = create_with("n", "abc");
    char buffer[4];
    EXPECT_EQ(SystemNative_Read(fd, buffer, -1), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_Write(fd, buffer, -1), -1);
    // A negative count gives ERANGE for the plain write, while the read and the positioned calls
    // around it give EINVAL. Callers can see the difference, so it has to be kept.
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(SystemNative_PRead(fd, buffer, -1, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_PWrite(fd, buffer, INT32_MIN, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_ReadLink(path("n").c_str(), buffer, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    SystemNative_Close(fd);

    // The last two values do not fit an int where pointers are 64 bits wide, so they must be
    // refused before narrowing. INTPTR_MIN has only zeros in its low 32 bits there, and a bare
    // cast would turn it into descriptor 0, a descriptor that may well be open.
    const intptr_t bad_fds[] = {-1, 999999, static_cast<intptr_t>(INT_MAX) + 1, INTPTR_MIN};
    for (intptr_t bad : bad_fds) {
        EXPECT_EQ(SystemNative_Read(bad, buffer, 4), -1);
        EXPECT_EQ(errno, EBADF);
        EXPECT_EQ(SystemNative_Write(bad, buffer, 4), -1);
        EXPECT_EQ(errno, EBADF);
        EXPECT_EQ(SystemNative_Close(bad), -1);
        EXPECT_EQ(errno, EBADF);
        EXPECT_EQ(SystemNative_LSeek(bad, 0, SEEK_SET), -1);
        EXPECT_EQ(SystemNative_FTruncate(bad, 0), -1);
        EXPECT_EQ(SystemNative_FLock(bad, LOCK_EX), -1);
        EXPECT_EQ(errno, EBADF);
    }
}

// Written by the signal handler on the reading thread and polled by the writer thread, hence an
// atomic.
std::atomic<int> interruptions{0};
void count_interruption(int)
{
    ++interruptions;
}

TEST_F(FileCalls, InterruptedReadIsRetried)
{
    struct sigaction action = {}, previous = {};
    action.sa_handler = count_interruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no automatic restart: the wrapper has to retry
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The reader is the test's own thread, and its identity is taken before the writer starts: the
    // pthread handle directs the signal, the thread id lets the writer watch its state.
    pthread_t reader = pthread_self();
    pid_t reader_tid = test_wait::current_tid();
    interruptions = 0;
    // The signal goes in once the reader sleeps in read, and the byte once the interrupted read
    // has been taken up again: waits on the reader's state, not fixed sleeps, which a busy
    // machine can outlast.
    std::thread writer([&] {
        test_wait::wait_or_abort([&] { return test_wait::blocked_in_read(reader_tid); });
        pthread_kill(reader, SIGUSR1);
        // Both conditions are needed. Being blocked alone could still describe the sleep before
        // the signal, and the count alone could be seen while the handler is running. Had the read
        // returned on the interruption, the reader would be waiting in join instead and this would
        // not come true.
        test_wait::wait_or_abort([&] { return interruptions.load() == 1 && test_wait::blocked_in_read(reader_tid); });
        ssize_t ignored = write(fds[1], "z", 1);
        (void)ignored;
    });
    char c = 0;
    int32_t result = SystemNative_Read(fds[0], &c, 1);
    // The handler and the pipe must stay in place until the writer has finished with them, so the
    // join comes before the restoring and the closing.
    writer.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(interruptions.load(), 1);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(FileCalls, FSyncReportsFailureAsMinusOne)
{
    errno = 0;
    EXPECT_EQ(SystemNative_FSync(987654), -1);
    EXPECT_EQ(errno, EBADF);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(SystemNative_FSync(fds[0]), -1); // pipes cannot be synchronised
    EXPECT_EQ(errno, EINVAL);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(FileCalls, LinksRenamesAndUnlinks)
{
    SystemNative_Close(create_with("orig", "content"));
    EXPECT_EQ(SystemNative_Link(path("orig").c_str(), path("hard").c_str()), 0);
    FileStatusRecord a{}, b{};
    ASSERT_EQ(SystemNative_Stat(path("orig").c_str(), &a), 0);
    ASSERT_EQ(SystemNative_Stat(path("hard").c_str(), &b), 0);
    // Equal inode numbers prove that the second name is the same file and not a copy.
    EXPECT_EQ(a.Ino, b.Ino);
    EXPECT_EQ(SystemNative_Link(path("orig").c_str(), path("hard").c_str()), -1);
    EXPECT_EQ(errno, EEXIST);

    // Only the extra name is renamed and removed; "orig" stays, because the symbolic link made
    // below points to it.
    EXPECT_EQ(SystemNative_Rename(path("hard").c_str(), path("moved").c_str()), 0);
    EXPECT_EQ(read_all("moved"), "content");
    EXPECT_EQ(SystemNative_Unlink(path("moved").c_str()), 0);
    EXPECT_EQ(SystemNative_Unlink(path("moved").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);

    ASSERT_EQ(symlink("orig", path("sym").c_str()), 0);
    char target[16];
    // The fill character shows where the call stopped writing: the fifth byte must still be '!'
    // after the four of "orig".
    memset(target, '!', sizeof target);
    EXPECT_EQ(SystemNative_ReadLink(path("sym").c_str(), target, sizeof target), 4);
    EXPECT_EQ(std::string(target, 5), "orig!"); // no terminator added
    EXPECT_EQ(SystemNative_ReadLink(path("sym").c_str(), target, 2), 2); // truncated silently
    EXPECT_EQ(SystemNative_ReadLink(path("orig").c_str(), target, sizeof target), -1);
    EXPECT_EQ(errno, EINVAL);

    char *real = SystemNative_RealPath(path("sym").c_str());
    ASSERT_NE(real, nullptr);
    // The expectation goes through realpath too, since the temporary directory's own path may
    // contain symbolic links. Both results are heap strings that the caller frees.
    char *expected = realpath(path("orig").c_str(), nullptr);
    EXPECT_STREQ(real, expected);
    free(real);
    free(expected);
    EXPECT_EQ(SystemNative_RealPath(path("missing").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileCalls, DirectoriesAndTemporaryFiles)
{
    EXPECT_EQ(SystemNative_MkDir(path("d").c_str(), 0750), 0);
    EXPECT_EQ(SystemNative_MkDir(path("d").c_str(), 0750), -1);
    EXPECT_EQ(errno, EEXIST);
    std::string pattern = path("tmpXXXXXX.log");
    // The template is rewritten in place, so the string must be writable and afterwards holds the
    // real name. The 4 is the length of ".log", which is kept behind the replaced part.
    intptr_t fd = SystemNative_MksTemps(pattern.data(), 4);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pattern.find("XXXXXX"), std::string::npos);
    EXPECT_EQ(pattern.substr(pattern.size() - 4), ".log");
    EXPECT_EQ(access(pattern.c_str(), F_OK), 0);
    SystemNative_Close(fd);
    // This name does not contain the six X characters a template needs, so it is refused with
    // EINVAL.
    std::string bad = path("noXs");
    EXPECT_EQ(SystemNative_MksTemps(bad.data(), 0), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_MksTemps(pattern.data(), -1), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(FileCalls, TruncateAndPreallocate)
{
    intptr_t fd = create_with("t", "0123456789");
    EXPECT_EQ(SystemNative_FTruncate(fd, 4), 0);
    FileStatusRecord r{};
    ASSERT_EQ(SystemNative_FStat(fd, &r), 0);
    EXPECT_EQ(r.Size, 4);
    EXPECT_EQ(SystemNative_FTruncate(fd, -1), -1);
    EXPECT_EQ(errno, EINVAL);

    // Asks for 1 << 20 = 1048576 bytes, far beyond the current size of 4, so growth of the file
    // would be plain to see.
    int result = SystemNative_FAllocate(fd, 0, 1 << 20);
    if (result == -1 && errno == EOPNOTSUPP)
        GTEST_SKIP() << "this file system cannot preallocate";
    EXPECT_EQ(result, 0);
    struct stat st;
    ASSERT_EQ(fstat(static_cast<int>(fd), &st), 0);
    EXPECT_EQ(st.st_size, 4); // the size stays; only blocks are reserved
    // st_blocks counts units of 512 bytes whatever the file system's block size, so at least 2048
    // of them must be reserved.
    EXPECT_GE(st.st_blocks * 512, 1 << 20);
    EXPECT_EQ(SystemNative_FAllocate(fd, -1, 10), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_FAllocate(fd, 0, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    SystemNative_Close(fd);
}

TEST_F(FileCalls, AdviceIsNotSupportedAndHiddenFlagIsAbsent)
{
    // The error code is the return value itself here, not -1 with errno set.
    EXPECT_EQ(SystemNative_PosixFAdvise(0, 0, 0, 0), ENOTSUP);
    EXPECT_EQ(SystemNative_CanGetHiddenFlag(), 0);
    EXPECT_EQ(SystemNative_LChflagsCanSetHiddenFlag(), 0);
}

// Runs `body` in a child process and returns its exit status (or -1 when it did not exit).
template <typename Body>
int in_child(Body body)
{
    pid_t pid = fork();
    // _exit skips destructors and exit handlers, so the child neither flushes stdio buffers it
    // inherited nor continues into the test framework.
    if (pid == 0)
        _exit(body());
    int status = 0;
    // Bounded: the child never waits itself (every lock attempt is non-blocking).
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(FileCalls, LocksAreSeenByAnotherProcess)
{
    intptr_t fd = create_with("lock", "x");
    std::string file = path("lock");
    // The child reports 0 for a lock obtained, 1 for one held elsewhere, 2 for another error and
    // 100 when the file did not open. A lock it obtains ends with its process, so one attempt does
    // not affect the next.
    auto child_try = [&](int32_t operation) {
        return in_child([&] {
            // The child opens the file anew because flock locks belong to the open file
            // description. Through the inherited descriptor it would share the parent's lock and
            // see no conflict.
            intptr_t other = SystemNative_Open(file.c_str(), PAL_O_RDONLY, 0);
            if (other < 0)
                return 100;
            int result = SystemNative_FLock(other, operation | LOCK_NB);
            return result == 0 ? 0 : (errno == EWOULDBLOCK ? 1 : 2);
        });
    };
    ASSERT_EQ(SystemNative_FLock(fd, LOCK_EX), 0);
    EXPECT_EQ(child_try(LOCK_SH), 1);
    EXPECT_EQ(child_try(LOCK_EX), 1);
    ASSERT_EQ(SystemNative_FLock(fd, LOCK_SH), 0); // downgrade
    EXPECT_EQ(child_try(LOCK_SH), 0);
    EXPECT_EQ(child_try(LOCK_EX), 1);
    ASSERT_EQ(SystemNative_FLock(fd, LOCK_UN), 0);
    EXPECT_EQ(child_try(LOCK_EX), 0);
    EXPECT_EQ(SystemNative_FLock(fd, 0), -1); // no operation
    EXPECT_EQ(errno, EINVAL);
    SystemNative_Close(fd);
}

TEST_F(FileCalls, CopyCarriesDataModeTimesAndAttributes)
{
    std::string content;
    for (int i = 0; i < 300000; ++i)
        content += static_cast<char>('a' + i % 26);
    intptr_t source = create_with("src", content);
    ASSERT_EQ(fchmod(static_cast<int>(source), 0640), 0);
    struct timespec times[2] = {{1200000000, 5}, {1300000000, 7}};
    ASSERT_EQ(futimens(static_cast<int>(source), times), 0);
    bool has_xattr = fsetxattr(static_cast<int>(source), "user.sysnative", "v1", 2, 0) == 0;
    // An offset inside the data would cost the first 17 bytes if the copy began at the current
    // position. The check after the copy also requires the source's offset to be unchanged.
    SystemNative_LSeek(source, 17, SEEK_SET); // the copy does not depend on the position

    // Created with 0600, so the 0640 found later can only have come from the source.
    intptr_t destination = SystemNative_Open(path("dst").c_str(), kCreateWrite, 0600);
    ASSERT_GE(destination, 0);
    EXPECT_EQ(SystemNative_CopyFile(source, destination, static_cast<int64_t>(content.size())), 0);
    EXPECT_EQ(SystemNative_LSeek(source, 0, SEEK_CUR), 17);
    SystemNative_Close(source);
    SystemNative_Close(destination);

    EXPECT_EQ(read_all("dst"), content);
    struct stat st;
    ASSERT_EQ(stat(path("dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1300000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 7);
    // Attributes are checked only where the source's file system accepted one.
    if (has_xattr) {
        char value[8] = {};
        EXPECT_EQ(getxattr(path("dst").c_str(), "user.sysnative", value, sizeof value), 2);
        EXPECT_STREQ(value, "v1");
    }
}

// Death-test body: with the in-kernel copy refused, the data is copied by hand.
void copy_without_kernel_copy(const std::string &from, const std::string &to, const std::string &content)
{
    if (!block_system_call(SYS_copy_file_range))
        _exit(2);
    int source = open(from.c_str(), O_RDONLY);
    int destination = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A size of 0 is passed for a file that is not empty, and the full content is still expected:
    // the argument must not be taken as the amount to copy.
    if (SystemNative_CopyFile(source, destination, 0) != 0)
        _exit(3);
    close(source);
    close(destination);
    std::string copied;
    int check = open(to.c_str(), O_RDONLY);
    char chunk[65536];
    ssize_t n;
    while ((n = read(check, chunk, sizeof chunk)) > 0)
        copied.append(chunk, static_cast<size_t>(n));
    _exit(copied == content ? 0 : 1);
}

TEST_F(FileCalls, CopyWithoutKernelSupportCopiesByHand)
{
    std::string content;
    for (int i = 0; i < 3000000; ++i)
        content += static_cast<char>(i * 7 % 251);
    SystemNative_Close(create_with("big", content));
    EXPECT_EXIT(copy_without_kernel_copy(path("big"), path("big-copy"), content), ::testing::ExitedWithCode(0), "");
}

TEST_F(FileCalls, CopyAcrossFileSystemsAndFromBadDescriptors)
{
    intptr_t destination = SystemNative_Open(path("dst").c_str(), kCreateWrite, 0600);
    ASSERT_GE(destination, 0);
    // A source on another file system (memory-backed where there is one).
    char shm_name[] = "/dev/shm/sysnative-copy-XXXXXX";
    int source = mkstemp(shm_name);
    // Where this directory is absent, mkstemp fails and the part is passed over; the error cases
    // below still run.
    if (source >= 0) {
        std::string content(100000, 'q');
        // A distinct ending makes lost or repeated bytes at the end visible behind the uniform
        // run.
        content += "tail";
        ASSERT_EQ(write(source, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        EXPECT_EQ(SystemNative_CopyFile(source, destination, 0), 0);
        close(source);
        unlink(shm_name);
        EXPECT_EQ(read_all("dst"), content);
    }
    // A pipe cannot be read from the start: the copy fails instead of copying nothing.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "abc", 3), 3);
    EXPECT_EQ(SystemNative_CopyFile(fds[0], destination, 0), -1);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(SystemNative_CopyFile(424242, destination, 0), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(SystemNative_CopyFile(destination, -7, 0), -1);
    EXPECT_EQ(errno, EBADF);
    SystemNative_Close(destination);
}

} // namespace
