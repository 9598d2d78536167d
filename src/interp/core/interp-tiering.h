// Tier-up of interpreted methods: a method starts in quickly made unoptimized code, and once hot
// it gets an optimized twin record that running frames move into (at entry or at a loop
// patchpoint) and that every registered slot holding the old record is switched to.
// A slot may carry a tag in its lowest bit (owned by whoever filled it); every rewrite keeps it.
// The enable flag, vorn_interp_tiering_enabled and vorn_interp_register_imethod_data_items are
// declared with the transform (interp/transform/transform.h), which uses them.
#pragma once

#include <cstdint>

struct InterpFrame;
struct InterpMethod;
struct ThreadContext;

// The enable flag: false until vorn_interp_tiering_init; a test may switch it around one transform.
extern bool vorn_interp_tiering_flag;

// The entry (or patchpoint) count at which a method tiers up.
constexpr int32_t INTERP_TIER_UP_COUNT = 1001;

// Creates the tiering mutex and the patch-site table (once) and switches tiering on.
void vorn_interp_tiering_init(void);
// Registers a word holding a possibly tagged InterpMethod pointer, to be switched to the twin.
void vorn_interp_register_imethod_patch_site(void **slot);
// The twin of an unoptimized record, creating and transforming it first; null when the optimized
// transform fails (the method then stays unoptimized for good).
InterpMethod *vorn_interp_tier_up_method(InterpMethod *imethod, ThreadContext *context);
// Moves a frame standing at its method's entry into the twin; returns where to continue, or null
// to continue unoptimized.
const uint16_t *vorn_interp_tier_up_frame_enter(InterpFrame *frame, ThreadContext *context);
// Moves a frame standing at patchpoint `key` into the twin, remapping the return words of its
// pending finally handlers; returns where to continue, or null to continue unoptimized (no
// return word is then changed).
const uint16_t *vorn_interp_tier_up_frame_patchpoint(InterpFrame *frame, ThreadContext *context, int32_t key);
