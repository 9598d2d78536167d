// Sorted-table lookups through vorn_binary_search. The comparators derive the row from the
// probed address and read columns through the row decoder, so a probe never reads outside the
// table; lookups that return a run walk back to its first row and forward to its end within
// the row count. Images with metadata updates fall back to the hot-reload component.
#include "metadata/image/metadata-lookup.h"

#include "eglib/glib.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-services.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/metadata-update.h"
#include "utils/data/vorn-bsearch.h"
#include "utils/diagnostics/vorn-logger.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/loader.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/errors/exception-errors.h"

namespace {

// Carries the key into a comparator and the matching row out of it. The row in result is 0-based
// and is written on a match, so it means nothing after a failed search.
struct VornTableLocator {
    uint32_t idx;
    uint32_t col_idx;
    const VornTableInfo *t;
    uint32_t result;
};

// Both map tables hold the owning TypeDef and the first member alike, so one walk serves both.
constexpr uint32_t MAP_PARENT = VORN_EVENTMAP_PARENT, MAP_LIST = VORN_EVENTMAP_EVENT_LIST;
// members_from_map reads EventMap and PropertyMap with the same column numbers; this stops the
// build if the two layouts ever differ.
static_assert(VORN_PROPERTYMAP_PARENT == MAP_PARENT && VORN_PROPERTYMAP_PROPERTY_LIST == MAP_LIST);

// Turns the probed address back into a 0-based row: 18 bytes past the base with 6-byte rows is row
// 3. The row size must not be zero, which search checks first.
uint32_t row_of(const VornTableLocator *loc, const void *element)
{
    return uint32_t((static_cast<const char *>(element) - loc->t->base) / loc->t->row_size);
}

// Exact-match comparator for a table sorted by col_idx. With duplicate keys it stops at whichever
// equal row the search probes first, so callers that need the whole run must widen the result with
// run_start and run_end.
int table_locator(const void *a, const void *b)
{
    // The comparator signature takes const pointers, but the locator is also the output, so the
    // const is cast away to store the row.
    auto *loc = static_cast<VornTableLocator *>(const_cast<void *>(a));
    uint32_t row = row_of(loc, b);
    uint32_t value = vorn_metadata_decode_row_col(loc->t, int(row), loc->col_idx);
    if (loc->idx == value) {
        loc->result = row;
        return 0;
    }
    return loc->idx < value ? -1 : 1;
}

// Range comparator: a TypeDef row owns the members from its own list start up to, but not
// including, the next row's start. With starts 1, 4, 4, 9, member 5 belongs to row 2; row 1 is a
// type without members.
int typedef_locator(const void *a, const void *b)
{
    auto *loc = static_cast<VornTableLocator *>(const_cast<void *>(a));
    uint32_t row = row_of(loc, b);
    uint32_t start = vorn_metadata_decode_row_col(loc->t, int(row), loc->col_idx);
    if (loc->idx < start)
        return -1;
    // The last row has no successor to bound it and so matches every member from its start on. The
    // caller must have ruled out members beyond the table, as owner_typedef does.
    if (row + 1 < table_info_get_rows(loc->t)) {
        uint32_t next = vorn_metadata_decode_row_col(loc->t, int(row + 1), loc->col_idx);
        // Equal starts mean an empty range. The search then goes right, towards the later row that
        // starts at the same member and really owns it.
        if (loc->idx >= next || start == next)
            return 1;
    }
    loc->result = row;
    return 0;
}

// Binary search on a table; with updates, the hot-reload linear search when it misses.
bool search(VornImage *meta, VornTableLocator *loc, VornBinarySearchCompareFunc compare)
{
    const VornTableInfo *t = loc->t;
    uint32_t rows = table_info_get_rows(t);
    // An empty table has nothing to probe, and a zero row size would divide by zero in row_of.
    if (rows && t->row_size && vorn_binary_search(loc, t->base, rows, t->row_size, compare))
        return true;
    if (meta->has_updates)
        return vorn_metadata_update_metadata_linear_search(meta, t, loc, compare) != nullptr;
    return false;
}

// The row limit for run_end. With updates the count comes from the slower query, as the table's
// own count need not cover added rows.
uint32_t rows_of(VornImage *meta, uint32_t table)
{
    if (meta->has_updates)
        return vorn_metadata_table_num_rows_slow(meta, int(table));
    return table_info_get_rows(&meta->tables[table]);
}

// First row of the run of equal keys containing loc->result.
uint32_t run_start(const VornTableLocator *loc)
{
    // Relies on equal keys being adjacent. For keys 3, 5, 5, 5, 8 and a hit on row 2 the walk
    // stops at row 1, and run_end gives 4, so the run is [1, 4).
    uint32_t row = loc->result;
    while (row > 0 && vorn_metadata_decode_row_col(loc->t, int(row - 1), loc->col_idx) == loc->idx)
        row--;
    return row;
}

uint32_t run_end(VornImage *meta, uint32_t table, const VornTableLocator *loc)
{
    // The returned row is exclusive, which makes end minus start the length of the run; after a
    // hit that is at least 1.
    uint32_t rows = rows_of(meta, table);
    uint32_t row = loc->result + 1;
    while (row < rows && vorn_metadata_decode_row_col(loc->t, int(row), loc->col_idx) == loc->idx)
        row++;
    return row;
}

// In uncompressed metadata, the 1-based position of the pointer-table row holding value.
uint32_t pointer_row_of(VornImage *meta, uint32_t ptr_table, uint32_t value)
{
    // A linear scan, since the targets need not be in order: with targets 3, 1, 2, the value 1 is
    // found at position 2. A value that is not listed comes back unchanged, so an empty pointer
    // table leaves indexes as they are.
    const VornTableInfo *t = &meta->tables[ptr_table];
    uint32_t rows = table_info_get_rows(t);
    for (uint32_t i = 0; i < rows; i++)
        if (vorn_metadata_decode_row_col(t, int(i), VORN_POINTER_TABLE_TARGET) == value)
            return i + 1;
    return value;
}

// Finds the type that owns a field or method. The result is a 1-based TypeDef row without a table
// byte, and 0 means no owner was found.
uint32_t owner_typedef(VornImage *meta, uint32_t index, uint32_t member_table, uint32_t ptr_table, uint32_t col,
                       bool is_field)
{
    const VornTableInfo *types = &meta->tables[VORN_TABLE_TYPEDEF];
    if (!table_info_get_rows(types))
        return 0;
    uint32_t row = vorn_metadata_token_index(index);
    // With uncompressed metadata the list columns of TypeDef count rows of the pointer table, so
    // the member row is translated before it is compared with them.
    if (meta->uncompressed_metadata)
        row = pointer_row_of(meta, ptr_table, row);
    // A row past the member table can only come from an update. It must not reach the search,
    // because the last TypeDef row has no upper bound and would claim it.
    if (row > table_info_get_rows(&meta->tables[member_table])) {
        if (!meta->has_updates)
            return 0;
        VornComponentHotReload *hr = vorn_component_hot_reload_private_ptr;
        return is_field ? hr->field_parent(meta, row) : hr->method_parent(meta, row);
    }
    VornTableLocator loc = {row, col, types, 0};
    if (!search(meta, &loc, typedef_locator))
        return 0;
    return loc.result + 1;
}

// The key must already have the form stored in the column: a 1-based row, or a coded value with
// its tag.
VornTableLocator locator(VornImage *meta, uint32_t table, uint32_t col, uint32_t key)
{
    return {key, col, &meta->tables[table], 0};
}

// First member and end of a list column run owned through a map table (EventMap, PropertyMap).
uint32_t members_from_map(VornImage *meta, uint32_t index, uint32_t *end_idx, uint32_t map_table, uint32_t member_table,
                          bool events)
{
    *end_idx = 0;
    // The index is a 0-based TypeDef row while the parent column holds 1-based rows, hence the +
    // 1.
    VornTableLocator loc = locator(meta, map_table, MAP_PARENT, index + 1);
    uint32_t members = table_info_get_rows(&meta->tables[member_table]);
    if (!search(meta, &loc, table_locator)) {
        if (!meta->has_updates)
            return 0;
        uint32_t first = 0, count = 0;
        // A TypeDef token has the table number in its top byte and the 1-based row below it.
        uint32_t token = VORN_TABLE_TYPEDEF << 24 | (index + 1);
        bool found = events ? metadata_update_get_typedef_skeleton_events(meta, token, &first, &count)
                            : metadata_update_get_typedef_skeleton_properties(meta, token, &first, &count);
        if (!found)
            return 0;
        *end_idx = first + count - 1;
        // The skeleton reports a 1-based first member and a count; the caller gets a 0-based
        // half-open range. First 5 and count 3 become [4, 7).
        return first - 1;
    }
    const VornTableInfo *map = loc.t;
    uint32_t start = vorn_metadata_decode_row_col(map, int(loc.result), MAP_LIST);
    // The run ends where the next map row's list begins, and the last map row runs to the end of
    // the member table. With lists starting at 1 and 4 and 10 members, the ranges are [0, 3) and
    // [3, 10).
    uint32_t end = loc.result + 1 < table_info_get_rows(map) ? vorn_metadata_decode_row_col(map, int(loc.result + 1), MAP_LIST) - 1
                                                           : members;
    // Converts to 0-based; a stored zero stays 0 instead of wrapping to the largest value.
    start = start ? start - 1 : 0;
    // A malformed map never yields a range outside the member table or a reversed one.
    if (end > members)
        end = members;
    // An inconsistent start gives an empty range: a stored start of 12 with 10 members becomes
    // [10, 10).
    if (start > end)
        start = end;
    *end_idx = end;
    return start;
}

// Yields the 0-based half-open range of MethodSemantics rows for one event or property. On a miss
// both ends are 0, so a caller's loop over the range does nothing.
uint32_t methods_from_association(VornImage *meta, uint32_t index, uint32_t *end_idx, uint32_t ptr_table, uint32_t tag)
{
    *end_idx = 0;
    if (meta->uncompressed_metadata)
        index = pointer_row_of(meta, ptr_table, index + 1) - 1;
    // The association column is coded with one tag bit, 0 for an event and 1 for a property.
    // Property index 4 gives (5 << 1) | 1 = 11.
    VornTableLocator loc = locator(meta, VORN_TABLE_METHODSEMANTICS, VORN_METHODSEMANTICS_ASSOCIATION, ((index + 1) << 1) | tag);
    if (!search(meta, &loc, table_locator))
        return 0;
    uint32_t start = run_start(&loc);
    *end_idx = run_end(meta, VORN_TABLE_METHODSEMANTICS, &loc);
    return start;
}

// The low bit selects the table, MethodDef for 0 and MemberRef for 1. So 0x0A becomes 0x06000005
// and 0x0B becomes 0x0A000005.
uint32_t method_def_or_ref_token(uint32_t value)
{
    return (value >> 1) | ((value & 1) ? 0x0A000000u : 0x06000000u);
}

} // namespace

