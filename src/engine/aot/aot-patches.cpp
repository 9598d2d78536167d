// GOT and PLT of precompiled modules: the images a module's references name, the method, class
// and field references and patch payloads decoded into patch requests, the per-method GOT
// initialisation and the resolution of PLT entries on their first call. Decoding is bounded by
// the module's blob; a reference this loader cannot resolve fails the patch with an error, and the
// caller gives up the method (the JIT compiles it, or the call raises the error as an exception).
#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-module.h"
#include "engine/aot/aot-runtime.h"
#include "engine/runtime/debug-options.h"
#include "vm/domain/components.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/helpers/icall-wrappers.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/patch/patch-resolve.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "icall/registry/jit-icall-reg.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/mempool.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/field-values.h"
#include "vm/threads/threads.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-mutex.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/bodies/object-bodies.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/image/mem-manager.h"
#include "sgen/binding/sgen-vorn-managed-alloc.h"

namespace {

#define aot_trace(...) vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_AOT, __VA_ARGS__)

// A metadata token holds its table in the top byte and its row in the low 24 bits, so or-ing a row
// with one of these constants gives the full token: MethodDef row 5 becomes 0x06000005. A row
// above 0xffffff would change the table byte, which is why decode_ginst_method bounds its row and
// the LDSTR case masks its index.
constexpr uint32_t TOKEN_TYPEDEF = 0x02000000;
constexpr uint32_t TOKEN_METHODDEF = 0x06000000;
constexpr uint32_t TOKEN_FIELD = 0x04000000;
constexpr uint32_t TOKEN_STRING = 0x70000000;
// Array references nest at most this deep (each level names its element), and ranks are bounded
// as the type system bounds them.
constexpr int VORN_AOT_MAX_REF_DEPTH = 16;
// decode_class refuses rank 0 and ranks above this bound before it reads the element type, so no
// array class is created from an impossible rank.
constexpr uint32_t VORN_AOT_MAX_ARRAY_RANK = 32;
// Generic instances read from a module have at most this many arguments.
constexpr uint32_t VORN_AOT_MAX_GENERIC_ARGS = 64;

// The cursor ends at the blob table's length, whatever the offset. Offset 0 gives a view of the
// whole blob, which decode_method and decode_class hand to the token readers beside the cursor
// they are reading from.
VornAotCursor blob_cursor(VornAotModule *amodule, uint32_t offset)
{
    return vorn_aot_cursor(amodule->tables[VORN_AOT_TABLE_BLOB], amodule->table_len[VORN_AOT_TABLE_BLOB], offset);
}

// A missing image or a missing GUID on either side counts as a mismatch, so callers can pass a
// pointer that may still be null without testing it first.
bool same_guid(VornImage *image, const char *guid)
{
    return image && image->guid && guid && strcmp(image->guid, guid) == 0;
}

// The image an image-table entry names: the module's own, the core library, or the assembly of
// that name already loaded in the default context; its GUID must be the entry's.
VornImage *find_image(VornAotModule *amodule, const VornAotImageRef &ref)
{
    // Entry 0 of the image table is compared as the module's own image, so it has to be filled
    // before other entries are looked up; while it is null the comparison just fails and the
    // search goes on to the core library and the loaded assemblies.
    if (same_guid(amodule->image_table[0], ref.guid))
        return amodule->image_table[0];
    if (same_guid(vorn_get_corlib(), ref.guid))
        return vorn_get_corlib();
    VornAssemblyName aname;
    // A successful parse leaves memory in aname that is released right after the lookup below,
    // before the result is examined. A name that does not parse ends the search with null, which
    // load_image reports as a missing dependency.
    if (!vorn_assembly_name_parse(ref.name, &aname))
        return nullptr;
    VornAssembly *assembly = vorn_assembly_loaded_internal(vorn_alc_get_default(), &aname);
    vorn_assembly_name_free_internal(&aname);
    // A matching name is not enough: an assembly of the same name but with another GUID is another
    // build, whose token rows need not match the ones stored in this module, so it is treated as
    // not found.
    return assembly && same_guid(assembly->image, ref.guid) ? assembly->image : nullptr;
}

VornImage *load_image(VornAotModule *amodule, uint32_t index, VornError *error)
{
    // The bound covers both arrays used below, the image_table cache and image_refs, which are
    // read with the same index.
    if (index >= amodule->image_table_len) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: image index %u outside the image table", amodule->aot_name, index);
        return nullptr;
    }
    // The table serves as a cache filled without a lock. The acquire load pairs with the release
    // store at the end, so a thread that sees a pointer also sees what was written before it was
    // stored. Two threads may miss at the same time; both then search and store what they found.
    VornImage *image = __atomic_load_n(&amodule->image_table[index], __ATOMIC_ACQUIRE);
    if (image)
        return image;
    const VornAotImageRef &ref = amodule->image_refs[index];
    aot_trace("AOT: module %s wants to load image %d: %s", amodule->aot_name, int(index), ref.name);
    image = find_image(amodule, ref);
    // A failed search is not remembered: the entry stays null, so a later reference to the same
    // image searches again and succeeds if the assembly has been loaded in the meantime.
    if (!image) {
        vorn_error_set_error(error, VORN_ERROR_FILE_NOT_FOUND, "module '%s' is unusable because dependency %s is not found.\n",
                                      amodule->aot_name, ref.name);
        return nullptr;
    }
    __atomic_store_n(&amodule->image_table[index], image, __ATOMIC_RELEASE);
    return image;
}

// The dynamic runtime-invoke wrapper: the one runtime-invoke subtype this loader reads.
VornMethod *decode_runtime_invoke_wrapper(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    // The failure flag is tested together with the value, because after a read past the end the
    // number returned means nothing. The other readers here follow the same rule: read, then test
    // c->failed before acting on the value.
    uint32_t subtype = decode_value(c);
    if (c->failed || subtype != WRAPPER_SUBTYPE_RUNTIME_INVOKE_DYNAMIC) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: runtime-invoke wrapper subtype %u this loader cannot decode",
                             amodule->aot_name, subtype);
        return nullptr;
    }
    return vorn_marshal_get_runtime_invoke_dynamic();
}

// The array store wrappers: subtype 0 the plain one, 3 and a kind the virtual one of that kind.
VornMethod *decode_stelemref_wrapper(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    uint32_t subtype = decode_value(c);
    if (!c->failed && subtype == WRAPPER_SUBTYPE_NONE)
        return vorn_marshal_get_stelemref();
    // The virtual form has one more number, the store kind, which must be below
    // STELEMREF_KIND_COUNT. A kind outside the range or a cut-off read falls through to the common
    // error, as an unknown subtype does.
    if (!c->failed && subtype == WRAPPER_SUBTYPE_VIRTUAL_STELEMREF) {
        uint32_t kind = decode_value(c);
        if (!c->failed && kind < uint32_t(STELEMREF_KIND_COUNT))
            return vorn_marshal_get_virtual_stelemref_wrapper(int(kind));
    }
    vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "Invalid STELEMREF subtype %d: %s", int(subtype), amodule->aot_name);
    return nullptr;
}

VornMethod *decode_method(VornAotModule *amodule, VornAotCursor *c, VornError *error);

// The native wrapper of a method (an internal call, a platform call, a string constructor):
// the subtype the wrapper records, then the wrapped method.
// The wrapper of a JIT helper: its id, below the registry's count and registered.
VornMethod *decode_icall_wrapper(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    // The id is compared with the registry's count before the lookup, and the entry must have both
    // a function and a signature, since the wrapper is made from that entry. A helper that is
    // known but not yet registered is therefore an error for the caller and not a wrapper without
    // a target.
    uint32_t id = decode_value(c);
    VornJitICallInfo *info = !c->failed && id < uint32_t(VORN_JIT_ICALL_count) ? vorn_find_jit_icall_info(id) : nullptr;
    if (!info || !info->func || !info->sig) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a helper wrapper names helper %u, which is not registered",
                             amodule->aot_name, id);
        return nullptr;
    }
    return vorn_icall_get_wrapper_method(info);
}

// The subtypes allowed depend on the wrapper kind: managed-to-managed takes the string constructor
// form alone, managed-to-native takes a helper wrapper, the plain form or the platform-call form.
// Except for the helper wrapper, the wrapped method follows as a full method reference, read by
// decode_method.
VornMethod *decode_native_wrapper(VornAotModule *amodule, VornAotCursor *c, uint32_t kind, VornError *error)
{
    uint32_t subtype = decode_value(c);
    // A helper wrapper has to be split off before the common path, because its payload is a helper
    // id and not a method reference; reading it with decode_method would misinterpret the bytes.
    if (!c->failed && kind == VORN_WRAPPER_MANAGED_TO_NATIVE && subtype == WRAPPER_SUBTYPE_ICALL_WRAPPER)
        return decode_icall_wrapper(amodule, c, error);
    bool known = kind == VORN_WRAPPER_MANAGED_TO_MANAGED ? subtype == WRAPPER_SUBTYPE_STRING_CTOR
                                                         : subtype == WRAPPER_SUBTYPE_NONE || subtype == WRAPPER_SUBTYPE_PINVOKE;
    if (c->failed || !known) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: wrapper kind %u subtype %u this loader cannot decode",
                             amodule->aot_name, kind, subtype);
        return nullptr;
    }
    VornMethod *method = decode_method(amodule, c, error);
    if (!method)
        return nullptr;
    // Three sorts of method qualify: internal calls, platform calls and string constructors. The
    // check comes before the wrapper is requested, so a reference to an ordinary method ends as a
    // bad-image error here.
    bool wraps = (method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) || (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) ||
                 method->string_ctor;
    if (!wraps) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a native wrapper names a method with a body",
                             amodule->aot_name);
        return nullptr;
    }
    return vorn_marshal_get_native_wrapper(method, true, vorn_aot_only);
}

