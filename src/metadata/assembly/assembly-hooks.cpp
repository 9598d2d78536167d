// Hook lists and the assembly search path. Each list is singly linked from one global head and
// consulted from the head; installing never deduplicates. Every hook call gets a cleared error
// record of its own, and whatever a hook leaves in it is discarded: loading has no error path
// for a hook's failure, and the assembly a load hook hears about is already registered.
#include "metadata/assembly/assembly-hooks.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/assembly/assembly-services.h"
#include "utils/diagnostics/vorn-logger.h"

namespace {

// Only preload records are dispatched on this value. A legacy callback takes neither a load
// context nor an error record, so call_preload must know the form before it calls.
enum HookForm : uint32_t { HOOK_FORM_CONTEXT = 2, HOOK_FORM_LEGACY = 1 };

struct AssemblyLoadHook {
    AssemblyLoadHook *next;
    VornAssemblyLoadFunc func;
    uint32_t form;
    void *user_data;
};

// Both search passes share this one list, and postload says which pass a record answers.
struct AssemblySearchHook {
    AssemblySearchHook *next;
    VornAssemblySearchFunc func;
    uint32_t postload;
    uint32_t form;
    void *user_data;
};

// Two callback signatures share this record, so func is untyped and must be cast back to exactly
// the type form names before it is called.
struct AssemblyPreLoadHook {
    AssemblyPreLoadHook *next;
    void *func; // VornAssemblyPreLoadFunc or VornAssemblyLegacyPreLoadFunc, by form
    void *user_data;
    uint32_t form;
};

AssemblyLoadHook *assembly_load_hook;
AssemblySearchHook *assembly_search_hook;
AssemblyPreLoadHook *assembly_preload_hook;

// NULL-terminated and owned here: replacing it frees the array and its strings, so a pointer
// obtained earlier goes stale.
char **assemblies_path;

// Puts the record at the head, or at the tail when appending to a non-empty list.
template <typename Hook>
void link_hook(Hook **head, Hook *hook, bool append)
{
    // Appending to an empty list takes the other branch, which sets the head. Appending A and B
    // and then prepending C gives C, A, B.
    if (append && *head) {
        Hook *last = *head;
        while (last->next)
            last = last->next;
        // hook->next needs no store here because the record was allocated zeroed, which already
        // ends the list.
        last->next = hook;
    } else {
        hook->next = *head;
        *head = hook;
    }
}

// Frees the records only; user_data stays with whoever installed the hook. The head ends up null,
// so the list can be filled again.
template <typename Hook>
void free_hooks(Hook **head)
{
    while (*head) {
        // The link must be read before the record holding it is freed.
        Hook *next = (*head)->next;
        vorneg_g_free(*head);
        *head = next;
    }
}

} // namespace

void vorn_install_assembly_load_hook_v2(VornAssemblyLoadFunc func, void *user_data, bool append)
{
    g_return_if_fail(func != NULL);
    auto *hook = static_cast<AssemblyLoadHook *>(vorneg_malloc0(sizeof(AssemblyLoadHook)));
    hook->func = func;
    hook->form = HOOK_FORM_CONTEXT;
    hook->user_data = user_data;
    link_hook(&assembly_load_hook, hook, append);
}

void vorn_install_assembly_search_hook_v2(VornAssemblySearchFunc func, void *user_data, bool postload, bool append)
{
    // A null callback is ignored silently here, while the load and preload installers report it
    // through g_return_if_fail.
    if (!func)
        return;
    auto *hook = static_cast<AssemblySearchHook *>(vorneg_malloc0(sizeof(AssemblySearchHook)));
    hook->func = func;
    hook->postload = postload;
    hook->form = HOOK_FORM_CONTEXT;
    hook->user_data = user_data;
    link_hook(&assembly_search_hook, hook, append);
}

// Shared by both preload installers. The form must describe func's real signature, since nothing
// later can check it.
static void install_preload(void *func, void *user_data, uint32_t form, bool append)
{
    auto *hook = static_cast<AssemblyPreLoadHook *>(vorneg_malloc0(sizeof(AssemblyPreLoadHook)));
    hook->func = func;
    hook->user_data = user_data;
    hook->form = form;
    link_hook(&assembly_preload_hook, hook, append);
}

void vorn_install_assembly_preload_hook_v2(VornAssemblyPreLoadFunc func, void *user_data, bool append)
{
    g_return_if_fail(func != NULL);
    install_preload(reinterpret_cast<void *>(func), user_data, HOOK_FORM_CONTEXT, append);
}

// Legacy hooks go to the head, so the newest one is asked before every preload hook installed
// earlier.
extern "C" void vorn_install_assembly_preload_hook(VornAssemblyLegacyPreLoadFunc func, void *user_data)
{
    g_return_if_fail(func != NULL);
    install_preload(reinterpret_cast<void *>(func), user_data, HOOK_FORM_LEGACY, false);
}

void vorn_assembly_hooks_reset_for_tests(void)
{
    free_hooks(&assembly_load_hook);
    free_hooks(&assembly_search_hook);
    free_hooks(&assembly_preload_hook);
}

