// Inlining: the decision whether a callee may be inlined into the method being imported, the
// nested import of its body into fresh blocks of the caller's unit, and the abort the importer
// takes when an inlinee uses a construct the inliner cannot handle. An inline attempt is strictly
// nested in the caller's import: every piece of unit state the nested import overwrites is saved
// and restored, and a rejected attempt leaves only unreferenced blocks and variables behind.
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

struct VornMethodSignature;

// Nesting bound: nothing is inlined into an inlinee deeper than this.
constexpr int32_t INLINE_MAX_DEPTH = 10;
// An inlinee is accepted below this cost unless it is AggressiveInlining or forced.
constexpr int32_t INLINE_COST_LIMIT = 60;

// May `method` be inlined into the method being imported? Errors met on the way (class
// initialisation, vtables) are discarded and only make the answer false.
bool vorn_method_check_inlining(VornCfg *cfg, VornMethod *method);

// Imports cmethod's body in place of a call whose arguments are sp[0..]; on success sp[0] holds
// the result (non-void signature) and the callee's cost + 1 is returned, else 0 and the unit is
// as before. fsig null: the method's own signature. ip: the call instruction (may be null);
// il_offset: the call's offset, given to the new blocks. always: forced, no name filters.
// is_empty (may be null) is set when the body is a lone `ret`.
int inline_method(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **sp, const uint8_t *ip,
                  uint32_t il_offset, bool always, bool *is_empty);

// Aborts the inlinee being imported: the unit's exception becomes inline-failed (printed at
// verbosity 2 or more). The twin is the name the intrinsics use.
void inline_failure(VornCfg *cfg, const char *msg);
void mini_set_inline_failure(VornCfg *cfg, const char *msg);

// True while importing an inlinee that is not a wrapper (the constructs of such a body that the
// inliner cannot handle abort the inline).
bool vorn_jit_inlining_non_wrapper(VornCfg *cfg);

// The size limit read once per process from VORN_INLINELIMIT (default 20); any text is accepted
// and read as a decimal integer with optional sign, saturating instead of overflowing.
uint32_t vorn_inline_limit(void);
// The reading itself, for a given text (null: unset).
uint32_t vorn_parse_inline_limit(const char *text);

// The JIT statistics "Inlineable methods" (inlined false) and "Inlined methods" (true).
void vorn_jit_count_inline(bool inlined);
int32_t vorn_jit_inline_counter(bool inlined);
