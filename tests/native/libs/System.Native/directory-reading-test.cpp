// Directory listing through caller-supplied entry buffers: every alignment of the buffer,
// buffers one byte too small, end of directory and bad handles.
#include "native/libs/System.Native/directory-reading.h"
#include "temp-dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

class DirectoryReading : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        close(open(path("file.txt").c_str(), O_CREAT | O_WRONLY, 0600));
        mkdir(path("sub").c_str(), 0700);
        symlink("file.txt", path("link").c_str());
        mkfifo(path("fifo").c_str(), 0600);
        long_name_ = std::string(255, 'n');
        close(open(path(long_name_).c_str(), O_CREAT | O_WRONLY, 0600));
    }

    // Lists the directory with the entry buffer placed at `misalign` bytes past an 8-byte
    // boundary; the name → type map, or the first non-zero, non-end result in `error`.
    std::map<std::string, int32_t> list(size_t misalign, int32_t size, int32_t *error)
    {
        std::map<std::string, int32_t> entries;
        void *dir = SystemNative_OpenDir(dir_.c_str());
        EXPECT_NE(dir, nullptr);
        std::vector<uint64_t> storage(static_cast<size_t>(size) / 8 + 2);
        uint8_t *buffer = reinterpret_cast<uint8_t *>(storage.data()) + misalign;
        *error = 0;
        for (int guard = 0; guard < 100; ++guard) {
            DirectoryEntryRecord entry;
            memset(&entry, 0x5A, sizeof entry);
            int32_t result = SystemNative_ReadDirR(dir, buffer, size, &entry);
            if (result == -1) {
                EXPECT_EQ(entry.Name, nullptr);
                EXPECT_EQ(entry.NameLength, 0);
                break;
            }
            if (result != 0) {
                *error = result;
                break;
            }
            EXPECT_GE(reinterpret_cast<const uint8_t *>(entry.Name), buffer);
            EXPECT_LT(reinterpret_cast<const uint8_t *>(entry.Name), buffer + size);
            EXPECT_EQ(static_cast<size_t>(entry.NameLength), strlen(entry.Name));
            entries[std::string(entry.Name, static_cast<size_t>(entry.NameLength))] = entry.InodeType;
        }
        EXPECT_EQ(SystemNative_CloseDir(dir), 0);
        return entries;
    }

    std::string long_name_;
};

TEST_F(DirectoryReading, BufferOfTheReportedSizeWorksAtEveryAlignment)
{
    int32_t size = SystemNative_GetReadDirRBufferSize();
    EXPECT_EQ(size, static_cast<int32_t>(sizeof(struct dirent) + 7));
    for (size_t misalign = 0; misalign < 8; ++misalign) {
        int32_t error;
        auto entries = list(misalign, size, &error);
        EXPECT_EQ(error, 0);
        ASSERT_EQ(entries.size(), 7u) << misalign; // . .. file.txt sub link fifo long
        EXPECT_EQ(entries["."], DT_DIR);
        EXPECT_EQ(entries[".."], DT_DIR);
        EXPECT_EQ(entries["sub"], DT_DIR);
        // Types straight from the file system; ones that do not report types give DT_UNKNOWN.
        if (entries["file.txt"] != DT_UNKNOWN) {
            EXPECT_EQ(entries["file.txt"], DT_REG);
            EXPECT_EQ(entries["link"], DT_LNK);
            EXPECT_EQ(entries["fifo"], DT_FIFO);
        }
        EXPECT_EQ(entries.count(long_name_), 1u);
    }
}

TEST_F(DirectoryReading, ShortBufferIsRefusedWithoutReading)
{
    int32_t needed = static_cast<int32_t>(sizeof(struct dirent));
    void *dir = SystemNative_OpenDir(dir_.c_str());
    ASSERT_NE(dir, nullptr);
    alignas(8) uint8_t buffer[sizeof(struct dirent) + 16];
    DirectoryEntryRecord entry{};
    // Aligned: one byte short of an entry; misaligned by 1: seven bytes are lost to alignment.
    EXPECT_EQ(SystemNative_ReadDirR(dir, buffer, needed - 1, &entry), ERANGE);
    EXPECT_EQ(SystemNative_ReadDirR(dir, buffer + 1, needed + 6, &entry), ERANGE);
    EXPECT_EQ(SystemNative_ReadDirR(dir, buffer, 0, &entry), ERANGE);
    EXPECT_EQ(SystemNative_ReadDirR(dir, buffer, -8, &entry), ERANGE);
    EXPECT_EQ(SystemNative_ReadDirR(dir, nullptr, 4096, &entry), ERANGE);
    // Nothing was consumed: a full listing still sees every entry.
    int count = 0;
    while (SystemNative_ReadDirR(dir, buffer + 1, needed + 7, &entry) == 0)
        ++count;
    EXPECT_EQ(count, 7);
    EXPECT_EQ(SystemNative_CloseDir(dir), 0);
}

TEST_F(DirectoryReading, MissingDirectoriesAndHandles)
{
    EXPECT_EQ(SystemNative_OpenDir(path("missing").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(SystemNative_OpenDir(path("file.txt").c_str()), nullptr);
    EXPECT_EQ(errno, ENOTDIR);
    uint8_t buffer[1024];
    DirectoryEntryRecord entry{};
    EXPECT_EQ(SystemNative_ReadDirR(nullptr, buffer, sizeof buffer, &entry), EINVAL);
    EXPECT_EQ(SystemNative_CloseDir(nullptr), -1);
}

} // namespace
