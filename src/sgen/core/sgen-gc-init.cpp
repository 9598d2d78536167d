// Collector start-up in its fixed order and the two option grammars. Option texts are untrusted:
// every number is parsed with overflow checks, and a bad element gets its warning (or, for a
// collector's own handler, exit status 1), never undefined behaviour.
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-gc-init.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "eglib/goutput.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/core/sgen-gray.h"
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/core/sgen-hash-table.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-log.h"
#include "sgen/collection/sgen-major-collection.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-nursery-collection.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/spaces/sgen-simple-nursery.h"
#include "sgen/spaces/sgen-split-nursery.h"
#include "sgen/core/sgen-thread-pool.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/data/vorn-size-option.h"
#include "utils/os/vorn-time.h"

// Brings the collector up once per process from two environment variables. sgen_gc_init claims
// gc_initialized, picks the collectors from the parameter text, then reads the same text again for
// the remaining options, because their handlers ask the chosen collectors what they support.
// Sizes, limits and ratios gather in an SgenGCSettings that shapes the nursery and feeds the
// memory governor, while debug words mostly set globals. An element is offered to one handler
// after another until one takes it, and one that nobody takes is reported. Storing 1 in
// gc_initialized releases the threads waiting in claim_initialisation.
volatile int32_t gc_initialized;
int64_t sgen_init_timestamp;
FILE *sgen_gc_debug_file;
int sgen_gc_debug_level;
bool remset_copy_clear_par;

static const char PARAMS_VAR[] = "VORN_GC_PARAMS";
static const char DEBUG_VAR[] = "VORN_GC_DEBUG";
constexpr size_t DEFAULT_NURSERY_SIZE = 4 * 1024 * 1024;
constexpr size_t DYNAMIC_NURSERY_MAX = 32 * 1024 * 1024;
constexpr size_t DYNAMIC_NURSERY_MIN = 512 * 1024;
constexpr uint64_t NURSERY_SIZE_MIN = 512;
constexpr uint64_t NURSERY_SIZE_MAX = 34359738368ULL;
constexpr size_t SCAN_START_BYTES = 8192;

// Counts 100-nanosecond ticks from the moment sgen_gc_init took its start time; until then the
// base is 0 and the raw tick count comes back.
int64_t sgen_timestamp(void) { return vorn_100ns_ticks() - sgen_init_timestamp; }

void sgen_env_var_error(const char *env_var, const char *fallback, const char *description_format, ...)
{
    fprintf(stderr, "Warning: In environment variable `%s': ", env_var);
    va_list args;
    va_start(args, description_format);
    vfprintf(stderr, description_format, args);
    va_end(args);
    // A null fallback ends the line right after the description.
    if (fallback)
        fprintf(stderr, " - %s", fallback);
    fprintf(stderr, "\n");
}

// A refused text leaves the target as it was, which for the two ratio options is the zero of a
// fresh SgenGCSettings unless an earlier element set it.
bool parse_double_in_interval(const char *name, const char *text, double *out, double min, double max)
{
    char *end;
    double value = strtod(text, &end);
    // strtod leaves end at the start of the text when it could read no number at all.
    if (end == text) {
        sgen_env_var_error(PARAMS_VAR, "Using default value.", "`%s` must be a number.", name);
        return false;
    }
    if (value < min || value > max) {
        sgen_env_var_error(PARAMS_VAR, "Using default value.", "`%s` must be between %.2f - %.2f.", name, min, max);
        return false;
    }
    *out = value;
    return true;
}

// Elements of an option text split at every comma; null text gives none.
static std::vector<std::string> split_options(const char *text)
{
    std::vector<std::string> out;
    if (!text)
        return out;
    const char *start = text;
    // The loop runs onto the terminator so that the last element is stored too. The text "a,,b"
    // gives a, an empty element and b, and an empty text gives one empty element, so callers must
    // expect empties.
    for (const char *p = text;; ++p) {
        if (*p == ',' || !*p) {
            out.emplace_back(start, (size_t)(p - start));
            if (!*p)
                break;
            start = p + 1;
        }
    }
    return out;
}

// On success rest points into the string's own buffer, so it is valid only while that element
// lives unchanged; on failure rest is not written.
static bool has_prefix(const std::string &s, const char *prefix, const char **rest)
{
    size_t n = strlen(prefix);
    if (s.compare(0, n, prefix) != 0)
        return false;
    *rest = s.c_str() + n;
    return true;
}

