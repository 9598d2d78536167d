// The runtime's globals that the type system reads, defined with it so that it links on its own:
// the table of core classes (filled by the runtime core as it loads the core library), the
// statistics record, the layout switches start-up sets, and whether managed code may run at all.
#include "metadata/class/class-services.h"

// The runtime's globals that the type system reads: the table of core classes, the statistics
// record, and the layout switches start-up sets (small-structure alignment from the debug
// options, the SIMD register size once the JIT runs).
VornDefaults vorn_defaults;
VornStats vorn_stats;
int64_t vorn_inflated_methods_size;
int vorn_align_small_structs;
int vorn_simd_register_size;

VornImage *vorn_get_corlib(void) { return vorn_defaults.corlib; }
VornClass *vorn_get_typed_reference_class(void) { return vorn_defaults.typed_reference_class; }
VornClass *vorn_get_array_class(void) { return vorn_defaults.array_class; }
VornClass *vorn_get_intptr_class(void) { return vorn_defaults.int_class; }
VornClass *vorn_get_uintptr_class(void) { return vorn_defaults.uint_class; }
VornClass *vorn_get_object_class(void) { return vorn_defaults.object_class; }
VornClass *vorn_get_char_class(void) { return vorn_defaults.char_class; }
VornClass *vorn_get_string_class(void) { return vorn_defaults.string_class; }
VornClass *vorn_class_get_assembly_load_context_class(void) { return vorn_defaults.alc_class; }

// Whether managed code may run at all (off for tools that only load and inspect).
namespace {
bool runtime_no_exec;
} // namespace
bool vorn_runtime_get_no_exec(void) { return runtime_no_exec; }
void vorn_runtime_set_no_exec(bool no_exec) { runtime_no_exec = no_exec; }
