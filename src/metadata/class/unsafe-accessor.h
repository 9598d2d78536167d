// UnsafeAccessor targets: the method of one class (parents are not searched) with a given name
// and signature. Custom modifiers are ignored unless they are needed to tell two candidates
// apart; two candidates that remain equal are an AmbiguousMatchException error, never a
// silent choice.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornMethod;
struct VornMethodSignature;

// Result of the slow search; allocated by it and freed by its caller with vorneg_g_free.
struct VornUnsafeAccessorMatch {
    int index; // in the class's method iteration, -1 when none
    VornMethod *method;
    bool matched;
};

VornMethod *vorn_unsafe_accessor_find_ctor(VornClass *klass, VornMethodSignature *sig, VornClass *from_class,
                                           VornError *error);
VornMethod *vorn_unsafe_accessor_find_method(VornClass *klass, const char *name, VornMethodSignature *sig,
                                             VornClass *from_class, VornError *error);
VornMethod *find_method_in_class_unsafe_accessor(VornClass *klass, const char *name, VornMethodSignature *sig,
                                                 VornClass *from_class, VornError *error);
VornMethod *find_method_simple(VornClass *klass, const char *name, VornMethodSignature *sig, VornClass *from_class,
                               bool ignore_cmods, VornError *error);
VornUnsafeAccessorMatch *find_method_slow(VornClass *klass, const char *name, VornMethodSignature *sig,
                                          bool ignore_cmods, VornError *error);
