// The memory layout of managed exceptions, threads and delegates, built on the object header,
// vtable, string and array records the collector reads (sgen/core/sgen-object-layout.h, which
// every user of this header also gets).
//
// These records are read by compiled code, IL stubs and the core library's own field declarations
// (managed/System.Private.CoreLib), so every offset here is fixed and pinned by static_assert.
// Nothing in this header allocates: the functions that create objects live beside it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-object-layout.h"

// The managed delegate, in the order of the core library's Delegate fields.
struct VornDelegate {
    VornObject object;
    void *method_ptr;
    void *invoke_impl;
    VornObject *target;
    void *method;
    void *native_ftnptr;
    void *extra_arg;
    void *invoke_info;
    void *interp_method;
    void *interp_invoke_impl;
    VornObject *method_info;
    VornObject *original_method_info;
    VornObject *data;
    uint8_t method_is_virtual;
    uint8_t bound;
};

struct VornMulticastDelegate {
    VornDelegate delegate;
    VornArray *delegates;
};

// The managed exception, in the order of the core library's Exception fields: every field is one
// word; the runtime touches only the named ones, the others belong to the class library.
struct VornException {
    VornObject object;
    VornObject *inner_exception;
    VornString *message;
    VornObject *help_link;
    VornObject *source;
    VornObject *data;
    VornArray *trace_ips;
    VornString *stack_trace;
    VornObject *remote_stack_trace;
    VornObject *target_site;
    VornArray *dynamic_methods;
    intptr_t hresult;
    VornObject *class_name;
    VornObject *captured_state;
    intptr_t reserved_word;
    VornArray *native_trace_ips;
    int32_t caught_in_unmanaged;
};

struct VornThreadHandle;
struct VornThreadInfo;
struct VornLongLivedThreadData;

// The managed thread object (the core library's Thread, whose fields it matches in order). The
// class library's own words (lock owner id, interruption word) keep their places; its further
// fields follow `pending_exception` and are not read here.
struct VornThreadInternal {
    VornObject object;
    int32_t lock_thread_id;
    VornThreadHandle *handle;
    intptr_t native_handle;
    char *name_chars;
    int32_t name_free;
    int32_t name_length;
    uint32_t state;
    VornObject *abort_exc;
    uintptr_t abort_state_handle;
    uint64_t tid;
    intptr_t debugger_thread;
    void *static_data;
    VornThreadInfo *thread_info;
    int32_t interruption_requested;
    VornLongLivedThreadData *longlived;
    uint8_t threadpool_thread;
    uint8_t external_eventloop;
    uint8_t apartment_state;
    int32_t managed_id;
    uint32_t small_id;
    void *manage_callback;
    intptr_t flags;
    VornObject *thread_pinning_ref;
    int32_t priority;
    void *owned_mutexes;
    void *suspended;
    int32_t self_suspended;
    intptr_t thread_state;
    VornThreadInternal *internal_thread;
    VornObject *pending_exception;
};

static_assert(offsetof(VornDelegate, method_ptr) == 16 && offsetof(VornDelegate, invoke_impl) == 24);
static_assert(offsetof(VornDelegate, target) == 32 && offsetof(VornDelegate, method) == 40);
static_assert(offsetof(VornDelegate, extra_arg) == 56 && offsetof(VornDelegate, invoke_info) == 64);
static_assert(offsetof(VornDelegate, interp_method) == 72);
static_assert(offsetof(VornDelegate, method_is_virtual) == 112 && offsetof(VornDelegate, bound) == 113);
static_assert(offsetof(VornMulticastDelegate, delegates) == 120);
static_assert(offsetof(VornException, message) == 24 && offsetof(VornException, trace_ips) == 56);
static_assert(offsetof(VornException, stack_trace) == 64 && offsetof(VornException, dynamic_methods) == 88);
static_assert(offsetof(VornException, native_trace_ips) == 128);
static_assert(offsetof(VornException, caught_in_unmanaged) == 136 && sizeof(VornException) == 144);
static_assert(offsetof(VornThreadInternal, handle) == 24 && offsetof(VornThreadInternal, name_chars) == 40);
static_assert(offsetof(VornThreadInternal, state) == 56 && offsetof(VornThreadInternal, tid) == 80);
static_assert(offsetof(VornThreadInternal, thread_info) == 104 && offsetof(VornThreadInternal, longlived) == 120);
static_assert(offsetof(VornThreadInternal, apartment_state) == 130 && offsetof(VornThreadInternal, managed_id) == 132);
static_assert(offsetof(VornThreadInternal, small_id) == 136 && offsetof(VornThreadInternal, flags) == 152);
static_assert(offsetof(VornThreadInternal, priority) == 168 && offsetof(VornThreadInternal, self_suspended) == 192);
static_assert(offsetof(VornThreadInternal, thread_state) == 200 && offsetof(VornThreadInternal, internal_thread) == 208);
static_assert(offsetof(VornThreadInternal, pending_exception) == 216);
