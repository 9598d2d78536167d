// Loading ICU data from a file: path choice inside the bundle, the read, the layout check, and
// the process-wide state. Every load runs in a fresh child process, since the loaded state only
// ever moves forward.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unicode/uversion.h>
#include <unistd.h>
#include <vector>

#include "foundation-double.h"
#include "native/libs/System.Globalization.Native/icu-data.h"

namespace fs = std::filesystem;

namespace {

// Exercises the ICU data loader at two levels: whole loads, and the helpers that read a file,
// check its layout and join paths. Whole loads are bool scenarios, which EXPECT_SCENARIO runs in a
// child process and turns into an exit code; they return instead of exiting themselves, so their
// temporary directories are deleted before exit is called. The helper tests run in the parent
// process, with custom streams for ReadICUDataFile, a corrupted fixture for IsICUCommonData and
// plain strings for the path join.
struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "vorn-icu-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable string and not
        // a literal.
        path = mkdtemp(pattern.data());
    }
    // remove_all deletes symbolic links without following them, so a linked fixture survives the
    // cleanup.
    ~TempDir() { fs::remove_all(path); }
};

// The fixture's first bytes, or all of it.
std::vector<uint8_t> ReadFixture(size_t limit = SIZE_MAX)
{
    std::ifstream in(VORN_ICU_DATA_FIXTURE, std::ios::binary);
    in.seekg(0, std::ios::end);
    // The limit only caps the size: a fixture shorter than the limit yields a shorter vector.
    size_t length = std::min(static_cast<size_t>(in.tellg()), limit);
    in.seekg(0);
    std::vector<uint8_t> data(length);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(length));
    return data;
}

// A well-laid-out common data package with no entries, written for a big-endian machine: the
// layout check passes it and ICU itself refuses it.
std::vector<uint8_t> BigEndianEmptyPackage()
{
    // The first two bytes give a header size of 32, so the entry count is read at byte 32. That
    // byte and the rest are zero, which makes a table without entries.
    std::vector<uint8_t> image(64, 0);
    image[0] = 32;
    image[2] = 0xda;
    image[3] = 0x27;
    image[4] = 20;
    image[8] = 1;
    image[10] = 2;
    memcpy(image.data() + 12, "CmnD", 4);
    image[16] = 1;
    return image;
}

// The stream closes on return, so the bytes are on file before a load opens it.
void WriteFile(const fs::path& path, const void* data, size_t length)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
}

// A link avoids copying the fixture. The path must not exist yet, or create_symlink throws.
void LinkFixture(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    fs::create_symlink(VORN_ICU_DATA_FIXTURE, path);
}

int32_t PackedInstalledVersion()
{
    UVersionInfo version;
    u_getVersion(version);
    return static_cast<int32_t>(static_cast<uint32_t>(version[0]) << 24 | version[1] << 16 | version[2] << 8 |
                                version[3]);
}

// Runs a load scenario in a fresh process; the child's exit code is 0 when the scenario holds.
#define EXPECT_SCENARIO(scenario, stderrPattern)                                                   \
    do {                                                                                           \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                            \
        EXPECT_EXIT(exit((scenario)() ? 0 : 1), ::testing::ExitedWithCode(0), stderrPattern);      \
    } while (0)

bool LoadByAbsolutePath()
{
    SetTestBundlePath("");
    // Has to run before the load, since a process that has loaded its data cannot show the
    // unloaded state again.
    bool before = GlobalizationNative_GetICUVersion() == 0 && GlobalizationNative_LoadICU() == 0;
    bool loaded = GlobalizationNative_LoadICUData(VORN_ICU_DATA_FIXTURE) == 1;
    int32_t version = GlobalizationNative_GetICUVersion();
    // The top byte is also compared with the major number of the headers the test was built with.
    return before && loaded && version == PackedInstalledVersion() &&
           (version >> 24) == U_ICU_VERSION_MAJOR_NUM && GlobalizationNative_LoadICU() == 1;
}

