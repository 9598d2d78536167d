// Process and processor facts: the processor-count override (read once, so each case runs in
// a fresh child process), signal names, the 64-bit compare-and-swap, public key tokens,
// random bytes and the hardware-capability switches.
#include "utils/data/vorn-digest.h"
#include "utils/os/vorn-hwcap.h"
#include "utils/os/vorn-proclib.h"
#include "utils/os/vorn-random.h"

#include "eglib/glib.h"
#include "platform/common-crypto.h"
#include "utils/captured-log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace vorn_proclib_test {

// Exercises the process, digest, random and capability helpers directly, comparing them with the
// operating system, a separately computed hash or fixed answers. Cases that depend on state set
// once per process call run_in_fresh_process first and then work inside EXPECT_EXIT, where the
// child reports its verdict as an exit code, 0 for success. The threadsafe style re-executes the
// test binary for the child instead of only forking, so values cached by earlier tests are not
// inherited. The style must therefore be set before the first EXPECT_EXIT of a test.
void run_in_fresh_process() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

struct CountCase {
    const char* text;
    int32_t expected; // 0: the online count
};

TEST(VornCpuLimitDeathTest, OverrideIsUsedOnlyWhenItIsAPositiveNumber)
{
    run_in_fresh_process();
    // Prefixes choose the base: "0x10" is 16 and "010" is octal 8. Wide values count by their low
    // 32 bits: 4294967297 is 2^32 + 1 and gives 1, 4294967296 gives 0, and 2147483648 turns
    // negative, so the last two fall back to the online count.
    const CountCase cases[] = {
        {"0x10", 16}, {"3", 3},   {"010", 8},         {"1000", 1000},      {"4294967297", 1},
        {"0", 0},     {"-3", 0},  {"abc", 0},         {"4294967296", 0},   {"2147483648", 0},
        {"", 0},      {"99999999999999999999", 0},
    };
    for (const CountCase& c : cases) {
        int32_t expected = c.expected ? c.expected : static_cast<int32_t>(sysconf(_SC_NPROCESSORS_ONLN));
        // The variable is set in the child only, so one case's text cannot reach the next case or
        // later tests.
        EXPECT_EXIT(
            {
                setenv("PLOVAT_PROCESSOR_COUNT", c.text, 1);
                bool first = vorn_cpu_limit() == expected;
                setenv("PLOVAT_PROCESSOR_COUNT", "77", 1); // cached: a later change is not seen
                exit(first && vorn_cpu_limit() == expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.text;
    }
}

TEST(VornProclib, ProcessFactsAndCountsAreSane)
{
    EXPECT_EQ(vorn_process_current_pid(), getpid());
    EXPECT_EQ(vorn_cpu_count(), sysconf(_SC_NPROCESSORS_ONLN));
    // Only a lower bound holds here, because an override in the environment of the test run may
    // make the limit differ from the online count.
    EXPECT_GE(vorn_cpu_limit(), 1);
}

TEST(VornProclib, SignalNamesAppearOnceTheTableIsLoaded)
{
    // Whether an earlier test loaded the table is unknown here; the child sees a fresh process.
    run_in_fresh_process();
    // SIGINT must stay "UNKNOWN" even after loading: the table names a chosen set of signals, not
    // every valid number.
    EXPECT_EXIT(
        {
            bool before = strcmp(vorn_get_signame(SIGSEGV), "UNKNOWN") == 0;
            vorn_load_signames();
            bool after = strcmp(vorn_get_signame(SIGSEGV), "SIGSEGV") == 0 &&
                         strcmp(vorn_get_signame(SIGBUS), "SIGBUS") == 0 &&
                         strcmp(vorn_get_signame(SIGINT), "UNKNOWN") == 0;
            exit(before && after ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child's load does not carry over to this process, so the table is loaded again before
    // the parent's own lookups.
    vorn_load_signames();
    EXPECT_STREQ(vorn_get_signame(SIGABRT), "SIGABRT");
    EXPECT_STREQ(vorn_get_signame(SIGKILL), "SIGKILL");
    EXPECT_STREQ(vorn_get_signame(9999), "UNKNOWN");
}

TEST(VornProclib, CompareAndSwapReturnsTheOldValue)
{
    volatile int64_t target = 5;
    // The new value comes before the comparand: 9 would be stored only if the target held 4. It
    // holds 5, so 5 is returned and nothing is written. The return value is 5 in the successful
    // swap below too, so only reading the target tells the two apart.
    EXPECT_EQ(vorn_atomic_cas_i64(&target, 9, 4), 5);
    EXPECT_EQ(target, 5);
    EXPECT_EQ(vorn_atomic_cas_i64(&target, INT64_MIN, 5), 5);
    EXPECT_EQ(target, INT64_MIN);
}

TEST(VornDigest, TokenIsTheReversedTailOfTheKeysHash)
{
    const unsigned char standard_key[16] = {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    unsigned char token[8];
    vorn_digest_get_public_token(token, standard_key, sizeof standard_key);
    const unsigned char expected[8] = {0xb7, 0x7a, 0x5c, 0x56, 0x19, 0x34, 0xe0, 0x89};
    EXPECT_EQ(memcmp(token, expected, 8), 0);

    unsigned char key[160];
    for (int i = 0; i < 160; i++)
        key[i] = static_cast<unsigned char>(i);
    unsigned char digest[CC_SHA1_DIGEST_LENGTH];
    CC_SHA1_CTX ctx;
    CC_SHA1_Init(&ctx);
    CC_SHA1_Update(&ctx, key, sizeof key);
    CC_SHA1_Final(digest, &ctx);
    vorn_digest_get_public_token(token, key, sizeof key);
    // A SHA-1 digest has 20 bytes, so token[0] is digest[19] and token[7] is digest[12].
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(token[i], digest[19 - i]) << i;
    // Literal bytes catch an error that the helper and the hash calls above might share, which the
    // loop alone would miss.
    const unsigned char expected_tail[8] = {0x47, 0x3c, 0x44, 0x4e, 0xbb, 0x46, 0x61, 0xa5};
    EXPECT_EQ(memcmp(token, expected_tail, 8), 0);
}

TEST(VornDigest, NullTokenLogsThePreconditionAndTouchesNothing)
{
    // The capture has to exist before the call, so that the message logged by the call can be
    // looked up afterwards.
    CapturedLog log;
    unsigned char key[4] = {1, 2, 3, 4};
    vorn_digest_get_public_token(nullptr, key, sizeof key);
    EXPECT_TRUE(log.contains(G_LOG_LEVEL_CRITICAL, "assertion 'token != NULL' failed"));
}

TEST(VornRandom, BothSourcesFillBuffers)
{
    unsigned char a[64] = {}, b[64] = {};
    minipal_get_non_cryptographically_secure_random_bytes(a, sizeof a);
    EXPECT_EQ(minipal_get_cryptographically_secure_random_bytes(b, sizeof b), 0);
    // Two independent 64-byte fills match by chance once in 2^512 runs, so equality means that a
    // source did not do its work.
    EXPECT_NE(memcmp(a, b, sizeof a), 0);
    unsigned char zero[64] = {};
    EXPECT_NE(memcmp(a, zero, sizeof a), 0);
    EXPECT_NE(memcmp(b, zero, sizeof b), 0);
    // Forced only after the successful fill has been checked; the failure must reach the caller as
    // -1.
    vorn_common_crypto_fail_random(1);
    EXPECT_EQ(minipal_get_cryptographically_secure_random_bytes(b, sizeof b), -1);
}

// The print handler is a plain function that receives nothing but the text, so what it collects
// has to live at namespace scope.
std::string printed;

void capture_print(const char* text) { printed += text; }

// Flags are 32-bit integers and any nonzero value counts as set. A new capability flag has to be
// added to this list by hand to be covered.
bool all_flags_zero()
{
    const int32_t* flags[] = {&vorn_hwcap_x86_has_cmov,  &vorn_hwcap_x86_has_fcmov, &vorn_hwcap_x86_has_sse1,
                              &vorn_hwcap_x86_has_sse2,  &vorn_hwcap_x86_has_sse3,  &vorn_hwcap_x86_has_ssse3,
                              &vorn_hwcap_x86_has_sse41, &vorn_hwcap_x86_has_sse42, &vorn_hwcap_x86_has_sse4a,
                              &vorn_hwcap_x86_has_lzcnt, &vorn_hwcap_x86_has_popcnt, &vorn_hwcap_x86_has_avx};
    for (const int32_t* flag : flags) {
        if (*flag)
            return false;
    }
    return true;
}

TEST(VornHwcapDeathTest, ConservativeSwitchKeepsEveryFlagOffAndVerbosePrintsThem)
{
    run_in_fresh_process();
    // "1yes" still switches printing on, so the value need not be exactly "1". Position 0 for the
    // header means nothing was printed before it, and the double newline after the avx line closes
    // the list.
    EXPECT_EXIT(
        {
            setenv("VORN_CONSERVATIVE_HWCAP", "1", 1);
            setenv("VORN_VERBOSE_HWCAP", "1yes", 1);
            vorneg_set_print_handler(capture_print);
            vorn_hwcap_init();
            bool ok = all_flags_zero() &&
                      printed.find("[vorn-hwcap] Detected following hardware capabilities:\n\n") == 0 &&
                      printed.find("\tx86_has_cmov = no\n") != std::string::npos &&
                      printed.find("\tx86_has_avx = no\n\n") != std::string::npos &&
                      printed.find("yes") == std::string::npos;
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The conservative switch is judged by its value, not its presence: "0" leaves detection on.
    EXPECT_EXIT(
        {
            setenv("VORN_CONSERVATIVE_HWCAP", "0", 1);
            unsetenv("VORN_VERBOSE_HWCAP");
            vorneg_set_print_handler(capture_print);
            vorn_hwcap_init();
            // Every x86-64 processor has cmov and SSE2; nothing is printed without the switch.
            exit(vorn_hwcap_x86_has_cmov && vorn_hwcap_x86_has_sse2 && printed.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Stands in for the processor's identification instruction. Registers are zeroed first, so a
// feature is absent unless its bit is set here. Leaf 1 sets EDX bits 0 and 25 but leaves cmov's
// bit 15 clear, and sets ECX bits 19 (SSE4.1) and 23 (popcnt). Leaf 0x80000000 announces
// 0x80000001 as the highest extended leaf, whose ECX bits 5 and 6 give lzcnt and SSE4a.
bool fake_cpuid_fcmov_without_cmov(int leaf, int, int* eax, int* ebx, int* ecx, int* edx)
{
    *eax = *ebx = *ecx = *edx = 0;
    if (leaf == 1) {
        *edx = 1 | (1 << 25);      // fcmov and sse1, but no cmov
        *ecx = (1 << 19) | (1 << 23);
    } else if (static_cast<unsigned>(leaf) == 0x80000000u) {
        *eax = static_cast<int>(0x80000001u);
        *ebx = 0x68747541;
        *edx = 0x69746e65;
        *ecx = 0x444d4163;
    } else if (static_cast<unsigned>(leaf) == 0x80000001u) {
        *ecx = (1 << 5) | (1 << 6);
    }
    return true;
}

TEST(VornHwcapDeathTest, DetectionFollowsTheIdentificationBits)
{
    run_in_fresh_process();
    // fcmov must be off although its own bit is set, because it also depends on cmov. SSE4.1 is on
    // while SSE2 is off, so the SSE flags are not derived from one another.
    EXPECT_EXIT(
        {
            vorn_hwcap_arch_init_from(fake_cpuid_fcmov_without_cmov);
            bool ok = !vorn_hwcap_x86_has_cmov && !vorn_hwcap_x86_has_fcmov && vorn_hwcap_x86_has_sse1 &&
                      !vorn_hwcap_x86_has_sse2 && vorn_hwcap_x86_has_sse41 && vorn_hwcap_x86_has_popcnt &&
                      vorn_hwcap_x86_has_lzcnt && vorn_hwcap_x86_has_sse4a && !vorn_hwcap_x86_has_avx;
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(VornHwcap, CpuidReportsTheVendorLeaf)
{
    int eax, ebx, ecx, edx;
    EXPECT_TRUE(vorn_hwcap_x86_call_cpuidex(0, 0, &eax, &ebx, &ecx, &edx));
    // EAX of leaf 0 is the highest standard leaf; at least 1 is needed for the feature bits of
    // leaf 1 to be readable.
    EXPECT_GE(eax, 1);
    char vendor[13];
    // The vendor text is spread over EBX, EDX, ECX in that order, not in register order. A length
    // of 12 then shows that no byte is zero.
    memcpy(vendor, &ebx, 4);
    memcpy(vendor + 4, &edx, 4);
    memcpy(vendor + 8, &ecx, 4);
    vendor[12] = 0;
    EXPECT_EQ(strlen(vendor), 12u);
}

} // namespace
