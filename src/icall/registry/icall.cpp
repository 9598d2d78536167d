// Run-time registrations of internal calls and the lookup from a method to its function. The
// registry (icall_hash: owned name copy -> owned VornIcallEntry) is guarded by icall_mutex,
// which is also held across the static table's callback; name building, the string-constructor
// case and the missing-call warning happen outside it.
#include "icall/registry/icall.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/types/method-desc.h"
#include "metadata/class/method-sig-body.h"
#include "utils/locks/vorn-os-mutex.h"

// Maps a method to the native function behind it, with a text name as the key. A lookup builds the
// name including its signature, tries the run-time registrations with and then without that
// signature, and last asks the installed static table, so a registration wins over a table entry
// for the same method. vorn_icall_init must run before registrations and lookups, since they use
// the mutex and the hash. The public lookups share one path and differ in how they report flags
// and whether they warn.
static GHashTable *icall_hash;
static vorn_mutex_t icall_mutex;
static const VornIcallTableCallbacks *icall_table;

// Its address is the lookup result while no table is installed, and calling it asserts.
// vorn_is_missing_icall_addr recognises that address.
static void no_icall_table(void) { g_assert_not_reached(); }

void vorn_install_icall_table_callbacks(const VornIcallTableCallbacks *cb)
{
    g_assert(cb->version == VORN_ICALL_TABLE_CALLBACKS_VERSION);
    // The pointer is kept rather than a copy, so the callbacks must outlive every later lookup.
    icall_table = cb;
    g_assert(icall_table->lookup);
}

void vorn_icall_init(void)
{
    icall_hash = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal, vorneg_g_free, vorneg_g_free);
    vorn_os_mutex_init(&icall_mutex);
}

void add_internal_call_with_flags(const char *name, const void *method, uint32_t flags)
{
    if (!name)
        return;
    char *key = vorneg_strdup(name);
    VornIcallEntry *entry = g_new0(VornIcallEntry, 1);
    entry->func = const_cast<void *>(method);
    entry->flags = flags;
    vorn_os_mutex_lock(&icall_mutex);
    // An existing name keeps its first key; the insert frees the old entry.
    bool existing = vorneg_g_hash_table_lookup(icall_hash, key) != nullptr;
    g_hash_table_insert(icall_hash, key, entry);
    vorn_os_mutex_unlock(&icall_mutex);
    // For a known name the hash did not take this copy, so it is freed here. For a new name the
    // hash owns it, and freeing it would leave a dangling key.
    if (existing)
        vorneg_g_free(key);
}

void vorn_add_internal_call(const char *name, const void *method)
{
    add_internal_call_with_flags(name, method, VORN_ICALL_HOST_ADDED);
}

void vorn_dangerous_add_raw_internal_call(const char *name, const void *method)
{
    add_internal_call_with_flags(name, method, VORN_ICALL_HOST_RAW);
}

// Appends "Namespace.Name" (no dot for an empty namespace) at buf + len when namespace length +
// name length + 2 <= limit; answers the new length, or -1 when it does not fit.
static int append_class_name(char *buf, int len, VornClass *klass, int limit)
{
    const char *ns = m_class_get_name_space(klass);
    const char *name = m_class_get_name(klass);
    size_t ns_len = strlen(ns), name_len = strlen(name);
    // The 2 covers the dot and the terminating NUL. The limit is the room counted from buf + len,
    // not the size of the whole buffer.
    if (ns_len + name_len + 2 > static_cast<size_t>(limit))
        return -1;
    if (ns_len) {
        memcpy(buf + len, ns, ns_len);
        len += static_cast<int>(ns_len);
        buf[len++] = '.';
    }
    memcpy(buf + len, name, name_len);
    len += static_cast<int>(name_len);
    buf[len] = '\0';
    return len;
}

// The class part: the class, or its direct enclosing class, "/" and the class.
static int build_class_part(VornClass *klass, char *buf)
{
    VornClass *outer = klass->nested_in;
    if (!outer)
        return append_class_name(buf, 0, klass, VORN_ICALL_NAME_BUFFER);
    int len = append_class_name(buf, 0, outer, VORN_ICALL_NAME_BUFFER - 2);
    if (len < 0)
        return -1;
    const int outer_len = len;
    buf[len++] = '/';
    // The room shrinks by the outer name and 2 more bytes, one of them the slash. With an outer
    // part of 10 characters the class starts at 11 and gets a limit of VORN_ICALL_NAME_BUFFER -
    // 12, so it ends inside the buffer.
    return append_class_name(buf, len, klass, VORN_ICALL_NAME_BUFFER - 2 - outer_len);
}

static VornMethod *icall_method_definition(VornMethod *method)
{
    // Instantiations take the name of their generic definition, so one registration serves them
    // all.
    if (method->is_inflated)
        return reinterpret_cast<VornMethodInflated *>(method)->declaring;
    return method;
}

