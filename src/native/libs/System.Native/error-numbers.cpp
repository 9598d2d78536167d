// Translation between this platform's errno values and the class library's portable codes.
// One list of (portable code, errno name) pairs drives both directions; the platform-to-portable
// direction is a constant array indexed by errno, built at compile time from that list, so the
// numbers always come from this platform's <errno.h> and never from another platform's.
#include "native/libs/System.Native/error-numbers.h"

#include <netdb.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct ErrorPair {
    int32_t portable;
    int32_t platform;
};

// The portable codes and the platform error each stands for. Where two names share a number
// here (EAGAIN/EWOULDBLOCK, ENOTSUP/EOPNOTSUPP, EDEADLK/EDEADLOCK) the first pair wins on the
// way back.
constexpr ErrorPair kErrorPairs[] = {
    {0x10001, E2BIG},           {0x10002, EACCES},          {0x10003, EADDRINUSE},
    {0x10004, EADDRNOTAVAIL},   {0x10005, EAFNOSUPPORT},    {0x10006, EAGAIN},
    {0x10007, EALREADY},        {0x10008, EBADF},           {0x10009, EBADMSG},
    {0x1000A, EBUSY},           {0x1000B, ECANCELED},       {0x1000C, ECHILD},
    {0x1000D, ECONNABORTED},    {0x1000E, ECONNREFUSED},    {0x1000F, ECONNRESET},
    {0x10010, EDEADLK},         {0x10011, EDESTADDRREQ},    {0x10012, EDOM},
    {0x10013, EDQUOT},          {0x10014, EEXIST},          {0x10015, EFAULT},
    {0x10016, EFBIG},           {0x10017, EHOSTUNREACH},    {0x10018, EIDRM},
    {0x10019, EILSEQ},          {0x1001A, EINPROGRESS},     {0x1001B, EINTR},
    {0x1001C, EINVAL},          {0x1001D, EIO},             {0x1001E, EISCONN},
    {0x1001F, EISDIR},          {0x10020, ELOOP},           {0x10021, EMFILE},
    {0x10022, EMLINK},          {0x10023, EMSGSIZE},        {0x10024, EMULTIHOP},
    {0x10025, ENAMETOOLONG},    {0x10026, ENETDOWN},        {0x10027, ENETRESET},
    {0x10028, ENETUNREACH},     {0x10029, ENFILE},          {0x1002A, ENOBUFS},
    {0x1002C, ENODEV},          {0x1002D, ENOENT},          {0x1002E, ENOEXEC},
    {0x1002F, ENOLCK},          {0x10030, ENOLINK},         {0x10031, ENOMEM},
    {0x10032, ENOMSG},          {0x10033, ENOPROTOOPT},     {0x10034, ENOSPC},
    {0x10037, ENOSYS},          {0x10038, ENOTCONN},        {0x10039, ENOTDIR},
    {0x1003A, ENOTEMPTY},       {0x1003B, ENOTRECOVERABLE}, {0x1003C, ENOTSOCK},
    {0x1003D, ENOTSUP},         {0x1003E, ENOTTY},          {0x1003F, ENXIO},
    {0x10040, EOVERFLOW},       {0x10041, EOWNERDEAD},      {0x10042, EPERM},
    {0x10043, EPIPE},           {0x10044, EPROTO},          {0x10045, EPROTONOSUPPORT},
    {0x10046, EPROTOTYPE},      {0x10047, ERANGE},          {0x10048, EROFS},
    {0x10049, ESPIPE},          {0x1004A, ESRCH},           {0x1004B, ESTALE},
    {0x1004D, ETIMEDOUT},       {0x1004E, ETXTBSY},         {0x1004F, EXDEV},
    {0x1005E, ESOCKTNOSUPPORT}, {0x10060, EPFNOSUPPORT},    {0x1006C, ESHUTDOWN},
    {0x10070, EHOSTDOWN},       {0x10071, ENODATA},
    // Aliases that are distinct numbers on some platforms; on this one they repeat a row above.
    {0x10006, EWOULDBLOCK},     {0x1003D, EOPNOTSUPP},      {0x10010, EDEADLOCK},
};

constexpr int32_t max_platform_errno()
{
    int32_t highest = 0;
    for (const ErrorPair &p : kErrorPairs)
        highest = p.platform > highest ? p.platform : highest;
    // Room for the platform's errors that have no portable counterpart (EHWPOISON is 133).
    return highest > 133 ? highest : 133;
}

constexpr size_t kPlatformTableSize = static_cast<size_t>(max_platform_errno()) + 1;

constexpr std::array<int32_t, kPlatformTableSize> build_platform_to_portable()
{
    std::array<int32_t, kPlatformTableSize> table{};
    for (size_t i = 1; i < table.size(); ++i)
        table[i] = Error_ENONSTANDARD;
    for (const ErrorPair &p : kErrorPairs)
        table[static_cast<size_t>(p.platform)] = p.portable;
    return table;
}

constexpr std::array<int32_t, kPlatformTableSize> kPlatformToPortable = build_platform_to_portable();

static_assert(kPlatformToPortable[0] == Error_SUCCESS);
static_assert(kPlatformToPortable[EAGAIN] == 0x10006 && kPlatformToPortable[ENOTSUP] == 0x1003D);

// Copies the message into the caller's buffer; false when it does not fit with its terminator.
bool copy_message(const char *message, char *buffer, int32_t bufferSize)
{
    size_t length = strlen(message);
    if (length >= static_cast<size_t>(bufferSize))
        return false;
    memcpy(buffer, message, length + 1);
    return true;
}

} // namespace

extern "C" int32_t SystemNative_ConvertErrorPlatformToPal(int32_t platformErrno)
{
    auto index = static_cast<uint32_t>(platformErrno);
    if (index >= kPlatformToPortable.size())
        return Error_ENONSTANDARD;
    return kPlatformToPortable[index];
}

extern "C" int32_t SystemNative_ConvertErrorPalToPlatform(int32_t error)
{
    if (error == Error_SUCCESS)
        return 0;
    if (error == Error_EHOSTNOTFOUND || error == Error_ESOCKETERROR)
        return -error;
    for (const ErrorPair &p : kErrorPairs) {
        if (p.portable == error)
            return p.platform;
    }
    return -1;
}

extern "C" const char *SystemNative_StrErrorR(int32_t platformErrno, char *buffer, int32_t bufferSize)
{
    if (bufferSize < 0)
        return nullptr;
    if (platformErrno == -Error_ESOCKETERROR || platformErrno == -Error_EHOSTNOTFOUND) {
        const char *text = platformErrno == -Error_ESOCKETERROR ? "Unknown socket error" : gai_strerror(EAI_NONAME);
        if (buffer || bufferSize == 0)
            snprintf(buffer, static_cast<size_t>(bufferSize), "%s", text);
        return buffer;
    }
    if (!buffer || bufferSize == 0)
        return nullptr; // no room even for the terminator: the message does not fit (ERANGE)
    // The C library here offers the variant that may hand back its own constant text or quietly
    // truncate into the buffer; formatting into a roomy local buffer and copying gives the
    // buffer-filling contract, with "too small" meaning null.
    char local[1024];
    const char *message = strerror_r(platformErrno, local, sizeof local);
    if (!message || !copy_message(message, buffer, bufferSize))
        return nullptr;
    return buffer;
}

extern "C" int32_t SystemNative_GetErrNo(void)
{
    return errno;
}

extern "C" void SystemNative_SetErrNo(int32_t errorCode)
{
    errno = errorCode;
}
