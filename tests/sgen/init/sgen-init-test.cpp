// Collector start-up and options, each case in a forked child with VORN_GC_PARAMS and
// VORN_GC_DEBUG set there: the collectors chosen, the warnings and usage texts byte for byte,
// the exits of the collectors' own handlers and the debug file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sgen/binding/gc-init.h"
#include "sgen/core/sgen-gc-init.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/spaces/sgen-split-nursery.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-thread-pool.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "sgen/init/sgen-child.h"
#include "sgen/init/sgen-init-engine.h"
#include "utils/os/vorn-proclib.h"

namespace {

// Compared byte for byte with the child's standard error, including the opening backquote closed
// by a plain apostrophe. A change to the collector's wording has to be made here too.
const char WARN[] = "Warning: In environment variable `VORN_GC_PARAMS': ";

// Expected in full after the first unknown option. With "foo,bar" it appears once, between the two
// warnings, so start-up must remember that it has already printed it. The leading and trailing
// newlines belong to the compared text.
const char PARAMS_USAGE[] =
    "\nVORN_GC_PARAMS must be a comma-delimited list of one or more of the following:\n"
    "  max-heap-size=N (where N is an integer, possibly with a k, m or a g suffix)\n"
    "  soft-heap-limit=n (where N is an integer, possibly with a k, m or a g suffix)\n"
    "  mode=MODE (where MODE is 'balanced', 'throughput' or 'pause[:N]' and N is maximum pause in milliseconds)\n"
    "  nursery-size=N (where N is an integer, possibly with a k, m or a g suffix)\n"
    "  major=COLLECTOR (where COLLECTOR is `marksweep', `marksweep-conc', `marksweep-par')\n"
    "  minor=COLLECTOR (where COLLECTOR is `simple' or `split')\n"
    "  wbarrier=WBARRIER (where WBARRIER is `remset' or `cardtable')\n"
    "  [no-]cementing\n"
    "  [no-]dynamic-nursery\n"
    "  remset-copy-clear-par\n"
    "  evacuation-threshold=P (where P is a percentage, an integer in 0-100)\n"
    "  (no-)lazy-sweep\n"
    "  (no-)concurrent-sweep\n"
    "  stack-mark=MARK-METHOD (where MARK-METHOD is 'precise' or 'conservative')\n"
    " Experimental options:\n"
    "  save-target-ratio=R (where R must be between 0.10 - 2.00).\n"
    "  default-allowance-ratio=R (where R must be between 1.00 - 10.00).\n"
    "\n";

// Collector start-up as part of the engine's, as the host runs it.
void start_collector_base() { start_engine_in_child(); }

// Whether a nursery object referenced often enough is cemented.
bool cementing_on()
{
    // The same object must be passed to each lookup below, since cementing depends on repeated
    // references to one address.
    GCObject *obj = sgen_alloc_obj(fixture_vtable("Pinned"), 32);
    bool cemented = false;
    // The bound is inclusive, so the object is registered up to SGEN_CEMENT_THRESHOLD + 1 times
    // and the loop stops at the first call that reports it cemented. With cementing off no call
    // does, and the loop ends with false.
    for (uint32_t i = 0; i <= SGEN_CEMENT_THRESHOLD && !cemented; ++i)
        cemented = sgen_cement_lookup_or_register(obj);
    return cemented;
}

TEST(SgenInit, MarksweepStartsTheSerialCollectorWithAStatic4MiBNursery)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        start_collector_base();
        // Each check adds its own power of two, so the exit status names the checks that failed:
        // 20 is 4 + 16, a wrong nursery size and no cementing. The sum is at most 127, which fits
        // the eight bits of an exit status.
        int failures = 0;
        failures += sgen_major_collector.is_concurrent || sgen_major_collector.alloc_object != major_alloc_object;
        failures += 2 * (sgen_minor_collector.is_split || sgen_minor_collector.is_parallel);
        failures += 4 * (sgen_nursery_section->end_data - sgen_nursery_section->data != 4 * 1024 * 1024);
        // A maximum equal to the current size means that the nursery cannot grow, which is what
        // makes it static.
        failures += 8 * (sgen_nursery_max_size != 4 * 1024 * 1024);
        failures += 16 * !cementing_on();
        // The one thread is there for concurrent sweeping, which is on unless refused; with
        // no-concurrent-sweep the same collectors leave the pool at 0 threads.
        failures += 32 * (sgen_thread_pool_threads_num() != 1);
        failures += 64 * !sgen_gc_initialized();
        // A second start-up returns at once.
        vorn_gc_base_init();
        // _exit ends the child without running the exit handlers and static destructors it
        // inherited from the test process.
        _exit(failures);
    });
    EXPECT_EQ(r.status, 0);
    // Start-up with valid options must print nothing at all, so a stray warning fails the test
    // even when every setting is right.
    EXPECT_EQ(r.err, "");
}