// Scans the whole text, so the last element of a kind wins, and a later unknown name puts its
// field back to unset. Elements of other kinds pass in silence, since sgen_parse_gc_params judges
// them afterwards. With warn false the same scan gives the same choice without printing.
static SgenCollectorChoice parse_collector_choice(const char *params, bool warn)
{
    SgenCollectorChoice choice = {SGEN_MAJOR_UNSET, SGEN_MINOR_UNSET, SGEN_MODE_NONE};
    for (const std::string &opt : split_options(params)) {
        const char *arg;
        if (has_prefix(opt, "major=", &arg)) {
            choice.major = !strcmp(arg, "marksweep")            ? SGEN_MAJOR_SERIAL
                           : !strcmp(arg, "marksweep-conc")     ? SGEN_MAJOR_CONCURRENT
                           : !strcmp(arg, "marksweep-conc-par") ? SGEN_MAJOR_CONCURRENT_PAR
                                                                : SGEN_MAJOR_UNSET;
            if (warn && choice.major == SGEN_MAJOR_UNSET)
                sgen_env_var_error(PARAMS_VAR, "Using default instead.", "Unknown major collector `%s'.", arg);
        } else if (has_prefix(opt, "minor=", &arg)) {
            choice.minor = !strcmp(arg, "simple")       ? SGEN_MINOR_SIMPLE
                           : !strcmp(arg, "simple-par") ? SGEN_MINOR_SIMPLE_PAR
                           : !strcmp(arg, "split")      ? SGEN_MINOR_SPLIT
                                                        : SGEN_MINOR_UNSET;
            if (warn && choice.minor == SGEN_MINOR_UNSET)
                sgen_env_var_error(PARAMS_VAR, "Using default instead.", "Unknown minor collector `%s'.", arg);
        } else if (has_prefix(opt, "mode=", &arg)) {
            // Both "pause" and "pause:N" select the pause mode. The number is read later by
            // handle_valued_param, so a bad N is reported there and the mode stays chosen.
            choice.mode = !strcmp(arg, "balanced")                              ? SGEN_MODE_BALANCED
                          : !strcmp(arg, "throughput")                          ? SGEN_MODE_THROUGHPUT
                          : !strcmp(arg, "pause") || !strncmp(arg, "pause:", 6) ? SGEN_MODE_PAUSE
                                                                                : SGEN_MODE_NONE;
            if (warn && choice.mode == SGEN_MODE_NONE)
                sgen_env_var_error(PARAMS_VAR, "Using default configurations.", "Unknown mode `%s'.", arg);
        }
    }
    return choice;
}

SgenCollectorChoice sgen_parse_collector_choice(const char *params) { return parse_collector_choice(params, true); }

SgenCollectorChoice sgen_collector_choice_of(const char *params) { return parse_collector_choice(params, false); }

static void print_params_usage(void)
{
    fprintf(stderr, "\n%s must be a comma-delimited list of one or more of the following:\n", PARAMS_VAR);
    fprintf(stderr, "  max-heap-size=N (where N is an integer, possibly with a k, m or a g suffix)\n"
                    "  soft-heap-limit=n (where N is an integer, possibly with a k, m or a g suffix)\n"
                    "  mode=MODE (where MODE is 'balanced', 'throughput' or 'pause[:N]' and N is maximum pause in "
                    "milliseconds)\n"
                    "  nursery-size=N (where N is an integer, possibly with a k, m or a g suffix)\n"
                    "  major=COLLECTOR (where COLLECTOR is `marksweep', `marksweep-conc', `marksweep-par')\n"
                    "  minor=COLLECTOR (where COLLECTOR is `simple' or `split')\n"
                    "  wbarrier=WBARRIER (where WBARRIER is `remset' or `cardtable')\n"
                    "  [no-]cementing\n"
                    "  [no-]dynamic-nursery\n"
                    "  remset-copy-clear-par\n");
    // The collectors' usage hooks may be null and are tested; the client's is not, because an
    // installed hook table has every entry set. The collector tables must be filled before this
    // runs, or their lines are missing from the text.
    if (sgen_major_collector.print_gc_param_usage)
        sgen_major_collector.print_gc_param_usage();
    if (sgen_minor_collector.print_gc_param_usage)
        sgen_minor_collector.print_gc_param_usage();
    sgen_client().print_gc_params_usage();
    fprintf(stderr, " Experimental options:\n");
    fprintf(stderr, "  save-target-ratio=R (where R must be between %.2f - %.2f).\n", 0.10, 2.00);
    fprintf(stderr, "  default-allowance-ratio=R (where R must be between %.2f - %.2f).\n", 1.00, 10.00);
    fprintf(stderr, "\n");
}

// Decimal digits only, value fitting an int; false otherwise.
static bool parse_int(const char *text, int *out)
{
    // Without this test an empty number, as in "collect-before-allocs=", would be accepted as 0.
    if (!*text)
        return false;
    long long value = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
        // Testing after each digit keeps value at or below INT_MAX before the next multiplication,
        // so a text of any length cannot overflow the long long. 2147483648 fails on its last
        // digit.
        if (value > INT_MAX)
            return false;
    }
    *out = (int)value;
    return true;
}

