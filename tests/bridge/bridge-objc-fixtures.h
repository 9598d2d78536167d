// Objective-C fixtures of the bridge tests (bridge-objc-fixtures.m): the platform log captured
// entry by entry, a C call inside an Objective-C @try, throwing an NSException, and the classes
// FrameFixture (adopts FrameProtocol, whose required onlyInProtocol:: it does not implement) and
// RaisingDelegate (its launch raises NSGenericException "launch failed").
#pragma once

#include <objc/objc.h>

#ifdef __cplusplus
extern "C" {
#endif

// From now on every NSLog entry is kept (its message, without the log's own prefix) instead of
// being printed; each call starts an empty list.
void bridge_log_capture(void);
// NSLog prints again.
void bridge_log_release(void);
int bridge_log_count(void);
const char *bridge_log_entry(int index);

// Runs body(argument) in @try; answers the Objective-C exception caught, or nil.
id bridge_catch(void (*body)(void *), void *argument);
// @throw [NSException exceptionWithName:name reason:reason userInfo:user_info].
void bridge_throw(const char *name, const char *reason, id user_info);
// [exception name] and [exception reason] as UTF-8.
const char *bridge_exception_name(id exception);
const char *bridge_exception_reason(id exception);

#ifdef __cplusplus
}
#endif
