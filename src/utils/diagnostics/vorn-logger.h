// The runtime's trace facility. A trace message is produced only when its level is at or
// under the current level and its category shares a bit with the current mask; both come from
// VORN_LOG_LEVEL and VORN_LOG_MASK, read once on first use. Until then the level and mask let
// everything through, so the first trace call reaches the slow path, which sets the facility
// up and tests again. vorn_trace is a macro so that each call site keeps its own two tests and
// formats nothing when the trace is off. Messages go to a replaceable sink: the platform's
// unified log by default (error-level messages abort), or the host's callbacks once it
// installs them. The foundation library's log output is routed into the same sink.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "eglib/goutput.h"

enum VornTraceMask : uint32_t {
    VORN_TRACE_ASM = 1u << 0,
    VORN_TRACE_TYPE = 1u << 1,
    VORN_TRACE_DLL = 1u << 2,
    VORN_TRACE_GC = 1u << 3,
    VORN_TRACE_CFG = 1u << 4,
    VORN_TRACE_AOT = 1u << 5,
    VORN_TRACE_SECURITY = 1u << 6,
    VORN_TRACE_THREADPOOL = 1u << 7,
    VORN_TRACE_IO_THREADPOOL = 1u << 8,
    VORN_TRACE_IO_SELECTOR = 1u << 8,
    VORN_TRACE_IO_LAYER_PROCESS = 1u << 9,
    VORN_TRACE_IO_LAYER_SOCKET = 1u << 10,
    VORN_TRACE_IO_LAYER_FILE = 1u << 11,
    VORN_TRACE_IO_LAYER_CONSOLE = 1u << 11,
    VORN_TRACE_IO_LAYER_PIPE = 1u << 11,
    VORN_TRACE_IO_LAYER_EVENT = 1u << 12,
    VORN_TRACE_IO_LAYER_SEMAPHORE = 1u << 13,
    VORN_TRACE_IO_LAYER_MUTEX = 1u << 14,
    VORN_TRACE_IO_LAYER_HANDLE = 1u << 15,
    VORN_TRACE_IO_LAYER = 0xfe00u,
    VORN_TRACE_W32HANDLE = 1u << 15,
    VORN_TRACE_TAILCALL = 1u << 16,
    VORN_TRACE_PROFILER = 1u << 17,
    VORN_TRACE_TIERED = 1u << 18,
    VORN_TRACE_QCALL = 1u << 19,
    VORN_TRACE_METADATA_UPDATE = 1u << 20,
    VORN_TRACE_DIAGNOSTICS = 1u << 21,
    VORN_TRACE_ALL = 0xffffffffu,
};

// Current level and category mask. Read by every tracing thread without a lock (relaxed
// atomic loads); written only by set-up and vorn_trace_set_mask_string.
extern int32_t vorn_internal_current_level;
extern uint32_t vorn_internal_current_mask;
// True when VORN_LOG_HEADER is set (to any value).
extern bool vorn_trace_log_header;

// Host callbacks: (domain, level name, message, fatal flag, user data) and (text, is_stdout).
typedef void (*VornLogCallback)(const char *log_domain, const char *log_level, const char *message, int32_t fatal,
                                void *user_data);
typedef void (*VornPrintCallback)(const char *string, bool is_stdout);

// A sink: opener (called with the destination when installed), writer, closer.
typedef void (*VornLoggerOpen)(const char *dest, void *user_data);
typedef void (*VornLoggerWrite)(const char *log_domain, GLogLevelFlags level, bool header, const char *message);
typedef void (*VornLoggerClose)(void);

struct VornLogCallParm {
    VornLoggerOpen opener;
    VornLoggerWrite writer;
    VornLoggerClose closer;
    char *dest;      // the VORN_LOG_DEST text
    void *user_data; // the VornLogHandlerRecord while the host's sink is installed
    bool header;
};

// The host's callback and its user data; one allocation owned by the sink.
struct VornLogHandlerRecord {
    VornLogCallback log_callback;
    void *user_data;
};

inline bool vorn_trace_level_and_mask_pass(GLogLevelFlags level, uint32_t mask) {
    return int32_t(level) <= __atomic_load_n(&vorn_internal_current_level, __ATOMIC_RELAXED) &&
           (mask & __atomic_load_n(&vorn_internal_current_mask, __ATOMIC_RELAXED)) != 0;
}

#define vorn_trace(level, mask, ...)                                      \
    do {                                                                  \
        if (G_UNLIKELY(vorn_trace_level_and_mask_pass((level), (mask))))  \
            vorn_trace_emit((level), (mask), __VA_ARGS__);                \
    } while (0)

// The slow path of vorn_trace: sets up the facility when needed, tests again, formats and
// writes. vorn_trace_emit is its variadic entry.
void vorn_tracev_inner(GLogLevelFlags level, uint32_t mask, const char *format, va_list args) G_GNUC_PRINTF(3, 0);
void vorn_trace_emit(GLogLevelFlags level, uint32_t mask, const char *format, ...) G_GNUC_PRINTF(3, 4);

// Whether a message would pass now; does not set the facility up.
bool vorn_trace_is_traced(GLogLevelFlags level, uint32_t mask);
// Reads the environment and installs the unified-log sink; runs at most once.
void vorn_trace_init(void);
// Sets the mask from comma-separated category names (null changes nothing; an unknown name
// is reported and ends the parse, the names before it still count).
void vorn_trace_set_mask_string(const char *value);

// Host hooks: all later trace and foundation log output goes to callback; print and error
// print output to the print callbacks. A null callback is fatal.
void vorn_trace_set_log_handler(VornLogCallback callback, void *user_data);
void vorn_trace_set_print_handler(VornPrintCallback callback);
void vorn_trace_set_printerr_handler(VornPrintCallback callback);

// The unified-log sink.
void vorn_log_open_os_log(const char *dest, void *user_data);
void vorn_log_write_os_log(const char *log_domain, GLogLevelFlags level, bool header, const char *message);
void vorn_log_close_os_log(void);
