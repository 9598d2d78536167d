// The current thread's stack as text (see the header). Nothing is printed for a thread without
// a managed thread object; frames without a method print their native offset only.
#include "engine/diagnostics/thread-dump-print.h"

#include <cstdio>

#include "eglib/glib.h"
#include "engine/unwind/stack-walk.h"
#include "metadata/debug/debug-info.h"
#include "metadata/debug/stack-frame-info.h"
#include "utils/threads/vorn-threads-posix.h"
#include "vm/domain/root-domain.h"
#include "vm/threads/threads.h"

namespace {

// Builds the thread's heading and stack in one string and prints it in a single call. This
// callback appends one line per frame and returns false each time, so the walk goes on to the last
// frame. It prefers actual_method, which the walk is asked to look up by flag. A frame with no
// method at offset 0x2a reads "<0x0002a>".
bool print_frame(VornStackFrameInfo *frame, VornContext *, void *data)
{
    auto *text = static_cast<GString *>(data);
    VornMethod *method = frame->actual_method ? frame->actual_method : frame->method;
    if (!frame->managed || !method) {
        vorneg_g_string_append_printf(text, "  at <unknown> <0x%05x>\n", frame->native_offset);
        return false;
    }
    char *location = vorn_debug_print_stack_frame(method, static_cast<uint32_t>(frame->native_offset), vorn_domain_get());
    vorneg_g_string_append_printf(text, "  %s\n", location);
    vorneg_g_free(location);
    return false;
}

}  // namespace

void vorn_print_thread_dump_internal(void *sigctx, VornContext *start_ctx)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    if (!thread)
        return;
    GString *text = vorneg_g_string_new("");
    vorn_gstring_append_thread_name(text, thread);
    vorneg_g_string_append_printf(text, " tid=%p this=%p ", reinterpret_cast<void *>(vorn_native_thread_id_get()),
                                  static_cast<void *>(thread));
    vorn_thread_internal_describe(thread, text);
    vorneg_g_string_append(text, "\n");
    VornContext ctx;
    if (start_ctx) {
        // Copied so that the walk works on a local context and not on the caller's.
        ctx = *start_ctx;
    } else if (sigctx) {
        vorn_sigctx_to_vornctx(sigctx, &ctx);
    } else {
        vorn_context_capture(&ctx);
    }
    vorn_walk_stack_with_ctx(print_frame, &ctx, VORN_UNWIND_LOOKUP_IL_OFFSET | VORN_UNWIND_LOOKUP_ACTUAL_METHOD, text);
    // Printed and flushed only once the walk is over, so no partial dump is written from here.
    printf("%s\n", text->str);
    fflush(stdout);
    // The true argument frees the character data with the string object, so this has to follow the
    // print.
    vorneg_g_string_free(text, true);
}

void vorn_print_thread_dump(void *sigctx) { vorn_print_thread_dump_internal(sigctx, nullptr); }
