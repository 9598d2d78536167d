// Forwarders to the hot-reload component. Each passes its arguments unchanged to the
// operation of the same meaning and answers what the component answers; the reader calls them
// only when the fast-path word is set or an image is marked updated.
#include "metadata/image/metadata-update.h"

#include "eglib/goutput.h"

// Routes metadata-update questions to a single function table, which hot_reload() fetches again on
// every call. The word defined here starts at zero; vorn_metadata_update_init() hands its address
// to the component, which writes it while readers test it through the inline check in the header.
// Apart from that word no state is kept here: cursors and output values live in the caller's
// variables. Loading a delta is the one operation with two stages, since it applies the change and
// then tells a debugger if one is registered. The hot-reload pointer must be set before any of
// these functions runs.
uint32_t vorn_metadata_update_data_private;

// Reads the registered pointer each time instead of caching it. A null pointer trips the assertion
// before any entry is dereferenced, which is why the forwarders have no null test of their own.
static VornComponentHotReload *hot_reload(void)
{
    VornComponentHotReload *component = vorn_component_hot_reload_private_ptr;
    g_assert(component != nullptr);
    return component;
}

void vorn_metadata_update_init(void)
{
    // The word is cleared before its address is handed over, so a value the component stores
    // during set_fastpath_data() survives. Running this again later resets the word, and
    // vorn_metadata_has_updates() then answers false until the component writes it again.
    vorn_metadata_update_data_private = 0;
    hot_reload()->set_fastpath_data(&vorn_metadata_update_data_private);
}

void vorn_image_load_enc_delta(VornImage *base_image, const void *dmeta, uint32_t dmeta_len, const void *dil,
                               uint32_t dil_len, const void *dpdb, uint32_t dpdb_len, VornError *error)
{
    hot_reload()->apply_changes(base_image, dmeta, dmeta_len, dil, dil_len, dpdb, dpdb_len, error);
    // A delta that failed to apply stops here, so the debugger is not told of a change that was
    // reported as an error.
    if (!is_ok(error))
        return;
    // Unlike the hot-reload table, the debugger component may be absent, and a null pointer only
    // skips the notice. The dil bytes are not passed on; the debugger gets dmeta and dpdb.
    VornComponentDebugger *debugger = vorn_component_debugger_private_ptr;
    if (debugger)
        debugger->send_enc_delta(base_image, dmeta, static_cast<int32_t>(dmeta_len), dpdb,
                                 static_cast<int32_t>(dpdb_len));
}

bool vorn_metadata_update_available(void)
{
    // The query sits in the general component record embedded in the table. With no table
    // registered the assertion fires; the answer is not false.
    return hot_reload()->component.available();
}

bool vorn_metadata_update_enabled(int *modifiable_assemblies_out)
{
    return hot_reload()->update_enabled(modifiable_assemblies_out);
}

bool vorn_metadata_update_no_inline(VornMethod *caller, VornMethod *callee)
{
    return hot_reload()->no_inline(caller, callee);
}

void vorn_metadata_update_thread_expose_published(void)
{
    hot_reload()->thread_expose_published();
}

uint32_t vorn_metadata_update_get_thread_generation(void)
{
    return hot_reload()->get_thread_generation();
}

void vorn_metadata_update_cleanup_on_close(VornImage *base_image)
{
    hot_reload()->cleanup_on_close(base_image);
}

void vorn_image_effective_table_slow(const VornTableInfo **t, int idx)
{
    // The result can come back only through t, so the caller must read *t again after the call and
    // drop any table pointer it took from it earlier.
    hot_reload()->effective_table_slow(t, idx);
}

void vorn_metadata_update_image_close_except_pools_all(VornImage *base_image)
{
    hot_reload()->close_except_pools_all(base_image);
}

void vorn_metadata_update_image_close_all(VornImage *base_image)
{
    // The three image-close hooks, cleanup_on_close, close_except_pools_all and close_all, reach
    // separate component entries and none calls another here. The code closing an image has to
    // call each one itself, in the right order.
    hot_reload()->close_all(base_image);
}

const char *vorn_metadata_update_get_updated_method_rva(VornImage *base_image, uint32_t idx)
{
    return hot_reload()->get_updated_method_rva(base_image, idx);
}

bool vorn_metadata_update_table_bounds_check(VornImage *base_image, int table_index, int token_index)
{
    return hot_reload()->table_bounds_check(base_image, table_index, token_index);
}

bool vorn_metadata_update_delta_heap_lookup(VornImage *base_image, VornMetadataHeapGetter get_heap, uint32_t orig_index, VornImage **image_out, uint32_t *index_out)
{
    // The heap is chosen by a getter function, so one lookup can serve several heaps. The answer
    // is a pair: index_out belongs with image_out and must not be used against base_image by
    // habit.
    return hot_reload()->delta_heap_lookup(base_image, get_heap, orig_index, image_out, index_out);
}

