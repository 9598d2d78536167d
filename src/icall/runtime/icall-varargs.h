// Variable arguments and typed references: the four internal calls of System.ArgIterator, which
// walk the extra arguments a caller pushed after a variable-argument call's signature cookie,
// and "InternalMakeTypedReference" of System.TypedReference (its record, VornTypedRef, is
// icall-field-info.h's). The iterator mirrors the core library's structure word for word.
// Impossible input (a malformed cookie, an empty field list) ends the process through the
// assertions below: the core library checks what managed code passes before it calls these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "icall/reflection/icall-field-info.h"

struct VornArray;
struct VornClass;
struct VornMethodSignature;
struct VornObject;
struct VornType;

// System.ArgIterator.
struct VornArgIterator {
    VornMethodSignature *sig;
    uint8_t *args;    // the next argument's address
    int32_t next_arg; // counted from the sentinel
    int32_t num_args; // variable arguments in all
};
static_assert(offsetof(VornArgIterator, args) == 8 && offsetof(VornArgIterator, next_arg) == 16);
static_assert(offsetof(VornArgIterator, num_args) == 20 && sizeof(VornArgIterator) == 24);

// argsp: the address of the call site's cookie (a word holding its signature, the arguments
// after it); start: where the first variable argument lies, or null for the word after the cookie.
void ves_icall_System_ArgIterator_Setup(VornArgIterator *iter, uint8_t *argsp, uint8_t *start);
void ves_icall_System_ArgIterator_IntGetNextArg(VornArgIterator *iter, VornTypedRef *res);
// The next argument when its type is type; otherwise an empty reference, and the iterator stays.
void ves_icall_System_ArgIterator_IntGetNextArgWithType(VornArgIterator *iter, VornTypedRef *res, VornType *type);
VornType *ves_icall_System_ArgIterator_IntGetNextArgType(VornArgIterator *iter);

// fields: VornClassField pointers, the first a field of the target's class, each further one a
// field of the previous one's structure type. The last field's type is not read.
void ves_icall_System_TypedReference_InternalMakeTypedReference_raw(VornTypedRef *res, VornObject **target,
                                                                    VornArray **fields, VornObject **last_field_type);
