// Intrinsic expansion of core-library calls: before the importer emits an ordinary call it offers
// the callee here, and a recognised method becomes inline IR (a constant, a load from a runtime
// structure or one instruction). The answer is the instruction holding the call's value (for a
// method without one, the last instruction emitted), or null when the call stays a call.
// Nothing here fails: a method or argument outside the tables is simply not expanded.
#pragma once

#include "jit/ir/jit-cfg.h"

struct VornClassField;
struct VornMethod;
struct VornMethodSignature;

// Rounding modes of OP_ROUNDP (inst_c0): the immediate of the SSE4.1 rounding instructions.
enum VornRoundMode { VORN_ROUND_NEAREST_EVEN = 0, VORN_ROUND_DOWN = 1, VORN_ROUND_UP = 2 };

// The CPU features (amd64-cpu.h bits) code of the unit is compiled for: the detected ones.
uint32_t mini_get_cpu_features(VornCfg *cfg);

// The dispatcher (args: one per argument, `this` first). *type_set tells the importer the
// result already carries its final stack type and class.
VornInst *mini_emit_inst_for_method(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args,
                                    bool *type_set);
// The value of a well-known static field as a constant, whatever the optimisation options:
// BitConverter.IsLittleEndian is 1 (int32), IntPtr.Zero and UIntPtr.Zero a pointer-sized 0. Null
// for any other field (the load stays).
VornInst *mini_emit_inst_for_field_load(VornCfg *cfg, VornClassField *field);

// Monitor, Thread, Interlocked and Volatile of the core library (jit-intrinsics-threads.cpp): memory
// barriers, volatile accesses and atomic instructions; null when the call stays.
VornInst *vorn_emit_threading_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                        VornInst **args);

// Constructor calls (the first step of a constructor call): only the SIMD expansion and the
// common hook may answer.
VornInst *mini_emit_inst_for_ctor(VornCfg *cfg, VornMethod *ctor, VornMethodSignature *fsig, VornInst **args);
// The vector-type expansion the dispatcher offers calls to with the `simd` optimisation
// (jit-simd-intrinsics.cpp), and the hook shared with other code generators, which answers none.
VornInst *vorn_emit_simd_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);
VornInst *vorn_emit_common_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);

// Unsafe, Span`1/ReadOnlySpan`1 and JitHelpers (jit-intrinsics-unsafe.cpp).
VornInst *emit_unsafe_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);
VornInst *emit_span_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornInst **args);
VornInst *emit_jit_helpers_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                      VornInst **args);

// Type, Enum.HasFlag, Activator, Marshal and the selector rows (jit-intrinsics-types.cpp); the
// debugger break and the reflection rows of another code generator.
VornInst *vorn_emit_type_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args);
VornInst *vorn_emit_diagnostics_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig);

// What compile time knows of a type object value: the class it stands for, or null.
VornClass *get_class_from_ldtoken_ins(VornCfg *cfg, VornInst *ins);
enum VornRttypeRelation { VORN_RTTYPE_UNKNOWN, VORN_RTTYPE_EQUAL, VORN_RTTYPE_NOT_EQUAL };
// Whether two type objects are the same type; *vt_constrained is set when the answer rests on a
// type parameter's value-type sharing constraint.
VornRttypeRelation get_rttype_ins_relation(VornCfg *cfg, VornInst *ins1, VornInst *ins2, bool *vt_constrained);
// Whether a value of the type has the same bytes natively as in managed memory.
bool vorn_type_is_native_blittable(VornType *type);

// The x86-64 stage, last of the dispatcher's fallback chain: Math methods as single instructions
// (Round, Floor and Ceiling only with SSE4.1).
VornInst *vorn_arch_emit_inst_for_method(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                         VornInst **args);