// Every hook is told about the assembly; a load hook returns nothing and cannot stop the others.
void vorn_assembly_invoke_load_hook_internal(VornAssemblyLoadContext *alc, VornAssembly *assembly)
{
    for (AssemblyLoadHook *hook = assembly_load_hook; hook; hook = hook->next) {
        VornError error;
        error_init(&error);
        hook->func(alc, assembly, hook->user_data, &error);
        vorn_error_cleanup(&error);
    }
}

// The first hook of the requested pass that returns an assembly wins, and later ones are not
// called. Null means no hook had an answer.
VornAssembly *vorn_assembly_invoke_search_hook_internal(VornAssemblyLoadContext *alc, VornAssembly *requesting,
                                                        VornAssemblyName *aname, bool postload)
{
    for (AssemblySearchHook *hook = assembly_search_hook; hook; hook = hook->next) {
        // The stored flag is a uint32_t, so it is turned into a bool before it is compared with
        // the requested pass.
        if (static_cast<bool>(hook->postload) != postload)
            continue;
        VornError error;
        error_init(&error);
        VornAssembly *found = hook->func(alc, requesting, aname, postload, hook->user_data, &error);
        vorn_error_cleanup(&error);
        if (found)
            return found;
    }
    return nullptr;
}

static VornAssembly *call_preload(AssemblyPreLoadHook *hook, VornAssemblyLoadContext *alc, VornAssemblyName *aname,
                                  char **path)
{
    // The legacy call returns before an error record is set up, and the load context is dropped
    // because that signature has no place for it.
    if (hook->form == HOOK_FORM_LEGACY)
        return reinterpret_cast<VornAssemblyLegacyPreLoadFunc>(hook->func)(aname, path, hook->user_data);
    VornError error;
    error_init(&error);
    VornAssembly *found = reinterpret_cast<VornAssemblyPreLoadFunc>(hook->func)(alc, aname, path, hook->user_data,
                                                                               &error);
    vorn_error_cleanup(&error);
    return found;
}

// Asks the preload hooks from the head and stops at the first assembly returned. The path array is
// handed to each hook as it is.
VornAssembly *invoke_assembly_preload_hook(VornAssemblyLoadContext *alc, VornAssemblyName *aname,
                                           char **assemblies_path_arg)
{
    for (AssemblyPreLoadHook *hook = assembly_preload_hook; hook; hook = hook->next) {
        VornAssembly *found = call_preload(hook, alc, aname, assemblies_path_arg);
        if (found)
            return found;
    }
    return nullptr;
}

// ---- search path ----

static bool path_entry_exists(const char *dir)
{
    return vorneg_g_file_test(dir, G_FILE_TEST_IS_DIR);
}

// Splits a colon-separated list, canonicalizes each entry and replaces the current path. Empty
// entries vanish: "/a::/b" becomes the two entries "/a" and "/b". A null path leaves the current
// one in place.
extern "C" void vorn_set_assemblies_path(const char *path)
{
    if (!path)
        return;
    // The input is copied by the split before the old array is freed. At most 1000 pieces are
    // made, and the last one would hold any remainder unsplit.
    char **pieces = vorneg_g_strsplit(path, ":", 1000);
    vorneg_g_strfreev(assemblies_path);
    int kept = 0;
    for (char **piece = pieces; *piece; piece++) {
        if (!**piece) {
            vorneg_g_free(*piece);
            continue;
        }
        char *canonical = vorn_path_canonicalize(*piece);
        vorneg_g_free(*piece);
        // Compacts in place: kept never runs ahead of the piece being read, so no unread slot is
        // overwritten.
        pieces[kept++] = canonical;
    }
    pieces[kept] = nullptr;
    assemblies_path = pieces;
    // The new path is already installed at this point, so this return skips only the warnings. An
    // entry that is warned about stays in the path.
    if (vorneg_g_hasenv("VORN_DEBUG"))
        return;
    for (char **entry = assemblies_path; *entry; entry++) {
        if (!path_entry_exists(*entry))
            g_warning("'%s' in VORN_PATH doesn't exist or has wrong permissions.", *entry);
    }
}

// Takes ownership of path without canonicalizing or checking it. The array must be NULL-terminated
// and allocated so that vorneg_g_strfreev can free it.
void vorn_set_assemblies_path_direct(char **path)
{
    vorneg_g_strfreev(assemblies_path);
    assemblies_path = path;
}

char **vorn_assemblies_get_path(void) { return assemblies_path; }

void vorn_assemblies_init(void)
{
    // A path set earlier wins over the environment, so the variable is read only when none is set.
    if (!assemblies_path) {
        char *path = vorneg_g_getenv("VORN_PATH");
        if (path)
            vorn_set_assemblies_path(path);
        // The setter keeps its own canonical copies, so the text from the environment can be freed
        // here.
        vorneg_g_free(path);
    }
}

// The flag behind user_data is only ever set to true, so the caller must clear it before the walk.
// False lets the walk go on to the next attribute.
bool has_reference_assembly_attribute_iterator(VornImage *, uint32_t, const char *nspace, const char *name, uint32_t,
                                               uint32_t *, void *user_data)
{
    if (nspace && name && strcmp(nspace, "System.Runtime.CompilerServices") == 0 &&
        strcmp(name, "ReferenceAssemblyAttribute") == 0) {
        *static_cast<bool *>(user_data) = true;
        return true;
    }
    return false;
}