VornClass *decode_class(VornAotModule *amodule, VornAotCursor *c, VornError *error, int depth = 0);
void *module_alloc(VornAotModule *amodule, size_t size);

void set_bad_type(VornAotModule *amodule, uint8_t kind, VornError *error)
{
    vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "Invalid encoded type %d: %s", int(kind), amodule->aot_name);
}

// Whether the encoded type at c is t: the by-reference and pinned prefixes, the element type and
// the class or generic instance it carries. A malformed type sets the error; a well-formed
// different one only answers false.
bool decode_type_matches(VornAotModule *amodule, VornAotCursor *c, VornType *t, VornError *error)
{
    // Up to two prefixes are read in either order. For the bytes by-reference, pinned, class, the
    // loop runs twice and leaves kind at class; with no prefix, the first pass breaks out with the
    // element kind already in hand.
    bool byref = false, pinned = false;
    uint8_t kind = decode_byte(c);
    for (int prefixes = 0; !c->failed && prefixes < 2; prefixes++) {
        if (kind == VORN_AOT_TYPE_BYREF_PREFIX)
            byref = true;
        else if (kind == VORN_AOT_TYPE_PINNED_PREFIX)
            pinned = true;
        else
            break;
        kind = decode_byte(c);
    }
    if (c->failed || !vorn_aot_is_encoded_type(kind)) {
        set_bad_type(amodule, kind, error);
        return false;
    }
    // The shape is compared now but, for kinds with a payload, answered after the payload is read,
    // so a malformed payload still sets the error. It also guards t->data below: its member is
    // looked at once the kinds are known to agree.
    bool same_shape = byref == bool(t->byref) && pinned == bool(t->pinned) && kind == t->type;
    if (vorn_aot_is_plain_encoded_type(kind))
        return same_shape;
    if (kind == VORN_TYPE_VALUETYPE || kind == VORN_TYPE_CLASS || kind == VORN_TYPE_SZARRAY) {
        VornClass *klass = decode_class(amodule, c, error);
        return klass && same_shape && klass == t->data.klass;
    }
    // For a type variable the decoded class is compared with the class made from t, since t->data
    // holds a generic parameter here and not a class pointer.
    if (kind == VORN_TYPE_VAR || kind == VORN_TYPE_MVAR) {
        VornClass *klass = decode_class(amodule, c, error);
        return klass && same_shape && klass == vorn_class_from_vorn_type(t);
    }
    if (kind != VORN_TYPE_GENERICINST) {
        // Pointers, generic parameters, multi-dimensional arrays and function pointers.
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: encoded type %d this loader cannot decode",
                             amodule->aot_name, int(kind));
        return false;
    }
    VornClass *gtd = decode_class(amodule, c, error);
    uint32_t count = decode_value(c);
    if (!gtd)
        return false;
    if (c->failed || count == 0 || count > VORN_AOT_MAX_GENERIC_ARGS) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed generic instance", amodule->aot_name);
        return false;
    }
    // With a different shape inst stays null and matches starts false. That protects the loop:
    // inst->type_argv[i] is reached while matches is true, which means inst exists and has exactly
    // count arguments. The loop still decodes the remaining arguments after a mismatch, so
    // malformed ones are reported.
    VornGenericInst *inst = same_shape ? t->data.generic_class->context.class_inst : nullptr;
    bool matches = inst && t->data.generic_class->container_class == gtd && inst->type_argc == count;
    for (uint32_t i = 0; i < count; i++) {
        VornClass *arg = decode_class(amodule, c, error);
        if (!arg)
            return false;
        matches = matches && vorn_class_from_vorn_type(inst->type_argv[i]) == arg;
    }
    return matches;
}

// Whether the encoded signature at c is sig: flags, counts, return and parameter types; a
// different parameter count answers at once.
bool decode_signature_matches(VornAotModule *amodule, VornAotCursor *c, VornMethodSignature *sig, VornError *error)
{
    // The low four bits of the flags are the calling convention, and the named bits above tell
    // whether a generic count follows and how the receiver is passed. Bit 0x80 must be clear; a
    // set bit makes the signature malformed.
    uint8_t flags = decode_byte(c);
    uint32_t generic_count = (flags & VORN_AOT_SIG_GENERIC) ? decode_value(c) : 0;
    uint32_t param_count = decode_value(c);
    if (c->failed || (flags & 0x80)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed signature", amodule->aot_name);
        return false;
    }
    // Leaving at a count mismatch also bounds the loop below, which indexes sig->params by the
    // encoded count. An encoded signature with three parameters checked against one with two
    // returns false here, with no error set, before any type is read.
    if (param_count != sig->param_count || generic_count != sig->generic_param_count ||
        (flags & 0xF) != sig->call_convention || bool(flags & VORN_AOT_SIG_HASTHIS) != bool(sig->hasthis) ||
        bool(flags & VORN_AOT_SIG_EXPLICIT_THIS) != bool(sig->explicit_this))
        return false;
    if (!decode_type_matches(amodule, c, sig->ret, error))
        return false;
    for (uint32_t i = 0; i < param_count; i++)
        if (!decode_type_matches(amodule, c, sig->params[i], error))
            return false;
    return true;
}

// The Invoke method of a delegate class reference; a class that is not a delegate is a bad image.
VornMethod *decode_delegate_invoke_method(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    VornClass *klass = decode_class(amodule, c, error);
    if (!klass)
        return nullptr;
    // The test looks at the direct parent, so the multicast delegate class itself does not pass.
    // For other classes invoke stays null and shares the error below with a delegate that has no
    // Invoke method.
    VornMethod *invoke = klass->parent == vorn_defaults.multicastdelegate_class
                             ? vorn_get_delegate_invoke_internal(klass) : nullptr;
    if (!invoke)
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a delegate-invoke wrapper names %s, which is not a delegate class",
                             amodule->aot_name, klass->name);
    return invoke;
}

// A delegate-invoke wrapper: flag 1 and a delegate class give that class's plain wrapper; flag 0,
// subtype 25, a delegate class and a signature the wrapper for virtual targets, whose code
// depends on the Invoke signature alone (the builder asks for a target, which Invoke stands in
// for). The signature must be the wrapper's.
VornMethod *decode_delegate_invoke_wrapper(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    // The subtype is stored for form 0 alone; for form 1 it is taken as 0 without reading,
    // otherwise the cursor would swallow the start of the class reference that follows.
    uint32_t by_class = decode_value(c);
    uint32_t subtype = by_class == 0 ? decode_value(c) : 0;
    if (c->failed || by_class > 1 || (by_class == 0 && subtype != WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: delegate-invoke wrapper form %u subtype %u this loader cannot decode",
                             amodule->aot_name, by_class, subtype);
        return nullptr;
    }
    VornMethod *invoke = decode_delegate_invoke_method(amodule, c, error);
    if (!invoke)
        return nullptr;
    if (by_class)
        return vorn_marshal_get_delegate_invoke(invoke, nullptr);
    VornMethod *wrapper = vorn_marshal_get_delegate_invoke_internal(invoke, true, false, invoke);
    // The signature is read after the wrapper is built, because it is checked against the
    // wrapper's own signature. A plain mismatch returns false without an error, so the code below
    // adds one; an error already set by a malformed type is kept.
    if (decode_signature_matches(amodule, c, vorn_method_signature(wrapper), error))
        return wrapper;
    if (is_ok(error))
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a delegate-invoke wrapper's signature is not its delegate's",
                             amodule->aot_name);
    return nullptr;
}

// A wrapper reference after its form: the wrapper kind and its data. The collector's allocators,
// delegate-invoke wrappers, the dynamic runtime-invoke wrapper, the array store wrappers and
// native wrappers are read here.
VornMethod *decode_wrapper(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    // Each kind stores its data in its own layout, so the kind chooses the reader and the cursor
    // is left just behind it. The failure flag is part of each test, so a cut-off kind reaches the
    // bad-image error below whatever number it gave.
    uint32_t kind = decode_value(c);
    if (kind == VORN_WRAPPER_DELEGATE_INVOKE && !c->failed)
        return decode_delegate_invoke_wrapper(amodule, c, error);
    if (kind == VORN_WRAPPER_RUNTIME_INVOKE && !c->failed)
        return decode_runtime_invoke_wrapper(amodule, c, error);
    if (kind == VORN_WRAPPER_STELEMREF && !c->failed)
        return decode_stelemref_wrapper(amodule, c, error);
    if ((kind == VORN_WRAPPER_MANAGED_TO_NATIVE || kind == VORN_WRAPPER_MANAGED_TO_MANAGED) && !c->failed)
        return decode_native_wrapper(amodule, c, kind, error);
    if (kind != VORN_WRAPPER_ALLOC || c->failed) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: wrapper kind %u this loader cannot decode",
                             amodule->aot_name, kind);
        return nullptr;
    }
    // The allocator type is looked up in variant 0 first and in variant 1 if the first has none.
    // When both are missing the collector offers no managed allocator of this type, and the method
    // that refers to it cannot use its precompiled code.
    int atype = int(decode_value(c));
    VornMethod *method = c->failed ? nullptr : vorn_gc_get_managed_allocator_by_type(atype, 0);
    if (!method && !c->failed)
        method = vorn_gc_get_managed_allocator_by_type(atype, 1);
    if (!method) {
        char *name = vorneg_g_strdup_printf("%s", amodule->aot_name);
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE,
                             "Error: No managed allocator, but we need one for AOT.\nAre you using non-standard GC options?\n%s\n",
                             name);
        vorneg_g_free(name);
    }
    return method;
}

