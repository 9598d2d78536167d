// Trace facility: set-up from the environment (once, under std::call_once), the category
// table, the sinks and the adapters that route the foundation library's log and print output
// into them. The current sink lives in logCallback; installing a host handler first closes the
// previous sink, which frees the previous host record.
#include "utils/diagnostics/vorn-logger.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "eglib/genv.h"
#include "eglib/gmem.h"
#include "eglib/gqueue.h"
#include "eglib/gstr.h"
#include "platform/os-log.h"

// Before set-up this is the largest int32_t and the mask below has every bit on, so an early trace
// gets through the inline test to vorn_tracev_inner. A lower starting level would drop such calls
// before they could trigger set-up.
int32_t vorn_internal_current_level = 0x7fffffff;
uint32_t vorn_internal_current_mask = 0xffffffffu;
bool vorn_trace_log_header = false;

namespace {

constexpr const char trace_domain[] = "Vorn";

// Serves as the set-up-done flag: null until setup_from_environment has finished, then non-null.
// Readers load it with acquire to pair with the release store there.
GQueue *level_stack = nullptr;
std::once_flag init_once;
VornLogCallParm logCallback = {};
VornPrintCallback print_callback = nullptr;
VornPrintCallback printerr_callback = nullptr;

struct TraceFlag {
    const char *name;
    uint32_t value;
};

// Searched in this order; the first name that matches a whole word wins.
constexpr TraceFlag flag_mask_map[] = {
    {"asm", VORN_TRACE_ASM},
    {"type", VORN_TRACE_TYPE},
    {"dll", VORN_TRACE_DLL},
    {"gc", VORN_TRACE_GC},
    {"cfg", VORN_TRACE_CFG},
    {"aot", VORN_TRACE_AOT},
    {"security", VORN_TRACE_SECURITY},
    {"threadpool", VORN_TRACE_THREADPOOL},
    {"io-threadpool", VORN_TRACE_IO_THREADPOOL},
    {"io-selector", VORN_TRACE_IO_SELECTOR},
    {"io-layer-process", VORN_TRACE_IO_LAYER_PROCESS},
    {"io-layer-socket", VORN_TRACE_IO_LAYER_SOCKET},
    {"io-layer-file", VORN_TRACE_IO_LAYER_FILE},
    {"io-layer-console", VORN_TRACE_IO_LAYER_CONSOLE},
    {"io-layer-pipe", VORN_TRACE_IO_LAYER_PIPE},
    {"io-layer-event", VORN_TRACE_IO_LAYER_EVENT},
    {"io-layer-semaphore", VORN_TRACE_IO_LAYER_SEMAPHORE},
    {"io-layer-mutex", VORN_TRACE_IO_LAYER_MUTEX},
    {"io-layer-handle", VORN_TRACE_IO_LAYER_HANDLE},
    {"io-layer", VORN_TRACE_IO_LAYER},
    {"w32handle", VORN_TRACE_W32HANDLE},
    {"tailcall", VORN_TRACE_TAILCALL},
    {"profiler", VORN_TRACE_PROFILER},
    {"tiered", VORN_TRACE_TIERED},
    {"qcall", VORN_TRACE_QCALL},
    {"metadata-update", VORN_TRACE_METADATA_UPDATE},
    {"diagnostics", VORN_TRACE_DIAGNOSTICS},
    {"all", VORN_TRACE_ALL},
};
// Adding or removing a category means changing this count too.
static_assert(sizeof flag_mask_map / sizeof flag_mask_map[0] == 28);

struct LevelName {
    const char *name;
    GLogLevelFlags level;
};

constexpr LevelName level_names[] = {
    {"error", G_LOG_LEVEL_ERROR},     {"critical", G_LOG_LEVEL_CRITICAL}, {"warning", G_LOG_LEVEL_WARNING},
    {"message", G_LOG_LEVEL_MESSAGE}, {"info", G_LOG_LEVEL_INFO},         {"debug", G_LOG_LEVEL_DEBUG},
};

// Relaxed order is enough because the level guards no other data; visibility of the sink comes
// from level_stack.
void set_level(int32_t level) { __atomic_store_n(&vorn_internal_current_level, level, __ATOMIC_RELAXED); }

// Default entries for the ordinary levels; every other value, error and critical among
// them, is an error entry.
os_log_type_t unified_log_type_of(uint32_t level) {
    switch (level) {
    case G_LOG_LEVEL_WARNING:
    case G_LOG_LEVEL_MESSAGE:
    case G_LOG_LEVEL_INFO:
    case G_LOG_LEVEL_DEBUG:
        return OS_LOG_TYPE_DEFAULT;
    default:
        return OS_LOG_TYPE_ERROR;
    }
}

// The result is the masked bit itself, not a normalized 1, so a callback should compare it with
// zero.
int32_t fatal_flag_of(uint32_t level) { return int32_t(level & G_LOG_LEVEL_ERROR); }

const TraceFlag *match_flag(const char *text) {
    for (const TraceFlag &flag : flag_mask_map) {
        size_t len = strlen(flag.name);
        // The character after the name must end the word. For "io-layer-file" the entry "io-layer"
        // matches 8 characters, but text[8] is '-', so it is rejected. A successful strncmp also
        // proves that text has at least len characters, which keeps text[len] inside the string.
        if (strncmp(text, flag.name, len) == 0 && (text[len] == 0 || text[len] == ','))
            return &flag;
    }
    return nullptr;
}

// The level named by value; the error level (with a report for a non-empty unknown name)
// otherwise.
int32_t parse_level(const char *value) {
    // The comparison is exact and case-sensitive, so "Debug" is an unknown name.
    for (const LevelName &entry : level_names)
        if (strcmp(value, entry.name) == 0)
            return int32_t(entry.level);
    if (*value)
        vorneg_g_print("Unknown trace loglevel: %s\n", value);
    return G_LOG_LEVEL_ERROR;
}

void structured_log_adapter(const char *log_domain, uint32_t level, const char *message, void *user_data) {
    (void)user_data;
    // The writer is null between legacy_closer and the assignments in install_sink; a message
    // arriving then is dropped.
    if (logCallback.writer)
        logCallback.writer(log_domain, GLogLevelFlags(level), logCallback.header, message);
}

void eglib_log_adapter(const char *log_domain, uint32_t level, const char *message, void *user_data) {
    auto *record = static_cast<VornLogHandlerRecord *>(user_data);
    record->log_callback(log_domain, vorneg_log_level_name(level), message, fatal_flag_of(level), record->user_data);
}

// Does nothing, but must exist: vorn_tracev_inner asserts that the installed sink has an opener.
void legacy_opener(const char *dest, void *user_data) {
    (void)dest;
    (void)user_data;
}

void callback_adapter(const char *log_domain, GLogLevelFlags level, bool header, const char *message) {
    (void)header;
    // The writer signature carries no user data, so the host record is fetched from the sink
    // itself.
    auto *record = static_cast<VornLogHandlerRecord *>(logCallback.user_data);
    record->log_callback(log_domain, vorneg_log_level_name(level), message, fatal_flag_of(level), record->user_data);
}

void legacy_closer(void) {
    // Without a record there is nothing to release, so a repeated call has no effect. The dest
    // field is left alone because it does not belong to the host's sink.
    if (!logCallback.user_data)
        return;
    vorneg_g_free(logCallback.user_data);
    logCallback.opener = nullptr;
    logCallback.writer = nullptr;
    logCallback.closer = nullptr;
    logCallback.user_data = nullptr;
    logCallback.header = false;
}

// The foundation's handler type passes only the text, so these two wrappers supply the stream
// flag.
void print_handler(const char *text) { print_callback(text, true); }
void printerr_handler(const char *text) { printerr_callback(text, false); }

void install_sink(VornLoggerOpen opener, VornLoggerWrite writer, VornLoggerClose closer, void *user_data) {
    // The old sink must be closed before the fields change: legacy_closer frees
    // logCallback.user_data, which would otherwise already be the new record. The new opener is
    // not called here; that is left to the caller.
    if (logCallback.closer)
        logCallback.closer();
    logCallback.opener = opener;
    logCallback.writer = writer;
    logCallback.closer = closer;
    logCallback.user_data = user_data;
    logCallback.header = vorn_trace_log_header;
}

// The level is stored once, when known: a thread tracing while another sets the facility up
// sees either the initial level or the final one, never the error level in between.
void setup_from_environment() {
    char *mask = vorneg_g_getenv("VORN_LOG_MASK");
    char *level = vorneg_g_getenv("VORN_LOG_LEVEL");
    char *header = vorneg_g_getenv("VORN_LOG_HEADER");
    char *dest = vorneg_g_getenv("VORN_LOG_DEST");
    // An unset mask variable leaves every category on, while an unset level below restricts output
    // to errors.
    vorn_trace_set_mask_string(mask);
    set_level(level ? parse_level(level) : int32_t(G_LOG_LEVEL_ERROR));
    // Must be set before install_sink, which copies it into the sink.
    vorn_trace_log_header = header != nullptr;
    install_sink(vorn_log_open_os_log, vorn_log_write_os_log, vorn_log_close_os_log, nullptr);
    // The sink keeps its own copy of the destination for the life of the process.
    logCallback.dest = vorneg_strdup(dest);
    logCallback.opener(logCallback.dest, nullptr);
    // Registered after the sink is in place, so that foundation messages find a writer.
    vorneg_log_set_default_handler(structured_log_adapter, nullptr);
    vorneg_g_free(mask);
    vorneg_g_free(level);
    vorneg_g_free(header);
    vorneg_g_free(dest);
    // Published last: a thread that sees it also sees the installed sink.
    __atomic_store_n(&level_stack, vorneg_g_queue_new(), __ATOMIC_RELEASE);
}

void ensure_initialized() {
    // Host hooks need set-up to be over first. Otherwise the first later trace would run it and
    // replace the host's sink with the unified log.
    if (!__atomic_load_n(&level_stack, __ATOMIC_ACQUIRE))
        vorn_trace_init();
}

}  // namespace