// The index may lie beyond the Field table when the image has updates; the hot-reload component
// then names the parent.
uint32_t vorn_metadata_typedef_from_field(VornImage *meta, uint32_t index)
{
    return owner_typedef(meta, index, VORN_TABLE_FIELD, VORN_TABLE_FIELD_POINTER, VORN_TYPEDEF_FIELD_LIST, true);
}

uint32_t vorn_metadata_typedef_from_method(VornImage *meta, uint32_t index)
{
    return owner_typedef(meta, index, VORN_TABLE_METHOD, VORN_TABLE_METHOD_POINTER, VORN_TYPEDEF_METHOD_LIST, false);
}

// A type without interface rows is a success with a null array and count 0. On failure the outputs
// stay null and 0 and the error is set. A heap result must be freed by the caller; otherwise the
// array comes from the image's memory and must not be freed.
bool vorn_metadata_interfaces_from_typedef_full(VornImage *meta, uint32_t index, VornClass ***interfaces,
                                                uint32_t *count, bool heap_alloc_result,
                                                VornGenericContext *context, VornError *error)
{
    *interfaces = nullptr;
    *count = 0;
    error_init(error);
    VornTableLocator loc = locator(meta, VORN_TABLE_INTERFACEIMPL, VORN_INTERFACEIMPL_CLASS, vorn_metadata_token_index(index));
    bool found = search(meta, &loc, table_locator);
    if (meta->has_updates) {
        if (found)
            vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_METADATA_UPDATE, "Found interfaces for class 0x%08x starting at 0x%08x",
                       index, loc.result);
        else
            vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_METADATA_UPDATE, "NO Found interfaces for class 0x%08x", index);
    }
    if (!found)
        return true;
    // The search may land in the middle of the type's rows, so both ends are widened to get all
    // its interfaces.
    uint32_t start = run_start(&loc);
    uint32_t end = run_end(meta, VORN_TABLE_INTERFACEIMPL, &loc);
    uint32_t n = end - start;
    size_t bytes = sizeof(VornClass *) * n;
    auto **result = static_cast<VornClass **>(heap_alloc_result ? vorneg_malloc0(bytes)
                                                                : vorn_image_alloc0(meta, uint32_t(bytes)));
    for (uint32_t i = 0; i < n; i++) {
        uint32_t dor = vorn_metadata_decode_row_col(loc.t, int(start + i), VORN_INTERFACEIMPL_INTERFACE);
        uint32_t token = vorn_metadata_token_from_dor(dor);
        // A zero token is not resolved at all, which leaves the error unset; the branch below then
        // supplies one.
        VornClass *iface = token ? vorn_class_get_and_inflate_typespec_checked(meta, token, context, error) : nullptr;
        if (!iface) {
            // An error already set by the class lookup is kept, since it is more specific than the
            // generic message.
            if (is_ok(error))
                vorn_error_set_bad_image(error, meta, "Invalid interface coded index 0x%08x", dor);
            // Image memory cannot be given back singly, so on failure just the heap array is
            // released.
            if (heap_alloc_result)
                vorneg_g_free(result);
            return false;
        }
        result[i] = iface;
    }
    *interfaces = result;
    *count = n;
    return true;
}

