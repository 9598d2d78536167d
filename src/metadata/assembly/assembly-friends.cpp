// Friend names and the JIT-optimizer answer of an assembly. Attribute blobs come from the
// image and are untrusted: every length is checked against the blob's size before it is read.
// The core library's attribute classes are recognised as the classes of that name and
// namespace whose image is the core library's.
#include "metadata/assembly/assembly-friends.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "utils/locks/vorn-os-mutex.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"

static const char COMPILER_SERVICES[] = "System.Runtime.CompilerServices";

static bool class_is(VornClass *klass, const char *name_space, const char *name)
{
    return klass && strcmp(m_class_get_name(klass), name) == 0 && strcmp(m_class_get_name_space(klass), name_space) == 0;
}

static bool is_corlib_class(VornClass *klass, const char *name_space, const char *name)
{
    VornImage *corlib = vorn_get_corlib();
    return corlib && class_is(klass, name_space, name) && m_class_get_image(klass) == corlib;
}

// The display name in a one-string attribute blob, NUL-terminated, or NULL when the blob is too
// short, holds a null string or a length running past its end.
static char *string_argument(const VornCustomAttrEntry *entry)
{
    if (entry->data_size < 4 || entry->data[0] != 0x01 || entry->data[1] != 0x00 || entry->data[2] == 0xFF)
        return nullptr;
    const char *start = reinterpret_cast<const char *>(entry->data) + 2;
    const char *end = reinterpret_cast<const char *>(entry->data) + entry->data_size;
    uint32_t length;
    const char *text;
    if (!vorn_metadata_decode_value_bounded(start, end, &length, &text) || length > uint64_t(end - text))
        return nullptr;
    return vorneg_g_strndup(text, length);
}

static GSList *prepend_parsed(GSList *list, const VornCustomAttrEntry *entry)
{
    char *text = string_argument(entry);
    if (!text)
        return list;
    auto *aname = static_cast<VornAssemblyName *>(vorneg_malloc0(sizeof(VornAssemblyName)));
    if (vorn_assembly_name_parse_full(text, aname, true, nullptr, nullptr))
        list = vorneg_g_slist_prepend(list, aname);
    else
        vorneg_g_free(aname);
    vorneg_g_free(text);
    return list;
}

static void free_names(GSList *list)
{
    for (GSList *l = list; l; l = l->next)
        free_assembly_name_item(l->data, nullptr);
    vorneg_g_slist_free(list);
}

static VornCustomAttrInfo *assembly_attributes(VornAssembly *assembly)
{
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_assembly_checked(assembly, false, &error);
    vorn_error_cleanup(&error);
    return attrs;
}

// Sets the ready flag when there is nothing to compute; answers whether the caller goes on.
static bool needs_friends(VornAssembly *assembly, VornCustomAttrInfo *attrs)
{
    vorn_assemblies_lock();
    bool go_on = !assembly->friend_assembly_names_inited;
    if (go_on && (!attrs || attrs->num_attrs == 0)) {
        assembly->friend_assembly_names_inited = 1;
        go_on = false;
    }
    vorn_assemblies_unlock();
    return go_on;
}

void vorn_assembly_load_friends(VornAssembly *assembly)
{
    if (__atomic_load_n(&assembly->friend_assembly_names_inited, __ATOMIC_ACQUIRE))
        return;
    VornCustomAttrInfo *attrs = assembly_attributes(assembly);
    if (!needs_friends(assembly, attrs)) {
        vorn_custom_attrs_free(attrs);
        return;
    }
    GSList *friends = nullptr, *ignores = nullptr;
    for (int i = 0; i < attrs->num_attrs; i++) {
        const VornCustomAttrEntry *entry = &attrs->attrs[i];
        if (!entry->ctor)
            continue;
        VornClass *klass = entry->ctor->klass;
        if (is_corlib_class(klass, COMPILER_SERVICES, "InternalsVisibleToAttribute"))
            friends = prepend_parsed(friends, entry);
        else if (class_is(klass, COMPILER_SERVICES, "IgnoresAccessChecksToAttribute"))
            ignores = prepend_parsed(ignores, entry);
    }
    vorn_custom_attrs_free(attrs);
    vorn_assemblies_lock();
    if (assembly->friend_assembly_names_inited) {
        vorn_assemblies_unlock();
        free_names(friends);
        free_names(ignores);
        return;
    }
    assembly->friend_assembly_names = friends;
    assembly->ignores_checks_assembly_names = ignores;
    vorn_memory_barrier();
    __atomic_store_n(&assembly->friend_assembly_names_inited, 1, __ATOMIC_RELEASE);
    vorn_assemblies_unlock();
}

// ---- DebuggableAttribute ----

static bool is_debugging_modes(const VornType *type)
{
    return type && type->type == VORN_TYPE_VALUETYPE && type->data.klass &&
           strcmp(m_class_get_name(type->data.klass), "DebuggingModes") == 0 && m_class_is_enumtype(type->data.klass);
}

// The answer one DebuggableAttribute gives, or -1 when its constructor or blob is not one of
// the two known forms.
static int debuggable_answer(const VornCustomAttrEntry *entry)
{
    if (entry->data_size < 2 || entry->data[0] != 0x01 || entry->data[1] != 0x00)
        return -1;
    VornMethodSignature *sig = vorn_method_signature(entry->ctor);
    if (!sig)
        return -1;
    if (sig->param_count == 1 && is_debugging_modes(sig->params[0])) {
        if (entry->data_size < 6)
            return -1;
        uint32_t modes = uint32_t(entry->data[2]) | uint32_t(entry->data[3]) << 8 | uint32_t(entry->data[4]) << 16 |
                         uint32_t(entry->data[5]) << 24;
        return (modes & 0x100) != 0;
    }
    if (sig->param_count == 2 && sig->params[0] && sig->params[1] && sig->params[0]->type == VORN_TYPE_BOOLEAN &&
        sig->params[1]->type == VORN_TYPE_BOOLEAN) {
        if (entry->data_size < 4)
            return -1;
        return entry->data[3] != 0;
    }
    return -1;
}

bool vorn_assembly_is_jit_optimizer_disabled(VornAssembly *assembly)
{
    if (__atomic_load_n(&assembly->jit_optimizer_disabled_inited, __ATOMIC_ACQUIRE))
        return assembly->jit_optimizer_disabled;
    bool disabled = false;
    VornCustomAttrInfo *attrs = vorn_get_corlib() ? assembly_attributes(assembly) : nullptr;
    for (int i = 0; attrs && i < attrs->num_attrs; i++) {
        const VornCustomAttrEntry *entry = &attrs->attrs[i];
        if (!entry->ctor || !is_corlib_class(entry->ctor->klass, "System.Diagnostics", "DebuggableAttribute"))
            continue;
        int answer = debuggable_answer(entry);
        if (answer >= 0)
            disabled = answer != 0;
    }
    vorn_custom_attrs_free(attrs);
    assembly->jit_optimizer_disabled = disabled;
    vorn_memory_barrier();
    __atomic_store_n(&assembly->jit_optimizer_disabled_inited, 1, __ATOMIC_RELEASE);
    return disabled;
}

bool vorn_method_is_optimizer_disabled(VornMethod *method)
{
    if (method->iflags & METHOD_IMPL_ATTRIBUTE_NOOPTIMIZATION)
        return true;
    // An image without an assembly row (a module, or a malformed image) has no attribute to ask.
    VornAssembly *assembly = method->klass->image->assembly;
    return assembly && vorn_assembly_is_jit_optimizer_disabled(assembly);
}
