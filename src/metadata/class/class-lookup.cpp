// Classes by name and by token. The name cache of an image (namespace -> name -> TypeDef row
// or ExportedType token) is built once outside the image lock and installed under it; reads
// take the image lock, which is never held across a recursive lookup or a load. Lookups by name
// carry a visited set of images so cycles of type forwarders end with NULL; chains of nested
// TypeRefs are bounded per thread and a longer one is a bad-image error.
#include "metadata/class/class-lookup.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/nesting-limits.h"
#include "metadata/types/type-signature.h"
#include "metadata/types/metadata-types.h"
#include "metadata/errors/exception-errors.h"
#include "metadata/hooks/metadata-upcalls.h"

namespace {


// Nested TypeRefs deeper than this are refused as a bad image.
thread_local int typeref_depth;

// Rows and tokens are kept directly in the pointer slot. Zero becomes NULL, which a lookup also
// returns for an absent key, so stored values must be nonzero; counting rows from 1 keeps to this.
void *uint_key(uint32_t value) { return reinterpret_cast<void *>(static_cast<uintptr_t>(value)); }

void destroy_namespace_table(void *table) { vorneg_g_hash_table_destroy(static_cast<GHashTable *>(table)); }

// The outer table owns its inner tables but not its keys. Namespace strings are stored as pointers
// and must outlive the cache, as those from the image's string heap do.
GHashTable *new_name_cache()
{
    return vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal, nullptr, destroy_namespace_table);
}

// Finds or creates the name table of a namespace. The optional by_index table maps a string heap
// index straight to it, so repeated rows skip hashing the text. Two heap indexes with equal text
// still end in one table, because the lookup in cache goes by content.
GHashTable *namespace_table(GHashTable *cache, GHashTable *by_index, uint32_t index, const char *nspace)
{
    // The key is index + 1, so heap index 0 becomes key 1 and not NULL.
    auto *table = by_index ? static_cast<GHashTable *>(vorneg_g_hash_table_lookup(by_index, uint_key(index + 1))) : nullptr;
    if (!table)
        table = static_cast<GHashTable *>(vorneg_g_hash_table_lookup(cache, nspace));
    if (!table) {
        table = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
        g_hash_table_insert(cache, const_cast<char *>(nspace), table);
    }
    if (by_index)
        g_hash_table_replace(by_index, uint_key(index + 1), table);
    return table;
}

// Stores a TypeDef as its bare row and an exported type as a full token, so the high byte tells a
// reader which it has: TypeDef row 5 is stored as 0x00000005. Exported types come second and
// replace a TypeDef entry of the same full name. The by_index shortcut lives only for these two
// passes and does not own the tables it points to.
void fill_name_cache(VornImage *image, GHashTable *cache)
{
    GHashTable *by_index = vorneg_g_hash_table_new(nullptr, nullptr);
    const VornTableInfo *typedefs = &image->tables[VORN_TABLE_TYPEDEF];
    uint32_t rows = table_info_get_rows(typedefs);
    for (uint32_t i = 0; i < rows; i++) {
        uint32_t cols[VORN_TYPEDEF_SIZE];
        vorn_metadata_decode_row(typedefs, static_cast<int>(i), cols, VORN_TYPEDEF_SIZE);
        // The low three bits of the ECMA-335 type flags are the visibility: 0 and 1 for top-level
        // types, 2 to 7 for nested ones. Masking with 6 is nonzero just for the nested ones, which
        // are reached through their enclosing class instead.
        if (cols[VORN_TYPEDEF_FLAGS] & 6)
            continue;
        const char *nspace = vorn_metadata_string_heap(image, cols[VORN_TYPEDEF_NAMESPACE]);
        const char *name = vorn_metadata_string_heap(image, cols[VORN_TYPEDEF_NAME]);
        GHashTable *table = namespace_table(cache, by_index, cols[VORN_TYPEDEF_NAMESPACE], nspace);
        // If two rows share a namespace and name, the later one wins.
        g_hash_table_replace(table, const_cast<char *>(name), uint_key(i + 1));
    }
    const VornTableInfo *exported = &image->tables[VORN_TABLE_EXPORTEDTYPE];
    rows = table_info_get_rows(exported);
    for (uint32_t i = 0; i < rows; i++) {
        uint32_t cols[VORN_EXPORTEDTYPE_SIZE];
        vorn_metadata_decode_row(exported, static_cast<int>(i), cols, VORN_EXPORTEDTYPE_SIZE);
        // An exported type implemented by another exported type is nested in it. Caching it would
        // make it findable as if it were top level.
        if (vorn_coded_tag(cols[VORN_EXPORTEDTYPE_IMPLEMENTATION], VORN_IMPLEMENTATION_BITS) ==
            VORN_IMPLEMENTATION_EXPORTEDTYPE)
            continue;
        const char *nspace = vorn_metadata_string_heap(image, cols[VORN_EXPORTEDTYPE_NAMESPACE]);
        const char *name = vorn_metadata_string_heap(image, cols[VORN_EXPORTEDTYPE_NAME]);
        GHashTable *table = namespace_table(cache, by_index, cols[VORN_EXPORTEDTYPE_NAMESPACE], nspace);
        g_hash_table_replace(table, const_cast<char *>(name), uint_key((VORN_TABLE_EXPORTEDTYPE << 24) | (i + 1)));
    }
    vorneg_g_hash_table_destroy(by_index);
}

