// Out-of-line routines of the execution loop's object, array, string and type-check handlers:
// each either completes the operation or returns the exception the handler throws at its
// instruction (null when none), so the loop keeps its frame state while it throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornArray;
struct VornClass;
struct VornObject;
struct VornVtable;

// Runs the class initialiser of vtable's class; its failure as an exception, or null.
VornObject *do_init_vtable(VornVtable *vtable);
// Creates the array of an array constructor from count 8-byte slots at values (each the 32-bit
// integer of its slot): lengths, (lower bound, length) pairs, or a jagged array's lengths.
VornArray *ves_array_create(VornClass *klass, int count, const uint8_t *values, VornError *error);
// An object of vtable's class for newobj and box; the out-of-memory exception in *failure when
// the collector cannot give one.
VornObject *interp_alloc_object(VornVtable *vtable, VornObject **failure);

// The three instance tests of castclass and isinst (obj is not null).
bool interp_isinst_class(VornObject *obj, VornClass *klass);
bool interp_isinst_interface(VornObject *obj, VornClass *klass);
bool interp_isinst_common(VornObject *obj, VornClass *klass);
// Whether unbox may take obj's value as klass: a boxed value type (not an array) of the same
// element class. A box of a reference class fails the test rather than stopping the process.
bool interp_unbox_matches(VornObject *obj, VornClass *klass);

// The element address of a multi-dimensional access: slots hold the array then rank indexes.
// With check_class, the rank comes from the array's class and the element class must accept
// check_class. Null with *failure set when an index or the class does not fit.
uint8_t *interp_ldelema_multi(const uint8_t *slots, int rank, int size, VornClass *check_class, VornObject **failure);
// stelem.ref's test: a non-null value must be assignable to the array's element class.
bool interp_array_accepts(VornArray *array, VornObject *value);

// Frame-local memory of localloc: null for a size of 0 or less; the stack-overflow condition
// (*too_large) for a size no frame may hold.
uint8_t *interp_localloc(struct ThreadContext *context, struct InterpFrame *frame, int64_t size, bool zero,
                         bool *too_large);
// The argument-list record of a frame called by call.vararg: the call site's signature, then each
// variable argument (read from the frame's slots from `offset`, rounded up to 8) in its memory
// layout at its stack alignment. `area_size` bounds the record; it is frame data of the frame.
uint8_t *interp_build_arglist(struct ThreadContext *context, struct InterpFrame *frame, struct VornMethodSignature *sig,
                              uint32_t area_size, uint32_t offset);
