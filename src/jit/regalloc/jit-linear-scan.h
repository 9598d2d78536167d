// Global register allocation by linear scan: long-lived integer variables get a callee-saved
// register for their whole lifetime, or stay in memory. Variables are never split. A register is
// kept only when the weighted uses of the variables that held it outweigh saving and restoring it.
// Candidate lists hold VornMethodVar records; register lists hold register numbers (< 64).
#pragma once

#include <cstdint>

struct GList;
struct VornCfg;
struct VornMethodVar;

// Sort types of vorn_varlist_insert_sorted: by first use (0), by last use (1), by spill cost
// descending (2).
constexpr int VORN_VARLIST_BY_FIRST_USE = 0;
constexpr int VORN_VARLIST_BY_LAST_USE = 1;
constexpr int VORN_VARLIST_BY_COST = 2;

// Allocates; ORs the bits of the registers given into *used_mask; frees both lists.
void vorn_linear_scan(VornCfg *cfg, GList *vars, GList *regs, uint64_t *used_mask);
GList *vorn_varlist_insert_sorted(VornCfg *cfg, GList *list, VornMethodVar *var, int sort_type);
// Sort type 0 only: by first use.
GList *vorn_varlist_sort(VornCfg *cfg, GList *list, int sort_type);

// Compile-driver steps: liveness redone on the final IR, then linear scan over the back end's
// candidates and registers (skipped for a unit whose ranges overflowed their encoding).
void mini_analyze_liveness_step(VornCfg *cfg);
void mini_linear_scan_step(VornCfg *cfg);
