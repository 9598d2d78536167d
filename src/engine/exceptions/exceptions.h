// Exception-handling, stack-walking, unwinding and signal entries start-up installs or calls;
// dispatch itself and the exceptions-thrown counter are in engine/exceptions/exception-dispatch.h.
#pragma once

#include <cstdint>

#include "engine/diagnostics/crash-report.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/runtime/jit-tls.h"
#include "engine/exceptions/signals.h"
#include "engine/unwind/unwind.h"

struct VornArray;
struct VornClass;
struct VornJitTls;
struct VornMethod;
struct VornObject;

void vorn_set_cast_details(VornClass *from, VornClass *to);
VornArray *vorn_get_trace(VornObject *exc, int32_t skip, bool need_file_info);
bool vorn_get_frame_info(int32_t skip, VornMethod **out_method, int32_t *il_offset, int32_t *native_offset,
                         char **file, int32_t *line, int32_t *column);


// Thread-information runtime callbacks (stack walking and signals).
struct VornContext;
struct VornThreadInfo;
struct VornThreadUnwindState;
void vorn_setup_async_callback(VornContext *ctx, void (*async_cb)(void *fun), void *user_data);
bool vorn_thread_state_init_from_sigctx(VornThreadUnwindState *state, void *sigctx);
bool vorn_thread_state_init_from_handle(VornThreadUnwindState *tctx, VornThreadInfo *info, void *sigctx);
bool vorn_thread_state_init(VornThreadUnwindState *tctx);