// State passed through the untyped user pointer of the hash table callbacks. collect_namespace
// fills tables in one walk, then find_name searches them; value stays 0 until a name matches.
struct CaseInsensitiveSearch {
    const char *nspace;
    const char *name;
    GSList *tables;
    uint32_t value;
};

// Several namespaces can match once case is ignored: System and SYSTEM have separate tables, and
// both are collected.
void collect_namespace(void *key, void *value, void *user)
{
    auto *s = static_cast<CaseInsensitiveSearch *>(user);
    if (vorneg_ascii_strcasecmp(static_cast<const char *>(key), s->nspace) == 0)
        s->tables = vorneg_g_slist_prepend(s->tables, value);
}

// A walk over the table cannot be stopped from here, so the test for zero keeps the first match
// and makes later calls do nothing. Among names that differ only in case, the table's order
// decides.
void find_name(void *key, void *value, void *user)
{
    auto *s = static_cast<CaseInsensitiveSearch *>(user);
    if (!s->value && vorneg_ascii_strcasecmp(static_cast<const char *>(key), s->name) == 0)
        s->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

// Returns a bare TypeDef row, an ExportedType token, or 0 if the image does not hold the name.
// Only the number leaves the locked region, so the caller can load classes without the lock.
// Ignoring case means walking the tables, since their hash depends on case.
uint32_t cache_entry(VornImage *image, const char *nspace, const char *name, bool case_sensitive)
{
    vorn_image_init_name_cache(image);
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    uint32_t value = 0;
    vorn_image_lock(image);
    if (case_sensitive) {
        auto *table = static_cast<GHashTable *>(vorneg_g_hash_table_lookup(caches->name_cache, nspace));
        if (table)
            value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(table, name)));
    } else {
        CaseInsensitiveSearch s{nspace, name, nullptr, 0};
        vorneg_g_hash_table_foreach(caches->name_cache, collect_namespace, &s);
        for (GSList *l = s.tables; l && !s.value; l = l->next)
            vorneg_g_hash_table_foreach(static_cast<GHashTable *>(l->data), find_name, &s);
        vorneg_g_slist_free(s.tables);
        value = s.value;
    }
    vorn_image_unlock(image);
    return value;
}

// Last step of a lookup for names with a slash. A missing outer class, or a name without a nested
// part, passes through unchanged, so callers can wrap their result without testing it.
VornClass *through_nested(VornClass *klass, char *nested, bool case_sensitive)
{
    if (!klass || !nested)
        return klass;
    return return_nested_in(klass, nested, case_sensitive);
}

// Fallback for a name the image's own cache lacks. Tries the entries of the File table in order
// and stops at the first hit or the first lookup error. The name has already lost its nested part,
// which the caller resolves on the class returned.
VornClass *search_modules(VornImage *image, const char *nspace, const char *name, bool case_sensitive, VornError *error)
{
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_FILE]);
    for (uint32_t i = 0; i < rows; i++) {
        uint32_t flags = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_FILE], static_cast<int>(i), VORN_FILE_FLAGS);
        // In ECMA-335, flag value 1 marks a file without metadata, such as a resource file, so it
        // has no types to search.
        if (flags == 1)
            continue;
        VornError load_error;
        error_init(&load_error);
        VornImage *file = vorn_image_load_file_for_image_checked(image, i + 1, &load_error);
        // The load error stays in a local record and is dropped, so a module that cannot be loaded
        // counts as not having the type and the search goes on.
        vorn_error_cleanup(&load_error);
        if (!file)
            continue;
        GHashTable *visited = vorneg_g_hash_table_new(nullptr, nullptr);
        VornClass *klass = vorn_class_from_name_checked_aux(file, nspace, name, visited, case_sensitive, error);
        vorneg_g_hash_table_destroy(visited);
        if (klass || !is_ok(error))
            return klass;
    }
    return nullptr;
}

// Finds the class an ExportedType entry points to. The implementation column packs a table tag in
// its low two bits and a 1-based row above them: 0x0D is tag 1, AssemblyRef, with row 3, so
// references[2] is used. Handing on visited is what ends a ring of forwarders. NULL can come back
// with no error set.
VornClass *follow_exported(VornImage *image, uint32_t token, const char *nspace, const char *name, GHashTable *visited,
                           bool case_sensitive, VornError *error)
{
    uint32_t row = vorn_metadata_token_index(token);
    if (row == 0 || row > table_info_get_rows(&image->tables[VORN_TABLE_EXPORTEDTYPE]))
        return nullptr;
    uint32_t impl = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_EXPORTEDTYPE], static_cast<int>(row - 1),
                                                 VORN_EXPORTEDTYPE_IMPLEMENTATION);
    uint32_t index = impl >> VORN_IMPLEMENTATION_BITS, tag = vorn_coded_tag(impl, VORN_IMPLEMENTATION_BITS);
    if (tag == VORN_IMPLEMENTATION_ASSEMBLYREF) {
        if (index == 0 || index > table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF]) || !image->assembly)
            return nullptr;
        vorn_assembly_load_reference(image, static_cast<int>(index - 1));
        VornAssembly *assembly = image->references ? image->references[index - 1] : nullptr;
        // REFERENCE_MISSING is a marker and not an assembly, so it must be ruled out before the
        // pointer is used.
        if (!assembly || assembly == REFERENCE_MISSING)
            return nullptr;
        VornImage *target = vorn_assembly_get_image_internal(assembly);
        return target ? vorn_class_from_name_checked_aux(target, nspace, name, visited, case_sensitive, error) : nullptr;
    }
    if (tag == VORN_IMPLEMENTATION_FILE) {
        VornImage *module = image->assembly ? vorn_assembly_load_module_checked(image->assembly, index, error) : nullptr;
        if (!module)
            return nullptr;
        return vorn_class_from_name_checked_aux(module, nspace, name, visited, case_sensitive, error);
    }
    return nullptr; // a nested exported type never enters the cache
}

