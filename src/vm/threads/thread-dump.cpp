// Thread dumps: on request (SIGQUIT) the finalizer thread writes every managed thread's name and
// frames, to a new file in the dump directory or else to standard output. The file name is
// predictable and the directory may be shared, so the file is created exclusively, never through
// a symbolic link, readable by its owner only; when that fails the dump goes to standard output.
// The threads are pinned by GC handles while they are described; frames come from the engine.
// A thread's one-line description (handle, interrupt state, owned mutexes) is built here too.
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "eglib/glib.h"
#include "eglib/gstring.h"
#include "eglib/gslist.h"
#include "metadata/debug/debug-info.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"

namespace {

constexpr int MAX_DUMPED_THREADS = 128;
constexpr int MAX_DUMPED_FRAMES = 256;

int32_t thread_dump_requested;

struct Collected {
    VornGCHandle handles[MAX_DUMPED_THREADS];
    int count;
};

void collect_thread(VornThreadInternal *thread, void *data)
{
    auto *collected = static_cast<Collected *>(data);
    if (collected->count < MAX_DUMPED_THREADS)
        collected->handles[collected->count++] = vorn_gchandle_new_internal(&thread->object, true);
}

// "DIR/YYYY-MM-DD_HH:MM:SS.mmm.tdump", created exclusively with mode 0600; null when it cannot be.
FILE *open_dump_file(const char *dir)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    localtime_r(&tv.tv_sec, &local);
    char stamp[64];
    strftime(stamp, sizeof stamp, "%Y-%m-%d_%H:%M:%S", &local);
    char *path = vorneg_g_strdup_printf("%s/%s.%03ld.tdump", dir, stamp, (long)(tv.tv_usec / 1000));
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    vorneg_g_free(path);
    if (fd < 0)
        return nullptr;
    FILE *file = fdopen(fd, "w");
    if (!file)
        close(fd);
    return file;
}

void describe_thread(VornThreadInternal *thread, FILE *out)
{
    GString *text = vorneg_g_string_new("");
    vorn_gstring_append_thread_name(text, thread);
    VornThreadDumpFrame frames[MAX_DUMPED_FRAMES];
    const VornThreadEngineHooks *hooks = vorn_threads_get_engine_hooks();
    int n = hooks->dump_frames ? hooks->dump_frames(thread, frames, MAX_DUMPED_FRAMES) : 0;
    for (int i = 0; i < n && i < MAX_DUMPED_FRAMES; i++) {
        if (!frames[i].managed || !frames[i].method) {
            vorneg_g_string_append_printf(text, "  at <unknown> <0x%05x>\n", frames[i].native_offset);
            continue;
        }
        char *location = vorn_debug_print_stack_frame(frames[i].method, frames[i].native_offset, nullptr);
        vorneg_g_string_append_printf(text, "  %s\n", location);
        vorneg_g_free(location);
    }
    fputs(text->str, out);
    fflush(out);
    vorneg_g_string_free(text, true);
}

} // namespace

void vorn_gstring_append_thread_name(GString *text, VornThreadInternal *thread)
{
    vorneg_g_string_append(text, "\n\"");
    if (thread->name_chars)
        vorneg_g_string_append_len(text, thread->name_chars, thread->name_length);
    else if (thread->threadpool_thread)
        vorneg_g_string_append(text, "<threadpool thread>");
    else
        vorneg_g_string_append(text, "<unnamed thread>");
    vorneg_g_string_append(text, "\"");
}

// owned_mutexes is a list of the native mutex handles the thread owns.
void vorn_thread_internal_describe(VornThreadInternal *thread, GString *text)
{
    vorneg_g_string_append_printf(text, ", thread handle : %p", thread->handle);
    if (thread->thread_info) {
        vorneg_g_string_append(text, ", state : ");
        vorn_thread_info_describe_interrupt_token(thread->thread_info, text);
    }
    vorneg_g_string_append(text, ", owns : [");
    const char *separator = "";
    for (auto *node = static_cast<GSList *>(thread->owned_mutexes); node; node = node->next) {
        vorneg_g_string_append_printf(text, "%s%p", separator, node->data);
        separator = ", ";
    }
    vorneg_g_string_append(text, "]");
}


void vorn_threads_request_thread_dump(void)
{
    __atomic_store_n(&thread_dump_requested, 1, __ATOMIC_SEQ_CST);
    vorn_threads_wake_finalizer();
}

void vorn_threads_perform_thread_dump(void)
{
    // The request is claimed before the dump: of the threads that perform dumps (the finalizer
    // thread the request woke, and any caller), one writes it.
    if (!__atomic_exchange_n(&thread_dump_requested, 0, __ATOMIC_SEQ_CST))
        return;
    const char *dir = vorn_threads_get_thread_dump_dir();
    FILE *out = dir ? open_dump_file(dir) : nullptr;
    if (!out) {
        out = stdout;
        fputs("Full thread dump:\n", out);
    }
    Collected collected;
    collected.count = 0;
    vorn_threads_lock();
    vorn_threads_foreach_locked(collect_thread, &collected);
    vorn_threads_unlock();
    for (int i = 0; i < collected.count; i++) {
        auto *thread = reinterpret_cast<VornThreadInternal *>(vorn_gchandle_get_target_internal(collected.handles[i]));
        if (thread)
            describe_thread(thread, out);
        vorn_gchandle_free_internal(collected.handles[i]);
    }
    if (out != stdout)
        fclose(out);
    else
        fflush(out);
}
