// Creating runtime threads with a chosen stack size. The thread itself is created through the
// collector's wrapper, which holds the join lock and a GC-safe region around pthread_create.
#pragma once

#include <cstddef>
#include <pthread.h>

#include "utils/vorn-threads-posix.h"

// The smallest stack a thread is given; smaller requests are raised to it. glibc refuses
// stacks below PTHREAD_STACK_MIN, so that is the floor here.
size_t vorn_thread_min_stack_size(void);

bool vorn_thread_platform_create_thread(VornThreadStart thread_fn, void* thread_data, size_t* stack_size,
                                        VornNativeThreadId* tid);

// Provided by the collector.
int vorn_gc_pthread_create(pthread_t* new_thread, const pthread_attr_t* attr, VornThreadStart start_routine,
                           void* arg);
