// The portable error-code tables in both directions, unknown values, and message texts.
#include "native/libs/System.Native/error-numbers.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

// One expected pair of portable code and platform errno; the name only labels failures.
struct Row {
    int32_t portable;
    int32_t platform;
    const char *name;
};

// Written out independently of the library's own list.
const Row kRows[] = {
    {0x10001, E2BIG, "E2BIG"}, {0x10002, EACCES, "EACCES"}, {0x10003, EADDRINUSE, "EADDRINUSE"},
    {0x10004, EADDRNOTAVAIL, "EADDRNOTAVAIL"}, {0x10005, EAFNOSUPPORT, "EAFNOSUPPORT"},
    {0x10006, EAGAIN, "EAGAIN"}, {0x10007, EALREADY, "EALREADY"}, {0x10008, EBADF, "EBADF"},
    {0x10009, EBADMSG, "EBADMSG"}, {0x1000A, EBUSY, "EBUSY"}, {0x1000B, ECANCELED, "ECANCELED"},
    {0x1000C, ECHILD, "ECHILD"}, {0x1000D, ECONNABORTED, "ECONNABORTED"},
    {0x1000E, ECONNREFUSED, "ECONNREFUSED"}, {0x1000F, ECONNRESET, "ECONNRESET"},
    {0x10010, EDEADLK, "EDEADLK"}, {0x10011, EDESTADDRREQ, "EDESTADDRREQ"}, {0x10012, EDOM, "EDOM"},
    {0x10013, EDQUOT, "EDQUOT"}, {0x10014, EEXIST, "EEXIST"}, {0x10015, EFAULT, "EFAULT"},
    {0x10016, EFBIG, "EFBIG"}, {0x10017, EHOSTUNREACH, "EHOSTUNREACH"}, {0x10018, EIDRM, "EIDRM"},
    {0x10019, EILSEQ, "EILSEQ"}, {0x1001A, EINPROGRESS, "EINPROGRESS"}, {0x1001B, EINTR, "EINTR"},
    {0x1001C, EINVAL, "EINVAL"}, {0x1001D, EIO, "EIO"}, {0x1001E, EISCONN, "EISCONN"},
    {0x1001F, EISDIR, "EISDIR"}, {0x10020, ELOOP, "ELOOP"}, {0x10021, EMFILE, "EMFILE"},
    {0x10022, EMLINK, "EMLINK"}, {0x10023, EMSGSIZE, "EMSGSIZE"}, {0x10024, EMULTIHOP, "EMULTIHOP"},
    {0x10025, ENAMETOOLONG, "ENAMETOOLONG"}, {0x10026, ENETDOWN, "ENETDOWN"},
    {0x10027, ENETRESET, "ENETRESET"}, {0x10028, ENETUNREACH, "ENETUNREACH"},
    {0x10029, ENFILE, "ENFILE"}, {0x1002A, ENOBUFS, "ENOBUFS"}, {0x1002C, ENODEV, "ENODEV"},
    {0x1002D, ENOENT, "ENOENT"}, {0x1002E, ENOEXEC, "ENOEXEC"}, {0x1002F, ENOLCK, "ENOLCK"},
    {0x10030, ENOLINK, "ENOLINK"}, {0x10031, ENOMEM, "ENOMEM"}, {0x10032, ENOMSG, "ENOMSG"},
    {0x10033, ENOPROTOOPT, "ENOPROTOOPT"}, {0x10034, ENOSPC, "ENOSPC"}, {0x10037, ENOSYS, "ENOSYS"},
    {0x10038, ENOTCONN, "ENOTCONN"}, {0x10039, ENOTDIR, "ENOTDIR"}, {0x1003A, ENOTEMPTY, "ENOTEMPTY"},
    {0x1003B, ENOTRECOVERABLE, "ENOTRECOVERABLE"}, {0x1003C, ENOTSOCK, "ENOTSOCK"},
    {0x1003D, ENOTSUP, "ENOTSUP"}, {0x1003E, ENOTTY, "ENOTTY"}, {0x1003F, ENXIO, "ENXIO"},
    {0x10040, EOVERFLOW, "EOVERFLOW"}, {0x10041, EOWNERDEAD, "EOWNERDEAD"}, {0x10042, EPERM, "EPERM"},
    {0x10043, EPIPE, "EPIPE"}, {0x10044, EPROTO, "EPROTO"},
    {0x10045, EPROTONOSUPPORT, "EPROTONOSUPPORT"}, {0x10046, EPROTOTYPE, "EPROTOTYPE"},
    {0x10047, ERANGE, "ERANGE"}, {0x10048, EROFS, "EROFS"}, {0x10049, ESPIPE, "ESPIPE"},
    {0x1004A, ESRCH, "ESRCH"}, {0x1004B, ESTALE, "ESTALE"}, {0x1004D, ETIMEDOUT, "ETIMEDOUT"},
    {0x1004E, ETXTBSY, "ETXTBSY"}, {0x1004F, EXDEV, "EXDEV"},
    {0x1005E, ESOCKTNOSUPPORT, "ESOCKTNOSUPPORT"}, {0x10060, EPFNOSUPPORT, "EPFNOSUPPORT"},
    {0x1006C, ESHUTDOWN, "ESHUTDOWN"}, {0x10070, EHOSTDOWN, "EHOSTDOWN"}, {0x10071, ENODATA, "ENODATA"},
};