// The collectors each choice starts: the concurrent major collector by default and under every
// mode, parallel marking and promotion only where named (and only with two CPUs or more).
TEST(SgenInit, CollectorChoicesStartTheirCollectors)
{
    struct Case {
        const char *params;
        bool concurrent, parallel_major, parallel_minor, dynamic;
    } cases[] = {
        {nullptr, true, false, false, false},
        {"", true, false, false, false},
        {"major=marksweep-conc", true, false, false, false},
        {"major=marksweep-conc-par", true, true, false, false},
        {"major=marksweep,minor=simple-par", false, false, true, false},
        {"major=marksweep-conc-par,minor=simple-par", true, true, true, false},
        {"mode=balanced", true, false, false, true},
        {"mode=throughput", true, false, true, true},
        {"mode=pause:20", true, false, true, true},
    };
    // Read once in the parent and captured by value. On a machine with one CPU the parallel rows
    // still run, but expect is_parallel to be false: "major=marksweep-conc-par" must then start a
    // concurrent collector that is not parallel.
    bool many_cpus = vorn_cpu_limit() >= 2;
    for (const Case &c : cases) {
        ChildResult r = run_child(c.params, nullptr, [c, many_cpus] {
            start_collector_base();
            int failures = 0;
            failures += sgen_major_collector.is_concurrent != c.concurrent;
            failures += 2 * (sgen_major_collector.is_parallel != (c.parallel_major && many_cpus));
            failures += 4 * (sgen_minor_collector.is_parallel != (c.parallel_minor && many_cpus));
            // No row asks for the split nursery, so a split collector is a failure in every case.
            failures += 8 * sgen_minor_collector.is_split;
            // A dynamic nursery starts below its maximum size, so the two sizes differ; a static
            // one has them equal. Only the mode rows expect a difference.
            bool dynamic = sgen_nursery_max_size != (size_t)(sgen_nursery_section->end_data - sgen_nursery_section->data);
            failures += 16 * (dynamic != c.dynamic);
            _exit(failures);
        });
        // The null row needs a substitute text, because a null char pointer must not be streamed.
        EXPECT_EQ(r.status, 0) << (c.params ? c.params : "(none)") << ": " << r.err;
    }
}