// An array class's method: the class, then 0 or 1 for the constructors taking rank or twice rank
// bounds, 2 "Get", 3 "Address", 4 "Set".
VornMethod *decode_array_method(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    VornClass *klass = decode_class(amodule, c, error);
    uint32_t kind = decode_value(c);
    if (!klass)
        return nullptr;
    static const char *const names[] = {".ctor", ".ctor", "Get", "Address", "Set"};
    if (c->failed || kind >= G_N_ELEMENTS(names) || !klass->rank) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "Invalid METHODREF_ARRAY method type %d: %s", int(kind),
                             amodule->aot_name);
        return nullptr;
    }
    // Both constructors are named .ctor, so the parameter count tells them apart: for a rank 2
    // array kind 0 looks for 2 parameters and kind 1 for 4, a lower bound and a length per
    // dimension. Get, Address and Set are identified by name and pass -1.
    int nparams = kind == 0 ? int(klass->rank) : kind == 1 ? int(klass->rank * 2) : -1;
    return vorn_class_get_method_from_name_checked(klass, names[kind], nparams, 0, error);
}

// A generic instance at a blob offset: a count, then that many class references whose types form
// the (interned) instance; null with the error set when malformed or not a valid instance.
VornGenericInst *decode_generic_inst(VornAotModule *amodule, uint32_t offset, int depth, VornError *error)
{
    // The arguments are read with a cursor of their own, so the caller's cursor stays behind the
    // offset it just read. Since an argument may be a generic instance that names an offset again,
    // a list could lead back to itself; the depth stops that. Starting at depth 0, the list is
    // entered again at 2, 4 and so on and refused at 16.
    VornAotCursor c = blob_cursor(amodule, offset);
    uint32_t count = decode_value(&c);
    if (c.failed || count == 0 || count > VORN_AOT_MAX_GENERIC_ARGS || depth >= VORN_AOT_MAX_REF_DEPTH) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed generic instance", amodule->aot_name);
        return nullptr;
    }
    // The array has a fixed size on the stack, which is why count is checked against
    // VORN_AOT_MAX_GENERIC_ARGS above before anything is stored.
    VornType *types[VORN_AOT_MAX_GENERIC_ARGS];
    for (uint32_t i = 0; i < count; i++) {
        VornClass *klass = decode_class(amodule, &c, error, depth + 1);
        if (!klass)
            return nullptr;
        types[i] = m_class_get_byval_arg(klass);
        if (!vorn_type_is_valid_generic_argument(types[i])) {
            vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a generic instance names an invalid argument",
                                 amodule->aot_name);
            return nullptr;
        }
    }
    return vorn_metadata_get_generic_inst(int(count), types);
}

// Whether an instance fits a container: both absent, or the same argument count.
bool inst_fits(VornGenericContainer *container, VornGenericInst *inst)
{
    return container ? inst && inst->type_argc == uint32_t(container->type_argc) : !inst;
}

// A generic context: flags (1 a class instance follows, 2 a method instance), each instance as a
// blob offset.
bool decode_generic_context(VornAotModule *amodule, VornAotCursor *c, VornGenericContext *ctx, VornError *error)
{
    *ctx = {nullptr, nullptr};
    // The offsets are read in stored order before any instance is decoded, which leaves c just
    // behind the context. Flags 3 reads the class offset, then the method offset; flags 2 reads
    // the method offset alone; flags 0 gives an empty context and succeeds. Any higher bit is
    // refused.
    uint32_t flags = decode_value(c);
    uint32_t class_off = (flags & 1) ? decode_value(c) : 0;
    uint32_t method_off = (flags & 2) ? decode_value(c) : 0;
    if (c->failed || (flags & ~3u)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed generic context", amodule->aot_name);
        return false;
    }
    if ((flags & 1) && !(ctx->class_inst = decode_generic_inst(amodule, class_off, 0, error)))
        return false;
    return !(flags & 2) || (ctx->method_inst = decode_generic_inst(amodule, method_off, 0, error)) != nullptr;
}

// A generic method instance after its form: the declaring instance's class, the definition's image
// and MethodDef row, and the context (flags 1 class instance, 2 method instance, each a blob
// offset). The instances must fit the definition's containers.
VornMethod *decode_ginst_method(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    VornClass *klass = decode_class(amodule, c, error);
    if (!klass)
        return nullptr;
    // Row 0 names nothing in metadata, and a row above 24 bits would spill into the table byte of
    // the token built below, so both are refused before the context is read.
    uint32_t image_index = decode_value(c);
    uint32_t row = decode_value(c);
    if (c->failed || row == 0 || row > 0xffffff) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed generic method reference", amodule->aot_name);
        return nullptr;
    }
    VornGenericContext ctx;
    if (!decode_generic_context(amodule, c, &ctx, error))
        return nullptr;
    VornImage *image = load_image(amodule, image_index, error);
    VornMethod *method = image ? vorn_get_method_checked(image, TOKEN_METHODDEF | row, nullptr, nullptr, error) : nullptr;
    if (!method)
        return nullptr;
    // The definition's containers decide which instances must be present. A generic method in a
    // plain class needs a method instance and no class instance; a plain method of a generic class
    // needs the reverse. A mismatch would leave type variables open or supply arguments nobody
    // declares, so it fails before inflation.
    VornGenericContainer *class_container = vorn_class_try_get_generic_container(method->klass);
    VornGenericContainer *method_container = method->is_generic ? vorn_method_get_generic_container(method) : nullptr;
    if (method->is_inflated || !inst_fits(class_container, ctx.class_inst) || !inst_fits(method_container, ctx.method_inst)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a generic method reference's context does not fit its method",
                             amodule->aot_name);
        return nullptr;
    }
    return vorn_class_inflate_generic_method_full_checked(method, klass, &ctx, error);
}

// The token reader tells which form follows, and each special form continues at the same cursor
// with its own reader. Form 0 is a plain MethodDef token plus image index, resolved directly. Null
// is returned with the error set, and the callers in turn give up their whole patch.
VornMethod *decode_method(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    VornAotMethodRef ref;
    bool decoded = decode_method_ref_token(c, blob_cursor(amodule, 0), &ref);
    if (decoded && ref.form == VORN_AOT_METHODREF_WRAPPER)
        return decode_wrapper(amodule, c, error);
    if (decoded && ref.form == VORN_AOT_METHODREF_ARRAY)
        return decode_array_method(amodule, c, error);
    if (decoded && ref.form == VORN_AOT_METHODREF_GINST)
        return decode_ginst_method(amodule, c, error);
    if (!decoded || ref.form != 0) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: method reference this loader cannot decode", amodule->aot_name);
        return nullptr;
    }
    VornImage *image = load_image(amodule, ref.image_index, error);
    return image ? vorn_get_method_checked(image, ref.token, nullptr, nullptr, error) : nullptr;
}

// A generic instance class: the class reference of a generic type definition, then the blob
// offset of an instance fitting its container.
VornClass *decode_ginst_class(VornAotModule *amodule, VornAotCursor *c, VornError *error, int depth)
{
    if (depth >= VORN_AOT_MAX_REF_DEPTH) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: class references nest too deep", amodule->aot_name);
        return nullptr;
    }
    // The definition is read one level deeper, as is the instance below, so a chain of nested
    // references runs into the depth limit however it is built. The offset is read even when the
    // class failed; that does no harm, because the function returns right after.
    VornClass *gtd = decode_class(amodule, c, error, depth + 1);
    uint32_t inst_off = decode_value(c);
    if (!gtd)
        return nullptr;
    if (c->failed || !vorn_class_is_gtd(gtd)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a generic instance reference names no generic type definition",
                             amodule->aot_name);
        return nullptr;
    }
    // The instance is decoded once the class is known to be a generic type definition, and its
    // argument count is compared with the container before the class is inflated: two arguments
    // for a definition with one parameter is a bad image.
    VornGenericContext ctx = {decode_generic_inst(amodule, inst_off, depth + 1, error), nullptr};
    if (!ctx.class_inst)
        return nullptr;
    if (!inst_fits(vorn_class_try_get_generic_container(gtd), ctx.class_inst)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a generic instance does not fit its definition", amodule->aot_name);
        return nullptr;
    }
    return vorn_class_inflate_generic_class_checked(gtd, &ctx, error);
}

void set_bad_gparam(VornAotModule *amodule, VornError *error)
{
    vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed generic parameter reference", amodule->aot_name);
}

VornType *decode_type(VornAotModule *amodule, VornAotCursor *c, VornError *error, int depth);