// Returns the enclosing type as a full TypeDef token, or 0 when the type is not nested.
uint32_t vorn_metadata_nested_in_typedef(VornImage *meta, uint32_t index)
{
    VornTableLocator loc = locator(meta, VORN_TABLE_NESTEDCLASS, VORN_NESTEDCLASS_NESTED, vorn_metadata_token_index(index));
    if (!search(meta, &loc, table_locator))
        return 0;
    return vorn_metadata_decode_row_col(loc.t, int(loc.result), VORN_NESTEDCLASS_ENCLOSING) | 0x02000000u;
}

// Finds the next type nested in the given one. The table is sorted by the nested type, not the
// enclosing one, so this must scan. Rows are 1-based: to continue, pass the previous result plus
// 1; a start of 0 begins at row 1, and a result of 0 ends the enumeration.
uint32_t vorn_metadata_nesting_typedef(VornImage *meta, uint32_t index, uint32_t start_index)
{
    const VornTableInfo *t = &meta->tables[VORN_TABLE_NESTEDCLASS];
    uint32_t rows = table_info_get_rows(t);
    uint32_t wanted = vorn_metadata_token_index(index);
    for (uint32_t row = start_index ? start_index : 1; row <= rows; row++)
        if (vorn_metadata_decode_row_col(t, int(row - 1), VORN_NESTEDCLASS_ENCLOSING) == wanted)
            return row;
    return 0;
}