TEST(GlobalizationIcuData, LoadsAnAbsolutePathAndReportsTheVersionOnlyAfterwards)
{
    EXPECT_SCENARIO(LoadByAbsolutePath, "");
}

bool LoadRelativeToBundleNotWorkingDirectory()
{
    TempDir bundle, workingDirectory;
    LinkFixture(bundle.path / "data" / "icu.dat");
    // A decoy under the same relative path: resolving against the working directory would find
    // this text and the load would fail.
    WriteFile(workingDirectory.path / "data" / "icu.dat", "not ICU data", 12);
    SetTestBundlePath(bundle.path.string());
    if (chdir(workingDirectory.path.c_str()) != 0)
        return false;
    bool loaded = GlobalizationNative_LoadICUData("data/icu.dat") == 1;
    // Leaves the temporary directory before its destructor deletes it.
    return chdir("/") == 0 && loaded && GlobalizationNative_GetICUVersion() != 0;
}

TEST(GlobalizationIcuData, ResolvesARelativePathAgainstTheBundleRoot)
{
    EXPECT_SCENARIO(LoadRelativeToBundleNotWorkingDirectory, "");
}

bool LoadNullPathFromBundleResource()
{
    TempDir bundle;
    // The double answers a resource lookup with bundle/name.type, and only if that file exists, so
    // the link must be in place before the load.
    LinkFixture(bundle.path / "icudt.dat");
    SetTestBundlePath(bundle.path.string());
    return GlobalizationNative_LoadICUData(nullptr) == 1 && GlobalizationNative_GetICUVersion() != 0;
}

TEST(GlobalizationIcuData, ANullPathLoadsTheBundleResource)
{
    EXPECT_SCENARIO(LoadNullPathFromBundleResource, "");
}

bool RejectEscapingRelativePaths()
{
    TempDir root;
    fs::path bundle = root.path / "bundle";
    fs::create_directories(bundle / "sub");
    // The file outside the bundle is a valid fixture, so a path that did escape would load and
    // return 1 instead of failing quietly.
    LinkFixture(root.path / "outside.dat");
    SetTestBundlePath(bundle.string());
    // These run while the bundle has no icudt.dat, so the fallback cannot turn a refusal into a
    // success.
    bool refused = GlobalizationNative_LoadICUData("../outside.dat") == 0 &&
                   GlobalizationNative_LoadICUData("sub/../../outside.dat") == 0 &&
                   GlobalizationNative_LoadICUData("..") == 0;
    // With the bundle's own resource present, an escaping path falls back to it.
    LinkFixture(bundle / "icudt.dat");
    // Comes last because a successful load stays in force for the rest of the process.
    bool fellBack = GlobalizationNative_LoadICUData("../outside.dat") == 1;
    return refused && fellBack;
}

TEST(GlobalizationIcuData, ARelativePathNeverLeavesTheBundle)
{
    // The log names icudt.dat and not outside.dat: the refused path has already been given up for
    // the default resource.
    EXPECT_SCENARIO(RejectEscapingRelativePaths, "Unable to load ICU dat file 'icudt\\.dat'\\.\nFailed to load ICU data\\.");
}

bool FailWithoutBundle()
{
    SetTestBundlePath("");
    return GlobalizationNative_LoadICUData(nullptr) == 0 && GlobalizationNative_LoadICUData("relative.dat") == 0 &&
           GlobalizationNative_GetICUVersion() == 0 && GlobalizationNative_LoadICU() == 0;
}

TEST(GlobalizationIcuData, NoBundleAndNoPathIsALoadFailure)
{
    EXPECT_SCENARIO(FailWithoutBundle, "Unable to load ICU dat file 'icudt\\.dat'\\.\nFailed to load ICU data\\.");
}

bool FailOnMissingAbsoluteFile()
{
    return GlobalizationNative_LoadICUData("/nonexistent/vorn/icudt.dat") == 0;
}

