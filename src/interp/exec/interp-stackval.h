// Conversions between a value in its memory layout and its form in an interpreter slot: small
// integers widen to a 32-bit slot value, references and other 8-byte values copy 8 bytes, value
// types copy their size (their native size under native layout). A typed reference is a 24-byte
// value. Types without a slot form end the process with "got type 0x%02x".
#pragma once

#include <cstdint>

struct VornType;

// Copies the value at data into slot; returns nothing (the slot form is fixed by the type).
void stackval_from_data(VornType *type, void *slot, const void *data, bool native_layout);
// Copies the slot's value to data (references with the collector's write barrier); returns the
// interpreter stack bytes the value occupies.
int stackval_to_data(VornType *type, const void *slot, void *data, bool native_layout);
