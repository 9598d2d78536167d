// How the interpreter types values: the mint type of a metadata type, the size and alignment a
// value takes in a frame (8-byte slots; 16-byte alignment for the core library's SIMD vector
// types), the test whether interpreted code may call a method's compiled code, and the printer of
// finished interpreter code.
#pragma once

#include <cstdint>

struct VornMethod;
struct VornMethodSignature;
struct VornType;

enum MintType : int32_t {
    MINT_TYPE_NONE = -1, // a type outside the table (generic parameters, modifiers, sentinels)
    MINT_TYPE_I1 = 0,
    MINT_TYPE_U1 = 1,
    MINT_TYPE_I2 = 2,
    MINT_TYPE_U2 = 3,
    MINT_TYPE_I4 = 4,
    MINT_TYPE_I8 = 5,
    MINT_TYPE_R4 = 6,
    MINT_TYPE_R8 = 7,
    MINT_TYPE_O = 8,
    MINT_TYPE_VT = 9,
    MINT_TYPE_VOID = 10,
};

// The mint type of a type; MINT_TYPE_NONE for element types outside the table, which the
// transform rejects as invalid code.
int vorn_mint_type(VornType *type);
// The byte size of a value of the type and (in *align) its alignment.
int vorn_interp_type_size(VornType *type, int mt, int *align);
// Whether a call from interpreted code to the method may use its compiled code.
bool vorn_interp_jit_call_supported(VornMethod *method, VornMethodSignature *sig);
// Prints finished code from start to end, one instruction a line ("IR_%04x: ...").
void dump_interp_code(const uint16_t *start, const uint16_t *end, void **data_items);
