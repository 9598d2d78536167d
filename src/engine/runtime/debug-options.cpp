// VORN_DEBUG options. Options are matched as whole texts against one table (name -> word of
// VornDebugOptions). Numbers read from option text saturate instead of overflowing.
#include "engine/runtime/debug-options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "arch/amd64/amd64-cpu.h"
#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "metadata/class/class-services.h"
#include "vm/threads/threads.h"

// Turns the text of VORN_DEBUG into engine settings. mini_parse_debug_env splits the value at
// commas and passes each element to mini_parse_debug_option, which tries the table of plain flags,
// then the deprecated names, then the options that carry a value or change state elsewhere. Plain
// flags end up as 1 in this zero-initialised record, which other code reads directly or through
// the two accessors. Parsing takes no lock, so it has to finish before other threads read the
// settings.
VornDebugOptions mini_debug_options;

namespace {
// The code emitters below the engine read two of the options from this record: it is theirs from
// before main, wherever the record is linked in.
[[maybe_unused]] const bool emitters_read_the_options =
    (vorn_arch_set_debug_options(&mini_debug_options.use_fallback_tls, &mini_debug_options.single_imm_size), true);
}  // namespace

// The engine runs only ahead-of-time compiled code (set by start-up from the host's mode); code
// generation reads it, so it lives with the other process-wide settings.
bool vorn_aot_only;
bool vorn_llvm_only;