static void parse_max_heap_size(const char *arg, SgenGCSettings *settings)
{
    uint64_t value;
    size_t page = (size_t)vorn_pagesize();
    // Values within a page of SIZE_MAX are refused so that the rounding below cannot wrap around
    // to a small heap.
    if (!vorn_gc_parse_environment_string_extract_number(arg, &value) || value > SIZE_MAX - page) {
        sgen_env_var_error(PARAMS_VAR, nullptr, "`max-heap-size` must be an integer.");
        return;
    }
    if (value % page) {
        sgen_env_var_error(PARAMS_VAR, "Rounding up.", "`max-heap-size` size must be a multiple of %zu.", page);
        // Rounds up to whole pages: with 4096-byte pages, 10000 becomes 14095 / 4096 = 3 pages,
        // which is 12288 bytes.
        value = (value + page - 1) / page * page;
    }
    settings->max_heap = (size_t)value;
}

static void parse_soft_heap_limit(const char *arg, SgenGCSettings *settings)
{
    uint64_t value;
    if (!vorn_gc_parse_environment_string_extract_number(arg, &value) || value > SIZE_MAX) {
        sgen_env_var_error(PARAMS_VAR, nullptr, "`soft-heap-limit` must be an integer.");
        return;
    }
    // Zero is what the settings hold when no limit was given, so it cannot also be asked for as a
    // limit.
    if (!value) {
        sgen_env_var_error(PARAMS_VAR, nullptr, "`soft-heap-limit` must be positive.");
        return;
    }
    settings->soft_limit = (size_t)value;
}

static void parse_nursery_size(const char *arg, SgenGCSettings *settings)
{
    uint64_t value;
    const char *note = "Using default value.";
    // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 3072 & 3071 is
    // 2048 and is refused. Zero would pass that mask, so it has its own test. The size test comes
    // after these, and both of its bounds are themselves accepted.
    if (!vorn_gc_parse_environment_string_extract_number(arg, &value))
        sgen_env_var_error(PARAMS_VAR, note, "`nursery-size` must be an integer.");
    else if (value & (value - 1) || !value)
        sgen_env_var_error(PARAMS_VAR, note, "`nursery-size` must be a power of two.");
    else if (value < NURSERY_SIZE_MIN)
        sgen_env_var_error(PARAMS_VAR, note, "`nursery-size` must be at least %d bytes.", (int)NURSERY_SIZE_MIN);
    else if (value > NURSERY_SIZE_MAX)
        sgen_env_var_error(PARAMS_VAR, note, "`nursery-size` must be smaller than %lld bytes.",
                           (long long)NURSERY_SIZE_MAX);
    else {
        // Equal bounds fix the size, and the flag undoes the dynamic nursery that a mode may have
        // turned on. A later "dynamic-nursery" element sets the flag again but keeps these bounds,
        // so the initial and maximum sizes stay equal.
        settings->min_nursery_size = settings->max_nursery_size = (size_t)value;
        settings->dynamic_nursery = false;
    }
}

// The rows that take a value; true when the element matched one.
static bool handle_valued_param(const std::string &opt, SgenGCSettings *settings)
{
    const char *arg;
    // init_collectors has already acted on the mode itself; what is left is the number after
    // "pause:", which must be a positive int. The other modes do nothing here but still count as
    // handled, or they would be reported as unknown options.
    if (has_prefix(opt, "mode=", &arg)) {
        int pause;
        if (!strncmp(arg, "pause:", 6)) {
            if (parse_int(arg + 6, &pause) && pause)
                sgen_max_pause_time = pause;
            else
                sgen_env_var_error(PARAMS_VAR, "Using default", "Invalid maximum pause time for `pause` sgen mode");
        }
    } else if (has_prefix(opt, "max-heap-size=", &arg)) {
        parse_max_heap_size(arg, settings);
    } else if (has_prefix(opt, "soft-heap-limit=", &arg)) {
        parse_soft_heap_limit(arg, settings);
    } else if (has_prefix(opt, "nursery-size=", &arg)) {
        parse_nursery_size(arg, settings);
    } else if (has_prefix(opt, "save-target-ratio=", &arg)) {
        // The result is dropped on purpose: a refused ratio has had its warning, and the element
        // still counts as handled.
        parse_double_in_interval("save-target-ratio", arg, &settings->save_target, 0.1, 2.0);
    } else if (has_prefix(opt, "default-allowance-ratio=", &arg)) {
        parse_double_in_interval("default-allowance-ratio", arg, &settings->allowance_ratio, 1.0, 10.0);
    } else {
        return false;
    }
    return true;
}

