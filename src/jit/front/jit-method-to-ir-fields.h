// Emitters for object memory that the importer and call emission share: the collector's write
// barrier, the store-then-barrier of a reference, thread-local reads, and class-initialisation
// checks. Each appends to the unit's current block; a null result means "not emitted" (see each).
#pragma once

#include "jit/ir/jit-cfg.h"
#include "metadata/image/metadata-flags.h"

struct VornClassField;
struct VornVtable;


// The card-marking barrier (or the collector's barrier call) for a reference just stored at the
// address in ptr's dreg; value produced the reference. Nothing unless the unit emits barriers.
void mini_emit_write_barrier(VornCfg *cfg, VornInst *ptr, VornInst *value);
// Release barrier (unless the weak memory model), the store of value at [ptr], then the write
// barrier; returns the store.
VornInst *mini_emit_storing_write_barrier(VornCfg *cfg, VornInst *ptr, VornInst *value);

// The current thread's value of a thread-local key (VornTlsKey) in a new vreg; null when the
// key has no reader.
VornInst *vorn_create_tls_get(VornCfg *cfg, int key);

// The check that runs klass's class constructor when its vtable is not initialised yet. Always
// null; a vtable failure sets the unit's failure.
VornInst *emit_class_init(VornCfg *cfg, VornClass *klass, bool force);
// True when code of method touching a static of klass must first make sure the constructor ran.
bool mini_field_access_needs_cctor_run(VornCfg *cfg, VornMethod *method, VornClass *klass, VornVtable *vtable);
// Fails the compile: field is inaccessible from method.
void field_access_failure(VornCfg *cfg, VornMethod *method, VornClassField *field);

// Encoded thread-static offsets: chunk index, byte offset within the chunk, storage type bit.
constexpr uint32_t SPECIAL_STATIC_CHUNK_MASK = 0x3f;
constexpr uint32_t SPECIAL_STATIC_OFFSET_SHIFT = 6;
constexpr uint32_t SPECIAL_STATIC_OFFSET_MASK = 0x1ffffff;
constexpr uint32_t SPECIAL_STATIC_OFFSET_TYPE_BIT = 0x80000000u;

// OP_COMPARE_IMM of the object with 0 and OP_COND_EXC_EQ "NullReferenceException".
void vorn_emit_null_check(VornCfg *cfg, int32_t obj_reg);