void *vorn_metadata_update_get_updated_method_ppdb(VornImage *base_image, uint32_t idx)
{
    return hot_reload()->get_updated_method_ppdb(base_image, idx);
}

bool vorn_metadata_update_has_modified_rows(const VornTableInfo *table)
{
    return hot_reload()->has_modified_rows(table);
}

uint32_t vorn_metadata_table_num_rows_slow(VornImage *base_image, int table_index)
{
    return hot_reload()->table_num_rows_slow(base_image, table_index);
}

void *vorn_metadata_update_metadata_linear_search(VornImage *base_image, const VornTableInfo *base_table, const void *key, VornBinarySearchComparer comparer)
{
    // Takes the comparer type of a binary search, so a caller can pass the same key and comparer
    // when it has to search linearly.
    return hot_reload()->metadata_linear_search(base_image, base_table, key, comparer);
}

uint32_t vorn_metadata_update_get_field_idx(VornClassField *field)
{
    return hot_reload()->get_field_idx(field);
}

VornClassField *vorn_metadata_update_get_field(VornClass *klass, uint32_t fielddef_token)
{
    return hot_reload()->get_field(klass, fielddef_token);
}

void *vorn_metadata_update_get_static_field_addr(VornClassField *field)
{
    return hot_reload()->get_static_field_addr(field);
}

VornMethod *vorn_metadata_update_find_method_by_name(VornClass *klass, const char *name, int param_count, int flags, VornError *error)
{
    return hot_reload()->find_method_by_name(klass, name, param_count, flags, error);
}

bool vorn_metadata_update_get_typedef_skeleton(VornImage *base_image, uint32_t typedef_token, uint32_t *first_method_idx, uint32_t *method_count, uint32_t *first_field_idx, uint32_t *field_count)
{
    // The output pointers are forwarded untested, so this layer gives no promise that a null one
    // is accepted.
    return hot_reload()->get_typedef_skeleton(base_image, typedef_token, first_method_idx, method_count, first_field_idx, field_count);
}

bool metadata_update_get_typedef_skeleton_properties(VornImage *base_image, uint32_t typedef_token, uint32_t *first_prop_idx, uint32_t *prop_count)
{
    return hot_reload()->get_typedef_skeleton_properties(base_image, typedef_token, first_prop_idx, prop_count);
}

bool metadata_update_get_typedef_skeleton_events(VornImage *base_image, uint32_t typedef_token, uint32_t *first_event_idx, uint32_t *event_count)
{
    return hot_reload()->get_typedef_skeleton_events(base_image, typedef_token, first_event_idx, event_count);
}

VornMethod *vorn_metadata_update_added_methods_iter(VornClass *klass, void **iter)
{
    return hot_reload()->added_methods_iter(klass, iter);
}

VornClassField *vorn_metadata_update_added_fields_iter(VornClass *klass, bool lazy, void **iter)
{
    return hot_reload()->added_fields_iter(klass, lazy, iter);
}

VornProperty *vorn_metadata_update_added_properties_iter(VornClass *klass, void **iter)
{
    return hot_reload()->added_properties_iter(klass, iter);
}

VornEvent *vorn_metadata_update_added_events_iter(VornClass *klass, void **iter)
{
    return hot_reload()->added_events_iter(klass, iter);
}

uint32_t vorn_metadata_update_get_num_fields_added(VornClass *klass)
{
    return hot_reload()->get_num_fields_added(klass);
}

uint32_t vorn_metadata_update_get_num_methods_added(VornClass *klass)
{
    return hot_reload()->get_num_methods_added(klass);
}

const char *vorn_enc_capabilities(void)
{
    // No copy is made here: the caller receives the component's own pointer and must not free it.
    return hot_reload()->get_capabilities();
}

uint32_t vorn_metadata_update_get_method_params(VornImage *image, uint32_t methoddef_token, uint32_t *out_param_count_opt)
{
    return hot_reload()->get_method_params(image, methoddef_token, out_param_count_opt);
}

void *vorn_metadata_update_added_field_ldflda(VornObject *instance, VornType *field_type, uint32_t fielddef_token, VornError *error)
{
    return hot_reload()->added_field_ldflda(instance, field_type, fielddef_token, error);
}

uint32_t vorn_metadata_update_get_property_idx(VornProperty *prop)
{
    return hot_reload()->get_property_idx(prop);
}

uint32_t vorn_metadata_update_get_event_idx(VornEvent *evt)
{
    return hot_reload()->get_event_idx(evt);
}