// The container owning a generic parameter: a generic method definition's, or a generic type
// definition's.
VornGenericContainer *decode_gparam_owner(VornAotModule *amodule, VornAotCursor *c, bool is_method, VornError *error,
                                          int depth)
{
    // Null without an error means the owner is of the wrong sort, for example a method that is not
    // generic. decode_gparam_class then reports a malformed parameter; an error set by loading the
    // image or the method is passed on as it is.
    if (is_method) {
        // Only a MethodDef reference: no other reference nests inside a parameter's owner.
        VornAotMethodRef ref;
        if (!decode_method_ref_token(c, blob_cursor(amodule, 0), &ref) || ref.form != 0)
            return nullptr;
        VornImage *image = load_image(amodule, ref.image_index, error);
        VornMethod *method = image ? vorn_get_method_checked(image, ref.token, nullptr, nullptr, error) : nullptr;
        if (!method)
            return nullptr;
        return method->is_generic && !method->is_inflated ? vorn_method_get_generic_container(method) : nullptr;
    }
    VornClass *klass = decode_class(amodule, c, error, depth + 1);
    return klass ? vorn_class_try_get_generic_container(klass) : nullptr;
}

// A generic parameter: flag 1, its owner's own parameter as a type and the class of the sharing
// constraint (a shared parameter); flag 0, the element kind, the number, an owner flag (a
// parameter without owner is not read), whether the owner is a method, and the owner.
VornClass *decode_gparam_class(VornAotModule *amodule, VornAotCursor *c, VornError *error, int depth)
{
    if (depth >= VORN_AOT_MAX_REF_DEPTH) {
        set_bad_gparam(amodule, error);
        return nullptr;
    }
    uint32_t shared = decode_value(c);
    // A shared parameter is built from an ordinary one: the parameter itself is decoded as a type,
    // then the constraint class. The parameter must be an unshared type variable and not by
    // reference, which also makes reading data.generic_param below valid, so the kind is tested
    // first.
    if (shared == 1) {
        VornType *own = decode_type(amodule, c, error, depth + 1);
        if (!own)
            return nullptr;
        VornClass *constraint = decode_class(amodule, c, error, depth + 1);
        if (!constraint)
            return nullptr;
        if ((own->type != VORN_TYPE_VAR && own->type != VORN_TYPE_MVAR) || own->byref ||
            own->data.generic_param->shared_constraint) {
            set_bad_gparam(amodule, error);
            return nullptr;
        }
        return vorn_class_from_vorn_type(mini_get_shared_gparam(own, m_class_get_byval_arg(constraint)));
    }
    // Separate declarators are evaluated from left to right, so the three values are read in the
    // order they are stored. Passing the three reads as arguments of one call would leave their
    // order to the compiler.
    uint32_t kind = decode_value(c), num = decode_value(c), has_owner = decode_value(c);
    uint32_t is_method = has_owner == 1 ? decode_value(c) : 0;
    // The stored kind and the owner flag say the same thing twice and have to agree: MVAR with a
    // method owner, VAR with a type owner. A missing owner is refused here too, because is_method
    // is then taken as 0 without reading.
    if (c->failed || shared != 0 || has_owner != 1 || is_method > 1 ||
        kind != (is_method ? VORN_TYPE_MVAR : VORN_TYPE_VAR)) {
        set_bad_gparam(amodule, error);
        return nullptr;
    }
    VornGenericContainer *owner = decode_gparam_owner(amodule, c, is_method, error, depth);
    if (!is_ok(error))
        return nullptr;
    // num indexes the owner's type_params, so it must be below type_argc: for an owner with two
    // parameters 0 and 1 are valid and 2 is refused. The null owner is tested first because the
    // count is read from it.
    if (!owner || num >= uint32_t(owner->type_argc)) {
        set_bad_gparam(amodule, error);
        return nullptr;
    }
    return vorn_class_create_generic_parameter(&owner->type_params[num]);
}

// The class a plain element kind names.
VornClass *plain_kind_class(uint8_t kind)
{
    // A type holding nothing but the kind serves as the lookup key for the built-in types. A kind
    // without an entry gives null, which decode_type turns into an invalid-type error.
    VornType t = {};
    t.type = kind;
    VornType *builtin = vorn_metadata_lookup_builtin_type(&t);
    return builtin ? vorn_class_from_vorn_type(builtin) : nullptr;
}

// A type: the by-reference prefix, the element kind and the class or generic instance it carries.
// Pinned types, modifiers, pointers, multi-dimensional arrays and function pointers are not read.
VornType *decode_type(VornAotModule *amodule, VornAotCursor *c, VornError *error, int depth)
{
    // At most one prefix is read, so a pinned prefix or a second by-reference one is then judged
    // as an element kind. By-reference changes the final return alone, where the same class gives
    // its this_arg type in place of its by-value type.
    uint8_t kind = decode_byte(c);
    bool byref = kind == VORN_AOT_TYPE_BYREF_PREFIX;
    if (byref)
        kind = decode_byte(c);
    if (c->failed || !vorn_aot_is_encoded_type(kind) || depth >= VORN_AOT_MAX_REF_DEPTH) {
        set_bad_type(amodule, kind, error);
        return nullptr;
    }
    VornClass *klass = nullptr;
    if (vorn_aot_is_plain_encoded_type(kind)) {
        klass = plain_kind_class(kind);
    } else if (kind == VORN_TYPE_VALUETYPE || kind == VORN_TYPE_CLASS || kind == VORN_TYPE_SZARRAY ||
               kind == VORN_TYPE_VAR || kind == VORN_TYPE_MVAR) {
        klass = decode_class(amodule, c, error, depth + 1);
        if (!klass)
            return nullptr;
        VornType *t = m_class_get_byval_arg(klass);
        // The stored kind is checked against the class that was read. An array or variable kind
        // must match exactly. For the class and value-type kinds variables and arrays are excluded
        // and the rest is accepted, since a class's own type may have a more specific kind. A
        // misfit clears klass, and the common check below reports it.
        bool fits = kind == VORN_TYPE_VALUETYPE || kind == VORN_TYPE_CLASS
                        ? t->type != VORN_TYPE_VAR && t->type != VORN_TYPE_MVAR && t->type != VORN_TYPE_SZARRAY
                        : t->type == kind;
        if (!fits)
            klass = nullptr;
    } else if (kind == VORN_TYPE_GENERICINST) {
        VornClass *gtd = decode_class(amodule, c, error, depth + 1);
        if (!gtd)
            return nullptr;
        uint32_t count = decode_value(c);
        if (c->failed || count == 0 || count > VORN_AOT_MAX_GENERIC_ARGS || !vorn_class_is_gtd(gtd)) {
            set_bad_type(amodule, kind, error);
            return nullptr;
        }
        VornType *types[VORN_AOT_MAX_GENERIC_ARGS];
        for (uint32_t i = 0; i < count; i++) {
            VornClass *arg = decode_class(amodule, c, error, depth + 1);
            if (!arg)
                return nullptr;
            types[i] = m_class_get_byval_arg(arg);
        }
        // The definition was checked above and the argument count is checked here, before
        // inflation, in the same way as in decode_ginst_class. The difference is the layout: the
        // arguments stand inline at the cursor and not at a blob offset.
        VornGenericContext ctx = {vorn_metadata_get_generic_inst(int(count), types), nullptr};
        if (!inst_fits(vorn_class_try_get_generic_container(gtd), ctx.class_inst)) {
            set_bad_type(amodule, kind, error);
            return nullptr;
        }
        klass = vorn_class_inflate_generic_class_checked(gtd, &ctx, error);
        if (!klass)
            return nullptr;
    }
    if (!klass) {
        if (is_ok(error))
            set_bad_type(amodule, kind, error);
        return nullptr;
    }
    return byref ? m_class_get_this_arg(klass) : m_class_get_byval_arg(klass);
}

// A signature: flags, counts, the return type and the parameter types, in module memory.
VornMethodSignature *decode_signature(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    uint8_t flags = decode_byte(c);
    uint32_t generic_count = (flags & VORN_AOT_SIG_GENERIC) ? decode_value(c) : 0;
    uint32_t param_count = decode_value(c);
    // A parameter type takes at least one byte, so a count above the bytes left cannot be genuine,
    // and refusing it keeps the allocation below in proportion to the blob. The other limits keep
    // both counts within the 16-bit fields they are stored in.
    if (c->failed || (flags & 0x80) || (flags & 0xF) == VORN_CALL_VARARG || param_count > 0xfffe ||
        generic_count > 0xffff || param_count > size_t(c->end - c->p)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed signature", amodule->aot_name);
        return nullptr;
    }
    // The parameter array is the tail of the record, so the size is the offset of params plus one
    // pointer per parameter, with room for at least one. With three parameters and 8-byte pointers
    // that is the offset plus 24 bytes. A record whose types fail to decode stays in the module's
    // pool unused.
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (param_count ? param_count : 1);
    auto *sig = static_cast<VornMethodSignature *>(module_alloc(amodule, size));
    sig->param_count = uint16_t(param_count);
    sig->sentinelpos = -1;
    sig->generic_param_count = uint16_t(generic_count);
    sig->call_convention = flags & 0xF;
    sig->hasthis = (flags & VORN_AOT_SIG_HASTHIS) != 0;
    sig->explicit_this = (flags & VORN_AOT_SIG_EXPLICIT_THIS) != 0;
    if (!(sig->ret = decode_type(amodule, c, error, 0)))
        return nullptr;
    for (uint32_t i = 0; i < param_count; i++)
        if (!(sig->params[i] = decode_type(amodule, c, error, 0)))
            return nullptr;
    return sig;
}

