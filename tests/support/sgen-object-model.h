// The fake object model the collector's tests run on: classes and runtime vtables made by the
// tests (by hand or over classes of IL fixtures) and descriptors computed with the collector's
// own builders. The runtime core's hooks the collector calls record into client_calls()
// (collector-client-double.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "metadata/class-internals.h"
#include "sgen/sgen-descriptor.h"
#include "support/collector-client-double.h"

namespace sgen_test {

// Installs the finalizer runtime of tests that run finalizers themselves (once per process): no
// finalizer thread, and every finalizer that runs appends its object to `finalized`.
void install_recording_finalizer_runtime();

// A zeroed class with a name, an instance size and, for arrays, rank and element size.
VornClass *make_class(const char *name_space, const char *name, int32_t instance_size, uint8_t rank = 0,
                      int32_t element_size = 0);
// A zeroed vtable of the class with the descriptor.
VornVtable *make_vtable(VornClass *klass, SgenDescriptor descr);
// A class and vtable of an object of size bytes whose words in ref_words hold references.
VornVtable *object_vtable(int32_t size, const std::vector<int> &ref_words, const char *name = "Obj");
// A vector (or, with rank > 1, an array with bounds) of elements of elem_size bytes whose words
// in ref_words are references.
VornVtable *array_vtable(int32_t elem_size, const std::vector<int> &ref_words, uint8_t rank = 1,
                         const char *name = "Arr[]");
// The string class (also installed as vorn_defaults.string_class) and its vtable.
VornVtable *string_vtable();
// The collector's filler-array vtable.
VornVtable *filler_vtable();

// The reference bitmap of an IL class's instance (header words included), from its field
// layout: reference fields, and the reference fields of value-type fields, recursively.
std::vector<mword> class_reference_bitmap(VornClass *klass, int *numbits);
// The descriptor the runtime computes for a class: string, array or object rule.
SgenDescriptor class_descriptor(VornClass *klass);

// Marks words of the vtable's objects as weak fields: the class's weak-field bitmap, as the
// runtime keeps it.
void set_weak_fields(GCVTable *vtable, const std::vector<int> &words);

// Memory of the given bytes, aligned to align, zeroed, kept until process end.
void *aligned_block(size_t size, size_t align);

} // namespace sgen_test
