// The compile unit's record of each method whose body the importer reads: the parsed header, the
// dead-code split, the part of the inline decision that depends only on the method and the
// unit's fixed options, the tokens its body resolved and the last caller allowed to call it. A call-dense method inlines the same few callees at many sites; each is
// parsed, split and judged once per unit instead of once per site.
// Invariant: the records and everything they point to belong to the unit and are freed with it
// (vorn_empty_compile), so nothing outlives the unit or the image it was read from; a unit is
// imported by one thread, so the cache takes no lock. Only successes are cached: a header or a
// split that fails is asked again, and fails again with the same error, at the next site.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornCfg;
struct VornIlBlock;
struct VornMethod;
struct VornMethodHeader;

// A static inline verdict not yet computed.
constexpr int8_t CALLEE_VERDICT_UNKNOWN = -1;
// Entries of a record's token memo (a power of two).
constexpr uint32_t CALLEE_RESOLVED_SLOTS = 8;

struct VornCalleeInfo {
    VornMethod *method;
    VornMethodHeader *header;   // owned by the unit (null until parsed)
    VornIlBlock *simple_blocks; // owned by the unit (null until split)
    int8_t body_rules;          // the inline rules on the body, flags and size: 1 pass, 0 refuse
    int8_t throw_helper;        // the callee never returns: 1 yes, 0 no
    uint8_t inline_marked;      // the method's inline-info mark is known to be set
    // The last caller whose access to this method was checked and allowed.
    VornMethod *accessible_from;
    // Methods this method's body names by token (outside a generic context), direct-mapped by
    // token: a colliding token replaces the entry, so the memory stays fixed.
    struct {
        uint32_t token;
        VornMethod *method;
    } resolved[CALLEE_RESOLVED_SLOTS];
};

// The unit's table of records: open addressing over a power-of-two array from the unit's pool,
// at most half full (a grown array leaves the old one in the pool).
struct VornCalleeSlot {
    VornMethod *method; // the key, beside the record so a probe reads one array
    VornCalleeInfo *info;
};
struct VornCalleeCache {
    VornCalleeSlot *slots;
    uint32_t capacity;
    uint32_t count;
};

// The unit's record of method, created empty on first use.
VornCalleeInfo *mini_callee_info(VornCfg *cfg, VornMethod *method);

// The method's header, parsed at most once per unit (the outermost method's is the unit's own
// method_header when the driver has read it). Null with error set when it cannot be parsed.
VornMethodHeader *mini_callee_header(VornCfg *cfg, VornMethod *method, VornError *error);

// The dead-code split of method's body (header: its header from mini_callee_header), made at most
// once per unit and read-only after. Null with a not-verifiable error set when the body is malformed.
VornIlBlock *mini_callee_simple_blocks(VornCfg *cfg, VornMethod *method, VornMethodHeader *header, VornError *error);

// The method that `token` of method's body resolved to before in this unit (no generic
// context), or null; and the remembering of a successful resolution.
VornMethod *mini_callee_resolved(VornCfg *cfg, VornMethod *method, uint32_t token);
void mini_callee_remember_resolved(VornCfg *cfg, VornMethod *method, uint32_t token, VornMethod *resolved);

// Frees every record with the headers and splits it owns; the cache is empty afterwards.
void mini_callee_cache_free(VornCfg *cfg);