// The counterpart of decode_method for classes, and the point where the recursion meets: array
// elements, generic instances and parameter owners come back here with a larger depth. The patch
// readers start at 0 through the default argument.
VornClass *decode_class(VornAotModule *amodule, VornAotCursor *c, VornError *error, int depth)
{
    VornAotClassRef ref;
    if (!decode_klass_ref_form(c, blob_cursor(amodule, 0), amodule->aot_name, &ref, error))
        return nullptr;
    if (ref.kind == VORN_AOT_CLASSREF_ARRAY) {
        uint32_t rank = decode_value(c);
        if (c->failed || rank == 0 || rank > VORN_AOT_MAX_ARRAY_RANK || depth >= VORN_AOT_MAX_REF_DEPTH) {
            vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed array class reference", amodule->aot_name);
            return nullptr;
        }
        VornClass *element = decode_class(amodule, c, error, depth + 1);
        return element ? vorn_class_create_array(element, rank) : nullptr;
    }
    if (ref.kind == VORN_AOT_CLASSREF_GINST)
        return decode_ginst_class(amodule, c, error, depth);
    if (ref.kind == VORN_AOT_CLASSREF_GPARAM)
        return decode_gparam_class(amodule, c, error, depth);
    if (ref.kind != VORN_AOT_CLASSREF_TYPEDEF && ref.kind != VORN_AOT_CLASSREF_TYPEDEF_INDEX &&
        ref.kind != VORN_AOT_CLASSREF_TYPEDEF_TOKEN) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: class reference this loader cannot decode", amodule->aot_name);
        return nullptr;
    }
    VornImage *image = load_image(amodule, ref.image_index, error);
    // Two of the three forms carry a bare row and need the TypeDef table byte added: row 3 becomes
    // 0x02000003. The token form already has its table byte, and or-ing another one in could turn
    // it into a different table.
    return image ? vorn_class_get_checked(image, ref.token | (ref.kind == VORN_AOT_CLASSREF_TYPEDEF_TOKEN ? 0 : TOKEN_TYPEDEF), error)
                 : nullptr;
}

VornClassField *decode_field(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    VornClass *klass = decode_class(amodule, c, error);
    uint32_t row = decode_value(c);
    if (!klass)
        return nullptr;
    // The row is looked up among the fields of the decoded class, so a row that exists in the
    // image but belongs to another class gives null and is reported with its number.
    VornClassField *field = vorn_class_get_field(klass, TOKEN_FIELD | row);
    if (!field)
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: field row %u is not a field of its class", amodule->aot_name, row);
    return field;
}

// Module-lifetime memory for decoded payloads (constants, token records).
void *module_alloc(VornAotModule *amodule, size_t size)
{
    // The pool is created on first use under the module's mutex, which also covers the allocation,
    // so two threads decoding at once do not create two pools. The mutex is released before
    // returning, and code that already holds it allocates from the pool directly instead of
    // calling this function. Nothing here is freed singly.
    vorn_os_mutex_lock(&amodule->mutex);
    if (!amodule->mempool)
        amodule->mempool = vorn_mempool_new();
    void *p = vorn_mempool_alloc0(amodule->mempool, uint32_t(size));
    vorn_os_mutex_unlock(&amodule->mutex);
    return p;
}

// A switch table: its entry count, then each target's offset from the method's code start. The
// count is bounded by the bytes left, so a malformed count cannot ask for a huge table.
VornSwitchTable *decode_switch_table(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    uint32_t count = decode_value(c);
    // An entry takes at least one byte, so with 10 bytes left a count of 11 is refused before any
    // memory is requested. Entries cut short later set the cursor's failure flag, and
    // decode_patch_at then rejects the patch although a table is returned.
    if (c->failed || count > size_t(c->end - c->p)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a switch table runs past the blob", amodule->aot_name);
        return nullptr;
    }
    auto *table = static_cast<VornSwitchTable *>(module_alloc(amodule, sizeof(VornSwitchTable)));
    auto *offsets = static_cast<uint64_t *>(module_alloc(amodule, sizeof(uint64_t) * (count ? count : 1)));
    for (uint32_t i = 0; i < count; i++)
        offsets[i] = decode_value(c);
    // The field has the type of a block pointer array, but its slots hold 64-bit offsets here, as
    // wide as the pointers. Whoever uses the table must treat the entries as offsets from the code
    // start and not follow them.
    table->table = reinterpret_cast<VornBasicBlock **>(offsets);
    table->table_size = int32_t(count);
    return table;
}

// A token of an image with its generic context: image index, full token, a context flag and the
// context. The resolver checks the token against the image as it checks one from IL.
VornJumpInfoToken *decode_token_patch(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    // Image index, token and context flag are read in stored order before the results are judged.
    // A null image has its error from load_image, so the malformed-patch error is set for a valid
    // image alone and does not overwrite the first one.
    VornImage *image = load_image(amodule, decode_value(c), error);
    uint32_t token = decode_value(c);
    uint32_t has_context = decode_value(c);
    VornGenericContext ctx = {nullptr, nullptr};
    if (image && (c->failed || has_context > 1)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed token patch", amodule->aot_name);
        return nullptr;
    }
    if (!image || (has_context && !decode_generic_context(amodule, c, &ctx, error)))
        return nullptr;
    // The token record is allocated by the callee from the pool passed to it, so the lock and the
    // pool's creation are repeated here; module_alloc would not cover an allocation made by
    // someone else.
    vorn_os_mutex_lock(&amodule->mutex);
    if (!amodule->mempool)
        amodule->mempool = vorn_mempool_new();
    VornJumpInfoToken *result = vorn_jump_info_token_new2(amodule->mempool, image, token, has_context ? &ctx : nullptr);
    vorn_os_mutex_unlock(&amodule->mutex);
    return result;
}

// A constant of `words` 32-bit parts, low part first. Its memory is 16-byte aligned, since vector
// code may load a 128-bit constant with an aligned load.
void *decode_constant(VornAotModule *amodule, VornAotCursor *c, size_t words)
{
    // Fifteen spare bytes allow rounding up without running out of the block. For a 16-byte
    // constant 31 bytes are allocated: if they start at 0x1008 they end at 0x1027, the rounded
    // start is 0x1010 and the constant ends at 0x1020. A cut-off read is noticed by
    // decode_patch_at through the cursor.
    auto raw = reinterpret_cast<uintptr_t>(module_alloc(amodule, words * 4 + 15));
    auto *p = reinterpret_cast<uint32_t *>((raw + 15) & ~uintptr_t(15));
    for (size_t i = 0; i < words; i++)
        p[i] = decode_value(c);
    return p;
}

// A string literal: its length, then its bytes and a NUL, all inside the blob; the result points
// at them.
const char *decode_literal(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    uint32_t len = decode_value(c);
    // The comparison is >= because the terminator needs a byte as well: with 5 bytes left a length
    // of 4 fits, with the NUL at index 4, while a length of 5 would look for it past the end. The
    // text is not copied, which works because the module and its tables stay loaded.
    if (c->failed || len >= size_t(c->end - c->p) || c->p[len] != 0) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a string literal runs past the blob", amodule->aot_name);
        return nullptr;
    }
    auto *literal = reinterpret_cast<const char *>(c->p);
    c->p += len + 1;
    return literal;
}

VornGSharedMethodInfo *decode_method_info(VornAotModule *amodule, VornAotCursor *c, int depth, VornError *error);

// The pair is two consecutive pointers in module memory, in the order given: signature then
// method, or class then method, as decode_info_datum passes them. A reader has to know the info
// type to tell which it is.
void **decode_pair(VornAotModule *amodule, void *first, void *second)
{
    auto **pair = static_cast<void **>(module_alloc(amodule, 2 * sizeof(void *)));
    pair[0] = first;
    pair[1] = second;
    return pair;
}

// The datum of an info entry, stored as the patch kind of its info type stores it.
void *decode_info_datum(VornAotModule *amodule, VornAotCursor *c, uint32_t info_type, int depth, VornError *error)
{
    // The info type is mapped to a patch kind so that the layout is chosen in one place. Null
    // means failure for each kind, which is why decode_method_info treats it so; a class entry
    // gives the class's by-value type, not the class itself.
    switch (mini_rgctx_info_type_to_patch_info_type(int(info_type))) {
    case VORN_PATCH_INFO_METHOD: case VORN_PATCH_INFO_METHODCONST:
        return decode_method(amodule, c, error);
    case VORN_PATCH_INFO_FIELD:
        return decode_field(amodule, c, error);
    case VORN_PATCH_INFO_CLASS: {
        VornClass *klass = decode_class(amodule, c, error);
        return klass ? m_class_get_byval_arg(klass) : nullptr;
    }
    case VORN_PATCH_INFO_SIGNATURE:
        return decode_signature(amodule, c, error);
    case VORN_PATCH_INFO_GSHAREDVT_CALL: {
        VornMethodSignature *sig = decode_signature(amodule, c, error);
        VornMethod *method = sig ? decode_method(amodule, c, error) : nullptr;
        return method ? decode_pair(amodule, sig, method) : nullptr;
    }
    case VORN_PATCH_INFO_VIRT_METHOD: {
        VornClass *klass = decode_class(amodule, c, error);
        VornMethod *method = klass ? decode_method(amodule, c, error) : nullptr;
        return method ? decode_pair(amodule, klass, method) : nullptr;
    }
    case VORN_PATCH_INFO_GSHAREDVT_METHOD:
        return decode_method_info(amodule, c, depth + 1, error);
    default:
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: generic info entry of type %u this loader cannot decode",
                             amodule->aot_name, info_type);
        return nullptr;
    }
}