TEST(GlobalizationIcuData, AMissingFileIsLoggedWithItsPath)
{
    // The pattern is searched for within the child's stderr, and the backslashes make its dots
    // literal.
    EXPECT_SCENARIO(FailOnMissingAbsoluteFile,
                    "Unable to load ICU dat file '/nonexistent/vorn/icudt\\.dat'\\.\nFailed to load ICU data\\.");
}

// Files ICU must never see: each is refused, its block freed (the sanitizer build checks the
// child for leaks), and ICU stays unloaded.
bool RefuseMalformedFiles()
{
    TempDir dir;
    std::vector<uint8_t> fixture = ReadFixture(4096);
    std::vector<uint8_t> bigEndian = BigEndianEmptyPackage();
    WriteFile(dir.path / "big-endian.dat", bigEndian.data(), bigEndian.size());
    WriteFile(dir.path / "garbage.dat", "this is not ICU common data at all, not even close.", 51);
    WriteFile(dir.path / "empty.dat", "", 0);
    // Starts like the real package, but its table points past the 4096 bytes that are left. The
    // fixture itself must be at least that long, since the length is passed as a constant.
    WriteFile(dir.path / "truncated.dat", fixture.data(), 4096);
    bool refused = true;
    // The big-endian file is the one that passes the layout check and reaches ICU, so the
    // udata_setCommonData message expected by the test comes from it.
    for (const char* name : {"garbage.dat", "empty.dat", "truncated.dat", "big-endian.dat"})
        refused = refused && GlobalizationNative_LoadICUData((dir.path / name).c_str()) == 0;
    return refused && GlobalizationNative_GetICUVersion() == 0 && GlobalizationNative_LoadICU() == 0;
}

TEST(GlobalizationIcuData, RefusesMalformedDataAndFreesTheBlock)
{
    EXPECT_SCENARIO(RefuseMalformedFiles,
                    "ICU call udata_setCommonData failed with error #3 'U_INVALID_FORMAT_ERROR'\\.\nICU BAD EXIT\\.");
}

// A stream whose end lies beyond what it delivers, as a file that shrinks while it is read.
struct ShortStream {
    // Where a seek to the end lands, whatever can really be read.
    long claimedLength;
    // Number of bytes that reads hand out before they report the end.
    long delivered;
    long position;
};

ssize_t ShortStreamRead(void* cookie, char* buffer, size_t size)
{
    ShortStream* stream = static_cast<ShortStream*>(cookie);
    long available = stream->delivered - stream->position;
    // A position beyond the delivered bytes makes available negative; without the test the cast
    // would turn it into a huge count. Zero tells stdio that the stream has ended.
    size_t count = available > 0 ? std::min(size, static_cast<size_t>(available)) : 0;
    memset(buffer, 'x', count);
    stream->position += static_cast<long>(count);
    return static_cast<ssize_t>(count);
}

int ShortStreamSeek(void* cookie, off64_t* offset, int whence)
{
    ShortStream* stream = static_cast<ShortStream*>(cookie);
    if (whence == SEEK_END)
        stream->position = stream->claimedLength + *offset;
    else if (whence == SEEK_SET)
        stream->position = *offset;
    else
        stream->position += *offset;
    *offset = stream->position;
    return 0;
}

TEST(GlobalizationIcuData, AShortReadIsAnError)
{
    // Sizing sees 4096 bytes, but reading ends after 100.
    ShortStream state = {4096, 100, 0};
    cookie_io_functions_t functions = {ShortStreamRead, nullptr, ShortStreamSeek, nullptr};
    FILE* stream = fopencookie(&state, "rb", functions);
    ASSERT_NE(stream, nullptr);
    size_t length = 0;
    testing::internal::CaptureStderr();
    uint8_t* block = ReadICUDataFile(stream, &length);
    std::string log = testing::internal::GetCapturedStderr();
    fclose(stream);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(log, "Unable to read ICU dat file\n");

    ShortStream whole = {100, 100, 0};
    stream = fopencookie(&whole, "rb", functions);
    block = ReadICUDataFile(stream, &length);
    // Closing the stream first shows that the block does not depend on it; the caller owns the
    // block and releases it with free.
    fclose(stream);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 100u);
    EXPECT_EQ(block[99], 'x');
    // The block is one byte longer than the data and ends in a zero that length does not count.
    EXPECT_EQ(block[100], 0);
    free(block);
}