VornClass *from_scope_name(VornImage *image, const char *nspace, const char *name, VornError *error)
{
    GHashTable *visited = vorneg_g_hash_table_new(nullptr, nullptr);
    VornClass *klass = vorn_class_from_name_checked_aux(image, nspace, name, visited, true, error);
    vorneg_g_hash_table_destroy(visited);
    return klass;
}

// Resolves the enclosing type first, then looks for the name among its nested types: in the class
// list if that is set up, then in the NestedClass table, which also works before the list exists.
// A miss returns NULL without an error, and vorn_class_from_typeref_checked reports it.
VornClass *nested_typeref(VornImage *image, uint32_t type_token, uint32_t scope_row, const char *name,
                          const char *nspace, VornError *error)
{
    // Catches a row that names itself as its scope. A longer ring, such as row 5 scoped to row 6
    // and row 6 back to row 5, passes this test and is ended by the depth guard.
    if (scope_row == vorn_metadata_token_index(type_token)) {
        vorn_error_set_bad_image(error, image, "Image with self-referencing typeref token %08x.", type_token);
        return nullptr;
    }
    VornClass *outer;
    {
        // The inner block ends the guard's life once the enclosing type is resolved, so the depth
        // covers the chain of scopes and not the search that follows.
        VornDepthGuard depth(typeref_depth, VORN_MAX_TYPEREF_DEPTH);
        if (!depth.ok) {
            vorn_error_set_bad_image(error, image, "Image with self-referencing typeref token %08x.", type_token);
            return nullptr;
        }
        // Comes back to nested_typeref when the enclosing type is nested too. The callee rejects
        // scope row 0 and rows past the table, so neither is tested here.
        outer = vorn_class_from_typeref_checked(image, (VORN_TABLE_TYPEREF << 24) | scope_row, error);
    }
    if (!outer)
        return nullptr;
    if (outer->nested_classes_inited) {
        for (GList *l = vorn_class_get_nested_classes_property(outer); l; l = l->next) {
            auto *k = static_cast<VornClass *>(l->data);
            if (strcmp(k->name, name) == 0)
                return k;
        }
    }
    // The table search needs the enclosing class's own token, so classes without one and generic
    // instances skip it. Tables are read from outer->image because a TypeRef can lead to a type
    // defined in another image.
    if (outer->type_token && !vorn_class_is_ginst(outer)) {
        VornImage *oimage = outer->image;
        uint32_t rows = table_info_get_rows(&oimage->tables[VORN_TABLE_NESTEDCLASS]);
        // An enclosing type has one NestedClass row for each type nested in it, so the search
        // resumes at row + 1 after a candidate that does not match. Rows count from 1 and 0 ends
        // the loop, while the decode calls take row - 1.
        for (uint32_t row = vorn_metadata_nesting_typedef(oimage, outer->type_token, 1); row && row <= rows;
             row = vorn_metadata_nesting_typedef(oimage, outer->type_token, row + 1)) {
            uint32_t nested = vorn_metadata_decode_row_col(&oimage->tables[VORN_TABLE_NESTEDCLASS], row - 1, VORN_NESTEDCLASS_NESTED);
            if (nested == 0 || nested > table_info_get_rows(&oimage->tables[VORN_TABLE_TYPEDEF]))
                continue;
            uint32_t nidx = vorn_metadata_decode_row_col(&oimage->tables[VORN_TABLE_TYPEDEF], nested - 1, VORN_TYPEDEF_NAME);
            if (strcmp(vorn_metadata_string_heap(oimage, nidx), name) == 0)
                return vorn_class_create_from_typedef(oimage, (VORN_TABLE_TYPEDEF << 24) | nested, error);
        }
    }
    g_warning("TypeRef ResolutionScope not yet handled (%d) for %s.%s in image %s", static_cast<int>(scope_row), nspace,
              name, image->name ? image->name : "");
    return nullptr;
}