// Takes the options without a value. It reads properties of the chosen minor collector, so
// init_collectors must have run. An option that collector cannot honour gets a warning and still
// counts as handled, and of two opposite words the later one wins.
static bool handle_flag_param(const std::string &opt, SgenGCSettings *settings)
{
    if (opt == "cementing" || opt == "no-cementing")
        settings->cement_enabled = opt == "cementing";
    else if (opt == "precleaning" || opt == "no-precleaning")
        precleaning_enabled = opt == "precleaning";
    else if (opt == "dynamic-nursery") {
        if (sgen_minor_collector.is_split)
            sgen_env_var_error(PARAMS_VAR, "Using default value.", "dynamic-nursery not supported with split-nursery.");
        else
            settings->dynamic_nursery = true;
    } else if (opt == "no-dynamic-nursery")
        settings->dynamic_nursery = false;
    else if (opt == "remset-copy-clear-par") {
        if (sgen_minor_collector.is_parallel)
            remset_copy_clear_par = true;
        else
            sgen_env_var_error(PARAMS_VAR, "Using default value.",
                               "parallel remset copy clear only supported with minor=simple-par.");
    } else
        return false;
    return true;
}

void sgen_parse_gc_params(const char *params, SgenGCSettings *settings)
{
    bool usage_printed = false;
    for (const std::string &opt : split_options(params)) {
        const char *arg;
        // sgen_parse_collector_choice has already read these elements and reported the bad ones,
        // so passing them on would only produce a second warning.
        if (opt.empty() || has_prefix(opt, "major=", &arg) || has_prefix(opt, "minor=", &arg))
            continue;
        // The shared options come first, then the major collector, the minor collector and the
        // runtime. The first handler to return true ends the search, so a name known to two of
        // them goes to the earlier one.
        if (handle_valued_param(opt, settings) || handle_flag_param(opt, settings))
            continue;
        if (sgen_major_collector.handle_gc_param && sgen_major_collector.handle_gc_param(opt.c_str()))
            continue;
        if (sgen_minor_collector.handle_gc_param && sgen_minor_collector.handle_gc_param(opt.c_str()))
            continue;
        if (sgen_client().handle_gc_param(opt.c_str()))
            continue;
        sgen_env_var_error(PARAMS_VAR, "Ignoring.", "Unknown option `%s`.", opt.c_str());
        if (!usage_printed)
            print_params_usage();
        // The long usage text follows the first unknown element only, while later ones still get
        // their one-line warning.
        usage_printed = true;
    }
}

static void print_debug_usage(void)
{
    fprintf(stderr, "\n%s must be of the format [<l>[:<filename>]|<option>]+ where <l> is a debug level 0-9.\n",
            DEBUG_VAR);
    fprintf(stderr, "Valid <option>s are:\n"
                    "  collect-before-allocs[=<n>]\n"
                    "  verify-before-allocs[=<n>]\n"
                    "  max-valloc-size=N (where N is an integer, possibly with a k, m or a g suffix)\n"
                    "  check-remset-consistency\n"
                    "  check-mark-bits\n"
                    "  check-nursery-untag\n"
                    "  verify-before-collections\n"
                    "  verify-nursery-at-minor-gc\n"
                    "  dump-nursery-at-minor-gc\n"
                    "  disable-minor\n"
                    "  disable-major\n"
                    "  check-concurrent\n"
                    "  clear-[nursery-]at-gc\n"
                    "  clear-at-tlab-creation\n"
                    "  debug-clear-at-tlab-creation\n"
                    "  check-scan-starts\n"
                    "  print-allowance\n"
                    "  print-pinning\n"
                    "  print-gchandles\n"
                    "  coop-no-stack-scan\n"
                    "  heap-dump=<filename>\n"
                    "  binary-protocol=<filename>[:<file-size-limit>]\n"
                    "  nursery-canaries\n");
    sgen_client().print_gc_debug_usage();
    fprintf(stderr, "\n");
}

// Opens "%s.%d" (name, process id) new, never through an existing name or a symbolic link, and
// readable by the owner only: the log holds heap addresses. Standard error when that fails.
static FILE *open_debug_file(const char *name)
{
    // The process id gives processes started with the same setting separate logs: the name gc in
    // process 1234 opens gc.1234. As the file must not exist yet, a leftover log of that name
    // sends the output to standard error.
    std::string path = std::string(name) + "." + std::to_string((int)getpid());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return stderr;
    FILE *file = fdopen(fd, "wb");
    if (!file) {
        // fdopen takes over the descriptor only when it succeeds, so on failure it has to be
        // closed here or it would leak.
        close(fd);
        return stderr;
    }
    return file;
}