// A shared method's info record: the method, the entry count, then per entry its info type and
// datum; the value-type sharing record nests inside it once. In module memory (resolution copies
// it into the method's memory manager).
VornGSharedMethodInfo *decode_method_info(VornAotModule *amodule, VornAotCursor *c, int depth, VornError *error)
{
    VornMethod *method = decode_method(amodule, c, error);
    if (!method)
        return nullptr;
    uint32_t count = decode_value(c);
    // The outer record has depth 0 and a record nested in an entry one more, so depths 0 to 2 are
    // read and 3 is refused, which ends the recursion through decode_info_datum. The count is held
    // to the bytes left before the entry array is allocated.
    if (c->failed || depth > 2 || count > size_t(c->end - c->p)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed generic info", amodule->aot_name);
        return nullptr;
    }
    auto *info = static_cast<VornGSharedMethodInfo *>(module_alloc(amodule, sizeof(VornGSharedMethodInfo)));
    info->method = method;
    info->entries = static_cast<VornRuntimeGenericContextInfoTemplate *>(
        module_alloc(amodule, sizeof(VornRuntimeGenericContextInfoTemplate) * (count ? count : 1)));
    info->num_entries = info->count_entries = count;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t info_type = decode_value(c);
        void *data = c->failed ? nullptr : decode_info_datum(amodule, c, info_type, depth, error);
        // Some readers return null because the cursor ran out, without saying why; the error is
        // filled in then, and kept if one is already set. The half-filled record is dropped as a
        // whole, so no caller sees one with missing entries.
        if (!data) {
            if (is_ok(error))
                vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed generic info", amodule->aot_name);
            return nullptr;
        }
        info->entries[i].info_type = info_type;
        info->entries[i].data = data;
    }
    return info;
}

// A delegate trampoline's key: a delegate class, a flag and, when it is set, the target method,
// then the virtual flag; in module memory. A class that is no delegate is a bad image, since the
// trampoline is built from the class's Invoke method.
VornDelegateInfoKey *decode_delegate_info(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    VornClass *klass = decode_class(amodule, c, error);
    if (!klass)
        return nullptr;
    if (klass->parent != vorn_defaults.multicastdelegate_class) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a delegate patch names %s, which is not a delegate class",
                             amodule->aot_name, klass->name);
        return nullptr;
    }
    uint32_t has_method = decode_value(c);
    VornMethod *method = nullptr;
    // The method is present when the flag is 1, and a failed decode returns at once with its own
    // error. With flag 0 the key keeps a null method, and a flag above 1 is refused after the
    // virtual flag has been read.
    if (!c->failed && has_method == 1 && !(method = decode_method(amodule, c, error)))
        return nullptr;
    uint32_t is_virtual = decode_value(c);
    if (c->failed || has_method > 1 || is_virtual > 1) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: malformed delegate patch", amodule->aot_name);
        return nullptr;
    }
    auto *key = static_cast<VornDelegateInfoKey *>(module_alloc(amodule, sizeof(VornDelegateInfoKey)));
    key->klass = klass;
    key->method = method;
    key->is_virtual = is_virtual != 0;
    return key;
}

// An image of the module's image table, by index.
VornImage *decode_image(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    uint32_t index = decode_value(c);
    // A cut-off index returns null without an error of its own; decode_patch_at then supplies the
    // message that the patch runs past the blob.
    return c->failed ? nullptr : load_image(amodule, index, error);
}

// An exception class's name, read as a class reference.
const char *decode_exc_name(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    VornClass *klass = decode_class(amodule, c, error);
    return klass ? klass->name : nullptr;
}

// The kinds whose payload is one method reference.
bool is_method_patch(VornJumpInfoType type)
{
    switch (type) {
    case VORN_PATCH_INFO_METHOD: case VORN_PATCH_INFO_METHOD_JUMP: case VORN_PATCH_INFO_METHODCONST:
    case VORN_PATCH_INFO_ICALL_ADDR: case VORN_PATCH_INFO_ICALL_ADDR_CALL: case VORN_PATCH_INFO_METHOD_RGCTX:
    case VORN_PATCH_INFO_METHOD_FTNDESC: case VORN_PATCH_INFO_METHOD_PINVOKE_ADDR_CACHE:
    case VORN_PATCH_INFO_LLVMONLY_INTERP_ENTRY:
        return true;
    default:
        return false;
    }
}

// The kinds that carry a delegate key, an image, an exception name, a cast-cache key or a signature.
bool decode_metadata_target(VornAotModule *amodule, VornJumpInfo *ji, VornAotCursor *c, VornError *error)
{
    switch (ji->type) {
    case VORN_PATCH_INFO_DELEGATE_INFO:
        // The pointer kinds succeed exactly when their reader returned something, so a null target
        // is not passed on as a success. The readers set the error in most cases, and
        // decode_patch_at covers the rest.
        ji->data.target = decode_delegate_info(amodule, c, error);
        return ji->data.target != nullptr;
    case VORN_PATCH_INFO_IMAGE:
        ji->data.target = decode_image(amodule, c, error);
        return ji->data.target != nullptr;
    case VORN_PATCH_INFO_EXC_NAME:
        ji->data.name = decode_exc_name(amodule, c, error);
        return ji->data.name != nullptr;
    case VORN_PATCH_INFO_DECLSEC:
        ji->data.target = decode_token_patch(amodule, c, error);
        return ji->data.target != nullptr;
    case VORN_PATCH_INFO_CASTCLASS_CACHE:
        // The JIT's key: the cast site's number, carried as the target word.
        ji->data.target = reinterpret_cast<void *>(uintptr_t(decode_value(c)));
        return true;
    case VORN_PATCH_INFO_GSHAREDVT_IN_WRAPPER:
        ji->data.target = decode_signature(amodule, c, error);
        return ji->data.target != nullptr;
    default:
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: patch kind %d this loader cannot decode", amodule->aot_name,
                             int(ji->type));
        return false;
    }
}

// Fills ji->data according to ji->type, which decode_patch_at has already set. Kinds that store a
// bare number return true without testing the cursor, because decode_patch_at checks it after the
// return; another caller would have to do the same.
bool decode_target(VornAotModule *amodule, VornJumpInfo *ji, VornAotCursor *c, VornError *error)
{
    if (is_method_patch(ji->type)) {
        ji->data.method = decode_method(amodule, c, error);
        return ji->data.method != nullptr;
    }
    switch (ji->type) {
    case VORN_PATCH_INFO_JIT_ICALL_ID: case VORN_PATCH_INFO_JIT_ICALL_ADDR: case VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL:
        ji->data.jit_icall_id = int32_t(decode_value(c));
        return true;
    case VORN_PATCH_INFO_CLASS: case VORN_PATCH_INFO_VTABLE: case VORN_PATCH_INFO_IID:
    case VORN_PATCH_INFO_ADJUSTED_IID:
        ji->data.target = decode_class(amodule, c, error);
        return ji->data.target != nullptr;
    case VORN_PATCH_INFO_FIELD: case VORN_PATCH_INFO_SFLDA:
        ji->data.target = decode_field(amodule, c, error);
        return ji->data.target != nullptr;
    case VORN_PATCH_INFO_LDSTR: {
        VornImage *image = load_image(amodule, decode_value(c), error);
        uint32_t index = decode_value(c);
        if (!image)
            return false;
        // The token record comes from the module's pool, which the mutex guards. The index is cut
        // to 24 bits so that the token keeps the string table byte: index 0x12 gives 0x70000012.
        vorn_os_mutex_lock(&amodule->mutex);
        if (!amodule->mempool)
            amodule->mempool = vorn_mempool_new();
        ji->data.target = vorn_jump_info_token_new(amodule->mempool, image, TOKEN_STRING | (index & 0xffffff));
        vorn_os_mutex_unlock(&amodule->mutex);
        return true;
    }
    case VORN_PATCH_INFO_LDSTR_LIT:
        ji->data.name = decode_literal(amodule, c, error);
        return ji->data.name != nullptr;
    case VORN_PATCH_INFO_LDTOKEN: case VORN_PATCH_INFO_TYPE_FROM_HANDLE: case VORN_PATCH_INFO_RVA:
        ji->data.target = decode_token_patch(amodule, c, error);
        return ji->data.target != nullptr;
    case VORN_PATCH_INFO_SWITCH:
        ji->data.target = decode_switch_table(amodule, c, error);
        return ji->data.target != nullptr;
    case VORN_PATCH_INFO_R4: case VORN_PATCH_INFO_R4_GOT:
        ji->data.target = decode_constant(amodule, c, 1);
        return true;
    case VORN_PATCH_INFO_R8: case VORN_PATCH_INFO_R8_GOT:
        ji->data.target = decode_constant(amodule, c, 2);
        return true;
    case VORN_PATCH_INFO_X128: case VORN_PATCH_INFO_X128_GOT:
        ji->data.target = decode_constant(amodule, c, 4);
        return true;
    case VORN_PATCH_INFO_AOT_MODULE:
        ji->data.target = amodule;
        return true;
    case VORN_PATCH_INFO_GSHARED_METHOD_INFO:
        ji->data.target = decode_method_info(amodule, c, 0, error);
        return ji->data.target != nullptr;
    case VORN_PATCH_INFO_SPECIFIC_TRAMPOLINE_LAZY_FETCH_ADDR:
        ji->data.index = int32_t(decode_value(c));
        return true;
    // These kinds have no payload: the kind alone tells the resolver, or named_function_target,
    // what address is meant. Reading anything here would run into the data of the next patch.
    case VORN_PATCH_INFO_NONE: case VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES:
    case VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES_GOT_SLOTS_BASE:
    case VORN_PATCH_INFO_INTERRUPTION_REQUEST_FLAG: case VORN_PATCH_INFO_GC_SAFE_POINT_FLAG:
    case VORN_PATCH_INFO_GC_CARD_TABLE_ADDR: case VORN_PATCH_INFO_GC_NURSERY_START:
    case VORN_PATCH_INFO_GC_NURSERY_BITS: case VORN_PATCH_INFO_SEQ_POINT_INFO:
    case VORN_PATCH_INFO_PROFILER_ALLOCATION_COUNT: case VORN_PATCH_INFO_PROFILER_CLAUSE_COUNT:
        return true;
    default:
        return decode_metadata_target(amodule, ji, c, error);
    }
}