TEST(ErrorNumbers, EveryListedErrorTranslatesBothWays)
{
    // The count catches a row dropped from or added to the table by accident, which the loop alone
    // would not notice.
    EXPECT_EQ(sizeof kRows / sizeof kRows[0], 80u);
    for (const Row &row : kRows) {
        // Checking both directions for each row requires the pairs to be one to one: no listed
        // errno may share its portable code with another row.
        EXPECT_EQ(SystemNative_ConvertErrorPlatformToPal(row.platform), row.portable) << row.name;
        EXPECT_EQ(SystemNative_ConvertErrorPalToPlatform(row.portable), row.platform) << row.name;
    }
}

TEST(ErrorNumbers, AliasesShareTheirPortableCode)
{
    // The expected values are the codes of the EAGAIN, ENOTSUP and EDEADLK rows. Going back, a
    // portable code yields just one errno, so 0x1003D is expected as ENOTSUP.
    EXPECT_EQ(SystemNative_ConvertErrorPlatformToPal(EWOULDBLOCK), 0x10006);
    EXPECT_EQ(SystemNative_ConvertErrorPlatformToPal(EOPNOTSUPP), 0x1003D);
    EXPECT_EQ(SystemNative_ConvertErrorPlatformToPal(EDEADLOCK), 0x10010);
    EXPECT_EQ(SystemNative_ConvertErrorPalToPlatform(0x1003D), ENOTSUP);
}

TEST(ErrorNumbers, UnlistedPlatformErrorsAreNonStandard)
{
    std::set<int32_t> listed;
    for (const Row &row : kRows)
        listed.insert(row.platform);
    // Aliases are translated too. On a platform that gives one of them its own number, the sweep
    // below would otherwise expect it to be unknown.
    listed.insert(EWOULDBLOCK);
    listed.insert(EOPNOTSUPP);
    listed.insert(EDEADLOCK);
    // Zero, meaning no error, maps to itself and so lies outside the sweep, which starts at 1.
    EXPECT_EQ(SystemNative_ConvertErrorPlatformToPal(0), 0);
    for (int32_t e = 1; e < 200; ++e) {
        if (!listed.count(e)) {
            EXPECT_EQ(SystemNative_ConvertErrorPlatformToPal(e), 0x1FFFF) << e;
        }
    }
    // Real errno names without a row, then negative, large and extreme values. -0x20001 is among
    // them although the opposite direction produces it from 0x20001, so that translation works one
    // way only.
    for (int32_t e : {ENOTBLK, ETOOMANYREFS, EUSERS, EREMOTE, ENOSR, ENOSTR, ETIME, -1, -0x20001, 4096, INT32_MIN, INT32_MAX})
        EXPECT_EQ(SystemNative_ConvertErrorPlatformToPal(e), 0x1FFFF) << e;
}