// A level element: the leading number (saturating), the file name after the first digit or ':'.
static void handle_debug_level(const std::string &opt)
{
    long long level = 0;
    // The level never exceeds INT_MAX before the next digit is added, so the product fits a long
    // long; 99999999999 ends at INT_MAX instead of wrapping.
    for (size_t i = 0; i < opt.size() && opt[i] >= '0' && opt[i] <= '9'; ++i)
        level = level * 10 + (opt[i] - '0') > INT_MAX ? INT_MAX : level * 10 + (opt[i] - '0');
    sgen_gc_debug_level = (int)level;
    // For "3:gc" the name starts after the digit, the colon is stepped over and the log goes to gc
    // plus the process id. A bare "3" leaves no name, and the current log file stays in use.
    const char *name = opt.c_str() + 1;
    if (*name == ':')
        ++name;
    if (*name)
        sgen_gc_debug_file = open_debug_file(name);
}

// Debug elements that take a number of allocations: the bare word gives 1.
static bool handle_per_allocation(const std::string &opt, const char *word, int *target)
{
    const char *arg;
    size_t n = strlen(word);
    int value = 1;
    // The branch is empty because value already holds 1, which the assignment after the chain
    // stores.
    if (opt == word) {
    } else if (opt.compare(0, n, word) == 0 && opt[n] == '=' && has_prefix(opt, (std::string(word) + "=").c_str(), &arg)) {
        // A bad number returns false with the target untouched, so the element moves on to the
        // remaining handlers like any other word.
        if (!parse_int(arg, &value))
            return false;
    } else {
        return false;
    }
    *target = value;
    sgen_has_per_allocation_action = 1;
    return true;
}

// "binary-protocol=" with its name and optional ":" and size limit after the last colon.
static void handle_binary_protocol(const char *arg)
{
    std::string name = arg;
    long long limit = 0;
    // Searching from the end lets the name itself contain colons: "a:b:4096" gives the name a:b
    // and the limit 4096. Without a colon the limit stays 0.
    size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        uint64_t value;
        if (vorn_gc_parse_environment_string_extract_number(name.c_str() + colon + 1, &value) && value <= LLONG_MAX) {
            limit = (long long)value;
        } else {
            sgen_env_var_error(DEBUG_VAR, "Ignoring limit.", "Binary protocol file size limit must be an integer.");
            // A limit that does not parse is passed on as -1, which keeps it apart from the 0 of a
            // text without a limit.
            limit = -1;
        }
        // The name is cut only after the number has been read, because the parser works on the
        // same buffer.
        name.resize(colon);
    }
    sgen_binary_protocol_init(name.c_str(), limit);
}

// The nursery checks, dumps and trace options; true when the element was one of them.
static bool handle_debug_output(const std::string &opt)
{
    const char *arg;
    if (opt == "check-scan-starts")
        do_scan_starts_check = true;
    else if (opt == "verify-nursery-at-minor-gc")
        do_verify_nursery = true;
    else if (opt == "dump-nursery-at-minor-gc")
        do_dump_nursery_content = true;
    else if (opt == "nursery-canaries") {
        // Canaries bring nursery verification with them and take the managed allocators out of
        // use, so this one word changes three settings.
        do_verify_nursery = true;
        enable_nursery_canaries = true;
        sgen_client().set_use_managed_allocator(false);
    } else if (has_prefix(opt, "heap-dump=", &arg)) {
        // Several debug words set the clear policy by plain assignment, so the last of them in the
        // text decides it, apart from the override in sgen_gc_init.
        sgen_nursery_clear_policy = CLEAR_AT_GC;
        sgen_debug_enable_heap_dump(arg);
    } else if (has_prefix(opt, "binary-protocol=", &arg)) {
        handle_binary_protocol(arg);
    } else {
        return false;
    }
    return true;
}