// The patch at blob offset `offset`: its kind, then its payload.
bool decode_patch_at(VornAotModule *amodule, uint32_t offset, VornJumpInfo *ji, VornError *error)
{
    // Success needs both a willing reader and an unbroken cursor, since several payloads are read
    // without testing it. *ji is cleared first, so a kind without payload leaves zeros in data,
    // but after a failure its contents must not be used.
    VornAotCursor c = blob_cursor(amodule, offset);
    *ji = VornJumpInfo{};
    ji->type = VornJumpInfoType(decode_value(&c));
    bool ok = !c.failed && decode_target(amodule, ji, &c, error);
    // A payload cut short may fail before any decoder has said why.
    if ((!ok || c.failed) && is_ok(error))
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a patch runs past the blob", amodule->aot_name);
    return ok && !c.failed;
}

void *resolve(VornAotModule *amodule, VornMethod *method, uint8_t *code, VornJumpInfo *ji, VornError *error)
{
    // Memory made during resolution belongs to the method's own memory manager when there is a
    // method. PLT entries and named functions pass none and use the default load context's
    // manager. The caller must test the error as well as the pointer.
    VornMemManager *mm = method ? m_method_get_mem_manager(method) : vorn_alc_get_memory_manager(vorn_alc_get_default());
    (void)amodule;
    return vorn_resolve_patch_target_ext(mm, method, code, ji, true, error);
}

// A helper-call address a named function's GOT asks for: the generic trampolines' handlers, the
// LMF cell getter, the debugger's context entry points, the rethrowing thrower and the
// interruption checkpoint by their fixed ids, the low-level functions, then any other helper from
// the registry.
static_assert(VORN_AOT_HELPER_INTERRUPTION_CHECKPOINT == int32_t(VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise));
// The ids reach named_function_icall as plain integers, so a mismatch with the registry's
// numbering would bind a GOT slot to a different function. The assertion turns such a renumbering
// into a build failure.
static_assert(VORN_LOWLEVEL_THROW_EXCEPTION_ID == int32_t(VORN_JIT_ICALL_vorn_amd64_throw_exception));

void *named_function_icall(int32_t id)
{
    // The handler ids form a range, so the position in it is the trampoline type: FIRST_HANDLER +
    // 2 asks for the handler of type 2. The range is tested first, and an id that falls in it is
    // not looked up anywhere else.
    if (id >= VORN_AOT_HELPER_FIRST_HANDLER && id < VORN_AOT_HELPER_FIRST_HANDLER + VORN_TRAMPOLINE_NUM)
        return reinterpret_cast<void *>(vorn_get_trampoline_func(VornTrampolineType(id - VORN_AOT_HELPER_FIRST_HANDLER)));
    switch (id) {
    case VORN_AOT_HELPER_LMF_ADDR:
        return reinterpret_cast<void *>(vorn_tls_get_lmf_addr);
    case VORN_AOT_HELPER_RETHROW_PRESERVE:
        // The getter returns the address of a cell, and what is wanted is the function stored in
        // it, hence the dereference. The cell must be filled before a GOT slot asks for this
        // helper, because the slot keeps the value read now.
        return *vorn_get_rethrow_preserve_exception_addr();
    case VORN_AOT_HELPER_INTERRUPTION_CHECKPOINT:
        return reinterpret_cast<void *>(vorn_thread_force_interruption_checkpoint_noraise);
    case VORN_AOT_HELPER_SDB_BREAKPOINT:
        return reinterpret_cast<void *>(vorn_component_debugger()->breakpoint_from_context);
    case VORN_AOT_HELPER_SDB_SINGLE_STEP:
        return reinterpret_cast<void *>(vorn_component_debugger()->single_step_from_context);
    default:
        break;
    }
    if (void *lowlevel = vorn_arch_load_function(id))
        return lowlevel;
    // The id is tested as a signed number first, so zero and negative ids do not reach the
    // unsigned conversion, where -1 would become a huge index. An id that nobody knows ends the
    // process through g_error, since a named function cannot run with an empty slot.
    VornJitICallInfo *info = id > 0 && id < int32_t(VORN_JIT_ICALL_count) ? vorn_find_jit_icall_info(uint32_t(id)) : nullptr;
    if (!info || !info->func)
        g_error("Unknown relocation '%p'", reinterpret_cast<void *>(intptr_t(id)));
    return info->func;
}

// A few kinds need a different answer for a named function than the general resolver gives, and
// the rest go on to resolve without a method or code address. In that last case failure is an
// assertion, so the value returned there is not null.
void *named_function_target(VornAotModule *amodule, VornJumpInfo *ji, VornError *error)
{
    switch (ji->type) {
    case VORN_PATCH_INFO_JIT_ICALL_ADDR:
        return named_function_icall(ji->data.jit_icall_id);
    case VORN_PATCH_INFO_SPECIFIC_TRAMPOLINE_LAZY_FETCH_ADDR:
        return vorn_create_specific_trampoline(vorn_alc_get_memory_manager(vorn_alc_get_default()),
                                               reinterpret_cast<void *>(intptr_t(ji->data.index)),
                                               VORN_TRAMPOLINE_RGCTX_LAZY_FETCH, nullptr);
    case VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES: {
        void *target = amodule->info.trampolines[0];
        g_assert(target);
        return target;
    }
    case VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES_GOT_SLOTS_BASE:
        // The result is the address of the first GOT slot of trampoline block 0, not what the slot
        // contains, so that the code can index from it.
        return &amodule->got[amodule->info.trampoline_got_offset_base[0]];
    default: {
        void *target = resolve(amodule, nullptr, nullptr, ji, error);
        g_assertf(is_ok(error), "%s", vorn_error_get_message(error));
        g_assert(target);
        return target;
    }
    }
}

} // namespace

bool vorn_aot_init_function_got(VornAotModule *amodule, uint32_t offset, VornError *error)
{
    VornAotCursor c = blob_cursor(amodule, offset);
    uint32_t count = decode_value(&c);
    const uint8_t *got_info = amodule->tables[VORN_AOT_TABLE_GOT_INFO_OFFSETS];
    size_t got_info_len = amodule->table_len[VORN_AOT_TABLE_GOT_INFO_OFFSETS];
    for (uint32_t i = 0; i < count && !c.failed; i++) {
        uint32_t slot = decode_value(&c);
        uint32_t patch_off;
        VornJumpInfo ji;
        // Three conditions guard the slot: the list must not have ended, the slot must lie in the
        // GOT, and the offset table must have an entry for it. The limit is the whole GOT, wider
        // than the one vorn_aot_init_method_got applies.
        if (c.failed || slot >= amodule->info.got_size || !vorn_aot_get_offset(got_info, got_info_len, slot, &patch_off)) {
            vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a function names a GOT slot outside the GOT",
                                 amodule->aot_name);
            return false;
        }
        void **cell = &amodule->got[slot];
        // A filled slot is skipped before its patch is decoded, so running the same list again
        // costs little. An entry of kind NONE leaves its slot empty and is decoded again each
        // time.
        if (__atomic_load_n(cell, __ATOMIC_ACQUIRE))
            continue;
        if (!decode_patch_at(amodule, patch_off, &ji, error))
            return false;
        if (ji.type == VORN_PATCH_INFO_NONE)
            continue;
        // The release store publishes the target after it is complete, and pairs with the acquire
        // load above. No lock is held, so two threads may both resolve an empty slot, and the
        // later store stays.
        __atomic_store_n(cell, named_function_target(amodule, &ji, error), __ATOMIC_RELEASE);
    }
    if (c.failed) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: a function's patch list runs past the blob",
                             amodule->aot_name);
        return false;
    }
    return true;
}

bool vorn_aot_decode_patch(VornAotModule *amodule, uint32_t offset, VornJumpInfo *ji, VornError *error)
{
    return decode_patch_at(amodule, offset, ji, error);
}

VornImage *vorn_aot_load_image(VornAotModule *amodule, uint32_t index, VornError *error)
{
    return load_image(amodule, index, error);
}

VornClass *vorn_aot_decode_class_ref(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    return decode_class(amodule, c, error);
}

VornMethod *vorn_aot_decode_method_ref(VornAotModule *amodule, VornAotCursor *c, VornError *error)
{
    return decode_method(amodule, c, error);
}

