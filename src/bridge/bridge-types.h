// Types every part of the Objective-C bridge shares, for its C++ and its Objective-C (C11) files
// alike: the GC handle as the bridge carries it, the exception modes, the native peer flags, and
// the engine records the bridge passes around without looking inside (C files see them only as
// incomplete structures). Everything the bridge exports by name has C linkage.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include <objc/objc.h>

#ifdef __cplusplus
#define QUORVEX_BEGIN_DECLS extern "C" {
#define QUORVEX_END_DECLS }
#else
#define QUORVEX_BEGIN_DECLS
#define QUORVEX_END_DECLS
#endif

// A GC handle of the engine in a pointer-sized slot; 0 means none. A function that can see a
// managed exception stores a handle to it through its `exception_gchandle` out-parameter.
typedef uintptr_t GCHandle;

// A metadata token that names no managed method (of a block's delegate creator, of a value's
// conversion method).
#define QUORVEX_INVALID_TOKEN 0xFFFFFFFFu

struct VornAssembly;
struct VornClass;
struct VornMethod;
struct VornMethodSignature;
struct VornObject;
struct VornType;

// What becomes of an NSException that reaches managed code.
enum QuorvexObjCExceptionMode {
    QUORVEX_OBJC_EXCEPTION_MODE_DEFAULT = 0,           // as convert
    QUORVEX_OBJC_EXCEPTION_MODE_UNWIND_MANAGED = 1,    // the NSException is thrown on
    QUORVEX_OBJC_EXCEPTION_MODE_THROW_MANAGED = 2,     // converted into a managed exception
    QUORVEX_OBJC_EXCEPTION_MODE_ABORT = 3,
    QUORVEX_OBJC_EXCEPTION_MODE_DISABLE = 4,           // as abort; no catching sends are handed out
};

// What becomes of a managed exception that reaches Objective-C.
enum QuorvexManagedExceptionMode {
    QUORVEX_MANAGED_EXCEPTION_MODE_DEFAULT = 0,        // as convert
    QUORVEX_MANAGED_EXCEPTION_MODE_UNWIND_NATIVE = 1,  // the managed exception is raised on
    QUORVEX_MANAGED_EXCEPTION_MODE_THROW_OBJC = 2,     // converted into an NSException
    QUORVEX_MANAGED_EXCEPTION_MODE_ABORT = 3,
    QUORVEX_MANAGED_EXCEPTION_MODE_DISABLE = 4,        // as unwind
};

// Flags stored beside a native object's GC handle.
enum QuorvexGCHandleFlags {
    QUORVEX_GCHANDLE_FLAGS_NONE = 0,
    QUORVEX_GCHANDLE_FLAGS_WEAK = 1,              // the handle is weak (tracking resurrection)
    QUORVEX_GCHANDLE_FLAGS_HAS_MANAGED_REF = 2,   // the managed peer holds a native reference
    QUORVEX_GCHANDLE_FLAGS_ONLY_IF_NONE = 4,      // set requests only: keep an existing handle
};

// Codes of the product exceptions the bridge asks managed code to create.
enum QuorvexProductError {
    QUORVEX_ERROR_CALLBACK_LINKED_AWAY = 8028,   // an empty slot of the callback table
    QUORVEX_ERROR_NOT_A_NATIVE_OBJECT = 8039,    // a managed object that stands for no native one
};
