// The hooks through which the metadata reader and the type system talk to the hot-reload
// component: one forwarder per component operation, the process-wide fast-path word that the
// row decoders test, and the loading of a delta, which also notifies the debugger component.
// The component tables are filled by the component registry; nothing here inspects deltas.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "metadata/hooks/component-interfaces.h"

// Lets readers pay for hot reload only when it is in use: an inline test of one shared word comes
// first, and the out-of-line calls follow when it is non-zero. Those calls cover table and heap
// lookups, members added to classes, and the closing of images. vorn_metadata_update_init()
// connects the word to the component, so until it has run the word cannot report an update. The
// runtime types are only declared, because they appear here solely behind pointers.
struct VornClass;
struct VornClassField;
struct VornEvent;
struct VornImage;
struct VornMethod;
struct VornObject;
struct VornProperty;
struct VornTableInfo;
struct VornType;
struct VornStreamHeader;

// Non-zero once the component has applied any update; tested before every row decode.
extern uint32_t vorn_metadata_update_data_private;

// The relaxed load makes reading the word itself atomic but orders no other memory access, so a
// non-zero answer alone does not guarantee that this thread sees the data behind an update. The
// word is shared by the whole process: true means some update was applied, not that a particular
// image was changed.
inline bool vorn_metadata_has_updates(void)
{
    return __atomic_load_n(&vorn_metadata_update_data_private, __ATOMIC_RELAXED) != 0;
}

bool vorn_metadata_update_available(void);
// Call this after the component pointer is registered, because it goes through the asserting
// accessor.
void vorn_metadata_update_init(void);
bool vorn_metadata_update_enabled(int *modifiable_assemblies_out);
bool vorn_metadata_update_no_inline(VornMethod *caller, VornMethod *callee);
void vorn_metadata_update_thread_expose_published(void);
uint32_t vorn_metadata_update_get_thread_generation(void);
void vorn_metadata_update_cleanup_on_close(VornImage *base_image);
void vorn_image_effective_table_slow(const VornTableInfo **t, int idx);
// Callers must check error after this call, since there is no return value; on failure the
// debugger step is skipped.
void vorn_image_load_enc_delta(VornImage *base_image, const void *dmeta, uint32_t dmeta_len, const void *dil,
                               uint32_t dil_len, const void *dpdb, uint32_t dpdb_len, VornError *error);
void vorn_metadata_update_image_close_except_pools_all(VornImage *base_image);
void vorn_metadata_update_image_close_all(VornImage *base_image);
const char *vorn_metadata_update_get_updated_method_rva(VornImage *base_image, uint32_t idx);
// Takes the two halves of a token separately: 0x06000005 splits into table 6 and index 5 with
// vorn_metadata_token_table() and vorn_metadata_token_index().
bool vorn_metadata_update_table_bounds_check(VornImage *base_image, int table_index, int token_index);
bool vorn_metadata_update_delta_heap_lookup(VornImage *base_image, VornMetadataHeapGetter get_heap,
                                            uint32_t orig_index, VornImage **image_out, uint32_t *index_out);
void *vorn_metadata_update_get_updated_method_ppdb(VornImage *base_image, uint32_t idx);
bool vorn_metadata_update_has_modified_rows(const VornTableInfo *table);
// table_index is a table id such as 0x02 for TypeDef, not a pointer to a table record.
uint32_t vorn_metadata_table_num_rows_slow(VornImage *base_image, int table_index);
void *vorn_metadata_update_metadata_linear_search(VornImage *base_image, const VornTableInfo *base_table,
                                                  const void *key, VornBinarySearchComparer comparer);
uint32_t vorn_metadata_update_get_field_idx(VornClassField *field);
VornClassField *vorn_metadata_update_get_field(VornClass *klass, uint32_t fielddef_token);
void *vorn_metadata_update_get_static_field_addr(VornClassField *field);
VornMethod *vorn_metadata_update_find_method_by_name(VornClass *klass, const char *name, int param_count, int flags,
                                                     VornError *error);
// Fills two ranges, one of methods and one of fields, each given as a first index and a count. A
// first index of 10 with a count of 3 stands for 10, 11 and 12.
bool vorn_metadata_update_get_typedef_skeleton(VornImage *base_image, uint32_t typedef_token,
                                               uint32_t *first_method_idx, uint32_t *method_count,
                                               uint32_t *first_field_idx, uint32_t *field_count);
// This function and the events one below carry no vorn_ prefix, so a search by prefix misses them;
// declaration and definition must be renamed together.
bool metadata_update_get_typedef_skeleton_properties(VornImage *base_image, uint32_t typedef_token,
                                                     uint32_t *first_prop_idx, uint32_t *prop_count);
bool metadata_update_get_typedef_skeleton_events(VornImage *base_image, uint32_t typedef_token,
                                                 uint32_t *first_event_idx, uint32_t *event_count);
// In the four iterators the cursor belongs to the caller. Use a separate iter variable for each
// walk, and keep passing the same one until that walk ends.
VornMethod *vorn_metadata_update_added_methods_iter(VornClass *klass, void **iter);
VornClassField *vorn_metadata_update_added_fields_iter(VornClass *klass, bool lazy, void **iter);
VornProperty *vorn_metadata_update_added_properties_iter(VornClass *klass, void **iter);
VornEvent *vorn_metadata_update_added_events_iter(VornClass *klass, void **iter);
uint32_t vorn_metadata_update_get_num_fields_added(VornClass *klass);
uint32_t vorn_metadata_update_get_num_methods_added(VornClass *klass);
const char *vorn_enc_capabilities(void);
uint32_t vorn_metadata_update_get_method_params(VornImage *image, uint32_t methoddef_token,
                                                uint32_t *out_param_count_opt);
void *vorn_metadata_update_added_field_ldflda(VornObject *instance, VornType *field_type, uint32_t fielddef_token,
                                              VornError *error);
uint32_t vorn_metadata_update_get_property_idx(VornProperty *prop);
uint32_t vorn_metadata_update_get_event_idx(VornEvent *evt);
