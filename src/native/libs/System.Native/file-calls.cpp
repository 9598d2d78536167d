// File primitives over Linux system calls. Status comes from statx so the birth time is
// reported where the file system keeps one (the Flags field says whether it does); Linux has no
// hidden user flag, so UserFlags is always 0 and the hidden-flag queries answer "no".
// Descriptors arrive pointer-sized and are checked to fit an int before use.
#include "native/libs/System.Native/file-calls.h"

#include "native/libs/System.Native/eintr-retry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int sysnative_to_fd(intptr_t fd)
{
    if (fd < 0 || fd > INT_MAX) {
        errno = EBADF;
        return -1;
    }
    return static_cast<int>(fd);
}

namespace {

constexpr unsigned kStatxWanted = STATX_BASIC_STATS | STATX_BTIME;

void fill_status(const struct statx &sx, FileStatusRecord *output)
{
    *output = FileStatusRecord{};
    bool has_birth = (sx.stx_mask & STATX_BTIME) != 0;
    output->Flags = has_birth ? FILESTATUS_FLAGS_HAS_BIRTHTIME : 0;
    output->Mode = static_cast<int32_t>(sx.stx_mode);
    output->Uid = sx.stx_uid;
    output->Gid = sx.stx_gid;
    output->Size = static_cast<int64_t>(sx.stx_size);
    output->ATime = sx.stx_atime.tv_sec;
    output->ATimeNsec = sx.stx_atime.tv_nsec;
    output->MTime = sx.stx_mtime.tv_sec;
    output->MTimeNsec = sx.stx_mtime.tv_nsec;
    output->CTime = sx.stx_ctime.tv_sec;
    output->CTimeNsec = sx.stx_ctime.tv_nsec;
    if (has_birth) {
        output->BirthTime = sx.stx_btime.tv_sec;
        output->BirthTimeNsec = sx.stx_btime.tv_nsec;
    }
    output->Dev = static_cast<int64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    output->RDev = static_cast<int64_t>(makedev(sx.stx_rdev_major, sx.stx_rdev_minor));
    output->Ino = static_cast<int64_t>(sx.stx_ino);
    output->UserFlags = 0; // no hidden flag on this platform
}

// The plain status call's answer in statx form, for kernels that refuse statx itself.
int fstatat_as_statx(int dirfd, const char *path, int flags, struct statx *sx)
{
    struct stat st;
    if (fstatat(dirfd, path, &st, flags) != 0)
        return -1;
    *sx = {};
    sx->stx_mask = STATX_BASIC_STATS;
    sx->stx_mode = static_cast<uint16_t>(st.st_mode);
    sx->stx_uid = st.st_uid;
    sx->stx_gid = st.st_gid;
    sx->stx_size = static_cast<uint64_t>(st.st_size);
    sx->stx_atime = {st.st_atim.tv_sec, static_cast<uint32_t>(st.st_atim.tv_nsec), 0};
    sx->stx_mtime = {st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec), 0};
    sx->stx_ctime = {st.st_ctim.tv_sec, static_cast<uint32_t>(st.st_ctim.tv_nsec), 0};
    sx->stx_dev_major = major(st.st_dev);
    sx->stx_dev_minor = minor(st.st_dev);
    sx->stx_rdev_major = major(st.st_rdev);
    sx->stx_rdev_minor = minor(st.st_rdev);
    sx->stx_ino = st.st_ino;
    return 0;
}

int statx_or_fstatat(int dirfd, const char *path, int flags, struct statx *sx)
{
    int result = statx(dirfd, path, flags | AT_STATX_SYNC_AS_STAT, kStatxWanted, sx);
    if (result != 0 && errno == ENOSYS)
        return fstatat_as_statx(dirfd, path, flags, sx);
    return result;
}

// Status relative to `dirfd`; on success fills the record, on failure leaves it untouched.
int32_t status_of(int dirfd, const char *path, int flags, FileStatusRecord *output, bool retry)
{
    if (!path || !output) {
        errno = EFAULT;
        return -1;
    }
    struct statx sx;
    auto call = [&] { return statx_or_fstatat(dirfd, path, flags, &sx); };
    int result = retry ? sysnative_retry_eintr(call) : call();
    if (result != 0)
        return -1;
    fill_status(sx, output);
    return 0;
}