// Returns true once a word is recognised, even if it only led to a warning; the exception is a
// per-allocation option with a bad number, which falls through to false. The words for concurrent
// checks look at sgen_major_collector, so the collectors must be initialised before the debug text
// is parsed.
static bool handle_debug_word(const std::string &opt, SgenGCSettings *settings)
{
    const char *arg;
    if (opt == "print-allowance")
        settings->debug_print_allowance = true;
    else if (opt == "print-pinning")
        sgen_pin_stats_enable();
    else if (opt == "print-gchandles")
        sgen_gchandle_stats_enable();
    else if (handle_debug_output(opt)) {
    } else if (has_prefix(opt, "max-valloc-size=", &arg)) {
        uint64_t value;
        if (vorn_gc_parse_environment_string_extract_number(arg, &value))
            vorn_valloc_set_limit(value);
        else
            sgen_env_var_error(DEBUG_VAR, nullptr, "`max-valloc-size` must be an integer.");
    } else if (handle_per_allocation(opt, "collect-before-allocs", &sgen_collect_before_allocs)) {
    } else if (handle_per_allocation(opt, "verify-before-allocs", &sgen_verify_before_allocs)) {
    } else if (opt == "verify-before-collections") {
        whole_heap_check_before_collection = true;
    } else if (opt == "check-remset-consistency") {
        remset_consistency_checks = true;
        sgen_nursery_clear_policy = CLEAR_AT_GC;
    } else if (opt == "check-mark-bits") {
        check_mark_bits_after_major_collection = true;
    } else if (opt == "check-nursery-untag") {
        check_nursery_objects_untag = true;
    } else if (opt == "mod-union-consistency-check") {
        if (sgen_major_collector.is_concurrent)
            mod_union_consistency_check = true;
        else
            sgen_env_var_error(DEBUG_VAR, "Ignoring.", "`mod-union-consistency-check` only works with concurrent major collector.");
    }
    else if (opt == "clear-at-gc" || opt == "clear-nursery-at-gc")
        sgen_nursery_clear_policy = CLEAR_AT_GC;
    else if (opt == "clear-at-tlab-creation")
        sgen_nursery_clear_policy = CLEAR_AT_TLAB_CREATION;
    else if (opt == "debug-clear-at-tlab-creation")
        sgen_nursery_clear_policy = CLEAR_AT_TLAB_CREATION_DEBUG;
    else if (opt == "check-concurrent") {
        if (sgen_major_collector.is_concurrent) {
            // The concurrent checks bring their own clear policy, replacing one chosen earlier in
            // the text.
            sgen_nursery_clear_policy = CLEAR_AT_GC;
            do_concurrent_checks = true;
        } else {
            sgen_env_var_error(DEBUG_VAR, "Ignoring.", "`check-concurrent` only works with concurrent major collectors.");
        }
    }
    else if (opt == "disable-minor")
        disable_minor_collections = true;
    else if (opt == "disable-major")
        disable_major_collections = true;
    else if (opt == "coop-no-stack-scan")
        sgen_client().disable_native_stack_scan();
    else
        return false;
    return true;
}

void sgen_parse_gc_debug(const char *debug, SgenGCSettings *settings)
{
    bool usage_printed = false;
    for (const std::string &opt : split_options(debug)) {
        if (opt.empty())
            continue;
        // An element that starts with a digit is taken as a level before any word is tried, so no
        // option name, including the runtime's, can begin with one.
        if (opt[0] >= '0' && opt[0] <= '9') {
            handle_debug_level(opt);
            continue;
        }
        // The runtime's handler comes last and sees only what the collector's own words left over.
        if (handle_debug_word(opt, settings) || sgen_client().handle_gc_debug(opt.c_str()))
            continue;
        sgen_env_var_error(DEBUG_VAR, "Ignoring.", "Unknown option `%s`.", opt.c_str());
        if (!usage_printed)
            print_debug_usage();
        usage_printed = true;
    }
}

// A mode picks the concurrent major collector with a dynamic nursery, promoting in parallel
// except when balanced; without a mode the named collectors, the concurrent major one by
// default.
static void init_collectors(const SgenCollectorChoice &choice, SgenGCSettings *settings)
{
    if (choice.mode != SGEN_MODE_NONE) {
        if (choice.major != SGEN_MAJOR_UNSET || choice.minor != SGEN_MINOR_UNSET)
            sgen_env_var_error(PARAMS_VAR, "Ignoring major/minor configuration",
                               "Major/minor configurations cannot be used with sgen modes");
        // Set before the parameters are parsed, so "nursery-size" or "no-dynamic-nursery" in the
        // text can still switch it off.
        settings->dynamic_nursery = true;
        if (choice.mode == SGEN_MODE_THROUGHPUT)
            sgen_max_pause_time = 0;
        if (choice.mode == SGEN_MODE_PAUSE)
            sgen_max_pause_margin = 0.5f;
        sgen_simple_nursery_init(&sgen_minor_collector, choice.mode != SGEN_MODE_BALANCED);
        sgen_marksweep_conc_init(&sgen_major_collector);
        // Falling through would initialise both collector tables a second time with the named
        // collectors, which a mode has just overruled.
        return;
    }
    // An unset or unknown minor collector ends up as the simple one without parallel promotion.
    if (choice.minor == SGEN_MINOR_SPLIT)
        sgen_split_nursery_init(&sgen_minor_collector);
    else
        sgen_simple_nursery_init(&sgen_minor_collector, choice.minor == SGEN_MINOR_SIMPLE_PAR);
    if (choice.major == SGEN_MAJOR_SERIAL)
        sgen_marksweep_init(&sgen_major_collector);
    else if (choice.major == SGEN_MAJOR_CONCURRENT_PAR)
        sgen_marksweep_conc_par_init(&sgen_major_collector);
    else
        sgen_marksweep_conc_init(&sgen_major_collector);
}

