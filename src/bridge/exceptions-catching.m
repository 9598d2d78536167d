// The exported catching wrappers of exceptions.h: an Objective-C @try around the call.
#import <Foundation/Foundation.h>

#include "bridge/exceptions.h"
#include "platform/objc/objc-msgsend.h"
#include "platform/objc/uikit-application.h"

int quorvex_UIApplicationMain(int argc, char **argv, id principal_class_name, id delegate_class_name,
                              GCHandle *exception_gchandle)
{
    *exception_gchandle = 0;
    @try {
        return UIApplicationMain(argc, argv, principal_class_name, delegate_class_name);
    } @catch (NSException *exception) {
        quorvex_process_nsexception_using_mode(exception, false, exception_gchandle);
    }
    return 1;
}

id quorvex_NativeHandle_objc_msgSend_NativeHandle_exception(id receiver, SEL selector, id argument,
                                                            GCHandle *exception_gchandle)
{
    @try {
        return ((id(*)(id, SEL, id))objc_msgSend)(receiver, selector, argument);
    } @catch (NSException *exception) {
        quorvex_process_nsexception_using_mode(exception, true, exception_gchandle);
    }
    return nil;
}

id quorvex_NativeHandle_objc_msgSendSuper_NativeHandle_exception(void *super_record, SEL selector, id argument,
                                                                 GCHandle *exception_gchandle)
{
    @try {
        return ((id(*)(void *, SEL, id))objc_msgSendSuper)(super_record, selector, argument);
    } @catch (NSException *exception) {
        quorvex_process_nsexception_using_mode(exception, true, exception_gchandle);
    }
    return nil;
}
