// Creating runtime threads with a chosen stack size. The collector registers its creation
// wrapper when it starts, which holds the join lock and a GC-safe region around pthread_create;
// until one is registered threads are created with plain pthread_create.
#pragma once

#include <cstddef>
#include <pthread.h>

#include "utils/threads/vorn-threads-posix.h"

// The smallest stack a thread is given; smaller requests are raised to it. glibc refuses
// stacks below PTHREAD_STACK_MIN, so that is the floor here.
size_t vorn_thread_min_stack_size(void);

bool vorn_thread_platform_create_thread(VornThreadStart thread_fn, void* thread_data, size_t* stack_size,
                                        VornNativeThreadId* tid);

// How a thread is made: as pthread_create (0 on success).
struct VornThreadCreateCallbacks {
    int (*pthread_create)(pthread_t* new_thread, const pthread_attr_t* attr, VornThreadStart start_routine,
                          void* arg);
};
// Copies the table; a null table, or a null slot, restores plain pthread_create.
void vorn_thread_create_install_callbacks(const VornThreadCreateCallbacks* callbacks);
