// Constrained calls: the `constrained.` prefix, the target a constrained call really calls, and
// the receiver it is made with (the value's own method on the managed pointer, the reference
// loaded from it, or the value boxed). Code shared over value types whose constraint is a type
// variable hands the whole call to a run-time helper; a partially shared type variable calls the
// override its instantiation's method context names; one shared over references is the loaded
// reference; other shared code gives up sharing there.
#pragma once

#include "jit/ir/jit-cfg.h"
#include "jit/front/jit-import-state.h"

struct VornGenericContext;
struct VornImage;
struct VornMethodSignature;

// The method to call for the IL method cil_method on constrained_class; null with the unit's
// exception set (the error-carrying kind for a failed lookup).
VornMethod *get_constrained_method(VornCfg *cfg, VornImage *image, uint32_t token, VornMethod *cil_method,
                                   VornClass *constrained_class, VornGenericContext *generic_context);

// Steps before the arguments are taken: the resolved target, the ambiguous-implementation throw
// and the enum GetHashCode redirect. Replaces *cmethod and *constrained_class; false with the
// unit's exception set.
bool vorn_jit_import_resolve_constrained(VornImportState *st, VornMethod **cmethod, VornClass **constrained_class);

// Makes sp[0] the receiver the call needs and clears *virtual_ for a direct call. Returns the
// finished call (the helper's, for a constraint shared over value types) or null when the
// caller emits it; the unit's exception holds any failure.
// *bad_receiver is set (invalid IL) when sp[0] is not a pointer.
VornInst *handle_constrained_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                  VornClass *constrained_class, VornInst **sp, VornMethod **ref_cmethod,
                                  bool *ref_virtual, bool *ref_emit_widen, bool *bad_receiver);

// The exact class of EqualityComparer<T>.Default's result: GenericEqualityComparer<T> when T
// implements IEquatable<T> and is not string; null for any other call.
VornClass *mini_handle_call_res_devirt(VornMethod *cmethod);
// call_res, or an OP_TYPED_OBJREF copy carrying that exact class.
VornInst *handle_call_res_devirt(VornCfg *cfg, VornMethod *cmethod, VornInst *call_res);
// The override of cmethod in the exact class of an OP_TYPED_OBJREF receiver; null otherwise
// (a failed lookup is discarded).
VornMethod *vorn_jit_devirtualise_typed_receiver(VornInst *receiver, VornMethod *cmethod);
// Whether a callvirt of method on a receiver of class klass may become a direct call of klass's
// implementation: klass is not abstract and the method is not virtual, is final, or has a vtable
// slot that klass reaches (through its interface offset for an interface method) and is not
// inflated. Sets up klass's vtable.
bool check_get_virtual_method_assumptions(VornClass *klass, VornMethod *method);
// klass's implementation of method once check_get_virtual_method_assumptions holds; null when
// the slot lies outside klass's vtable.
VornMethod *vorn_jit_class_virtual_override(VornClass *klass, VornMethod *method);
// String.FastAllocateString as a call of the collector's managed string allocator with (string
// vtable, length); null when method is another one or no allocator exists (the unit's exception
// is set when the string vtable fails).
VornInst *mini_redirect_call(VornCfg *cfg, VornMethod *method, VornInst **args, VornInst *this_arg);

void vorn_import_register_constrained(VornImportHandler *table);
