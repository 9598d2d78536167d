// The two answers taken from an assembly's own custom attributes: its friend assemblies
// (InternalsVisibleTo, and IgnoresAccessChecksTo recognised by name from any assembly) and
// whether a DebuggableAttribute disables JIT optimisation. Both are computed on first use,
// published with a barrier before their ready flag, and kept for the assembly's life.
#pragma once

struct VornAssembly;
struct VornMethod;

void vorn_assembly_load_friends(VornAssembly *assembly);
bool vorn_assembly_is_jit_optimizer_disabled(VornAssembly *assembly);
// NoOptimization on the method, or its assembly's DebuggableAttribute disabling the optimizer:
// its code keeps the frames of the calls it makes (nothing is inlined into it).
bool vorn_method_is_optimizer_disabled(VornMethod *method);