// Serial collectors without concurrent sweeping make no pool context, so the pool starts no thread.
TEST(SgenInit, WithoutAConcurrentSweepThePoolStartsNoThread)
{
    ChildResult r = run_child("major=marksweep,no-concurrent-sweep", nullptr, [] {
        start_collector_base();
        // Only the thread count decides the status here; the empty standard error checked below
        // shows that the option was accepted without a warning.
        _exit(sgen_thread_pool_threads_num() == 0 ? 0 : 1);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST(SgenInit, NoCementingTurnsCementingOff)
{
    ChildResult r = run_child("major=marksweep,no-cementing", nullptr, [] {
        start_collector_base();
        // The reverse of the check in the first test: being cemented is now the failure, even
        // after the full number of lookups.
        _exit(cementing_on() ? 1 : 0);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// Builds one complete warning line, so that rows expecting several messages can join them in the
// order in which start-up prints them.
std::string warn(const char *text) { return std::string(WARN) + text + "\n"; }

TEST(SgenInit, ParamsWarningsAndUsageAreExact)
{
    // Each row gives the whole of standard error. 256 is a power of two but below 512; 68719476736
    // is 2^36, above the limit of 2^35; 99999999999 fits in 64 bits, but its g suffix multiplies
    // it past them, so it is reported as no integer. 100000001 is no multiple of 4096; the next
    // one up is 100003840. Empty items, as in ",,", are skipped silently. Most bad values only
    // warn and leave status 0, while a bad evacuation-threshold ends start-up with status 1.
    struct Case {
        const char *params;
        int status;
        std::string err;
    } cases[] = {
        {"major=marksweep,nursery-size=3000", 0,
         warn("`nursery-size` must be a power of two. - Using default value.")},
        {"major=marksweep,nursery-size=256", 0, warn("`nursery-size` must be at least 512 bytes. - Using default value.")},
        {"major=marksweep,nursery-size=68719476736", 0,
         warn("`nursery-size` must be smaller than 34359738368 bytes. - Using default value.")},
        {"major=marksweep,nursery-size=99999999999g", 0, warn("`nursery-size` must be an integer. - Using default value.")},
        {"major=marksweep,nursery-size=", 0, warn("`nursery-size` must be an integer. - Using default value.")},
        {"major=marksweep,max-heap-size=100000001", 0,
         warn("`max-heap-size` size must be a multiple of 4096. - Rounding up.")},
        {"major=marksweep,max-heap-size=18446744073709551615", 0, warn("`max-heap-size` must be an integer.")},
        {"major=marksweep,,soft-heap-limit=0,", 0, warn("`soft-heap-limit` must be positive.")},
        {"major=marksweep,soft-heap-limit=1x", 0, warn("`soft-heap-limit` must be an integer.")},
        {"major=marksweep,save-target-ratio=x", 0, warn("`save-target-ratio` must be a number. - Using default value.")},
        {"major=marksweep,default-allowance-ratio=11", 0,
         warn("`default-allowance-ratio` must be between 1.00 - 10.00. - Using default value.")},
        {"major=marksweep,stack-mark=foo", 0,
         warn("Invalid value `foo` for `stack-mark` option, possible values are: `precise`, `conservative`. - Using "
              "`conservative`.")},
        {"major=marksweep,remset-copy-clear-par", 0,
         warn("parallel remset copy clear only supported with minor=simple-par. - Using default value.")},
        {"major=marksweep,foo,bar", 0,
         warn("Unknown option `foo`. - Ignoring.") + PARAMS_USAGE + warn("Unknown option `bar`. - Ignoring.")},
        {"major=marksweep,wbarrier=cardtable", 0, warn("Unknown option `wbarrier=cardtable`. - Ignoring.") + PARAMS_USAGE},
        {"major=marksweep,evacuation-threshold=101", 1, "evacuation-threshold must be an integer in the range 0-100.\n"},
        {"major=marksweep,evacuation-threshold=-1", 1, "evacuation-threshold must be an integer in the range 0-100.\n"},
        {"major=marksweep,evacuation-threshold=99999999999999999999", 1,
         "evacuation-threshold must be an integer in the range 0-100.\n"},
        {"major=marksweep,evacuation-threshold=100,no-lazy-sweep,no-concurrent-sweep,precleaning", 0, ""},
        {"minor=simple,major=marksweep,minor=nope", 0, warn("Unknown minor collector `nope'. - Using default instead.")},
    };
    for (const Case &c : cases) {
        // The body just returns after start-up, so status 0 means that start-up came through and 1
        // that it stopped at the option.
        ChildResult r = run_child(c.params, nullptr, [] { start_collector_base(); });
        EXPECT_EQ(r.status, c.status) << c.params;
        EXPECT_EQ(r.err, c.err) << c.params;
    }
}

TEST(SgenInit, SettingsReachTheCollector)
{
    // Every value differs from what the option's absence would give, or is checked at its limit:
    // 1m is 1048576 bytes against the default 4 MiB, and a threshold of 100 percent is stored as
    // the fraction 1.0.
    ChildResult r = run_child("major=marksweep,nursery-size=1m,evacuation-threshold=100,no-lazy-sweep", nullptr, [] {
        start_collector_base();
        int failures = 0;
        failures += sgen_nursery_section->end_data - sgen_nursery_section->data != 1024 * 1024;
        // An exact comparison of floats is fine here, since 100 percent gives exactly 1.0.
        failures += 2 * (evacuation_threshold != 1.0f);
        failures += 4 * (sgen_major_collector.sweeps_lazily != 0);
        _exit(failures);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// The split nursery's settings: the barrier of a 4 MiB nursery (the single-precision product
// rounded down to 8, clamped so each space keeps a granule), the aging space, age table and
// bitmap sizes, values read from their leading digits, and the range errors, which end start-up
// with status 1 and their one line, without a fatal error's report.
TEST(SgenInit, SplitNurseryOptions)
{
    // The nursery size from which every expected barrier is worked out. At the ratio 60, 4194304 *
    // 0.6 is about 2516582, rounded down to a multiple of 8 gives 2516576. At 50 it is 2097152. At
    // 100 the product would be the whole nursery, so it is held back by 512 bytes to 4193792.
    constexpr long MiB4 = 4 * 1024 * 1024;
    struct Case {
        const char *params;
        // Offset of the promotion barrier from the nursery's start in bytes; -1 marks a row whose
        // start-up must fail, and its promote_age is then not used.
        long barrier;
        int promote_age;
        const char *err;
    } cases[] = {
        {"major=marksweep,minor=split", 2516576, 2, ""},
        {"minor=split,alloc-ratio=60abc", 2516576, 2, ""},
        {"major=marksweep,minor=split,promotion-age=14", 2516576, 14, ""},
        {"major=marksweep,minor=split,promotion-age=1,alloc-ratio=50", MiB4 / 2, 1, ""},
        {"major=marksweep,minor=split,alloc-ratio=100", MiB4 - 512, 2, ""},
        {"major=marksweep,minor=split,promotion-age=15", -1, 0, "promotion-age must be an integer in the range 1-14.\n"},
        {"major=marksweep,minor=split,promotion-age=0", -1, 0, "promotion-age must be an integer in the range 1-14.\n"},
        {"major=marksweep,minor=split,alloc-ratio=0", -1, 0, "alloc-ratio must be an integer in the range 1-100.\n"},
        {"major=marksweep,minor=split,alloc-ratio=101", -1, 0, "alloc-ratio must be an integer in the range 1-100.\n"},
        {"major=marksweep,minor=split,alloc-ratio=x60", -1, 0, "alloc-ratio must be an integer in the range 1-100.\n"},
        {"major=marksweep,minor=split,alloc-ratio=99999999999999999999", -1, 0,
         "alloc-ratio must be an integer in the range 1-100.\n"},
    };
    for (const Case &c : cases) {
        ChildResult r = run_child(c.params, nullptr, [c] {
            // In the rows with a range error the child ends inside this call, so the checks after
            // it run only for accepted options.
            start_collector_base();
            int failures = 0;
            failures += !sgen_minor_collector.is_split || sgen_minor_collector.is_parallel;
            failures += 2 * (sgen_split_nursery_promotion_barrier() - sgen_nursery_start != c.barrier);
            failures += 4 * (sgen_split_nursery_promote_age() != c.promote_age);
            // One bit for each 512-byte granule of the nursery: 4194304 / 512 is 8192 bits, or
            // 1024 bytes.
            failures += 8 * (sgen_space_bitmap_size != 1024);
            // What lies above the barrier is the aging space: for the default ratio 4194304 -
            // 2516576 = 1677728 bytes. Together with the barrier check this also fixes the
            // nursery's end.
            failures += 16 * (sgen_nursery_end - sgen_split_nursery_promotion_barrier() != MiB4 - c.barrier);
            _exit(failures);
        });
        EXPECT_EQ(r.status, c.barrier < 0 ? 1 : 0) << c.params;
        // Needed beside the status: a failed first check would also exit with 1, and only the
        // message tells a refused option from that.
        EXPECT_EQ(r.err, c.err) << c.params;
    }
    ChildResult r = run_child("major=marksweep,minor=split,dynamic-nursery", nullptr, [] {
        start_collector_base();
        // The option is refused, so the maximum must still equal the current size; a difference
        // exits with 1.
        _exit(sgen_nursery_max_size != (size_t)(sgen_nursery_section->end_data - sgen_nursery_section->data));
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, warn("dynamic-nursery not supported with split-nursery. - Using default value."));
}

// The nursery clearing policy each debug setting leaves: "check-concurrent" clears at collection
// only beside a concurrent major collector (else it is ignored with its warning); the last
// policy option named wins.
TEST(SgenInit, DebugOptionsChooseTheClearPolicy)
{
    struct Case {
        const char *params, *debug;
        // The policy left once both variables have been read, so a row can show a debug option
        // being dropped because of the collector chosen in params.
        int policy;
    } cases[] = {
        {"major=marksweep-conc", nullptr, CLEAR_AT_TLAB_CREATION},
        {"major=marksweep-conc", "check-concurrent", CLEAR_AT_GC},
        {"", "check-concurrent", CLEAR_AT_GC},
        {"major=marksweep-conc-par", "check-concurrent", CLEAR_AT_GC},
        {"major=marksweep", "check-concurrent", CLEAR_AT_TLAB_CREATION},
        {"major=marksweep-conc", "check-concurrent,clear-at-tlab-creation", CLEAR_AT_TLAB_CREATION},
        {"major=marksweep", "clear-at-gc", CLEAR_AT_GC},
        {"major=marksweep", "debug-clear-at-tlab-creation", CLEAR_AT_TLAB_CREATION_DEBUG},
    };
    for (const Case &c : cases) {
        ChildResult r = run_child(c.params, c.debug, [c] {
            start_collector_base();
            // The offset of 10 keeps a wrong policy from looking like success, even one whose
            // value is 0; subtract 10 from the reported status to get the policy found.
            _exit(sgen_get_nursery_clear_policy() == c.policy ? 0 : 10 + sgen_get_nursery_clear_policy());
        });
        // Standard error is only shown, not compared, because the row with the serial collector
        // prints the warning that check-concurrent is ignored.
        EXPECT_EQ(r.status, 0) << c.params << " " << (c.debug ? c.debug : "") << ": " << r.err;
    }
}

TEST(SgenInit, ModesOverrideCollectorChoices)
{
    ChildResult r = run_child("major=marksweep,mode=throughput", nullptr, [] { start_collector_base(); });
    // rfind with position 0 can match only at the very start, so this tests a prefix: the warning
    // must come first, and whatever follows it is left open.
    EXPECT_EQ(r.err.rfind(warn("Major/minor configurations cannot be used with sgen modes - Ignoring major/minor "
                               "configuration"),
                          0),
              0u);
}

const char DEBUG_WARN[] = "Warning: In environment variable `VORN_GC_DEBUG': ";

TEST(SgenInit, DebugOptions)
{
    // Mixes an unknown option, an empty item and two options that need a concurrent major
    // collector, which major=marksweep does not give. All of them only warn, so the status stays
    // 0.
    ChildResult r = run_child("major=marksweep", "foo,,check-concurrent,mod-union-consistency-check", [] { start_collector_base(); });
    EXPECT_EQ(r.status, 0);
    // Only the head of the usage text is fixed here and its last line below, so options listed
    // between them can change without touching this test.
    std::string debug_usage_head =
        "\nVORN_GC_DEBUG must be of the format [<l>[:<filename>]|<option>]+ where <l> is a debug level 0-9.\n"
        "Valid <option>s are:\n  collect-before-allocs[=<n>]\n";
    std::string want_start = std::string(DEBUG_WARN) + "Unknown option `foo`. - Ignoring.\n" + debug_usage_head;
    EXPECT_EQ(r.err.compare(0, want_start.size(), want_start), 0) << r.err;
    // The order matters: the usage text is finished first, and then come the two warnings, in the
    // order in which their options were named.
    std::string tail = "  bridge-compare-to=<implementation>\n\n" + std::string(DEBUG_WARN) +
                       "`check-concurrent` only works with concurrent major collectors. - Ignoring.\n" + DEBUG_WARN +
                       "`mod-union-consistency-check` only works with concurrent major collector. - Ignoring.\n";
    // This must stop the test: with a shorter text the unsigned subtraction below would wrap and
    // substr would throw.
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);

    // Without a number the option means 1. A number too large for the setting leaves it at 0; a
    // truncated or saturated value would show as 255, the low byte of both 99999999999 and the
    // largest int.
    struct Case {
        const char *debug;
        int expected;
    } cases[] = {{"collect-before-allocs", 1}, {"collect-before-allocs=5", 5}, {"collect-before-allocs=99999999999", 0}};
    for (const Case &c : cases) {
        ChildResult rc = run_child("major=marksweep", c.debug, [] {
            start_collector_base();
            // The setting itself is the exit status, of which only eight bits survive, so expected
            // values must stay below 256.
            _exit(sgen_collect_before_allocs);
        });
        EXPECT_EQ(rc.status, c.expected) << c.debug;
    }
    // A repeated do-not-finalize adds to the list instead of replacing it, and names are kept in
    // order and as written, including the leading dot of ".C".
    ChildResult names = run_child("major=marksweep", "do-not-finalize=A.B,do-not-finalize=.C,log-finalizers", [] {
        start_collector_base();
        bool ok = do_not_finalize && log_finalizers && do_not_finalize_class_names.size() == 2 &&
                  do_not_finalize_class_names[0] == "A.B" && do_not_finalize_class_names[1] == ".C";
        _exit(ok ? 0 : 1);
    });
    EXPECT_EQ(names.status, 0);
    EXPECT_EQ(names.err, "");
    // Without a name the flag is set and the list stays empty, which is how the general form is
    // told from the one limited to named classes.
    ChildResult all = run_child("major=marksweep", "do-not-finalize", [] {
        start_collector_base();
        _exit(do_not_finalize && do_not_finalize_class_names.empty() ? 0 : 1);
    });
    EXPECT_EQ(all.status, 0);
}

// Checks the shape of the 20-character prefix only, not the ranges: "9999-99-99 99:99:99 " would
// pass. Longer lines are fine, since nothing after the prefix is looked at.
bool timestamped(const std::string &line)
{
    // "YYYY-MM-DD HH:MM:SS "
    if (line.size() < 20)
        return false;
    // The positions of the digits; the six left out, 4, 7, 10, 13, 16 and 19, are the separators
    // tested at the end.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!isdigit((unsigned char)line[(size_t)i]))
            return false;
    return line[4] == '-' && line[7] == '-' && line[10] == ' ' && line[13] == ':' && line[16] == ':' && line[19] == ' ';
}

TEST(SgenInit, TheDebugFileIsNewAndPrivateAndNeverASymbolicLink)
{
    // A writable array, because mkdtemp replaces the six X characters in place.
    char dir[] = "/tmp/sgen-log-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string d = dir;
    ChildResult r = run_child("major=marksweep", "3:gclog", [d] {
        // Changes the directory of the child alone. The debug file's name is relative, so this has
        // to come before start-up opens it.
        if (chdir(d.c_str()))
            _exit(2);
        start_collector_base();
        // Logged at level 3, the level set by "3:gclog", so the message is just within what gets
        // printed.
        sgen_debug_log(3, "probe %d\n", 7);
        // The text must leave the stream's buffer before the file is read back through a second
        // stream.
        fflush(sgen_gc_debug_file);
        // The name from the option gets the process id as suffix, so it can be worked out only
        // inside the child.
        std::string path = "gclog." + std::to_string((int)getpid());
        struct stat st;
        // lstat does not follow a link, so a symbolic link at this name would fail the
        // regular-file test. The mode must be exactly 0600, readable and writable by the owner
        // only.
        if (lstat(path.c_str(), &st) || !S_ISREG(st.st_mode) || (st.st_mode & 0777) != 0600)
            _exit(3);
        FILE *f = fopen(path.c_str(), "r");
        char line[256];
        int good = 0;
        // The log may hold other lines; only one that has both the timestamp and the probe text
        // counts, and exactly one must.
        while (fgets(line, sizeof line, f))
            good += timestamped(line) && strstr(line, "probe 7");
        _exit(good == 1 ? 0 : 4);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ChildResult linked = run_child("major=marksweep", "2:gclog", [d] {
        if (chdir(d.c_str()))
            _exit(2);
        std::string path = "gclog." + std::to_string((int)getpid());
        // Puts a dangling link where the debug file would go, before start-up. Had the collector
        // opened the name through it, "target" would have been created.
        if (symlink("target", path.c_str()))
            _exit(3);
        start_collector_base();
        sgen_debug_log(2, "probe %d\n", 8);
        struct stat st;
        // Finding "target" is the failure; the probe must appear on standard error instead, as the
        // parent checks.
        _exit(stat("target", &st) == 0 ? 4 : 0);
    });
    EXPECT_EQ(linked.status, 0);
    EXPECT_NE(linked.err.find("probe 8"), std::string::npos);
    // Looks at the start of the whole output, so the first thing printed must already carry a
    // timestamp.
    EXPECT_TRUE(timestamped(linked.err));
    // The checks after mkdtemp do not end the test when they fail, so the directory is removed in
    // that case too.
    std::string cleanup = "rm -rf " + d;
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

} // namespace
