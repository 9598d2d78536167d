// Building and printing patch requests: heap request lists, token records in an image pool, and
// a one-line description of a request for debugging output.
#pragma once

#include <cstdint>

#include "engine/patch/jump-info.h"

struct GSList;
struct VornGSharedMethodInfo;
struct VornMemManager;
struct VornMemPool;
struct VornError;
struct VornMethod;

// A zeroed heap request {ip, type, target} in front of list.
VornJumpInfo *vorn_patch_info_list_prepend(VornJumpInfo *list, int ip, VornJumpInfoType type, const void *target);
// The requests of a list, in list order, as the list of a trampoline description (the requests
// themselves are shared, not copied).
GSList *vorn_patch_info_list_to_slist(VornJumpInfo *list);
VornJumpInfoToken *vorn_jump_info_token_new(VornMemPool *pool, VornImage *image, uint32_t token);
// As vorn_jump_info_token_new, with a copy of context when one is given.
VornJumpInfoToken *vorn_jump_info_token_new2(VornMemPool *pool, VornImage *image, uint32_t token,
                                             VornGenericContext *context);
// The value written for a patch request of code starting at code, compiled for method (null
// outside a compilation) in mem_manager; run_cctors lets it run class constructors the code does
// not run itself. Null with error set when an untrusted token, field or method cannot be
// resolved; the kinds the JIT resolves elsewhere end the process. vorn_resolve_patch_target_ext
// itself is declared in jit-compile-services.h for the JIT front end.
void *vorn_resolve_patch_target(VornMethod *method, uint8_t *code, VornJumpInfo *patch_info, bool run_cctors,
                                VornError *error);
// Jump sites: code that jumps straight to a method not compiled yet (a mov of the target into a
// register, patched to the method's code once it is known). A site is patched at most once.
void mini_register_jump_site(VornMethod *method, void *site);
void mini_patch_jump_sites(VornMethod *method, void *addr);
// Points one jump site (REX.W B8+r imm64, the immediate 8-aligned) at addr with one atomic store.
void vorn_arch_patch_jump_site(uint8_t *site, void *addr);

// A deep copy of a shared method's info table in mem_manager: the record, its used entries, and
// the records those entries point to (delegate keys, method pairs, nested value-type info tables
// with their entry arrays). Null for null.
VornGSharedMethodInfo *mini_gshared_method_info_dup(VornMemManager *mem_manager, const VornGSharedMethodInfo *info);
// Stores addr into every callee slot the default memory manager lists for method, under its lock.
void mini_patch_llvm_jit_callees(VornMethod *method, void *addr);

// Prints "[KIND]", or with the method's or class's full name where the kind names one.
void vorn_print_ji(const VornJumpInfo *ji);