// The order matters for the two registrations: alloc_nursery later asks the internal allocator for
// an INTERNAL_MEM_SECTION block, so that type's size must be known by then. The runtime's init
// runs last, after the collector's own tables have had their turn.
static void init_subsystems(void)
{
    sgen_init_internal_allocator();
    sgen_init_nursery_allocator();
    sgen_init_fin_weak_hash();
    sgen_init_hash_table();
    sgen_init_descriptors();
    sgen_init_gray_queues();
    sgen_init_allocator();
    sgen_init_gchandles();
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_SECTION, sizeof(GCMemSection));
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_GRAY_QUEUE, sizeof(GrayQueueSection));
    sgen_client().init();
}

// Zero in either settings field means that no size was given. A dynamic nursery then starts at 512
// KB and may reach 32 MB, and a static one gets 4 MB for both results.
static void size_nursery(const SgenGCSettings &settings, size_t *initial, size_t *max)
{
    if (settings.dynamic_nursery) {
        *max = settings.max_nursery_size ? settings.max_nursery_size : DYNAMIC_NURSERY_MAX;
        *initial = settings.min_nursery_size ? settings.min_nursery_size : DYNAMIC_NURSERY_MIN;
        return;
    }
    // parse_nursery_size sets both fields alike, so this stops a new option that would set them
    // apart without asking for a dynamic nursery.
    if (settings.min_nursery_size != settings.max_nursery_size)
        g_error("We can't have nursery ranges for static configuration.");
    *initial = *max = settings.max_nursery_size ? settings.max_nursery_size : DEFAULT_NURSERY_SIZE;
}

static void alloc_nursery(size_t initial, size_t max)
{
    if (sgen_nursery_section)
        g_error("Why are we allocating the nursery twice?");
    sgen_debug_log(2, "Allocating nursery size: %zuu, initial %zuu\n", max, initial);
    GCMemSection *section = (GCMemSection *)sgen_alloc_internal(INTERNAL_MEM_SECTION);
    // The block and the heap boundaries cover the maximum from the start, while end_data marks
    // only the initial size, so growing up to max needs no second block.
    char *data = (char *)sgen_major_collector.alloc_heap(max, max);
    sgen_update_heap_boundaries((mword)data, (mword)data + max);
    section->data = data;
    section->end_data = data + initial;
    // Rounded up so that a nursery smaller than one 8192-byte step still has an entry: 512 bytes
    // give 1 and 4 MB gives 512. Counting from max means the table does not have to grow with the
    // nursery.
    section->num_scan_start = (max + SCAN_START_BYTES - 1) / SCAN_START_BYTES;
    section->scan_starts = (char **)sgen_alloc_internal_dynamic(sizeof(char *) * section->num_scan_start,
                                                               INTERNAL_MEM_SCAN_STARTS, true);
    sgen_nursery_section = section;
    sgen_nursery_allocator_set_nursery_bounds(data, initial, max);
}