// Returns the 1-based ClassLayout row. When it returns 0, packing and size are left untouched, so
// the caller must set its defaults beforehand.
uint32_t vorn_metadata_packing_from_typedef(VornImage *meta, uint32_t index, uint32_t *packing, uint32_t *size)
{
    VornTableLocator loc = locator(meta, VORN_TABLE_CLASSLAYOUT, VORN_CLASSLAYOUT_PARENT, vorn_metadata_token_index(index));
    if (!search(meta, &loc, table_locator))
        return 0;
    if (packing)
        *packing = vorn_metadata_decode_row_col(loc.t, int(loc.result), VORN_CLASSLAYOUT_PACKING_SIZE);
    if (size)
        *size = vorn_metadata_decode_row_col(loc.t, int(loc.result), VORN_CLASSLAYOUT_CLASS_SIZE);
    return loc.result + 1;
}

// Here index is the coded parent value, tag included, and is compared as it stands. The result is
// the 1-based first row of the parent's run; the caller walks on while the parent column stays
// equal.
uint32_t vorn_metadata_custom_attrs_from_index(VornImage *meta, uint32_t index)
{
    VornTableLocator loc = locator(meta, VORN_TABLE_CUSTOMATTRIBUTE, VORN_CUSTOMATTRIBUTE_PARENT, index);
    if (!search(meta, &loc, table_locator))
        return 0;
    return run_start(&loc) + 1;
}