namespace {

// word counts 32-bit words from the start of VornDebugOptions, not bytes, so that debug_word can
// add it to an int32_t pointer.
struct DebugOptionName {
    const char *name;
    size_t word;
};

// The division is exact because the record holds only int32_t fields: weak_memory_model lies at
// byte 116, which gives word 29.
constexpr size_t word_of(size_t offset) { return offset / sizeof(int32_t); }
#define DEBUG_WORD(field) word_of(offsetof(VornDebugOptions, field))

// Names are compared whole and case-sensitively, so punctuation counts: disable_omit_fp is matched
// with underscores only. Two names may share a word, as suspend-on-native-crash and
// suspend-on-sigsegv do. A match can only store 1, so an option that clears a word or takes a
// value belongs in parse_option_with_side_effect.
const DebugOptionName debug_option_names[] = {
    {"handle-sigint", DEBUG_WORD(handle_sigint)},
    {"keep-delegates", DEBUG_WORD(keep_delegates)},
    {"reverse-pinvoke-exceptions", DEBUG_WORD(reverse_pinvoke_exceptions)},
    {"collect-pagefault-stats", DEBUG_WORD(collect_pagefault_stats)},
    {"break-on-unverified", DEBUG_WORD(break_on_unverified)},
    {"casts", DEBUG_WORD(casts)},
    {"no-gdb-backtrace", DEBUG_WORD(no_gdb_backtrace)},
    {"suspend-on-native-crash", DEBUG_WORD(suspend_on_native_crash)},
    {"suspend-on-sigsegv", DEBUG_WORD(suspend_on_native_crash)},
    {"suspend-on-exception", DEBUG_WORD(suspend_on_exception)},
    {"suspend-on-unhandled", DEBUG_WORD(suspend_on_unhandled)},
    {"dyn-runtime-invoke", DEBUG_WORD(dyn_runtime_invoke)},
    {"lldb", DEBUG_WORD(lldb)},
    {"llvm-disable-inlining", DEBUG_WORD(llvm_disable_inlining)},
    {"llvm-disable-implicit-null-checks", DEBUG_WORD(llvm_disable_implicit_null_checks)},
    {"use-fallback-tls", DEBUG_WORD(use_fallback_tls)},
    {"gen-seq-points", DEBUG_WORD(gen_sdb_seq_points)},
    {"no-compact-seq-points", DEBUG_WORD(no_seq_points_compact_data)},
    {"single-imm-size", DEBUG_WORD(single_imm_size)},
    {"explicit-null-checks", DEBUG_WORD(explicit_null_checks)},
    {"init-stacks", DEBUG_WORD(init_stacks)},
    {"soft-breakpoints", DEBUG_WORD(soft_breakpoints)},
    {"check-pinvoke-callconv", DEBUG_WORD(check_pinvoke_callconv)},
    {"native-debugger-break", DEBUG_WORD(native_debugger_break)},
    {"disable_omit_fp", DEBUG_WORD(disable_omit_fp)},
    {"verbose-gdb", DEBUG_WORD(verbose_gdb)},
    {"test-tailcall-require", DEBUG_WORD(test_tailcall_require)},
    {"weak-memory-model", DEBUG_WORD(weak_memory_model)},
    {"top-runtime-invoke-unhandled", DEBUG_WORD(top_runtime_invoke_unhandled)},
};

// These names are still accepted so that old settings do not stop start-up; they print a notice
// and change nothing.
const char *const deprecated_debug_options[] = {"dont-free-domains", "gdb", "gen-compact-seq-points",
                                                "debug-domain-unload"};

// The equals sign is part of each prefix, so a bare "aot-skip" does not match and is rejected.
constexpr char THREAD_DUMP_DIR_PREFIX[] = "thread-dump-dir=";
constexpr char AOT_SKIP_PREFIX[] = "aot-skip=";

// There is no bounds check: word must be below VORN_DEBUG_OPTIONS_WORDS, which holds for indexes
// made with DEBUG_WORD.
int32_t *debug_word(size_t word) { return reinterpret_cast<int32_t *>(&mini_debug_options) + word; }

// The length is written even when the prefix does not match. For "aot-skip=12" it is 9, so the
// caller finds the value "12" at option + 9.
bool has_prefix(const char *text, const char *prefix, size_t *length)
{
    *length = strlen(prefix);
    return strncmp(text, prefix, *length) == 0;
}

// The C library's decimal conversion without its undefined overflow: out-of-range values
// saturate at the int32 limits, junk gives 0.
int32_t parse_decimal_saturating(const char *text)
{
    errno = 0;
    // strtoll itself clamps to the long long range, so even a twenty-digit number reaches the
    // checks below as a large value. "3000000000" becomes 2147483647, and "12abc" gives 12 because
    // conversion stops at the first non-digit.
    long long value = strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool parse_option_with_side_effect(const char *option)
{
    size_t prefix_length;
    if (strcmp(option, "partial-sharing") == 0) {
        vorn_set_partial_sharing_supported(true);
    } else if (strcmp(option, "align-small-structs") == 0) {
        vorn_align_small_structs = 1;
    } else if (has_prefix(option, THREAD_DUMP_DIR_PREFIX, &prefix_length)) {
        // The copy is needed because option points into the split array that mini_parse_debug_env
        // frees when it is done.
        vorn_set_thread_dump_dir(vorneg_strdup(option + prefix_length));
    } else if (has_prefix(option, AOT_SKIP_PREFIX, &prefix_length)) {
        // The separate flag tells "aot-skip=0" apart from the option not being given, since
        // aot_skip is 0 in both cases.
        mini_debug_options.aot_skip_set = 1;
        mini_debug_options.aot_skip = parse_decimal_saturating(option + prefix_length);
    } else if (strcmp(option, "qzr-memory-model") == 0) {
        // Clears the word that weak-memory-model sets, so the later of the two wins:
        // "weak-memory-model,qzr-memory-model" leaves 0, the reverse order leaves 1.
        mini_debug_options.weak_memory_model = 0;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool mini_parse_debug_option(const char *option)
{
    // Accepting empty text makes a doubled or trailing comma harmless, as in "casts,,lldb".
    if (option[0] == '\0')
        return true;
    for (const DebugOptionName &entry : debug_option_names) {
        if (strcmp(option, entry.name) == 0) {
            *debug_word(entry.word) = 1;
            return true;
        }
    }
    for (const char *deprecated : deprecated_debug_options) {
        if (strcmp(option, deprecated) == 0) {
            fprintf(stderr, "VORN_DEBUG=%s is deprecated.", option);
            return true;
        }
    }
    return parse_option_with_side_effect(option);
}

// Both accessors return the address of the live record, so a write through either is seen by every
// reader.
VornDebugOptions *mini_get_debug_options(void) { return &mini_debug_options; }
VornDebugOptions *get_mini_debug_options(void) { return &mini_debug_options; }

void mini_parse_debug_env(const char *value)
{
    if (!value)
        return;
    // The limit of -1 means no cap on the number of pieces. The array and its strings belong to
    // this function and are released after the loop; the error path leaves them to process exit.
    char **options = vorneg_g_strsplit(value, ",", -1);
    for (char **option = options; *option; option++) {
        if (mini_parse_debug_option(*option))
            continue;
        fprintf(stderr, "Invalid option for the VORN_DEBUG env variable: %s\n", *option);
        fprintf(stderr,
                "Available options: 'handle-sigint', 'keep-delegates', 'reverse-pinvoke-exceptions', "
                "'collect-pagefault-stats', 'break-on-unverified', 'no-gdb-backtrace', 'suspend-on-native-crash', "
                "'suspend-on-sigsegv', 'suspend-on-exception', 'suspend-on-unhandled', 'dont-free-domains', "
                "'dyn-runtime-invoke', 'gdb', 'explicit-null-checks', 'gen-seq-points', 'no-compact-seq-points', "
                "'single-imm-size', 'init-stacks', 'casts', 'soft-breakpoints', 'check-pinvoke-callconv', "
                "'use-fallback-tls', 'debug-domain-unload', 'partial-sharing', 'align-small-structs', "
                "'native-debugger-break', 'thread-dump-dir=DIR', 'no-verbose-gdb', 'llvm_disable_inlining', "
                "'llvm-disable-self-init', 'llvm-disable-implicit-null-checks', 'weak-memory-model'.\n");
        exit(1);
    }
    vorneg_g_strfreev(options);
}