// Loads the reference if its slot is empty, then looks the name up in that assembly's image. A
// missing assembly is reported as file not found, under its display name; a type missing from a
// loaded assembly returns NULL for the caller to report.
VornClass *assembly_typeref(VornImage *image, uint32_t scope_row, const char *nspace, const char *name, VornError *error)
{
    if (scope_row == 0 || scope_row > table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF])) {
        vorn_error_set_bad_image(error, image, "Image with invalid assemblyref token %08x.", scope_row);
        return nullptr;
    }
    // Only an image with an assembly can load its references (a module loads through its
    // assembly's image).
    if ((!image->references || !image->references[scope_row - 1]) && (image->assembly || image->not_executable))
        vorn_assembly_load_reference(image, static_cast<int>(scope_row - 1));
    VornAssembly *assembly = image->references ? image->references[scope_row - 1] : nullptr;
    // This test must come before the pointer is used as an assembly. A NULL slot takes the path
    // below instead and ends as a type-load error in vorn_class_from_typeref_checked.
    if (assembly == REFERENCE_MISSING) {
        VornAssemblyName aname;
        memset(&aname, 0, sizeof(aname));
        vorn_assembly_get_assemblyref(image, static_cast<int>(scope_row - 1), &aname);
        char *display = vorn_stringify_assembly_name(&aname);
        vorn_error_set_simple_file_not_found(error, display);
        vorneg_g_free(display);
        return nullptr;
    }
    VornImage *target = assembly ? vorn_assembly_get_image_internal(assembly) : nullptr;
    return target ? from_scope_name(target, nspace, name, error) : nullptr;
}

VornClass *get_class_by_table(VornImage *image, uint32_t type_token, VornError *error)
{
    switch (vorn_metadata_token_table(type_token)) {
    case VORN_TABLE_TYPEREF:
        return vorn_class_from_typeref_checked(image, type_token, error);
    case VORN_TABLE_TYPEDEF:
        return vorn_class_create_from_typedef(image, type_token, error);
    case VORN_TABLE_TYPESPEC: {
        VornType *type = vorn_type_create_from_typespec_checked(image, type_token, error);
        VornClass *klass = type ? vorn_class_from_vorn_type_internal(type) : nullptr;
        // Gives a cause when the TypeSpec was read but has no class. If type itself is NULL
        // nothing is set here, which keeps an error already recorded.
        if (type && !klass)
            vorn_error_set_bad_image(error, image, "TypeSpec 0x%08x names a type that has no class", type_token);
        return klass;
    }
    default:
        vorn_error_set_bad_image(error, image, "Unknown type token %x", type_token & 0xff000000);
        return nullptr;
    }
}

// Looks up an optional corlib class and remembers the answer, NULL included. A call made before
// vorn_defaults.corlib is set would fix the answer at NULL, so the first call has to come later.
// The two pointers must be a pair of statics used for one name only.
VornClass *cached_core_class(VornClass **cached, bool *inited, const char *name)
{
    // Pairs with the release store below: a thread that sees the flag set also sees the class
    // pointer written before it. With the two stores swapped it could read a pointer not yet
    // written.
    if (__atomic_load_n(inited, __ATOMIC_ACQUIRE))
        return *cached;
    VornClass *klass = vorn_defaults.corlib
                           ? vorn_class_try_load_from_name(vorn_defaults.corlib, "System.Runtime.InteropServices", name)
                           : nullptr;
    *cached = klass;
    __atomic_store_n(inited, true, __ATOMIC_RELEASE);
    return klass;
}

// Returns a new string, Namespace.Name, or the bare name when the namespace is empty, so there is
// no leading dot. The row counts from 1 and must already be checked against the table.
char *typedef_or_typeref_name(VornImage *image, uint32_t table, uint32_t row, uint32_t name_col, uint32_t ns_col)
{
    uint32_t name = vorn_metadata_decode_row_col(&image->tables[table], static_cast<int>(row - 1), name_col);
    uint32_t nspace = vorn_metadata_decode_row_col(&image->tables[table], static_cast<int>(row - 1), ns_col);
    const char *n = vorn_metadata_string_heap(image, name), *ns = vorn_metadata_string_heap(image, nspace);
    return *ns ? vorneg_g_strdup_printf("%s.%s", ns, n) : vorneg_g_strdup_printf("%s", n);
}

} // namespace

// Checks under the lock, builds without it, then checks again. If two threads build at once, the
// later one destroys its own copy and the installed cache stays in place. A dynamic image starts
// with an empty cache, to which vorn_image_add_to_name_cache adds entries.
void vorn_image_init_name_cache(VornImage *image)
{
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    vorn_image_lock(image);
    bool have = caches->name_cache != nullptr;
    vorn_image_unlock(image);
    if (have)
        return;
    GHashTable *cache = new_name_cache();
    if (!vorn_image_is_dynamic(image))
        fill_name_cache(image, cache);
    vorn_image_lock(image);
    if (caches->name_cache)
        vorneg_g_hash_table_destroy(cache);
    else
        caches->name_cache = cache;
    vorn_image_unlock(image);
}

// Registers one type. The index is stored as given, and the lookup reads it as a TypeDef row
// unless its high byte says ExportedType; 0 would read as absent. Both strings are kept as
// pointers and must live as long as the cache. Registering a name twice is fatal.
void vorn_image_add_to_name_cache(VornImage *image, const char *nspace, const char *name, uint32_t index)
{
    vorn_image_init_name_cache(image);
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    vorn_image_lock(image);
    GHashTable *table = namespace_table(caches->name_cache, nullptr, 0, nspace);
    uint32_t old = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(table, name)));
    if (old)
        g_error("overrwritting old token %x on image %s for type %s::%s", old, image->name, nspace, name);
    g_hash_table_insert(table, const_cast<char *>(name), uint_key(index));
    vorn_image_unlock(image);
}

