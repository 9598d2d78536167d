// The ICU data load: choose the file, read it whole, check its layout, hand it to ICU as common
// data. ICU reads the block without bounds checks, so the block must be complete (a short read
// is an error) and its header and table of contents must lie inside it before ICU sees it. A
// block ICU refuses is freed; a block ICU accepts is never freed.
#include "native/libs/System.Globalization.Native/icu-data.h"

#include <atomic>
#include <stdlib.h>
#include <string.h>
#include <unicode/uclean.h>
#include <unicode/udata.h>
#include <unicode/ulocdata.h>

#include "native/libs/System.Globalization.Native/globalization-common.h"
#include "platform/foundation-globalization.h"

static std::atomic<uint8_t> isDataSet{0};
static std::atomic<uint8_t> isLoaded{0};

static bool IsPathComponentParent(const char* start, size_t length)
{
    return length == 2 && start[0] == '.' && start[1] == '.';
}

// True when no component of the relative path is "..", so joining it to a directory stays inside.
static bool StaysInsideDirectory(const char* path)
{
    const char* component = path;
    for (const char* p = path;; p++) {
        if (*p == '/' || *p == 0) {
            if (IsPathComponentParent(component, static_cast<size_t>(p - component)))
                return false;
            if (*p == 0)
                return true;
            component = p + 1;
        }
    }
}

// Joins a directory and a relative path as one path component (no doubled or trailing '/').
static char* AppendPathComponent(const char* directory, const char* component)
{
    size_t directoryLength = strlen(directory);
    while (directoryLength > 1 && directory[directoryLength - 1] == '/')
        directoryLength--;
    while (*component == '/')
        component++;
    size_t componentLength = strlen(component);
    while (componentLength > 0 && component[componentLength - 1] == '/')
        componentLength--;
    bool needsSeparator = directoryLength > 0 && directory[directoryLength - 1] != '/' && componentLength > 0;
    char* result = static_cast<char*>(malloc(directoryLength + needsSeparator + componentLength + 1));
    if (result == nullptr)
        return nullptr;
    memcpy(result, directory, directoryLength);
    if (needsSeparator)
        result[directoryLength] = '/';
    memcpy(result + directoryLength + needsSeparator, component, componentLength);
    result[directoryLength + needsSeparator + componentLength] = 0;
    return result;
}

char* GlobalizationNative_GetICUDataPathRelativeToAppBundleRoot(const char* path)
{
    const VornFoundationGlobalizationCalls& ns = *vorn_foundation_globalization_calls();
    if (path == nullptr || !StaysInsideDirectory(path) || ns.NSBundle_mainBundle_bundlePath == nullptr)
        return nullptr;
    char* bundlePath = ns.NSBundle_mainBundle_bundlePath();
    if (bundlePath == nullptr)
        return nullptr;
    char* result = AppendPathComponent(bundlePath, path);
    free(bundlePath);
    return result;
}

char* GlobalizationNative_GetICUDataPathFallback(void)
{
    const VornFoundationGlobalizationCalls& ns = *vorn_foundation_globalization_calls();
    if (ns.NSBundle_mainBundle_pathForResource_ofType == nullptr)
        return nullptr;
    return ns.NSBundle_mainBundle_pathForResource_ofType("icudt", "dat");
}

uint8_t* ReadICUDataFile(FILE* file, size_t* length)
{
    if (fseek(file, 0, SEEK_END) != 0) {
        log_shim_error("Unable to determine size of the dat file");
        return nullptr;
    }
    long position = ftell(file);
    if (position < 0) {
        log_shim_error("Unable to determine size of the ICU dat file.");
        return nullptr;
    }
    size_t fileLength = static_cast<size_t>(position);
    uint8_t* block = static_cast<uint8_t*>(malloc(fileLength + 1));
    if (block == nullptr) {
        log_shim_error("Unable to allocate enough to read the ICU dat file");
        return nullptr;
    }
    if (fseek(file, 0, SEEK_SET) != 0) {
        log_shim_error("Unable to seek ICU dat file.");
        free(block);
        return nullptr;
    }
    // A read that ends early (the file shrank, or the stream lies about its size) would leave
    // uninitialised bytes for ICU to read as data.
    if (fread(block, 1, fileLength, file) != fileLength || ferror(file)) {
        log_shim_error("Unable to read ICU dat file");
        free(block);
        return nullptr;
    }
    block[fileLength] = 0;
    *length = fileLength;
    return block;
}

static uint32_t ReadUInt32(const uint8_t* p)
{
    uint32_t value;
    memcpy(&value, p, sizeof value);
    return value;
}

static uint16_t ReadUInt16(const uint8_t* p)
{
    uint16_t value;
    memcpy(&value, p, sizeof value);
    return value;
}