// A stream whose seeks in one direction fail, or whose end lies absurdly far away.
struct SeekStream {
    // The seek direction that fails; -1 matches none of them.
    int failingWhence;
    long endPosition;
    long position;
};

int SeekStreamSeek(void* cookie, off64_t* offset, int whence)
{
    SeekStream* stream = static_cast<SeekStream*>(cookie);
    if (whence == stream->failingWhence)
        return -1;
    if (whence == SEEK_END)
        stream->position = stream->endPosition + *offset;
    else if (whence == SEEK_SET)
        stream->position = *offset;
    else
        stream->position += *offset;
    *offset = stream->position;
    return 0;
}

// Each way of failing to size or rewind the file is logged with its own text, and no block comes
// back.
TEST(GlobalizationIcuData, SizingAndRewindFailuresAreLogged)
{
    struct Case {
        SeekStream stream;
        const char* log;
    } cases[] = {
        {{SEEK_END, 100, 0}, "Unable to determine size of the dat file\n"},
        {{SEEK_CUR, 100, 0}, "Unable to determine size of the ICU dat file.\n"},
        {{SEEK_SET, 100, 0}, "Unable to seek ICU dat file.\n"},
        {{-1, 1L << 62, 0}, "Unable to allocate enough to read the ICU dat file\n"},
    };
    for (Case& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        if (c.stream.endPosition > (1L << 40))
            continue; // the sanitizer's allocator ends the process on an impossible request
#endif
        // No read function is supplied, since each case must fail before any data is read.
        cookie_io_functions_t functions = {nullptr, nullptr, SeekStreamSeek, nullptr};
        FILE* stream = fopencookie(&c.stream, "rb", functions);
        ASSERT_NE(stream, nullptr);
        size_t length = 0;
        testing::internal::CaptureStderr();
        uint8_t* block = ReadICUDataFile(stream, &length);
        std::string log = testing::internal::GetCapturedStderr();
        fclose(stream);
        EXPECT_EQ(block, nullptr) << c.log;
        EXPECT_EQ(log, c.log);
        // Does nothing for the expected null, and releases the block if one came back after all.
        free(block);
    }
}