// Splits off nested names, asks the cache, then takes one of three paths: the other modules on a
// miss, the forwarder for an exported type, or the TypeDef itself. NULL with a clean error means
// not found, so callers need to look at both. The caller creates and destroys visited_images.
VornClass *vorn_class_from_name_checked_aux(VornImage *image, const char *name_space, const char *name,
                                            GHashTable *visited_images, bool case_sensitive, VornError *error)
{
    error_init(error);
    // The image is entered in the set before a forwarder is followed. With A forwarding to B and B
    // back to A, the second arrival at A stops here, with no error set.
    if (vorneg_g_hash_table_lookup(visited_images, image))
        return nullptr;
    g_hash_table_insert(visited_images, image, image);
    char buf[VORN_TYPE_NAME_BUFFER];
    char *nested = nullptr;
    // The name is cut in a private copy, because name is const and return_nested_in also writes
    // into the string. Outer/Inner/Deep becomes name Outer and nested Inner/Deep. A name with a
    // slash that does not fit the buffer counts as not found, with no error set.
    if (const char *slash = strchr(name, '/')) {
        if (strlen(name) >= sizeof(buf))
            return nullptr;
        strcpy(buf, name);
        buf[slash - name] = '\0';
        nested = buf + (slash - name) + 1;
        name = buf;
    }
    uint32_t value = cache_entry(image, name_space, name, case_sensitive);
    if (!value)
        return through_nested(search_modules(image, name_space, name, case_sensitive, error), nested, case_sensitive);
    if (vorn_metadata_token_table(value) == VORN_TABLE_EXPORTEDTYPE) {
        VornClass *klass = follow_exported(image, value, name_space, name, visited_images, case_sensitive, error);
        return through_nested(klass, nested, case_sensitive);
    }
    // The value is a bare row here: 5 becomes token 0x02000005.
    VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | value, error);
    return through_nested(klass, nested, case_sensitive);
}

static VornClass *from_name_fresh(VornImage *image, const char *name_space, const char *name, bool case_sensitive,
                                  VornError *error)
{
    GHashTable *visited = vorneg_g_hash_table_new(nullptr, nullptr);
    VornClass *klass = vorn_class_from_name_checked_aux(image, name_space, name, visited, case_sensitive, error);
    vorneg_g_hash_table_destroy(visited);
    return klass;
}

VornClass *vorn_class_from_name_checked(VornImage *image, const char *name_space, const char *name, VornError *error)
{
    return from_name_fresh(image, name_space, name, true, error);
}

VornClass *vorn_class_from_name_case_checked(VornImage *image, const char *name_space, const char *name,
                                             VornError *error)
{
    return from_name_fresh(image, name_space, name, false, error);
}

// The error is discarded, so NULL can mean a missing type or a failed load. Use the checked form
// where the difference matters.
VornClass *vorn_class_from_name(VornImage *image, const char *name_space, const char *name)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(image, name_space, name, &error);
    vorn_error_cleanup(&error);
    return klass;
}

// For types the runtime cannot do without: a missing one ends the process, so callers need no null
// test.
VornClass *vorn_class_load_from_name(VornImage *image, const char *name_space, const char *name)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(image, name_space, name, &error);
    if (!klass)
        g_error("Runtime critical type %s.%s not found", name_space, name);
    g_assertf(is_ok(&error), "Could not load runtime critical type %s.%s, due to %s", name_space, name,
              vorn_error_get_message(&error));
    return klass;
}

// A type that is not there gives NULL, while an error met in loading it is fatal.
VornClass *vorn_class_try_load_from_name(VornImage *image, const char *name_space, const char *name)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(image, name_space, name, &error);
    g_assertf(is_ok(&error), "Could not load runtime critical type %s.%s, due to %s", name_space, name,
              vorn_error_get_message(&error));
    return klass;
}

// Goes down one nested level per turn and cuts the string at each slash, so nested must be
// writable and is changed afterwards. For Inner/Deep the first turn finds Inner in klass and the
// second finds Deep in Inner. A level without a match sets klass to NULL, which ends the loop and
// is returned without an error.
VornClass *return_nested_in(VornClass *klass, char *nested, bool case_sensitive)
{
    while (klass && nested) {
        char *slash = strchr(nested, '/');
        if (slash)
            *slash = '\0';
        vorn_class_setup_nested_types(klass);
        VornClass *found = nullptr;
        for (GList *l = vorn_class_get_nested_classes_property(klass); l && !found; l = l->next) {
            auto *k = static_cast<VornClass *>(l->data);
            bool equal = case_sensitive ? strcmp(k->name, nested) == 0 : vorneg_ascii_strcasecmp(k->name, nested) == 0;
            if (equal)
                found = k;
        }
        klass = found;
        nested = slash ? slash + 1 : nullptr;
    }
    return klass;
}

