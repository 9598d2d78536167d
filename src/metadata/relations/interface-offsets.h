// Interface ids and interface tables. Every interface and generic-parameter class gets a small
// process-wide id (0 means none) from one bit set guarded by the classes mutex; ids of an
// image's interfaces are also kept per image so they can be released together when it closes.
// Per class, the packed table lists each implemented interface with the vtable slot where its
// block starts, and a bitmap indexed by id answers "implements" in one test. Tables are
// computed under the loader lock and published after a full barrier.
#pragma once

#include <cstdint>

struct VornBitSet;
struct VornClass;
struct VornImage;

// Interface-table flags.
enum : int {
    VORN_INTERFACE_OFFSETS_OVERWRITE = 1,   // a later computation may differ from a published one
    VORN_INTERFACE_OFFSETS_BITMAP_ONLY = 2, // no offsets are computed or stored
};

// Diagnostic switch: when set, id assignment and vtable builds print what they do.
extern bool vorn_print_vtable;

void vorn_class_setup_interface_id(VornClass *klass);
void vorn_class_setup_interface_id_nolock(VornClass *klass);
// Releases the interface id a class holds.
void vorn_unload_interface_id(VornClass *klass);
void vorn_unload_interface_ids(VornBitSet *bitset);
// Releases the ids of the image's interfaces and forgets its set (called when the image closes).
void vorn_image_unload_interface_ids(VornImage *image);
// Whether the id is in use now (for diagnostics and tests).
bool vorn_interface_id_is_used(uint32_t iid);

int vorn_class_setup_interface_offsets_internal(VornClass *klass, int cur_slot, int flags);
void vorn_class_setup_interface_offsets(VornClass *klass);
void vorn_class_setup_invalidate_interface_offsets(VornClass *klass);
int vorn_class_setup_count_virtual_methods(VornClass *klass);