// Portable open flags to this platform's; false for an access mode or bit the caller cannot mean.
bool translate_open_flags(int32_t flags, int *out)
{
    constexpr int32_t kKnownBits = PAL_O_ACCESS_MODE_MASK | PAL_O_CLOEXEC | PAL_O_CREAT | PAL_O_EXCL |
                                   PAL_O_TRUNC | PAL_O_SYNC | PAL_O_NOFOLLOW;
    if (flags & ~kKnownBits)
        return false;
    int result;
    switch (flags & PAL_O_ACCESS_MODE_MASK) {
    case PAL_O_RDONLY: result = O_RDONLY; break;
    case PAL_O_WRONLY: result = O_WRONLY; break;
    case PAL_O_RDWR: result = O_RDWR; break;
    default: return false;
    }
    if (flags & PAL_O_CLOEXEC) result |= O_CLOEXEC;
    if (flags & PAL_O_CREAT) result |= O_CREAT;
    if (flags & PAL_O_EXCL) result |= O_EXCL;
    if (flags & PAL_O_TRUNC) result |= O_TRUNC;
    if (flags & PAL_O_SYNC) result |= O_SYNC;
    if (flags & PAL_O_NOFOLLOW) result |= O_NOFOLLOW;
    *out = result;
    return true;
}

// Runs a positioned transfer over each vector in turn; a short transfer ends the walk. The
// descriptor is checked before the vectors.
template <typename Transfer>
int64_t transfer_vectors(intptr_t fd, IOVector *vectors, int32_t count, int64_t offset, Transfer transfer)
{
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return -1;
    if (count < 0 || (count > 0 && !vectors) || offset < 0) {
        errno = EINVAL;
        return -1;
    }
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        size_t want = vectors[i].Count;
        ssize_t done = sysnative_retry_eintr([&] { return transfer(handle, vectors[i].Base, want, offset + total); });
        if (done < 0)
            return total > 0 ? total : -1;
        total += done;
        if (static_cast<size_t>(done) < want)
            break;
    }
    return total;
}

// One read or write of `size` bytes, retried on EINTR. A negative size fails with
// `size_errno` and a descriptor outside the int range with EBADF.
template <typename Transfer>
int32_t transfer_buffer(intptr_t fd, int32_t size, int size_errno, Transfer transfer)
{
    if (size < 0) {
        errno = size_errno;
        return -1;
    }
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return -1;
    return static_cast<int32_t>(sysnative_retry_eintr([&] { return transfer(handle, static_cast<size_t>(size)); }));
}

} // namespace

extern "C" int32_t SystemNative_Stat(const char *path, FileStatusRecord *output)
{
    return status_of(AT_FDCWD, path, 0, output, true);
}

extern "C" int32_t SystemNative_FStat(intptr_t fd, FileStatusRecord *output)
{
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return -1;
    return status_of(handle, "", AT_EMPTY_PATH, output, true);
}

extern "C" int32_t SystemNative_LStat(const char *path, FileStatusRecord *output)
{
    return status_of(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, output, false);
}

extern "C" intptr_t SystemNative_Open(const char *path, int32_t flags, int32_t mode)
{
    int platform_flags;
    if (!translate_open_flags(flags, &platform_flags)) {
        errno = EINVAL;
        return -1;
    }
    auto file_mode = static_cast<mode_t>(mode & 0xFFFF);
    return sysnative_retry_eintr([&] { return open(path, platform_flags, file_mode); });
}

extern "C" int32_t SystemNative_Close(intptr_t fd)
{
    int handle = sysnative_to_fd(fd);
    return handle < 0 ? -1 : close(handle);
}

extern "C" int32_t SystemNative_Unlink(const char *path)
{
    return sysnative_retry_eintr([&] { return unlink(path); });
}

extern "C" int32_t SystemNative_MkDir(const char *path, int32_t mode)
{
    return sysnative_retry_eintr([&] { return mkdir(path, static_cast<mode_t>(mode)); });
}

extern "C" int32_t SystemNative_FSync(intptr_t fd)
{
    // Failure is −1 like every other wrapper, so a caller testing for a negative result never
    // takes a lost write for a success.
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return -1;
    return sysnative_retry_eintr([&] { return fsync(handle); }) == 0 ? 0 : -1;
}

