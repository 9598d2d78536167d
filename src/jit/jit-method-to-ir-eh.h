// Exception-handling opcodes and the rules for control transfers around clauses. Clause tables
// and IL are untrusted: set-up rejects a clause table whose blocks overlap without nesting or
// list an enclosing clause before an inner one, and every transfer into or out of a handler or
// filter block goes through vorn_il_transfer_allowed, so handlers are entered only by dispatch
// and finally, fault and filter blocks are left only by their ending opcodes or a throw.
#pragma once

#include <cstdint>

#include "jit/jit-cfg.h"

struct GList;
struct VornMethodHeader;

// True when the clause table is well formed: every range inside the body, no handler or filter
// block at offset 0 or overlapping its own try, ranges of two clauses disjoint, equal try ranges
// or nested, and an inner clause before any clause that encloses it.
bool vorn_clauses_well_formed(VornMethodHeader *header);

// True when a branch, leave or fall-through from IL offset `from` to offset `to` neither enters
// a handler or filter block other than by dispatch, nor leaves a finally, fault or filter
// block, nor enters a try block other than at its first instruction.
bool vorn_il_transfer_allowed(VornMethodHeader *header, uint32_t from, int64_t to);
// The same for a branch or fall-through, which moreover never leaves a try, handler or filter
// block (only leave, the ending opcodes and throw do) and enters a try only at its start.
bool vorn_il_branch_allowed(VornMethodHeader *header, uint32_t from, int64_t to);
// True when offset lies in a try, handler or filter block: ret, jmp and tail calls may not
// leave from there.
bool vorn_il_offset_protected(VornMethodHeader *header, int64_t offset);

// The clauses a leave at ip to target exits, innermost first (pool list of VornExitedClause);
// null when none.
GList *vorn_find_leave_clauses(VornCfg *cfg, const uint8_t *ip, const uint8_t *target);

// The method's LMF push and pop in IR; nothing when the unit keeps no LMF in IR.
void emit_push_lmf(VornCfg *cfg);
void emit_pop_lmf(VornCfg *cfg);