TEST(ErrorNumbers, PortableCodesOutsideTheListGiveMinusOne)
{
    std::set<int32_t> listed;
    for (const Row &row : kRows)
        listed.insert(row.portable);
    EXPECT_EQ(SystemNative_ConvertErrorPalToPlatform(0), 0);
    // These two codes lie outside the table and translate to their own negation. The neighbouring
    // 0x20003 gets no such treatment and gives -1 below.
    EXPECT_EQ(SystemNative_ConvertErrorPalToPlatform(0x20001), -0x20001);
    EXPECT_EQ(SystemNative_ConvertErrorPalToPlatform(0x20002), -0x20002);
    // The range covers 257 codes, of which 80 are listed, so 177 must give -1, including 0x10000
    // just before the first row.
    for (int32_t code = 0x10000; code <= 0x10100; ++code) {
        if (!listed.count(code)) {
            EXPECT_EQ(SystemNative_ConvertErrorPalToPlatform(code), -1) << std::hex << code;
        }
    }
    // The first four are gaps inside the table; 0x1002B, for example, falls between ENOBUFS and
    // ENODEV. 0x1FFFF, the result for unlisted errors, does not translate back either, so the
    // original errno cannot be recovered from it.
    for (int32_t code : {0x1002B, 0x10035, 0x10036, 0x1004C, 0x1FFFF, 1, -1, 0x20003, INT32_MIN})
        EXPECT_EQ(SystemNative_ConvertErrorPalToPlatform(code), -1) << std::hex << code;
}

TEST(ErrorNumbers, MessagesFillTheBufferOrGiveNullWhenTooSmall)
{
    char buffer[256];
    EXPECT_EQ(SystemNative_StrErrorR(ENOENT, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, strerror(ENOENT));

    // The + 1 is for the terminating NUL. If the text is "Permission denied", 17 characters, then
    // a size of 18 succeeds and 17 gives null: ordinary messages are refused rather than cut
    // short.
    size_t needed = strlen(strerror(EACCES)) + 1;
    EXPECT_EQ(SystemNative_StrErrorR(EACCES, buffer, static_cast<int32_t>(needed)), buffer);
    EXPECT_STREQ(buffer, strerror(EACCES));
    EXPECT_EQ(SystemNative_StrErrorR(EACCES, buffer, static_cast<int32_t>(needed - 1)), nullptr);
    EXPECT_EQ(SystemNative_StrErrorR(EACCES, buffer, 0), nullptr);
    EXPECT_EQ(SystemNative_StrErrorR(EACCES, buffer, -1), nullptr);

    // An errno the C library does not know still gets its generic text, and only a buffer too
    // small for that text gives null.
    EXPECT_EQ(SystemNative_StrErrorR(9999, buffer, sizeof buffer), buffer);
    // Only the number is looked for, since the wording around it belongs to the C library.
    EXPECT_NE(strstr(buffer, "9999"), nullptr);
    EXPECT_EQ(SystemNative_StrErrorR(9999, buffer, 5), nullptr);
}

TEST(ErrorNumbers, SpecialCodesHaveTheirOwnTexts)
{
    char buffer[64];
    // These negative values are what SystemNative_ConvertErrorPalToPlatform returns for 0x20002
    // and 0x20001, so a converted code can be passed on directly to get its text.
    EXPECT_EQ(SystemNative_StrErrorR(-0x20002, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "Unknown socket error");
    EXPECT_EQ(SystemNative_StrErrorR(-0x20001, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, gai_strerror(EAI_NONAME));
    // Truncated, not refused.
    EXPECT_EQ(SystemNative_StrErrorR(-0x20002, buffer, 8), buffer);
    // Eight bytes hold the first 7 characters and the NUL.
    EXPECT_STREQ(buffer, "Unknown");
    // A size of 0 still returns the buffer here, while an ordinary errno such as EACCES gives null
    // for it. Only a negative size is refused for this code.
    EXPECT_EQ(SystemNative_StrErrorR(-0x20002, buffer, 0), buffer);
    EXPECT_EQ(SystemNative_StrErrorR(-0x20002, buffer, -4), nullptr);
}

TEST(ErrorNumbers, ErrnoAccessorsUseTheCallingThreadsValue)
{
    // Each accessor is checked against errno itself, one writing it and the other reading it. The
    // reads follow the writes directly, because a library call in between could change errno.
    SystemNative_SetErrNo(EPIPE);
    EXPECT_EQ(errno, EPIPE);
    errno = EXDEV;
    EXPECT_EQ(SystemNative_GetErrNo(), EXDEV);
    // Zero must be stored like any other value, as callers need it to clear an old error.
    SystemNative_SetErrNo(0);
    EXPECT_EQ(SystemNative_GetErrNo(), 0);
}

} // namespace
