// Directory reading into a caller-supplied buffer. The C library's readdir is safe for one
// directory stream per thread, so each entry is read with it and copied into the caller's
// buffer (aligned to 8), which then owns the name the entry record points at. The buffer must
// hold one platform directory entry after alignment; a smaller one is refused with ERANGE.
#include "native/libs/System.Native/directory-reading.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kEntryAlignment = 8;
static_assert(alignof(struct dirent) <= kEntryAlignment);

// The platform entry placed at the first 8-byte boundary of the buffer, or null when the
// buffer does not reach a whole entry past that point.
struct dirent *aligned_entry(uint8_t *buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize < 0)
        return nullptr;
    auto address = reinterpret_cast<uintptr_t>(buffer);
    size_t skip = (kEntryAlignment - address % kEntryAlignment) % kEntryAlignment;
    if (static_cast<size_t>(bufferSize) < skip + sizeof(struct dirent))
        return nullptr;
    return reinterpret_cast<struct dirent *>(buffer + skip);
}

void copy_entry(const struct dirent *from, struct dirent *to)
{
    to->d_ino = from->d_ino;
    to->d_off = from->d_off;
    to->d_reclen = from->d_reclen;
    to->d_type = from->d_type;
    size_t length = strnlen(from->d_name, sizeof to->d_name - 1);
    memcpy(to->d_name, from->d_name, length);
    to->d_name[length] = '\0';
}

} // namespace

extern "C" int32_t SystemNative_GetReadDirRBufferSize(void)
{
    return static_cast<int32_t>(sizeof(struct dirent) + kEntryAlignment - 1);
}

extern "C" int32_t SystemNative_ReadDirR(void *dir, uint8_t *buffer, int32_t bufferSize, DirectoryEntryRecord *outputEntry)
{
    struct dirent *entry = aligned_entry(buffer, bufferSize);
    if (!entry)
        return ERANGE;
    if (!dir || !outputEntry)
        return EINVAL;
    struct dirent *next;
    do {
        errno = 0;
        next = readdir(static_cast<DIR *>(dir));
    } while (!next && errno == EINTR);
    if (!next) {
        *outputEntry = DirectoryEntryRecord{};
        return errno != 0 ? errno : -1; // no error: the end of the directory
    }
    copy_entry(next, entry);
    outputEntry->Name = entry->d_name;
    outputEntry->NameLength = static_cast<int32_t>(strlen(entry->d_name));
    outputEntry->InodeType = entry->d_type;
    return 0;
}

extern "C" void *SystemNative_OpenDir(const char *path)
{
    DIR *dir;
    do {
        dir = opendir(path);
    } while (!dir && errno == EINTR);
    return dir;
}

extern "C" int32_t SystemNative_CloseDir(void *dir)
{
    if (!dir) {
        errno = EINVAL;
        return -1;
    }
    int result = closedir(static_cast<DIR *>(dir));
    return (result != 0 && errno == EINTR) ? 0 : result;
}