bool vorn_icall_build_name(VornMethod *method, char *buf, int *class_len, int *sig_pos)
{
    method = icall_method_definition(method);
    int len = build_class_part(method->klass, buf);
    if (len <= 0)
        return false;
    VornError error;
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, &error);
    if (!sig) {
        vorn_error_cleanup(&error);
        return false;
    }
    char *desc = vorn_signature_get_desc(sig, true);
    const size_t name_len = strlen(method->name), desc_len = strlen(desc);
    // The text added around the parts is "::", "(", ")" and the NUL, 5 bytes in all, so the 6
    // leaves one byte spare. On a misfit the two output positions are not written, though buf
    // already holds the class part.
    const bool fits = static_cast<size_t>(len) + name_len + desc_len <= VORN_ICALL_NAME_BUFFER - 6;
    if (fits) {
        *class_len = len;
        // Class System.Foo, method Bar and description int give System.Foo::Bar(int), with
        // *class_len 10 and *sig_pos 15.
        memcpy(buf + len, "::", 2);
        memcpy(buf + len + 2, method->name, name_len);
        *sig_pos = len + 2 + static_cast<int>(name_len);
        buf[*sig_pos] = '(';
        memcpy(buf + *sig_pos + 1, desc, desc_len);
        buf[*sig_pos + 1 + desc_len] = ')';
        buf[*sig_pos + 2 + desc_len] = '\0';
    }
    vorneg_g_free(desc);
    return fits;
}

static bool is_string_ctor(VornMethod *method)
{
    return method->klass == vorn_defaults.string_class && strcmp(method->name, ".ctor") == 0;
}

static void warn_missing_icall(VornMethod *method, const char *full_name)
{
    g_warning("cant resolve internal call to \"%s\" (tested without signature also)", full_name);
    VornImage *image = m_class_get_image(method->klass);
    vorneg_g_print("\nYour vorn runtime and class libraries are out of sync.\n");
    vorneg_g_print("The out of sync library is: %s\n", image && image->name ? image->name : "");
    vorneg_g_print("\nWhen you update one from git you need to update, compile and install\nthe other too.\n");
    vorneg_g_print("Do not report this as a bug unless you're sure you have updated correctly:\nyou probably have a broken "
            "vorn install.\n");
    vorneg_g_print("If you see other errors or faults after this message they are probably related\n");
    vorneg_g_print("and you need to fix your vorn install first.\n");
}

// The registry's answer for the full name, then for the name cut at "(".
static VornIcallEntry *lookup_registered(char *buf, int sig_pos)
{
    auto *entry = static_cast<VornIcallEntry *>(vorneg_g_hash_table_lookup(icall_hash, buf));
    if (entry)
        return entry;
    // The cut is made in the caller's buffer and remains after a miss. It also ends the method
    // name that lookup_locked then passes to the static table.
    buf[sig_pos] = '\0';
    return static_cast<VornIcallEntry *>(vorneg_g_hash_table_lookup(icall_hash, buf));
}

static void *lookup_locked(VornMethod *method, char *buf, char *classname, int class_len, int sig_pos,
                           uint32_t *flags)
{
    if (VornIcallEntry *entry = lookup_registered(buf, sig_pos)) {
        *flags = entry->flags;
        // The function and flags are copied out while the lock is held, because registering the
        // same name again frees this entry.
        return entry->func;
    }
    // This result is not null, so the caller prints no missing-call warning even when asked to.
    if (!icall_table)
        return reinterpret_cast<void *>(&no_icall_table);
    uint32_t local_flags = 0;
    // Adding 2 to class_len skips the "::", so the third argument starts at the method name.
    void *res = icall_table->lookup(method, classname, buf + class_len + 2, buf + sig_pos, &local_flags);
    if (res)
        *flags |= local_flags;
    return res;
}

void *vorn_lookup_internal_call_full_with_flags(VornMethod *method, bool warn_on_missing, uint32_t *flags)
{
    g_assert(method != NULL);
    char buf[VORN_ICALL_NAME_BUFFER];
    int class_len = 0, sig_pos = 0;
    // A name that cannot be built gives null with no warning, even when warn_on_missing is set,
    // and leaves flags as they were.
    if (!vorn_icall_build_name(method, buf, &class_len, &sig_pos))
        return nullptr;
    // Every string constructor gets this one function whatever its parameters. The registry and
    // the table are not asked, so registering a string constructor has no effect on lookups.
    if (is_string_ctor(icall_method_definition(method)))
        return reinterpret_cast<void *>(&ves_icall_System_String_ctor_RedirectToCreateString);
    char *classname = vorneg_g_strndup(buf, class_len);
    vorn_os_mutex_lock(&icall_mutex);
    void *res = lookup_locked(method, buf, classname, class_len, sig_pos, flags);
    vorn_os_mutex_unlock(&icall_mutex);
    if (!res && warn_on_missing) {
        // Puts back the parenthesis that lookup_registered overwrote, so the warning shows the
        // signature too.
        buf[sig_pos] = '(';
        warn_missing_icall(method, buf);
    }
    vorneg_g_free(classname);
    return res;
}

void *vorn_lookup_internal_call_full(VornMethod *method, bool warn_on_missing, bool *uses_handles, bool *foreign)
{
    if (uses_handles)
        *uses_handles = false;
    if (foreign)
        *foreign = false;
    // Must start at 0: the string constructor case and a failed lookup leave the flags untouched,
    // and the table path only adds bits.
    uint32_t flags = 0;
    void *res = vorn_lookup_internal_call_full_with_flags(method, warn_on_missing, &flags);
    if (uses_handles && (flags & VORN_ICALL_TAKES_HANDLES))
        *uses_handles = true;
    if (foreign && (flags & VORN_ICALL_HOST_ADDED))
        *foreign = true;
    return res;
}

void *vorn_lookup_internal_call(VornMethod *method)
{
    uint32_t flags = 0;
    return vorn_lookup_internal_call_full_with_flags(method, true, &flags);
}

bool vorn_is_missing_icall_addr(const void *addr)
{
    // Covers both results that mean no function: null for a failed lookup, and the placeholder
    // used without a table.
    return addr == nullptr || addr == reinterpret_cast<const void *>(&no_icall_table);
}