// A type-load error naming the class and the assembly the token stands for; the error record
// takes over both display strings.
static void set_unresolved_type(VornError *error, VornImage *image, uint32_t type_token, bool from_typeref)
{
    char *type_name = vorn_class_name_from_token(image, type_token);
    char *assembly_name = vorn_assembly_name_from_token(image, type_token);
    vorn_error_set_type_load_name(
        error, type_name, assembly_name,
        from_typeref ? "Could not resolve type with token %08x from typeref (expected class '%s' in assembly '%s')"
                     : "Could not resolve type with token %08x (expected class '%s' in assembly '%s')",
        type_token, type_name, assembly_name);
}

// Resolves a TypeRef by the kind of its scope. The scope column holds a tag in its low two bits
// and a row above them: 0x16 is tag 2, AssemblyRef, with row 5. Helpers may return NULL without an
// error; the check at the end turns that into a type-load error, so a NULL result comes with an
// error set.
VornClass *vorn_class_from_typeref_checked(VornImage *image, uint32_t type_token, VornError *error)
{
    error_init(error);
    uint32_t row = vorn_metadata_token_index(type_token);
    if (row == 0 || row > table_info_get_rows(&image->tables[VORN_TABLE_TYPEREF])) {
        vorn_error_set_bad_image(error, image, "Invalid typeref token %08x", type_token);
        return nullptr;
    }
    uint32_t cols[VORN_TYPEREF_SIZE];
    vorn_metadata_decode_row(&image->tables[VORN_TABLE_TYPEREF], static_cast<int>(row - 1), cols, VORN_TYPEREF_SIZE);
    const char *name = vorn_metadata_string_heap(image, cols[VORN_TYPEREF_NAME]);
    const char *nspace = vorn_metadata_string_heap(image, cols[VORN_TYPEREF_NAMESPACE]);
    uint32_t scope = cols[VORN_TYPEREF_SCOPE], scope_row = scope >> VORN_RESOLUTION_SCOPE_BITS;
    VornClass *klass = nullptr;
    switch (vorn_coded_tag(scope, VORN_RESOLUTION_SCOPE_BITS)) {
    case VORN_RESOLUTION_SCOPE_TYPEREF:
        klass = nested_typeref(image, type_token, scope_row, name, nspace, error);
        break;
    case VORN_RESOLUTION_SCOPE_MODULEREF: {
        // A failed module load is dropped in favour of the type-load error below, which names the
        // token and the type.
        VornError load_error;
        error_init(&load_error);
        VornImage *module = vorn_image_load_module_checked(image, scope_row, &load_error);
        vorn_error_cleanup(&load_error);
        if (module)
            klass = from_scope_name(module, nspace, name, error);
        break;
    }
    case VORN_RESOLUTION_SCOPE_MODULE:
        klass = from_scope_name(image, nspace, name, error);
        break;
    case VORN_RESOLUTION_SCOPE_ASSEMBLYREF:
        klass = assembly_typeref(image, scope_row, nspace, name, error);
        break;
    }
    if (!klass && is_ok(error))
        set_unresolved_type(error, image, type_token, true);
    return klass;
}

// The class a token of an emitted module names; a registered item of another kind is the
// emitted program's fault.
static VornClass *dynamic_token_class(VornImage *image, uint32_t token, VornGenericContext *context, VornError *error)
{
    VornClass *handle_class = nullptr;
    void *item = vorn_lookup_dynamic_token_class(image, token, true, &handle_class, context, error);
    if (!is_ok(error))
        return nullptr;
    // The item is an untyped pointer, and handle_class is the only sign of what it is; the cast
    // below holds just for type handles. The lookup's own error is tested first so that this one
    // does not overwrite it.
    if (!item || handle_class != vorn_defaults.typehandle_class) {
        vorn_error_set_invalid_program(error, "Bad type token 0x%08x", token);
        return nullptr;
    }
    return static_cast<VornClass *>(item);
}

// Turns a type token into its class. Tokens of a dynamic image go through the runtime hook,
// without a generic context; others are dispatched by table. A NULL that arrives without an error
// gets a type-load error here.
VornClass *vorn_class_get_checked(VornImage *image, uint32_t type_token, VornError *error)
{
    error_init(error);
    VornClass *klass;
    if (vorn_image_is_dynamic(image)) {
        uint32_t table = vorn_metadata_token_table(type_token);
        if (table != VORN_TABLE_TYPEREF && table != VORN_TABLE_TYPEDEF && table != VORN_TABLE_TYPESPEC) {
            vorn_error_set_invalid_program(error, "Bad token table for dynamic image: %x", table);
            return nullptr;
        }
        klass = dynamic_token_class(image, type_token, nullptr, error);
    } else {
        klass = get_class_by_table(image, type_token, error);
    }
    if (!klass && is_ok(error))
        set_unresolved_type(error, image, type_token, false);
    return klass;
}

// Only a TypeSpec signature can mention the type parameters of a context, so TypeDef and TypeRef
// tokens return their class as it is.
VornClass *vorn_class_get_and_inflate_typespec_checked(VornImage *image, uint32_t type_token,
                                                       VornGenericContext *context, VornError *error)
{
    VornClass *klass = vorn_class_get_checked(image, type_token, error);
    if (!klass || !context || vorn_metadata_token_table(type_token) != VORN_TABLE_TYPESPEC)
        return klass;
    return vorn_class_inflate_generic_class_checked(klass, context, error);
}

