// What the type system uses of the runtime core, reflection emit and the execution engine that
// no header of theirs declares: the table of core classes, the runtime callbacks, profiler class
// events, the statistics counters, dynamic-image tokens and the engine's layout switches. Those
// subsystems define these functions and records; the type-system files of this directory only
// call and read them. Records whose layout the type system reads are declared here; functions a
// defining header declares (the error setters, the marshalling layer's hooks) are reached through
// that header, included by each caller.
#pragma once

#include <cstdint>

#include "metadata/image/metadata-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "metadata/hooks/runtime-callbacks.h"

struct VornClass;
struct VornImage;
struct VornMethod;
struct VornMethodHeader;
struct VornMethodSignature;
struct VornType;

// The class code's property bag (class-property-bag.cpp). Items begin with {next link, 32-bit
// tag}; the list is kept sorted by ascending tag and items are never removed.
struct VornPropertyBagItem {
    VornPropertyBagItem *next;
    uint32_t tag;
};

struct VornPropertyBag {
    VornPropertyBagItem *head;
};

// Inserts the item at its sorted position; answers the item in the bag afterwards (an older
// item of the same tag when one exists).
void *vorn_property_bag_add(VornPropertyBag *bag, void *item);
void *vorn_property_bag_get(VornPropertyBag *bag, uint32_t tag);

// Runtime core: the table of core classes, filled once by the root domain's start-up (the
// three array-class slots lazily by their first user), in this storage order.
struct VornDefaults {
    VornImage *corlib;
    VornClass *object_class;
    VornClass *object_array_class;
    VornClass *byte_class;
    VornClass *void_class;
    VornClass *boolean_class;
    VornClass *sbyte_class;
    VornClass *int16_class;
    VornClass *uint16_class;
    VornClass *int32_class;
    VornClass *uint32_class;
    VornClass *int_class;
    VornClass *uint_class;
    VornClass *int64_class;
    VornClass *uint64_class;
    VornClass *single_class;
    VornClass *double_class;
    VornClass *char_class;
    VornClass *string_class;
    VornClass *enum_class;
    VornClass *array_class;
    VornClass *delegate_class;
    VornClass *multicastdelegate_class;
    VornClass *typehandle_class;
    VornClass *fieldhandle_class;
    VornClass *methodhandle_class;
    VornClass *systemtype_class;
    VornClass *runtimetype_class;
    VornClass *runtimetype_array_class;
    VornClass *exception_class;
    VornClass *thread_class;
    VornClass *internal_thread_class;
    VornClass *autoreleasepool_class;
    VornClass *field_info_class;
    VornClass *method_info_class;
    VornClass *stack_frame_class;
    VornClass *marshal_class;
    VornClass *typed_reference_class;
    VornClass *argumenthandle_class;
    VornClass *monitor_class;
    VornClass *generic_ilist_class;
    VornClass *generic_nullable_class;
    VornClass *attribute_class;
    VornClass *attribute_array_class;
    VornClass *critical_finalizer_object;
    VornClass *generic_ireadonlylist_class;
    VornClass *generic_ienumerator_class;
    VornClass *alc_class;
    VornClass *appcontext_class;
};
static_assert(sizeof(VornDefaults) == 49 * sizeof(void *));
extern VornDefaults vorn_defaults;

// Runtime core: the runtime callbacks the execution engine installs (vm/runtime-callbacks.h);
// the type system reads get_class_from_name, get_cached_class_info, init_class and
// set_type_load_failure, each of which may be NULL.

// Runtime core: profiler class events; callers test vorn_profiler_class_events_enabled first.
bool vorn_profiler_class_events_enabled(void);
void vorn_profiler_raise_class_loading(VornClass *klass);
void vorn_profiler_raise_class_loaded(VornClass *klass);
void vorn_profiler_raise_class_failed(VornClass *klass);

// Runtime core: the core library's image and the TypedReference class of the table above.
VornImage *vorn_get_corlib(void);
VornClass *vorn_get_typed_reference_class(void);
// The core library's System.Array, System.IntPtr, System.UIntPtr, System.Object, System.Char and
// System.String classes.
VornClass *vorn_get_array_class(void);
VornClass *vorn_get_intptr_class(void);
VornClass *vorn_get_uintptr_class(void);
VornClass *vorn_get_object_class(void);
VornClass *vorn_get_char_class(void);
VornClass *vorn_get_string_class(void);

// Runtime core: statistics the type system counts into.
struct VornStats {
    int64_t inflated_type_count;
    int64_t inflated_method_count;
};
extern VornStats vorn_stats;
extern int64_t vorn_inflated_methods_size;

// When set, managed code must not run (the engine compiles ahead of time).
bool vorn_runtime_get_no_exec(void);
void vorn_runtime_set_no_exec(bool no_exec);

// Execution engine: the SIMD register size and the small-struct alignment debug switch.
extern int vorn_simd_register_size;
extern int vorn_align_small_structs;