// gc_initialized goes from 0 to -1 to 1. The thread that swaps 0 for -1 wins and does the
// start-up; the others sleep a millisecond at a time and return only after 1 has been stored.
static void claim_initialisation(bool *won)
{
    for (;;) {
        // Reset on each round, because a failed exchange overwrites expected with the value it
        // found.
        int32_t expected = 0;
        if (__atomic_compare_exchange_n(&gc_initialized, &expected, -1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
            *won = true;
            return;
        }
        if (expected == 1) {
            *won = false;
            return;
        }
        g_assert(expected == -1);
        usleep(1000);
    }
}

// Counter types of the collector's section: an unsigned 64-bit count, a time, and a time that
// never decreases.
constexpr int COUNTER_GC_ULONG = (1 << 11) | 4;
constexpr int COUNTER_GC_TIME = (1 << 11) | 6;
constexpr int COUNTER_MONOTONIC = 1 << 28;

// The collection timers, registered once per process however often start-up is entered.
static void register_collection_timers(void)
{
    // A plain flag is enough, as the one caller is sgen_gc_init, past the claim that a single
    // thread wins.
    static bool inited;
    if (inited)
        return;
    inited = true;
    static const struct {
        const char *name;
        int64_t *timer;
    } timers[] = {
        {"Minor fragment clear", &time_minor_pre_collection_fragment_clear},
        {"Minor pinning", &time_minor_pinning},
        {"Minor scan remembered set", &time_minor_scan_remsets},
        {"Minor scan major blocks", &time_minor_scan_major_blocks},
        {"Minor scan los", &time_minor_scan_los},
        {"Minor scan pinned", &time_minor_scan_pinned},
        {"Minor scan roots", &time_minor_scan_roots},
        {"Minor fragment creation", &time_minor_fragment_creation},
        {"Major fragment clear", &time_major_pre_collection_fragment_clear},
        {"Major pinning", &time_major_pinning},
        {"Major scan pinned", &time_major_scan_pinned},
        {"Major scan roots", &time_major_scan_roots},
        {"Major scan mod union blocks", &time_major_scan_mod_union_blocks},
        {"Major scan mod union los", &time_major_scan_mod_union_los},
        {"Major finish gray stack", &time_major_finish_gray_stack},
        {"Major free big objects", &time_major_free_bigobjs},
        {"Major LOS sweep", &time_major_los_sweep},
        {"Major sweep", &time_major_sweep},
        {"Major fragment creation", &time_major_fragment_creation},
    };
    vorn_counters_register("Collection max time", COUNTER_GC_TIME | COUNTER_MONOTONIC, &time_max);
    for (const auto &t : timers)
        vorn_counters_register(t.name, COUNTER_GC_TIME, t.timer);
    vorn_counters_register("Number of pinned objects", COUNTER_GC_ULONG, &stat_pinned_objects);
}

void sgen_gc_init(void)
{
    bool won;
    claim_initialisation(&won);
    if (!won)
        return;
    sgen_init_timestamp = vorn_100ns_ticks();
    sgen_init_gc_lock();
    // Set before the first step that may log; a debug level element with a file name replaces it
    // later.
    sgen_gc_debug_file = stderr;
    const char *params = getenv(PARAMS_VAR);
    // Only the collector choice is taken from the text at this point. init_collectors must fill
    // both collector tables before sgen_parse_gc_params can offer them options or ask what they
    // support.
    SgenCollectorChoice choice = sgen_parse_collector_choice(params);
    register_collection_timers();
    init_subsystems();
    // Sizes, limits and ratios left at zero mean that no option gave them. Cementing is on by
    // default and so has to be set by hand.
    SgenGCSettings settings = {};
    settings.cement_enabled = true;
    init_collectors(choice, &settings);
    sgen_parse_gc_params(params, &settings);
    size_t initial, max;
    // The nursery can be sized only now, when its size option and the dynamic switches have been
    // read.
    size_nursery(settings, &initial, &max);
    alloc_nursery(initial, max);
    sgen_pinning_init();
    sgen_cement_init(settings.cement_enabled);
    sgen_parse_gc_debug(getenv(DEBUG_VAR), &settings);
    // Applied after the whole debug text, so the mark-bit check gets this policy even if a later
    // element chose another.
    if (check_mark_bits_after_major_collection)
        sgen_nursery_clear_policy = CLEAR_AT_GC;
    // An optional hook, run after both texts are parsed so that it sees the final option values.
    if (sgen_major_collector.post_param_init)
        sgen_major_collector.post_param_init(&sgen_major_collector);
    sgen_thread_pool_start();
    sgen_memgov_init(settings.max_heap, settings.soft_limit, settings.debug_print_allowance,
                     settings.allowance_ratio, settings.save_target);
    // Cleared before sgen_card_table_init fills it, so an entry left alone there is zero.
    memset(&remset, 0, sizeof remset);
    sgen_card_table_init(&remset, remset_consistency_checks);
    // The user descriptor names a marker for the normal handle table, so a collection reaches its
    // handles through sgen_mark_normal_gc_handles and does not treat the table's own words as
    // plain references.
    sgen_register_root((char *)&gc_handles[HANDLE_NORMAL], sizeof(SgenHandleData),
                       sgen_make_user_root_descriptor(sgen_mark_normal_gc_handles), ROOT_TYPE_NORMAL,
                       VORN_ROOT_SOURCE_GC_HANDLE, nullptr, "GC Handles (SGen, Normal)");
    // The release store publishes the writes above to a thread that reads 1 in
    // claim_initialisation. It has to follow the core steps, or a waiting thread could go on with
    // subsystems not yet set up.
    __atomic_store_n(&gc_initialized, 1, __ATOMIC_RELEASE);
    // Runs after the flag is stored, so sgen_gc_initialized already returns true inside it.
    sgen_client().init_bridge();
}

// The value is -1 while start-up is under way, so a test for nonzero would answer true too early.
bool sgen_gc_initialized(void) { return gc_initialized > 0; }