extern "C" int32_t SystemNative_FLock(intptr_t fd, int32_t operation)
{
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return -1;
    return sysnative_retry_eintr([&] { return flock(handle, operation); });
}

extern "C" int64_t SystemNative_LSeek(intptr_t fd, int64_t offset, int32_t whence)
{
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return -1;
    return sysnative_retry_eintr([&] { return static_cast<int64_t>(lseek(handle, offset, whence)); });
}

extern "C" int32_t SystemNative_Link(const char *source, const char *linkTarget)
{
    return sysnative_retry_eintr([&] { return link(source, linkTarget); });
}

extern "C" intptr_t SystemNative_MksTemps(char *pathTemplate, int32_t suffixLength)
{
    if (!pathTemplate || suffixLength < 0) {
        errno = EINVAL;
        return -1;
    }
    return sysnative_retry_eintr([&] { return mkstemps(pathTemplate, suffixLength); });
}

extern "C" int32_t SystemNative_FTruncate(intptr_t fd, int64_t length)
{
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return -1;
    return sysnative_retry_eintr([&] { return ftruncate(handle, length); });
}

extern "C" int32_t SystemNative_PosixFAdvise(intptr_t, int64_t, int64_t, int32_t)
{
    // Advice is optional; the managed side treats this answer as "not supported here".
    return ENOTSUP;
}

extern "C" int32_t SystemNative_FAllocate(intptr_t fd, int64_t offset, int64_t length)
{
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return -1;
    if (offset < 0 || length <= 0) {
        errno = EINVAL;
        return -1;
    }
    // Reserve the blocks without changing the file's size, as a preallocation does.
    return sysnative_retry_eintr([&] { return fallocate(handle, FALLOC_FL_KEEP_SIZE, offset, length); });
}

extern "C" int32_t SystemNative_Read(intptr_t fd, void *buffer, int32_t bufferSize)
{
    return transfer_buffer(fd, bufferSize, EINVAL, [&](int h, size_t n) { return read(h, buffer, n); });
}

extern "C" int32_t SystemNative_ReadLink(const char *path, char *buffer, int32_t bufferSize)
{
    if (bufferSize <= 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int32_t>(readlink(path, buffer, static_cast<size_t>(bufferSize)));
}

extern "C" int32_t SystemNative_Rename(const char *oldPath, const char *newPath)
{
    return sysnative_retry_eintr([&] { return rename(oldPath, newPath); });
}

extern "C" void SystemNative_Sync(void)
{
    sync();
}

extern "C" int32_t SystemNative_Write(intptr_t fd, const void *buffer, int32_t bufferSize)
{
    return transfer_buffer(fd, bufferSize, ERANGE, [&](int h, size_t n) { return write(h, buffer, n); });
}

extern "C" char *SystemNative_RealPath(const char *path)
{
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    return realpath(path, nullptr);
}

extern "C" int32_t SystemNative_LChflagsCanSetHiddenFlag(void)
{
    return 0; // this platform's files have no hidden flag to set
}

extern "C" int32_t SystemNative_CanGetHiddenFlag(void)
{
    return 0; // nor one to read
}

extern "C" int32_t SystemNative_PRead(intptr_t fd, void *buffer, int32_t bufferSize, int64_t fileOffset)
{
    return transfer_buffer(fd, bufferSize, EINVAL, [&](int h, size_t n) { return pread(h, buffer, n, fileOffset); });
}

extern "C" int32_t SystemNative_PWrite(intptr_t fd, void *buffer, int32_t bufferSize, int64_t fileOffset)
{
    return transfer_buffer(fd, bufferSize, EINVAL, [&](int h, size_t n) { return pwrite(h, buffer, n, fileOffset); });
}

extern "C" int64_t SystemNative_PReadV(intptr_t fd, IOVector *vectors, int32_t vectorCount, int64_t fileOffset)
{
    return transfer_vectors(fd, vectors, vectorCount, fileOffset,
                            [](int h, void *base, size_t n, int64_t at) { return pread(h, base, n, at); });
}

extern "C" int64_t SystemNative_PWriteV(intptr_t fd, IOVector *vectors, int32_t vectorCount, int64_t fileOffset)
{
    return transfer_vectors(fd, vectors, vectorCount, fileOffset,
                            [](int h, void *base, size_t n, int64_t at) { return pwrite(h, base, n, at); });
}