// Concurrent callers block until the one running set-up has finished. Set-up itself must not call
// this function, since re-entering the same once_flag would deadlock.
void vorn_trace_init(void) { std::call_once(init_once, setup_from_environment); }

bool vorn_trace_is_traced(GLogLevelFlags level, uint32_t mask) { return vorn_trace_level_and_mask_pass(level, mask); }

void vorn_trace_set_mask_string(const char *value) {
    if (!value)
        return;
    // Collects into a local so that other threads see the old mask or the complete new one.
    // "gc,,dll" gives 8 | 4 = 12, the empty item being skipped; an empty string gives 0, which
    // turns every category off.
    uint32_t flags = 0;
    const char *text = value;
    while (*text) {
        if (*text == ',') {
            text++;
            continue;
        }
        const TraceFlag *flag = match_flag(text);
        if (!flag) {
            // Prints the whole remaining text, not just the bad word: "gc,foo,dll" reports
            // "foo,dll" and leaves the mask at 8.
            vorneg_g_print("Unknown trace flag: %s\n", text);
            break;
        }
        flags |= flag->value;
        // Lands on a comma or the terminator, as match_flag has checked.
        text += strlen(flag->name);
    }
    __atomic_store_n(&vorn_internal_current_mask, flags, __ATOMIC_RELAXED);
}