// Each output is optional, and a null pointer skips its lookup. The index is 0-based. A field
// without marshalling data leaves *marshal_spec as it was, so the caller must initialise it.
void vorn_metadata_field_info_full(VornImage *meta, uint32_t index, uint32_t *offset, uint32_t *rva,
                                   VornMarshalSpec **marshal_spec, bool alloc_from_image)
{
    uint32_t row = index + 1;
    // The translated row is the key for the layout and address tables, while the marshalling
    // lookup below is passed the original index.
    if (meta->uncompressed_metadata)
        row = pointer_row_of(meta, VORN_TABLE_FIELD_POINTER, row);
    if (offset) {
        VornTableLocator loc = locator(meta, VORN_TABLE_FIELDLAYOUT, VORN_FIELDLAYOUT_FIELD, row);
        const VornTableInfo *t = loc.t;
        // This lookup uses the plain binary search, without the hot-reload fallback. A miss gives
        // 0xFFFFFFFF because 0 is a valid explicit offset.
        bool found = table_info_get_rows(t) && vorn_binary_search(&loc, t->base, table_info_get_rows(t), t->row_size, table_locator);
        *offset = found ? vorn_metadata_decode_row_col(t, int(loc.result), VORN_FIELDLAYOUT_OFFSET) : 0xFFFFFFFFu;
    }
    if (rva) {
        VornTableLocator loc = locator(meta, VORN_TABLE_FIELDRVA, VORN_FIELDRVA_FIELD, row);
        *rva = search(meta, &loc, table_locator) ? vorn_metadata_decode_row_col(loc.t, int(loc.result), VORN_FIELDRVA_RVA) : 0;
    }
    if (marshal_spec) {
        // The flag decides whether the parser gets the image or null as its first argument; the
        // image to read from is passed in both cases.
        if (const char *p = vorn_metadata_get_marshal_info(meta, index, true))
            *marshal_spec = vorn_metadata_parse_marshal_spec_full(alloc_from_image ? meta : nullptr, meta, p);
    }
}

void vorn_metadata_field_info(VornImage *meta, uint32_t index, uint32_t *offset, uint32_t *rva,
                              VornMarshalSpec **marshal_spec)
{
    vorn_metadata_field_info_full(meta, index, offset, rva, marshal_spec, false);
}

void vorn_metadata_field_info_with_mempool(VornImage *meta, uint32_t index, uint32_t *offset, uint32_t *rva,
                                           VornMarshalSpec **marshal_spec)
{
    vorn_metadata_field_info_full(meta, index, offset, rva, marshal_spec, true);
}

// Returns the 1-based Constant row for a field, parameter or property token, or 0 if there is
// none. The two low bits of the key are the tag: parameter row 7 gives (7 << 2) | 1 = 29.
uint32_t vorn_metadata_get_constant_index(VornImage *meta, uint32_t token, uint32_t hint)
{
    uint32_t tag;
    switch (vorn_metadata_token_table(token)) {
    case VORN_TABLE_FIELD:
        tag = 0;
        break;
    case VORN_TABLE_PARAM:
        tag = 1;
        break;
    case VORN_TABLE_PROPERTY:
        tag = 2;
        break;
    default:
        // A token of another table has no tag, so it is reported and then treated like a missing
        // constant.
        g_warning("Not a valid token for the constant table: 0x%08x", token);
        return 0;
    }
    uint32_t key = (vorn_metadata_token_index(token) << 2) | tag;
    const VornTableInfo *t = &meta->tables[VORN_TABLE_CONSTANT];
    // The hint is a 1-based guess that saves the search when it is right. It is checked against
    // the key, so a stale one costs nothing but the search; a hint equal to the row count also
    // goes to the search.
    if (hint && hint < table_info_get_rows(t) && vorn_metadata_decode_row_col(t, int(hint - 1), VORN_CONSTANT_PARENT) == key)
        return hint;
    VornTableLocator loc = locator(meta, VORN_TABLE_CONSTANT, VORN_CONSTANT_PARENT, key);
    if (!search(meta, &loc, table_locator))
        return 0;
    return loc.result + 1;
}

