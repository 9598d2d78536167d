// The functions the internal-call table holds for System.ValueType (native field-wise hashing
// and equality of boxed structures), System.Object's shallow clone and the identity, class-
// initialisation and stack queries of RuntimeHelpers. Object arguments arrive as the address of
// the slot holding them; out arguments as the address of the caller's slot.
//
// VORN_OBJECT_ICALL_ENTRY prefixes each declaration: the table declares them weak, so binaries
// that run on a stand-in of the runtime core see these entries empty (a missing internal call).
#pragma once

#include <cstdint>

#ifndef VORN_OBJECT_ICALL_ENTRY
#define VORN_OBJECT_ICALL_ENTRY
#endif

struct VornObject;
struct VornType;

// True when equal by the native rules with no field left over; otherwise false, with the out
// slot null (unequal) or an object array of (this, that) boxed pairs for managed comparison.
VORN_OBJECT_ICALL_ENTRY bool ves_icall_System_ValueType_Equals_raw(VornObject **self, VornObject **that,
                                                                   VornObject **fields);
// A partial hash of the fields hashed natively; the out slot gets null or the other fields boxed.
VORN_OBJECT_ICALL_ENTRY int32_t ves_icall_System_ValueType_InternalGetHashCode_raw(VornObject **self,
                                                                                   VornObject **fields);
VORN_OBJECT_ICALL_ENTRY VornObject *ves_icall_System_Object_MemberwiseClone_raw(VornObject **self);

VORN_OBJECT_ICALL_ENTRY VornObject *ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetObjectValue_raw(
    VornObject **obj);
VORN_OBJECT_ICALL_ENTRY int32_t ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InternalGetHashCode_raw(
    VornObject **obj);
VORN_OBJECT_ICALL_ENTRY int32_t ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InternalTryGetHashCode_raw(
    VornObject **obj);
VORN_OBJECT_ICALL_ENTRY void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_RunClassConstructor_raw(
    VornType *handle);
VORN_OBJECT_ICALL_ENTRY bool ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_SufficientExecutionStack(void);
