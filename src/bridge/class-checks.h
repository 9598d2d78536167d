// The platform binding's well-known managed classes, cached by start-up (null when the binding
// lacks them), and the checks that tell whether a managed class is one of them or one of the core
// library's array, native-integer and string classes. A check of a required class that is not
// cached ends the process ("linked away"); the optional NSNumber and NSValue answer false.
#pragma once

#include "bridge/bridge-types.h"

struct VornAssembly;

// Filled by quorvex_bridge_call_runtime_initialize.
extern VornClass *runtime_class;
extern VornClass *inativeobject_class;
extern VornClass *nativehandle_class;
extern VornClass *nsobject_class;
extern VornClass *nsnumber_class;
extern VornClass *nsvalue_class;
extern VornClass *nsstring_class;
// The opened platform binding assembly, from its opening until it is registered.
extern VornAssembly *entry_assembly;

QUORVEX_BEGIN_DECLS

// The issue-tracker address the host's internal-error messages name.
extern const char quorvex_issue_tracker[];

VornClass *quorvex_get_nsobject_class(void);
VornType *quorvex_get_nsvalue_type(void);
VornType *quorvex_get_nsnumber_type(void);

bool quorvex_is_class_nsobject(VornClass *klass);
bool quorvex_is_class_inativeobject(VornClass *klass);
bool quorvex_is_class_nativehandle(VornClass *klass);
bool quorvex_is_class_nsnumber(VornClass *klass);
bool quorvex_is_class_nsvalue(VornClass *klass);
bool quorvex_is_class_nsstring(VornClass *klass);
bool quorvex_is_class_array(VornClass *klass);
bool quorvex_is_class_intptr(VornClass *klass);
bool quorvex_is_class_string(VornClass *klass);
bool quorvex_is_class_nullable(VornClass *klass, VornClass **element_class);
// Signatures belong to their methods: this only clears the caller's pointer.
void quorvex_bridge_free_vorn_signature(VornMethodSignature **signature);

QUORVEX_END_DECLS