// Each item of a package starts with a data header of its own: its size and magic must lie
// inside the package.
static bool IsDataItemHeaderInside(const uint8_t* toc, size_t tocSpace, uint32_t dataOffset)
{
    if (dataOffset > tocSpace || tocSpace - dataOffset < 4)
        return false;
    const uint8_t* item = toc + dataOffset;
    return item[2] == 0xda && item[3] == 0x27 && ReadUInt16(item) <= tocSpace - dataOffset;
}

// The data header: header size (2 bytes), magic 0xda 0x27, then the data information record
// whose format identifier sits 8 bytes into it. Offsets in the table of contents count from the
// end of the header.
bool IsICUCommonData(const uint8_t* data, size_t length)
{
    constexpr size_t kInfoOffset = 4, kFormatOffset = kInfoOffset + 8, kMinimumHeader = kInfoOffset + 20;
    if (length < kMinimumHeader || data[2] != 0xda || data[3] != 0x27)
        return false;
    size_t headerSize = ReadUInt16(data);
    if (headerSize < kMinimumHeader || headerSize > length - 4 || memcmp(data + kFormatOffset, "CmnD", 4) != 0)
        return false;
    const uint8_t* toc = data + headerSize;
    size_t tocSpace = length - headerSize;
    uint32_t count = ReadUInt32(toc);
    if (count > (tocSpace - 4) / 8)
        return false;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t nameOffset = ReadUInt32(toc + 4 + 8 * i);
        uint32_t dataOffset = ReadUInt32(toc + 8 + 8 * i);
        if (nameOffset >= tocSpace || memchr(toc + nameOffset, 0, tocSpace - nameOffset) == nullptr)
            return false;
        if (!IsDataItemHeaderInside(toc, tocSpace, dataOffset))
            return false;
    }
    return true;
}

// Picks the file to read: the given absolute path, a relative path inside the bundle, or the
// bundle's fallback resource. Returns a path the caller frees, or null.
static char* ChooseICUDataPath(const char* path)
{
    if (path != nullptr && path[0] == '/')
        return strdup(path);
    char* chosen = path != nullptr ? GlobalizationNative_GetICUDataPathRelativeToAppBundleRoot(path) : nullptr;
    return chosen != nullptr ? chosen : GlobalizationNative_GetICUDataPathFallback();
}

static uint8_t* ReadICUDataPath(const char* path, size_t* length)
{
    FILE* file = path != nullptr ? fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        log_shim_error("Unable to load ICU dat file '%s'.", path != nullptr ? path : "icudt.dat");
        return nullptr;
    }
    uint8_t* block = ReadICUDataFile(file, length);
    fclose(file);
    return block;
}

static void LogICUFailure(const char* call, UErrorCode status)
{
    log_shim_error("ICU call %s failed with error #%d '%s'.", call, status, u_errorName(status));
}

// ICU counts as loaded once its data answers a first query: the CLDR version.
static int32_t MarkLoadedIfCLDRAnswers(void)
{
    UErrorCode status = U_ZERO_ERROR;
    UVersionInfo cldrVersion;
    ulocdata_getCLDRVersion(cldrVersion, &status);
    if (U_FAILURE(status)) {
        LogICUFailure("ulocdata_getCLDRVersion", status);
        return 0;
    }
    isLoaded.store(1);
    return 1;
}

// Hands the block to ICU. A block ICU does not take (malformed, or refused) is freed here.
static bool SetICUCommonData(uint8_t* block, size_t length)
{
    UErrorCode status = U_ZERO_ERROR;
    if (!IsICUCommonData(block, length))
        status = U_INVALID_FORMAT_ERROR;
    else
        udata_setCommonData(block, &status);
    if (U_FAILURE(status)) {
        LogICUFailure("udata_setCommonData", status);
        log_shim_error("ICU BAD EXIT.");
        free(block);
        return false;
    }
    return true;
}

int32_t GlobalizationNative_LoadICUData(const char* path)
{
    char* chosenPath = ChooseICUDataPath(path);
    size_t length = 0;
    uint8_t* block = ReadICUDataPath(chosenPath, &length);
    free(chosenPath);
    if (block == nullptr) {
        log_shim_error("Failed to load ICU data.");
        return 0;
    }
    if (!SetICUCommonData(block, length))
        return 0;
    isDataSet.store(1);
    return MarkLoadedIfCLDRAnswers();
}

int32_t GlobalizationNative_LoadICU(void)
{
    if (!isDataSet.load())
        return 0;
    return MarkLoadedIfCLDRAnswers();
}

void GlobalizationNative_InitICUFunctions(void*, void*, const char*, const char*)
{
}

int32_t GlobalizationNative_GetICUVersion(void)
{
    if (!isLoaded.load())
        return 0;
    UVersionInfo version;
    u_getVersion(version);
    return static_cast<int32_t>(static_cast<uint32_t>(version[0]) << 24 | static_cast<uint32_t>(version[1]) << 16 |
                                static_cast<uint32_t>(version[2]) << 8 | version[3]);
}
