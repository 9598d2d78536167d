// Exception marshalling at the boundary between managed code and Objective-C, in both
// directions, by the two modes (QuorvexObjCExceptionMode, QuorvexManagedExceptionMode) that a
// managed callback refines per exception; and the host's last-chance handlers. An NSException
// made from a managed exception carries a QuorvexGCHandle owning a handle to it in its user
// information under "QuorvexManagedExceptionHandle", so that it converts back to the same object.
// Exception texts are printed as arguments, never used as formats.
#pragma once

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// 0 undecided, 1 log, 2 don't: decided once from QUORVEX_LOG_MARSHALLED_EXCEPTIONS (non-empty
// turns logging on).
extern int32_t quorvex_log_exceptions;

// Returns only for a null exception: the exception is raised again, thrown as an NSException,
// or the process aborts.
void quorvex_process_managed_exception(struct VornObject *exception);
// For a non-zero handle: frees it and processes its target.
void quorvex_process_managed_exception_gchandle(GCHandle handle);
void quorvex_ftnptr_exception_handler(GCHandle handle);
// For a non-zero handle: logs message and the exception's text and aborts.
void quorvex_process_fatal_exception_gchandle(GCHandle handle, const char *message);
// With output_exception the managed exception to throw comes back there; without, it becomes
// the thread's pending exception. Mode 1 throws the NSException on; other modes abort.
void quorvex_process_nsexception_using_mode(id exception, bool throw_managed_as_default, GCHandle *output_exception);
void quorvex_process_nsexception(id exception);
// NSString: the exception with its inner exceptions (or the fallback text).
id quorvex_print_all_exceptions(GCHandle handle);
void quorvex_log_managed_exception(struct VornObject *exception, int32_t mode);
void quorvex_unhandled_exception_handler(struct VornObject *exception, void *user_data);
void quorvex_bridge_raise_unhandled_exception_event(GCHandle handle);
// The managed exception handle an NSException carries, when its user information holds a
// QuorvexGCHandle under "QuorvexManagedExceptionHandle" (anything else there counts as none).
bool quorvex_nsexception_managed_handle(id exception, GCHandle *handle);

// Exported catching wrappers: an NSException that escapes becomes the managed exception in
// *exception_gchandle (UIApplicationMain then answers 1, the sends nil).
int quorvex_UIApplicationMain(int argc, char **argv, id principal_class_name, id delegate_class_name,
                              GCHandle *exception_gchandle);
id quorvex_NativeHandle_objc_msgSend_NativeHandle_exception(id receiver, SEL selector, id argument,
                                                            GCHandle *exception_gchandle);
id quorvex_NativeHandle_objc_msgSendSuper_NativeHandle_exception(void *super_record, SEL selector, id argument,
                                                                 GCHandle *exception_gchandle);

// A new System.Exception of the core library with the message.
struct VornObject *quorvex_create_system_exception(const char *message);
struct VornObject *quorvex_create_exception(const char *message);
bool quorvex_is_managed_exception_marshaling_disabled(void);

QUORVEX_END_DECLS

#ifdef __cplusplus
// 1 while the managed handler of an uncaught Objective-C exception runs on this thread.
extern thread_local int32_t quorvex_handling_unhandled_exceptions;
// The platform's uncaught-exception handler.
void exception_handler(id exception);
#endif
