// Whole-file copy between descriptors: the data (in-kernel with copy_file_range, falling back to
// positioned reads and writes where the kernel cannot copy between these files), then the
// permission bits, the extended attributes and the access and modification times, so the
// destination carries what a full copy on the other platform carries. Data always runs from
// offset 0 of the source to its end; neither descriptor's file position moves.
#include "native/libs/System.Native/file-copy.h"

#include "native/libs/System.Native/eintr-retry.h"
#include "native/libs/System.Native/file-calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kCopyChunk = 1u << 20;

// copy_file_range refuses some pairs of files (across file systems on older kernels, special
// files, some file systems); those are copied by hand.
bool kernel_copy_refused(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

int copy_by_hand(int source, int destination, off_t from)
{
    std::vector<char> buffer(kCopyChunk);
    for (off_t at = from;;) {
        ssize_t got = sysnative_retry_eintr([&] { return pread(source, buffer.data(), buffer.size(), at); });
        if (got < 0)
            return -1;
        if (got == 0)
            return 0;
        for (ssize_t written = 0; written < got;) {
            ssize_t put = sysnative_retry_eintr([&] { return pwrite(destination, buffer.data() + written, static_cast<size_t>(got - written), at + written); });
            if (put < 0)
                return -1;
            written += put;
        }
        at += got;
    }
}

int copy_data(int source, int destination)
{
    loff_t in = 0;
    loff_t out = 0;
    for (;;) {
        ssize_t copied = sysnative_retry_eintr([&] { return copy_file_range(source, &in, destination, &out, kCopyChunk, 0); });
        if (copied == 0)
            return 0;
        if (copied < 0)
            return kernel_copy_refused(errno) ? copy_by_hand(source, destination, in) : -1;
    }
}

// Extended attributes that the destination's file system cannot take are skipped; the data
// copy has already succeeded and is what the caller asked for first.
void copy_extended_attributes(int source, int destination)
{
    ssize_t size = flistxattr(source, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<size_t>(size));
    size = flistxattr(source, names.data(), names.size());
    if (size <= 0)
        return;
    std::vector<char> value;
    for (size_t at = 0; at < static_cast<size_t>(size);) {
        const char *name = names.data() + at;
        size_t length = strnlen(name, static_cast<size_t>(size) - at);
        at += length + 1;
        ssize_t value_size = fgetxattr(source, name, nullptr, 0);
        if (value_size < 0)
            continue;
        value.resize(static_cast<size_t>(value_size));
        value_size = fgetxattr(source, name, value.data(), value.size());
        if (value_size >= 0)
            fsetxattr(destination, name, value.data(), static_cast<size_t>(value_size), 0);
    }
}

int copy_status(int source, int destination)
{
    struct stat st;
    if (sysnative_retry_eintr([&] { return fstat(source, &st); }) != 0)
        return -1;
    if (sysnative_retry_eintr([&] { return fchmod(destination, st.st_mode & 07777); }) != 0)
        return -1;
    copy_extended_attributes(source, destination);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return sysnative_retry_eintr([&] { return futimens(destination, times); });
}

} // namespace

extern "C" int32_t SystemNative_CopyFile(intptr_t sourceFd, intptr_t destinationFd, int64_t)
{
    int source = sysnative_to_fd(sourceFd);
    int destination = source < 0 ? -1 : sysnative_to_fd(destinationFd);
    if (source < 0 || destination < 0)
        return -1;
    if (copy_data(source, destination) != 0)
        return -1;
    return copy_status(source, destination) == 0 ? 0 : -1;
}
