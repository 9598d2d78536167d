// The calling thread's record as the thread layer mirrors it in an initial-exec thread-local,
// for the reads on the path of every native call. The mirror is written only by the thread
// itself, at attach and detach; it is null for a thread without a record.
#pragma once

#include "utils/threads/vorn-threads.h"

extern __attribute__((tls_model("initial-exec"))) __thread VornThreadInfo* vorn_thread_info_current_record;

// vorn_thread_info_current_unchecked, inline: null before the thread layer starts.
static inline VornThreadInfo* vorn_thread_info_current_inline(void)
{
    return vorn_threads_inited ? vorn_thread_info_current_record : nullptr;
}
