// Value-type helpers of the importer: the core library's block copy method the JIT calls for
// copies it does not expand inline.
#pragma once

struct VornMethod;

// String.memcpy (destination, source, byte count), looked up once.
VornMethod *mini_get_memcpy_method(void);
