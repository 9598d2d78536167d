// The basic-block splitter: cuts an IL body into blocks with successor edges and marks the
// blocks that no entry point (the body's start, exception handlers and filters) reaches, so the
// compilers can skip dead code. Blocks form a list in offset order through `next` and a
// red-black tree keyed by start offset, so a split costs logarithmic time in the number of
// blocks. Malformed IL is reported as a not-verifiable error, never read out of bounds.
#pragma once

#include <cstdint>

#include "eglib/gslist.h"
#include "utils/diagnostics/vorn-error.h"

struct VornMethod;
struct VornMethodHeader;

struct VornIlBlock {
    VornIlBlock *next;  // the following block in offset order
    VornIlBlock *left;  // tree links, keyed by start
    VornIlBlock *right;
    VornIlBlock *parent;
    GSList *out_bb;     // successor blocks
    int32_t start;      // offset of the first instruction
    int32_t end;        // offset one past the last byte
    uint32_t is_black : 1;
    uint32_t dead : 1;  // unreachable from every entry point
};

// The first block of the body (offset 0), or NULL with a not-verifiable error of method set.
VornIlBlock *vorn_basic_block_split(VornMethod *method, VornError *error, VornMethodHeader *header);
// Frees every block of the list and its successor list.
void vorn_basic_block_free(VornIlBlock *bb);
