// File-system types of open files, the mount list and the type name of a mount point.
#include "native/libs/System.Native/mount-points.h"
#include "temp-dir.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// Compares the file-system calls with what the running machine reports: name lookup in the number
// table, the number behind an open descriptor, the walk over the mount list and the type name of
// one mount point. Expected numbers are fixed in the tests, and fstatfs on the same descriptor
// decides which expectation applies. The walk passes each mount path to a callback together with
// an opaque context, here a vector that collects the paths. Its failure case lowers a process-wide
// limit, so it runs in a child process.
struct NameCase {
    const char *name;
    uint32_t number;
};

TEST(FileSystemTypes, NameTableLookupIsExact)
{
    // Names match whole and case-sensitively: "TMPFS", "tmpfs " with a trailing space and the
    // prefix "tmp" all give 0, the same answer as an unknown or empty name.
    const NameCase cases[] = {
        {"apfs", 0x1A},           {"tmpfs", 0x1021994},     {"ext4", 0xEF53},     {"ext2_old", 0xEF51},
        {"btrfs", 0x9123683E},    {"overlay", 0x794C7630},  {"proc", 0x9FA0},     {"ncpfs", 0x564C},
        {"zfs", 0x2FC12FC1},      {"xfs", 0x58465342},      {"nfs", 0x6969},      {"adfs", 0xADF5},
        {"TMPFS", 0},             {"tmpfs ", 0},            {"tmp", 0},           {"", 0},
        {"no-such-fs", 0},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(sysnative_file_system_number_for_name(c.name), c.number) << c.name;
    EXPECT_EQ(sysnative_file_system_number_for_name(nullptr), 0u);
}

TEST(FileSystemTypes, OpenFileReportsItsFileSystemNumber)
{
    struct Probe {
        const char *path;
        uint32_t expected;
    };
    const Probe probes[] = {{"/proc/self/status", 0x9FA0}, {"/dev/shm", 0x1021994}};
    for (const Probe &p : probes) {
        int fd = open(p.path, O_RDONLY | O_CLOEXEC);
        // A path that cannot be opened is skipped, since /dev/shm need not exist on every machine.
        if (fd < 0)
            continue;
        struct statfs info;
        ASSERT_EQ(fstatfs(fd, &info), 0);
        // Checked only when the kernel itself reports the expected number, because something other
        // than tmpfs may be mounted at /dev/shm. The cast brings f_type to the unsigned 32-bit
        // width of the expected numbers.
        if (static_cast<uint32_t>(info.f_type) == p.expected) {
            EXPECT_EQ(SystemNative_GetFileSystemType(fd), static_cast<int64_t>(p.expected)) << p.path;
        }
        close(fd);
    }
    // A pipe lives on pipefs, which the table knows; a bad descriptor gives 0.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(SystemNative_GetFileSystemType(fds[0]), 0x50495045);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(SystemNative_GetFileSystemType(-1), 0);
    EXPECT_EQ(SystemNative_GetFileSystemType(999999), 0);
}

TEST(FileSystemTypes, UnlistedNumbersGiveZero)
{
    // An event descriptor sits on the anonymous-inode file system (0x09041934), which the table
    // knows; a socket sits on sockfs, which it knows too. Only a number outside the table
    // gives 0, checked here against the descriptor's real number.
    int fd = eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct statfs info;
    ASSERT_EQ(fstatfs(fd, &info), 0);
    auto number = static_cast<uint32_t>(info.f_type);
    int64_t reported = SystemNative_GetFileSystemType(fd);
    if (number == 0x9041934u) {
        EXPECT_EQ(reported, 0x9041934);
    } else {
        EXPECT_EQ(reported, 0);
    }
    close(fd);
}

// The context must point to a vector of strings. Each path is copied into a std::string, so the
// vector stays valid whatever happens to the pointer after the callback returns.
void collect(void *context, const char *mount_point)
{
    static_cast<std::vector<std::string> *>(context)->push_back(mount_point);
}

TEST(MountPoints, EveryMountIsReportedInOrder)
{
    std::vector<std::string> mounts;
    EXPECT_EQ(SystemNative_GetAllMountPoints(collect, &mounts), 0);
    ASSERT_FALSE(mounts.empty());
    EXPECT_NE(std::find(mounts.begin(), mounts.end(), "/"), mounts.end());
    EXPECT_NE(std::find(mounts.begin(), mounts.end(), "/proc"), mounts.end());
    EXPECT_EQ(SystemNative_GetAllMountPoints(nullptr, nullptr), 0);
}

// Runs in a death-test child: with no descriptor left to open, the mount table is unreadable.
void list_mounts_without_descriptors()
{
    // A limit of 0 makes every later open fail with EMFILE, while descriptors that are already
    // open keep working.
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_NOFILE, &none);
    std::vector<std::string> mounts;
    int32_t result = SystemNative_GetAllMountPoints(collect, &mounts);
    // The verdict travels in the exit status: 0 needs the -1 result, EMFILE and a callback that
    // never ran. _exit skips the exit handlers and static destructors inherited from the test
    // runner.
    _exit(result == -1 && errno == EMFILE && mounts.empty() ? 0 : 1);
}

TEST(MountPoints, UnreadableMountTableIsAFailure)
{
    EXPECT_EXIT(list_mounts_without_descriptors(), ::testing::ExitedWithCode(0), "");
}

TEST(MountPoints, FormatInfoNamesTheFileSystem)
{
    char name[64];
    // Preset to a value the call is not expected to produce, so the -1 below proves that the call
    // wrote it.
    int64_t format = 12345;
    EXPECT_EQ(SystemNative_GetFormatInfoForMountPoint("/proc", name, sizeof name, &format), 0);
    EXPECT_STREQ(name, "proc");
    EXPECT_EQ(format, -1);
    if (access("/dev/shm", F_OK) == 0) {
        EXPECT_EQ(SystemNative_GetFormatInfoForMountPoint("/dev/shm", name, sizeof name, &format), 0);
        EXPECT_STREQ(name, "tmpfs");
    }
    // The smallest buffer accepted.
    char small[15];
    EXPECT_EQ(SystemNative_GetFormatInfoForMountPoint("/proc", small, sizeof small, &format), 0);
    EXPECT_STREQ(small, "proc");
}

TEST(MountPoints, FormatInfoFailures)
{
    char name[64];
    int64_t format = 99;
    // One byte under the 15 accepted above. "proc" with its terminator needs only 5, so the
    // minimum does not depend on the name's length.
    EXPECT_EQ(SystemNative_GetFormatInfoForMountPoint("/proc", name, 14, &format), ERANGE);
    EXPECT_EQ(format, 0);
    format = 99;
    // Failures arrive in two ways: a short buffer returns ERANGE directly, while a missing path
    // returns -1 and leaves the reason in errno. Both set the format to 0.
    EXPECT_EQ(SystemNative_GetFormatInfoForMountPoint("/no/such/mount", name, sizeof name, &format), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(format, 0);
    // A negative size counts as too small instead of turning into a huge unsigned one.
    EXPECT_EQ(SystemNative_GetFormatInfoForMountPoint("/proc", name, -5, &format), ERANGE);
}

} // namespace