void vorn_tracev_inner(GLogLevelFlags level, uint32_t mask, const char *format, va_list args) {
    if (!__atomic_load_n(&level_stack, __ATOMIC_ACQUIRE)) {
        vorn_trace_init();
        // The caller's test ran against the let-everything-through defaults, so it is repeated
        // with the configured values. Once set-up is done, the caller's test is relied on.
        if (!vorn_trace_level_and_mask_pass(level, mask))
            return;
    }
    g_assert(logCallback.opener);
    char *message = nullptr;
    if (vorneg_g_vasprintf(&message, format, args) < 0)
        return;
    logCallback.writer(trace_domain, level, logCallback.header, message);
    // The text lives only for the duration of the write; a sink that wants to keep it must copy
    // it.
    vorneg_g_free(message);
}

void vorn_trace_emit(GLogLevelFlags level, uint32_t mask, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vorn_tracev_inner(level, mask, format, args);
    va_end(args);
}

void vorn_trace_set_log_handler(VornLogCallback callback, void *user_data) {
    g_assert(callback);
    ensure_initialized();
    // Allocated on the heap because it outlives this call; legacy_closer frees it when another
    // handler is installed.
    VornLogHandlerRecord *record = g_new0(VornLogHandlerRecord, 1);
    record->log_callback = callback;
    record->user_data = user_data;
    install_sink(legacy_opener, callback_adapter, legacy_closer, record);
    vorneg_log_set_default_handler(eglib_log_adapter, record);
}

void vorn_trace_set_print_handler(VornPrintCallback callback) {
    g_assert(callback);
    ensure_initialized();
    // Stored before the wrapper is registered, because print_handler calls through it without a
    // null check.
    print_callback = callback;
    vorneg_set_print_handler(print_handler);
}

void vorn_trace_set_printerr_handler(VornPrintCallback callback) {
    g_assert(callback);
    ensure_initialized();
    printerr_callback = callback;
    vorneg_set_printerr_handler(printerr_handler);
}

// The default log object needs no opening, so the destination has no effect on this sink.
void vorn_log_open_os_log(const char *dest, void *user_data) {
    (void)dest;
    (void)user_data;
}

void vorn_log_write_os_log(const char *log_domain, GLogLevelFlags level, bool header, const char *message) {
    (void)header;
    os_log_type_t type = unified_log_type_of(level);
    if (os_log_type_enabled(OS_LOG_DEFAULT, type)) {
        // Without the public marker the unified log would redact these run-time strings. A null
        // domain drops both the name and its separator.
        os_log_with_type(OS_LOG_DEFAULT, type, "%{public}s%{public}s%{public}s: %{public}s", log_domain ? log_domain : "",
                         log_domain ? ": " : "", vorneg_log_level_name(level), message);
    }
    // Kept outside the enabled test, so an error-level message aborts even when its log type is
    // disabled.
    if (level & G_LOG_LEVEL_ERROR)
        abort();
}

void vorn_log_close_os_log(void) {}