// Gives a type where vorn_class_get_checked gives a class, so byref and custom modifiers of a
// TypeSpec are kept. The result may be the type embedded in a class, so a caller must not free it
// blindly.
VornType *vorn_type_get_checked(VornImage *image, uint32_t type_token, VornGenericContext *context, VornError *error)
{
    error_init(error);
    if (vorn_image_is_dynamic(image)) {
        VornClass *klass = dynamic_token_class(image, type_token, context, error);
        return klass && is_ok(error) ? &klass->byval_arg : nullptr;
    }
    if (vorn_metadata_token_table(type_token) != VORN_TABLE_TYPESPEC) {
        VornClass *klass = vorn_class_get_checked(image, type_token, error);
        if (!klass)
            return nullptr;
        // A class can be returned and still carry a recorded failure, which becomes an error here.
        // The TypeSpec path below makes no such test.
        if (vorn_class_has_failure(klass)) {
            vorn_error_set_for_class_failure(error, klass);
            return nullptr;
        }
        return &klass->byval_arg;
    }
    VornType *type = vorn_type_create_from_typespec_checked(image, type_token, error);
    if (!type || !context || (!context->class_inst && !context->method_inst))
        return type;
    VornType *inflated = vorn_class_inflate_generic_type_checked(type, context, error);
    if (!inflated)
        return nullptr;
    VornClass *klass = vorn_class_from_vorn_type_internal(inflated);
    // When the class's own type is of the same kind, the inflated copy is freed and the shared one
    // returned. Byref and modifiers belong to the inflated type alone, so with either present the
    // swap would lose them.
    if (klass->byval_arg.type == inflated->type && !inflated->byref && !inflated->has_cmods) {
        vorn_metadata_free_type(inflated);
        return &klass->byval_arg;
    }
    return inflated;
}

// Resolves the operand of ldtoken to a type, field or method and tells which through handle_class,
// which may be NULL. For images that are not dynamic it is written before the item is resolved, so
// callers should test the returned pointer first.
void *vorn_ldtoken_checked(VornImage *image, uint32_t token, VornClass **handle_class, VornGenericContext *context,
                           VornError *error)
{
    error_init(error);
    if (vorn_image_is_dynamic(image)) {
        VornClass *tmp_handle_class = nullptr;
        void *obj = vorn_lookup_dynamic_token_class(image, token, true, &tmp_handle_class, context, error);
        if (!is_ok(error))
            return nullptr;
        if (!obj || !tmp_handle_class) {
            vorn_error_set_invalid_program(error, "Bad token 0x%08x for ldtoken", token);
            return nullptr;
        }
        if (handle_class)
            *handle_class = tmp_handle_class;
        // The hook gives a class for a type token, while the path for other images returns a type.
        // Taking byval_arg makes both return the same kind of pointer.
        if (tmp_handle_class == vorn_defaults.typehandle_class)
            return &static_cast<VornClass *>(obj)->byval_arg;
        return obj;
    }
    switch (vorn_metadata_token_table(token)) {
    case VORN_TABLE_TYPEDEF:
    case VORN_TABLE_TYPEREF:
    case VORN_TABLE_TYPESPEC: {
        if (handle_class)
            *handle_class = vorn_defaults.typehandle_class;
        VornType *type = vorn_type_get_checked(image, token, context, error);
        if (!type)
            return nullptr;
        VornClass *klass = vorn_class_from_vorn_type_internal(type);
        // Sizes are computed before the failure test, so a failure recorded while sizing the class
        // is also reported here.
        vorn_class_init_sizes(klass);
        if (vorn_class_has_failure(klass)) {
            vorn_error_set_for_class_failure(error, klass);
            return nullptr;
        }
        return type;
    }
    case VORN_TABLE_FIELD: {
        // A Field row does not name its owner, so the owning TypeDef is looked up; 0 means none
        // was found.
        uint32_t type_row = vorn_metadata_typedef_from_field(image, token);
        if (!type_row) {
            vorn_error_set_bad_image(error, image, "Bad ldtoken %x", token);
            return nullptr;
        }
        if (handle_class)
            *handle_class = vorn_defaults.fieldhandle_class;
        VornClass *klass = vorn_class_get_and_inflate_typespec_checked(image, (VORN_TABLE_TYPEDEF << 24) | type_row,
                                                                       context, error);
        if (!klass)
            return nullptr;
        vorn_class_init_sizes(klass);
        return vorn_class_get_field(klass, token);
    }
    case VORN_TABLE_METHOD:
    case VORN_TABLE_METHODSPEC:
    case VORN_TABLE_MEMBERREF: {
        if (vorn_metadata_token_table(token) == VORN_TABLE_MEMBERREF) {
            uint32_t row = vorn_metadata_token_index(token);
            const char *sig;
            uint32_t length;
            // In ECMA-335 a signature that starts with 0x06 is a field signature, which tells
            // field references from method references. The order of the tests matters: the row is
            // checked before row - 1 is decoded, and the length before the first byte is read. A
            // reference that fails a test goes on to the method lookup.
            if (row && row <= table_info_get_rows(&image->tables[VORN_TABLE_MEMBERREF]) &&
                vorn_metadata_blob_get(image,
                                       vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_MEMBERREF],
                                                                    static_cast<int>(row - 1), VORN_MEMBERREF_SIGNATURE),
                                       &sig, &length) &&
                length > 0 && static_cast<uint8_t>(*sig) == 0x06) {
                VornClass *tmp;
                if (handle_class)
                    *handle_class = vorn_defaults.fieldhandle_class;
                return vorn_field_from_token_checked(image, token, &tmp, context, error);
            }
        }
        if (handle_class)
            *handle_class = vorn_defaults.methodhandle_class;
        return vorn_get_method_checked(image, token, nullptr, context, error);
    }
    default:
        vorn_error_set_bad_image(error, image, "Bad ldtoken %x", token);
        return nullptr;
    }
}