// Index, result and *end_idx are 0-based with an exclusive end, and equal ends mean the type has
// no events.
uint32_t vorn_metadata_events_from_typedef(VornImage *meta, uint32_t index, uint32_t *end_idx)
{
    return members_from_map(meta, index, end_idx, VORN_TABLE_EVENTMAP, VORN_TABLE_EVENT, true);
}

uint32_t vorn_metadata_properties_from_typedef(VornImage *meta, uint32_t index, uint32_t *end_idx)
{
    return members_from_map(meta, index, end_idx, VORN_TABLE_PROPERTYMAP, VORN_TABLE_PROPERTY, false);
}

uint32_t vorn_metadata_methods_from_event(VornImage *meta, uint32_t index, uint32_t *end_idx)
{
    return methods_from_association(meta, index, end_idx, VORN_TABLE_EVENT_POINTER, 0);
}

uint32_t vorn_metadata_methods_from_property(VornImage *meta, uint32_t index, uint32_t *end_idx)
{
    return methods_from_association(meta, index, end_idx, VORN_TABLE_PROPERTY_POINTER, 1);
}

// The member column is coded with one tag bit, where 1 stands for a method. A 0-based method_idx
// of 6 gives (7 << 1) | 1 = 15. The result is a 1-based row, 0 if the method has no mapping.
uint32_t vorn_metadata_implmap_from_method(VornImage *meta, uint32_t method_idx)
{
    VornTableLocator loc = locator(meta, VORN_TABLE_IMPLMAP, VORN_IMPLMAP_MEMBER, ((method_idx + 1) << 1) | 1);
    if (!search(meta, &loc, table_locator))
        return 0;
    return loc.result + 1;
}

// Collects a type's explicit overrides as pairs: the declaration at 2i and its body at 2i + 1,
// with *num_overrides counting pairs, not entries. The array is on the heap and passes to the
// caller. No rows and failure both leave null and 0, so the caller has to check the error to tell
// them apart.
void vorn_class_get_overrides_full(VornImage *image, uint32_t type_token, VornMethod ***overrides,
                                   int32_t *num_overrides, VornGenericContext *generic_context, VornError *error)
{
    *overrides = nullptr;
    if (num_overrides)
        *num_overrides = 0;
    error_init(error);
    VornTableLocator loc = locator(image, VORN_TABLE_METHODIMPL, VORN_METHODIMPL_CLASS, vorn_metadata_token_index(type_token));
    if (!search(image, &loc, table_locator))
        return;
    uint32_t start = run_start(&loc);
    uint32_t end = run_end(image, VORN_TABLE_METHODIMPL, &loc);
    uint32_t count = end - start;
    // The zeroed slots matter: a body slot that is skipped after a failed declaration reads as
    // null in the check below.
    auto **result = static_cast<VornMethod **>(vorneg_malloc0(sizeof(VornMethod *) * 2 * count));
    for (uint32_t i = 0; i < count; i++) {
        int row = int(start + i);
        uint32_t decl = method_def_or_ref_token(vorn_metadata_decode_row_col(loc.t, row, VORN_METHODIMPL_DECLARATION));
        uint32_t body = method_def_or_ref_token(vorn_metadata_decode_row_col(loc.t, row, VORN_METHODIMPL_BODY));
        result[2 * i] = vorn_get_method_checked(image, decl, nullptr, generic_context, error);
        // The body is resolved once the declaration has succeeded, so a second call cannot disturb
        // the error set by the first.
        if (result[2 * i])
            result[2 * i + 1] = vorn_get_method_checked(image, body, nullptr, generic_context, error);
        if (!result[2 * i] || !result[2 * i + 1]) {
            vorneg_g_free(result);
            return;
        }
    }
    *overrides = result;
    if (num_overrides)
        *num_overrides = int32_t(count);
}