TEST(GlobalizationIcuData, ChecksTheCommonDataLayout)
{
    std::vector<uint8_t> data = ReadFixture();
    ASSERT_GT(data.size(), 1000u);
    EXPECT_TRUE(IsICUCommonData(data.data(), data.size()));

    uint16_t headerSize;
    memcpy(&headerSize, data.data(), 2);
    uint32_t count, lastDataOffset;
    memcpy(&count, data.data() + headerSize, 4);
    // Entries follow the 4-byte count, 8 bytes each: name offset, then data offset. The last data
    // offset thus lies at headerSize + 4 + 8 * (count - 1) + 4, which is headerSize + 8 * count.
    // Stored offsets count from the end of the header.
    memcpy(&lastDataOffset, data.data() + headerSize + 8 * count, 4);
    size_t lastItem = headerSize + lastDataOffset;
    // Needed by the last corruption below: a header size of 0xFFFF overruns the block only if
    // fewer bytes than that remain.
    ASSERT_LT(data.size() - lastItem, 0xFFFFu) << "the last item is small";
    struct Corruption {
        const char* what;
        size_t offset;
        uint32_t value;
        // How many bytes of value are written, taken from its start in memory.
        size_t width;
    };
    // The offsets at headerSize + 4 and + 8 belong to the first entry. A data offset of size -
    // headerSize - 2 leaves two bytes for an item header, and a data offset of 4 points back into
    // the entry table.
    const Corruption corruptions[] = {
        {"magic", 2, 0, 1},
        {"format", 12, 'X', 1},
        {"entry count beyond the block", headerSize, 0x7FFFFFFF, 4},
        {"name offset beyond the block", headerSize + 4u, 0xFFFFFFF0u, 4},
        {"data offset beyond the block", headerSize + 8u, 0xFFFFFFF0u, 4},
        {"data offset at the block's last bytes", headerSize + 8u, static_cast<uint32_t>(data.size() - headerSize - 2), 4},
        {"data offset on no item header", headerSize + 8u, 4, 4},
        {"last item's header beyond the block", lastItem, 0xFFFF, 2},
    };
    for (const Corruption& corruption : corruptions) {
        uint8_t saved[4];
        memcpy(saved, data.data() + corruption.offset, corruption.width);
        memcpy(data.data() + corruption.offset, &corruption.value, corruption.width);
        EXPECT_FALSE(IsICUCommonData(data.data(), data.size())) << corruption.what;
        // Undoing each change keeps the cases independent; the assertion below confirms that the
        // data is valid again before the next one.
        memcpy(data.data() + corruption.offset, saved, corruption.width);
        ASSERT_TRUE(IsICUCommonData(data.data(), data.size()));
    }
    std::vector<uint8_t> bigEndian = BigEndianEmptyPackage();
    EXPECT_TRUE(IsICUCommonData(bigEndian.data(), bigEndian.size()));
    // Cuts at three depths: inside the header, one byte short of the full entry count, and right
    // after the count with the entry table gone.
    EXPECT_FALSE(IsICUCommonData(data.data(), 20));
    EXPECT_FALSE(IsICUCommonData(data.data(), headerSize + 3u));
    EXPECT_FALSE(IsICUCommonData(data.data(), headerSize + 4u));
}

TEST(GlobalizationIcuData, JoinsRelativePathsInsideTheBundleOnly)
{
    struct Case {
        const char* bundle;
        const char* relative;
        // Null means that the join must refuse the path.
        const char* expected;
    };
    // Only a whole .. component is refused, so ..data and x.. pass as ordinary names. The rule is
    // strict: data/.. is refused although it would end at the bundle itself. A trailing slash is
    // dropped, but a leading ./ stays.
    const Case cases[] = {
        {"/app/bundle", "icudt.dat", "/app/bundle/icudt.dat"},
        {"/app/bundle/", "icudt.dat", "/app/bundle/icudt.dat"},
        {"/app/bundle", "data/icu.dat", "/app/bundle/data/icu.dat"},
        {"/app/bundle", "data/", "/app/bundle/data"},
        {"/app/bundle", "..data/x..", "/app/bundle/..data/x.."},
        {"/app/bundle", "./x.dat", "/app/bundle/./x.dat"},
        {"/app/bundle", "../x.dat", nullptr},
        {"/app/bundle", "data/../../x.dat", nullptr},
        {"/app/bundle", "data/..", nullptr},
        {"", "icudt.dat", nullptr},
    };
    for (const Case& c : cases) {
        SetTestBundlePath(c.bundle);
        char* joined = GlobalizationNative_GetICUDataPathRelativeToAppBundleRoot(c.relative);
        if (c.expected == nullptr)
            EXPECT_EQ(joined, nullptr) << c.bundle << " + " << c.relative;
        else
            EXPECT_STREQ(joined, c.expected) << c.bundle << " + " << c.relative;
        // The joined path belongs to the caller; for a refused one this frees null.
        free(joined);
    }
    // The bundle path is shared by the whole process and this test runs in the parent, so it must
    // not leave its last setting to later tests.
    SetTestBundlePath("");
}

} // namespace