// The handle class is dropped, so the caller must already know what kind of item the token names.
void *vorn_lookup_dynamic_token(VornImage *image, uint32_t token, VornGenericContext *context, VornError *error)
{
    VornClass *handle_class = nullptr;
    return vorn_lookup_dynamic_token_class(image, token, true, &handle_class, context, error);
}

void *vorn_lookup_dynamic_token_class(VornImage *image, uint32_t token, bool valid_token, VornClass **handle_class,
                                      VornGenericContext *context, VornError *error)
{
    return vorn_metadata_upcalls()->lookup_dynamic_token(image, token, valid_token, handle_class, context, error);
}

// Makes a printable name for error messages, so it has to cope with the bad tokens that caused the
// error: a row outside its table gets a placeholder text and is not decoded. The result is a new
// string.
char *vorn_class_name_from_token(VornImage *image, uint32_t type_token)
{
    if (vorn_image_is_dynamic(image))
        return vorneg_g_strdup_printf("DynamicType 0x%08x", type_token);
    uint32_t table = vorn_metadata_token_table(type_token), row = vorn_metadata_token_index(type_token);
    if ((table == VORN_TABLE_TYPEDEF || table == VORN_TABLE_TYPEREF) && row &&
        row <= table_info_get_rows(&image->tables[table])) {
        if (table == VORN_TABLE_TYPEDEF)
            return typedef_or_typeref_name(image, table, row, VORN_TYPEDEF_NAME, VORN_TYPEDEF_NAMESPACE);
        return typedef_or_typeref_name(image, table, row, VORN_TYPEREF_NAME, VORN_TYPEREF_NAMESPACE);
    }
    if (table == VORN_TABLE_TYPESPEC)
        return vorneg_g_strdup_printf("Typespec 0x%08x", type_token);
    return vorneg_g_strdup_printf("Invalid type token 0x%08x", type_token);
}

// Companion of vorn_class_name_from_token for the assembly part of the message. It reads the
// AssemblyRef row without loading the assembly, and the result is a new string on each path.
char *vorn_assembly_name_from_token(VornImage *image, uint32_t type_token)
{
    if (vorn_image_is_dynamic(image))
        return vorneg_g_strdup_printf("DynamicAssembly %s", image->name ? image->name : "");
    uint32_t table = vorn_metadata_token_table(type_token), row = vorn_metadata_token_index(type_token);
    if (table == VORN_TABLE_TYPEREF) {
        if (!row || row > table_info_get_rows(&image->tables[table]))
            return vorneg_g_strdup_printf("Invalid type token 0x%08x", type_token);
        uint32_t scope = vorn_metadata_decode_row_col(&image->tables[table], static_cast<int>(row - 1), VORN_TYPEREF_SCOPE);
        uint32_t scope_row = scope >> VORN_RESOLUTION_SCOPE_BITS;
        // The scope row counts as an AssemblyRef row only under that tag; under another tag the
        // same number belongs to a different table.
        if (vorn_coded_tag(scope, VORN_RESOLUTION_SCOPE_BITS) != VORN_RESOLUTION_SCOPE_ASSEMBLYREF || !scope_row || scope_row > table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF]))
            return vorneg_strdup("");
        VornAssemblyName aname;
        memset(&aname, 0, sizeof(aname));
        vorn_assembly_get_assemblyref(image, static_cast<int>(scope_row - 1), &aname);
        return vorn_stringify_assembly_name(&aname);
    }
    if (table == VORN_TABLE_TYPEDEF) {
        // An image may have no assembly attached, so the name falls back to assembly_name and then
        // to the image's own name.
        if (image->assembly)
            return vorn_stringify_assembly_name(vorn_assembly_get_name_internal(image->assembly));
        if (image->assembly_name)
            return vorneg_strdup(image->assembly_name);
        return vorneg_strdup(image->name ? image->name : "[Could not resolve assembly name");
    }
    return vorneg_strdup("");
}

// Returns NULL when corlib lacks the class. The statics belong to this function alone; sharing
// them with the function below would return the wrong class.
VornClass *vorn_class_try_get_handleref_class(void)
{
    static VornClass *cached_class;
    static bool cached_class_inited;
    return cached_core_class(&cached_class, &cached_class_inited, "HandleRef");
}

VornClass *vorn_class_try_get_safehandle_class(void)
{
    static VornClass *cached_class;
    static bool cached_class_inited;
    return cached_core_class(&cached_class, &cached_class_inited, "SafeHandle");
}