namespace {

// A delegate-invoke wrapper named by subtype and signature alone (a bound one): the target must
// be a delegate-invoke wrapper of that subtype whose signature is the encoded one.
bool delegate_invoke_matches(VornAotModule *amodule, VornAotCursor *c, uint32_t subtype, VornMethod *target)
{
    // A target without wrapper info counts as subtype 0. The subtype is compared first, since it
    // is cheap and the signature need not be read for a different one. Errors from a malformed
    // signature are dropped: to a lookup that is one more key that does not match.
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(target);
    uint32_t target_subtype = info ? uint32_t(info->subtype) : 0;
    if (subtype != target_subtype)
        return false;
    VornError error;
    error_init(&error);
    bool matches = decode_signature_matches(amodule, c, vorn_method_signature(target), &error);
    vorn_error_cleanup(&error);
    return matches;
}

} // namespace

// Answers the cheap cases first: a wrong form or wrapper kind ends without resolving anything,
// which matters when a lookup tries many keys. What is left is decoded in full and compared by
// pointer, so a match needs the decoder to return the very same method object.
bool vorn_aot_method_ref_matches(VornAotModule *amodule, VornAotCursor *c, VornMethod *target)
{
    // The cursor is saved because decode_method below reads the reference from its beginning, form
    // included, while the quick tests have already moved c past the form and perhaps the wrapper
    // kind.
    VornAotCursor start = *c;
    VornAotMethodRef ref;
    if (!decode_method_ref_token(c, blob_cursor(amodule, 0), &ref))
        return false;
    // A form outside the wrapper forms never names a wrapper.
    if (target->wrapper_type && ref.form != VORN_AOT_METHODREF_WRAPPER)
        return false;
    if (ref.form == VORN_AOT_METHODREF_WRAPPER) {
        uint32_t kind = decode_value(c);
        if (c->failed || kind != target->wrapper_type)
            return false;
        if (kind == VORN_WRAPPER_RUNTIME_INVOKE) {
            uint32_t subtype = decode_value(c);
            // The wrapper is recognised by its name instead of being requested, so comparing a key
            // does not cause the wrapper to be built.
            return !c->failed && subtype == WRAPPER_SUBTYPE_RUNTIME_INVOKE_DYNAMIC &&
                   strcmp(target->name, "runtime_invoke_dynamic") == 0;
        }
        if (kind == VORN_WRAPPER_DELEGATE_INVOKE) {
            // The form is read ahead on a copy. Form 0 with a subtype other than the virtual one
            // cannot be decoded into a method, as decode_delegate_invoke_wrapper refuses it, so it
            // is compared by signature. Form 1 and the virtual subtype go on to the full decoding
            // below.
            VornAotCursor form = *c;
            if (decode_value(&form) == 0 && !form.failed) {
                uint32_t subtype = decode_value(&form);
                if (!form.failed && subtype != WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL)
                    return delegate_invoke_matches(amodule, &form, subtype, target);
            }
        }
    }
    *c = start;
    // The error is local and thrown away: a key that cannot be decoded gives null, which is not
    // equal to the target, so the caller sees a mismatch and goes on with its search.
    VornError error;
    error_init(&error);
    VornMethod *method = decode_method(amodule, c, &error);
    vorn_error_cleanup(&error);
    return method == target;
}

bool vorn_aot_init_method_got(VornAotModule *amodule, VornMethod *method, uint32_t index, uint8_t *code,
                              VornError *error)
{
    uint32_t off;
    const uint8_t *table = amodule->tables[VORN_AOT_TABLE_METHOD_INFO_OFFSETS];
    // The table maps the method index to the blob offset of its info, which holds the index as
    // four little-endian bytes, the slot count and the slot numbers. An index without an entry is
    // an error, not a method without slots.
    if (!vorn_aot_get_offset(table, amodule->table_len[VORN_AOT_TABLE_METHOD_INFO_OFFSETS], index, &off)) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: method %u has no method info", amodule->aot_name, index);
        return false;
    }
    VornAotCursor c = blob_cursor(amodule, off);
    uint32_t encoded_index = decode_u32_le(&c);
    uint32_t count = decode_value(&c);
    // The stored index must equal the one asked for. If it differs, the offset led to another
    // method's info or into the middle of some data, and filling that method's slots would let
    // this one run with its own still empty.
    if (c.failed || encoded_index != index) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: method %u has a malformed method info", amodule->aot_name, index);
        return false;
    }
    const uint8_t *got_info = amodule->tables[VORN_AOT_TABLE_GOT_INFO_OFFSETS];
    size_t got_info_len = amodule->table_len[VORN_AOT_TABLE_GOT_INFO_OFFSETS];
    for (uint32_t i = 0; i < count; i++) {
        uint32_t slot = decode_value(&c);
        uint32_t patch_off;
        VornJumpInfo ji;
        // The limit is the base of the PLT's slots, not the GOT's size: with a base of 200 slot
        // 199 is accepted and 200 refused. PLT slots start out at the trampoline and are changed
        // by vorn_aot_plt_resolve, so a method's list must not name them.
        if (c.failed || slot >= amodule->info.plt_got_offset_base ||
            !vorn_aot_get_offset(got_info, got_info_len, slot, &patch_off)) {
            vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "%s: method %u names a GOT slot outside the GOT", amodule->aot_name, index);
            return false;
        }
        void **cell = &amodule->got[slot];
        // The patch is decoded before the slot is looked at, because its kind decides whether a
        // filled slot may be skipped. SFLDA patches are resolved for each method that lists them,
        // even when another method has filled the slot; the other kinds are resolved while the
        // slot is empty.
        if (!decode_patch_at(amodule, patch_off, &ji, error))
            return false;
        if (__atomic_load_n(cell, __ATOMIC_ACQUIRE) && ji.type != VORN_PATCH_INFO_SFLDA)
            continue;
        void *value = resolve(amodule, method, code, &ji, error);
        if (!is_ok(error))
            return false;
        // Slots are published one by one, so a failure further on leaves the earlier ones filled.
        // That is harmless for a second attempt, which skips them. The method's code must not be
        // entered until the function has returned true.
        __atomic_store_n(cell, value, __ATOMIC_RELEASE);
    }
    return true;
}

void vorn_aot_init_plt(VornAotModule *amodule)
{
    // The unlocked test is the quick way out once the work is done; the second test under the
    // mutex stops a thread that waited from doing it again. Repeating it would put the trampoline
    // back over slots that have been resolved since.
    if (__atomic_load_n(&amodule->plt_inited, __ATOMIC_ACQUIRE))
        return;
    vorn_os_mutex_lock(&amodule->mutex);
    if (!amodule->plt_inited) {
        void *tramp = vorn_create_specific_trampoline(vorn_alc_get_memory_manager(vorn_alc_get_default()), amodule,
                                                      VORN_TRAMPOLINE_AOT_PLT, nullptr);
        // The loop starts at 1, so slot 0 of the PLT's range is left alone: with plt_size 4 the
        // slots base + 1 to base + 3 are filled. They share one trampoline, which works out from
        // the call which entry was meant.
        for (uint32_t i = 1; i < amodule->info.plt_size; i++)
            __atomic_store_n(&amodule->got[amodule->info.plt_got_offset_base + i], tramp, __ATOMIC_RELEASE);
        // The flag is set after the last slot, with release order, so a thread that sees it true
        // also sees the trampoline in the slots and cannot call through an empty one.
        __atomic_store_n(&amodule->plt_inited, true, __ATOMIC_RELEASE);
    }
    vorn_os_mutex_unlock(&amodule->mutex);
}

// The call target is read from the instructions at code, so the address is first confirmed to lie
// in some module's code: a quick test against the common bounds, then the search for the module.
// Null means that the call does not go through that module's PLT; plt_end itself is already
// outside.
uint8_t *vorn_aot_get_plt_entry(uint64_t *, uint8_t *code)
{
    if (!vorn_aot_code_in_modules(code))
        return nullptr;
    VornAotModule *amodule = vorn_aot_find_module(code);
    uint8_t *target = amodule ? vorn_arch_get_call_target(code) : nullptr;
    if (!target || target < amodule->plt || target >= amodule->plt_end)
        return nullptr;
    return target;
}

// vorn_aot_plt_resolve calls this after the target is known and free of error, so later calls
// through the entry go to the target directly. Patching earlier would lose the trampoline for an
// entry that still needs it.
void vorn_aot_patch_plt_entry(uint8_t *plt_entry, uint8_t *addr)
{
    vorn_arch_patch_plt_entry(plt_entry, nullptr, nullptr, addr);
}

// Runs on the first call through an entry. The return address leads to the entry, the entry to its
// blob offset, and the patch there is decoded and resolved. On failure the entry is left as it
// was, so the next call comes here and tries again.
void *vorn_aot_plt_resolve(VornAotModule *amodule, uint64_t *regs, uint8_t *code, VornError *error)
{
    error_init(error);
    uint8_t *entry = vorn_aot_get_plt_entry(regs, code);
    // The caller must pass the module that holds the calling code. A call that did not come
    // through this module's PLT stops at the assertion, since the offset would otherwise be read
    // against the wrong blob.
    g_assert(entry && vorn_aot_find_module(code) == amodule);
    VornJumpInfo ji;
    if (!decode_patch_at(amodule, vorn_arch_get_plt_info_offset(entry, regs, code), &ji, error))
        return nullptr;
    void *target = resolve(amodule, nullptr, nullptr, &ji, error);
    if (!target || !is_ok(error))
        return nullptr;
    vorn_aot_patch_plt_entry(entry, static_cast<uint8_t *>(target));
    return target;
}
