// vorn-aot-writer: the test-only module writer. It starts the engine, compiles every method of an
// assembly with the JIT's ahead-of-time forms, and writes assembler source for the assembly's
// precompiled module: the code, a GOT slot per distinct patch, a PLT entry per distinct call
// target, the loader's data tables and `vorn_aot_file_info`. A method whose code needs something
// this writer cannot encode (a patch kind, an absolute code address, a type argument that is not a
// plain class) gets no code: the engine then compiles it, or refuses it in precompiled-only mode.
// Generic instances are compiled closed, unshared, as extra methods: every instance the code names,
// every method of each generic class instance it names, and the module's overrides of each generic
// virtual method instance. In a module for precompiled-only mode (which shares generic code over
// value types), an instance over value types of the program's own generic code gets no code of its
// own when its form shared over value types compiles: that form is compiled once, with its
// generic info record and its generic JIT info, and serves every such instance.
// The core library's module also carries what precompiled-only mode takes from it instead of
// generating code: the named functions (exception dispatch, generic trampolines, delegate thunks,
// the debugger and gsharedvt trampolines) from the engine's own emitters in their precompiled
// form, each with its "_p" record, and the six blocks of small trampolines that read their values
// from GOT slots past the PLT's.
// The output depends only on the assembly and the options, so a module is reproducible.
//
// usage: vorn-aot-writer [--full] [--separate-data] [--verbose] ASSEMBLY OUTPUT.s
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../host-start.h"
#include "aot-encode.h"
#include "engine/aot/aot-compiler.h"
#include "engine/aot/aot-decode.h"
#include "engine/aot/aot-file-info.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/gsharedvt-trampolines-amd64.h"
#include "engine/helpers/icall-wrappers.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "icall/registry/jit-icall-reg.h"
#include "engine/patch/jump-info.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/compile/optimization-flags.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/trampolines.h"
#include "engine/unwind/unwind.h"
#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/driver/jit-driver.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/bodies/object-bodies.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/type-equality.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-vorn-ilgen.h"
#include "sgen/binding/sgen-vorn-managed-alloc.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/field-values.h"
#include "vm/objects/object-layout.h"
#include "vm/tables/jit-info.h"

using namespace aot_writer;

namespace {

constexpr uint32_t TOKEN_METHODDEF = 0x06000000;
constexpr uint32_t TOKEN_TYPEDEF = 0x02000000;
constexpr uint8_t METHOD_FLAG_HAS_PATCHES = 4;
constexpr uint32_t EX_FLAG_GENERIC = 1, EX_FLAG_UNWIND = 2, EX_FLAG_CLAUSES = 4, EX_FLAG_ARCH_EH = 128;
constexpr uint32_t OFFSET_GROUP = 16;
constexpr size_t PLT_ENTRY_SIZE = 16;
// add rdi, imm8 (4 bytes), then jmp rel32 (5).
constexpr uint32_t UNBOX_TRAMPOLINE_SIZE = 9;
static_assert(sizeof(VornObject) < 0x80, "the box header's size is the add's 8-bit immediate");

struct Options {
    bool full = false;
    bool separate_data = false;
    bool verbose = false;
    const char *assembly = nullptr;
    const char *output = nullptr;
};

// Where a 32-bit displacement of a method's code points: a PLT entry or a GOT slot.
struct Reloc {
    uint32_t offset;  // of the disp32 inside the method's code
    bool plt;
    uint32_t index;
};

struct MethodCode {
    Bytes code;
    std::vector<Reloc> relocs;
    std::vector<uint32_t> got_slots;  // the slots its patches use, in first-use order
    Bytes ex_info;
    bool unboxed = false;             // an instance method of a value type: called on boxes too
};

// A named function of the core library's module: its code and GOT loads, its description's
// unwind position and its patch list in the blob.
struct NamedFunction {
    std::string name;
    MethodCode body;
    uint32_t unwind_pos;
    uint32_t patches_offset;
};

// A method without a token: its index, its hash and its reference in the blob.
struct ExtraKey {
    uint32_t index;
    uint32_t hash;
    uint32_t ref_offset;
};

// How many trampolines each block of the core library's module holds.
constexpr uint32_t BLOCK_COUNTS[VORN_AOT_TRAMP_BLOCKS] = {4096, 1024, 512, 512, 128, 512};

struct Module {
    VornImage *image;
    std::vector<VornImage *> images;  // the image table; 0 is the module's own
    Bytes blob;
    std::map<Bytes, uint32_t> got_of_patch;   // encoded patch -> GOT slot
    std::vector<uint32_t> got_patch_offsets;  // per GOT slot, its patch's blob offset
    std::map<Bytes, uint32_t> plt_of_patch;   // encoded patch -> PLT entry (from 1)
    std::vector<uint32_t> plt_patch_offsets;  // per PLT entry - 1
    Bytes unwind;                             // (length, bytes) per unwind description
    std::map<Bytes, uint32_t> unwind_pos;
    std::vector<MethodCode> methods;          // per MethodDef row - 1; empty code: none
    std::vector<ExtraKey> extra_keys;         // the methods past the MethodDef rows
    std::vector<VornMethod *> wanted;         // wrappers and instances the code names, compiled as extra methods
    std::vector<VornClass *> wanted_classes;  // generic instances whose methods are all wanted
    std::map<Bytes, uint32_t> blob_of;        // encoded generic instance -> its blob offset
    std::vector<NamedFunction> functions;     // the core library's only
    bool blocks = false;                      // the core library's trampoline blocks
    NamedFunction unbox_record;               // the unbox trampolines' shared record: no patches
    std::map<VornMethod *, bool> shared_code; // methods of shared code tried, and whether they have code
    std::vector<VornMethod *> bound_scanned;  // delegate Invoke methods whose bound wrappers were requested
};

uint32_t blob_add(Module &m, const Bytes &bytes)
{
    uint32_t off = uint32_t(m.blob.size());
    m.blob.insert(m.blob.end(), bytes.begin(), bytes.end());
    return off;
}

uint32_t image_index(Module &m, VornImage *image)
{
    for (size_t i = 0; i < m.images.size(); i++)
        if (m.images[i] == image)
            return uint32_t(i);
    m.images.push_back(image);
    return uint32_t(m.images.size() - 1);
}

bool encode_class_ref(Module &m, Bytes &out, VornClass *klass);

// Adds a method without a token of its own to those compiled as extra methods; false when it
// was already there.
bool request_method(Module &m, VornMethod *method)
{
    if (std::find(m.wanted.begin(), m.wanted.end(), method) != m.wanted.end())
        return false;
    m.wanted.push_back(method);
    return true;
}

bool encode_method_ref(Module &m, Bytes &out, VornMethod *method);

// Whether klass derives from base (a generic instance's definition counts as itself).
bool derives_from(VornClass *klass, VornClass *base)
{
    for (VornClass *k = klass ? klass->parent : nullptr; k; k = k->parent)
        if (k == base)
            return true;
    return false;
}

// The overrides in the module's image of an instance of a generic virtual method, instantiated
// alike: every non-generic class below the method's class with a generic virtual method of the same
// name and arity.
void request_overrides(Module &m, VornMethod *method)
{
    VornGenericInst *method_inst = reinterpret_cast<VornMethodInflated *>(method)->context.method_inst;
    uint32_t rows = table_info_get_rows(&m.image->tables[VORN_TABLE_TYPEDEF]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        VornClass *klass = vorn_class_get_checked(m.image, TOKEN_TYPEDEF | row, &error);
        vorn_error_cleanup(&error);
        if (!klass || vorn_class_try_get_generic_container(klass) || !derives_from(klass, method->klass))
            continue;
        void *iter = nullptr;
        while (VornMethod *candidate = vorn_class_get_methods(klass, &iter)) {
            VornGenericContainer *container = vorn_method_get_generic_container(candidate);
            if (!candidate->is_generic || !(candidate->flags & METHOD_ATTRIBUTE_VIRTUAL) || !container ||
                uint32_t(container->type_argc) != method_inst->type_argc || strcmp(candidate->name, method->name) != 0)
                continue;
            VornGenericContext ctx = {nullptr, method_inst};
            VornError inflate_error;
            VornMethod *inflated = vorn_class_inflate_generic_method_checked(candidate, &ctx, &inflate_error);
            vorn_error_cleanup(&inflate_error);
            Bytes unused;
            if (inflated)
                encode_method_ref(m, unused, inflated);
        }
    }
}

// A collector allocator: the wrapper form, its kind and the allocator kind.
bool encode_alloc_wrapper_ref(Bytes &out, VornMethod *method)
{
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info)
        return false;
    encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
    encode_value(out, VORN_WRAPPER_ALLOC);
    encode_value(out, uint32_t(info->d.alloc.alloc_type));
    return true;
}

// A method of an array class: the class, then which one by name and parameter count.
bool encode_array_method_ref(Module &m, Bytes &out, VornMethod *method)
{
    const char *name = method->name;
    uint32_t nparams = vorn_method_signature(method)->param_count, rank = method->klass->rank;
    int kind = strcmp(name, ".ctor") == 0 ? (nparams == rank ? 0 : nparams == 2 * rank ? 1 : -1)
               : strcmp(name, "Get") == 0 ? 2 : strcmp(name, "Address") == 0 ? 3 : strcmp(name, "Set") == 0 ? 4 : -1;
    if (kind < 0)
        return false;
    encode_value(out, VORN_AOT_METHODREF_ARRAY << 24);
    if (!encode_class_ref(m, out, method->klass))
        return false;
    encode_value(out, uint32_t(kind));
    return true;
}

// The dynamic runtime-invoke wrapper: the wrapper form, its kind and its subtype.
bool encode_runtime_invoke_wrapper_ref(Bytes &out, VornMethod *method)
{
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info || info->subtype != WRAPPER_SUBTYPE_RUNTIME_INVOKE_DYNAMIC)
        return false;
    encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
    encode_value(out, VORN_WRAPPER_RUNTIME_INVOKE);
    encode_value(out, WRAPPER_SUBTYPE_RUNTIME_INVOKE_DYNAMIC);
    return true;
}

// An array store wrapper: the plain one (subtype 0) or a virtual one with its kind.
bool encode_stelemref_wrapper_ref(Bytes &out, VornMethod *method)
{
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info || (info->subtype != WRAPPER_SUBTYPE_NONE && info->subtype != WRAPPER_SUBTYPE_VIRTUAL_STELEMREF))
        return false;
    encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
    encode_value(out, VORN_WRAPPER_STELEMREF);
    encode_value(out, uint32_t(info->subtype));
    if (info->subtype == WRAPPER_SUBTYPE_VIRTUAL_STELEMREF)
        encode_value(out, uint32_t(info->d.virtual_stelemref.kind));
    return true;
}

bool encode_method_ref(Module &m, Bytes &out, VornMethod *method);

// The native wrapper of an internal call, a platform call or a string constructor: the wrapper
// form, its kind, its subtype and the wrapped method.
bool encode_native_wrapper_ref(Module &m, Bytes &out, VornMethod *method)
{
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (info && method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE && info->subtype == WRAPPER_SUBTYPE_ICALL_WRAPPER) {
        // A JIT helper's wrapper: its helper id.
        encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
        encode_value(out, VORN_WRAPPER_MANAGED_TO_NATIVE);
        encode_value(out, WRAPPER_SUBTYPE_ICALL_WRAPPER);
        encode_value(out, uint32_t(info->d.icall.jit_icall_id));
        return true;
    }
    bool native = info && (method->wrapper_type == VORN_WRAPPER_MANAGED_TO_MANAGED
                               ? info->subtype == WRAPPER_SUBTYPE_STRING_CTOR
                               : info->subtype == WRAPPER_SUBTYPE_NONE || info->subtype == WRAPPER_SUBTYPE_PINVOKE);
    if (!native || !info->d.method.method)
        return false;
    encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
    encode_value(out, uint32_t(method->wrapper_type));
    encode_value(out, uint32_t(info->subtype));
    return encode_method_ref(m, out, info->d.method.method);
}

bool encode_class_ref(Module &m, Bytes &out, VornClass *klass);

// A type: the by-reference prefix, the element type, and the class reference or inline generic
// instance its kind carries. Pinned types, modifiers, pointers, generic parameters, function
// pointers and multi-dimensional arrays are not written.
bool encode_type(Module &m, Bytes &out, VornType *t)
{
    if (t->pinned || t->has_cmods)
        return false;
    if (t->byref)
        out.push_back(VORN_AOT_TYPE_BYREF_PREFIX);
    uint8_t kind = t->type;
    switch (kind) {
    case VORN_TYPE_VALUETYPE: case VORN_TYPE_CLASS:
        out.push_back(kind);
        return encode_class_ref(m, out, t->data.klass);
    case VORN_TYPE_SZARRAY:
        out.push_back(kind);
        return encode_class_ref(m, out, t->data.klass);
    case VORN_TYPE_GENERICINST: {
        VornGenericClass *gclass = t->data.generic_class;
        VornGenericInst *inst = gclass->context.class_inst;
        out.push_back(kind);
        if (!inst || !encode_class_ref(m, out, gclass->container_class))
            return false;
        encode_value(out, inst->type_argc);
        for (uint32_t i = 0; i < inst->type_argc; i++)
            if (!encode_class_ref(m, out, vorn_class_from_vorn_type(inst->type_argv[i])))
                return false;
        return true;
    }
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        out.push_back(kind);
        return encode_class_ref(m, out, vorn_class_from_vorn_type(t));
    case VORN_TYPE_PTR: case VORN_TYPE_ARRAY: case VORN_TYPE_FNPTR:
        return false;
    default:
        out.push_back(kind);
        return vorn_aot_is_plain_encoded_type(kind);
    }
}

// A signature: flags (calling convention, generic count, this), the counts, the return type and
// the parameter types. Vararg signatures are not written.
bool encode_signature(Module &m, Bytes &out, VornMethodSignature *sig)
{
    if (sig->call_convention == VORN_CALL_VARARG || sig->call_convention > 0xF)
        return false;
    out.push_back(uint8_t(sig->call_convention | (sig->generic_param_count ? VORN_AOT_SIG_GENERIC : 0) |
                          (sig->hasthis ? VORN_AOT_SIG_HASTHIS : 0) | (sig->explicit_this ? VORN_AOT_SIG_EXPLICIT_THIS : 0)));
    if (sig->generic_param_count)
        encode_value(out, sig->generic_param_count);
    encode_value(out, sig->param_count);
    if (!encode_type(m, out, sig->ret))
        return false;
    for (uint32_t i = 0; i < sig->param_count; i++)
        if (!encode_type(m, out, sig->params[i]))
            return false;
    return true;
}

// Whether a static method can be the target of a delegate over `invoke` closed over its first
// argument: one reference-type parameter more, the others and the return type the same.
bool is_bound_target(VornMethod *method, VornMethodSignature *invoke_sig)
{
    VornMethodSignature *sig = (method->flags & METHOD_ATTRIBUTE_STATIC) ? vorn_method_signature(method) : nullptr;
    if (!sig || sig->generic_param_count || sig->param_count != invoke_sig->param_count + 1 ||
        !vorn_type_is_reference(sig->params[0]) || !vorn_metadata_type_equal(sig->ret, invoke_sig->ret))
        return false;
    for (uint32_t i = 0; i < invoke_sig->param_count; i++)
        if (!vorn_metadata_type_equal(sig->params[i + 1], invoke_sig->params[i]))
            return false;
    return true;
}

// A delegate whose Invoke the delegate thunks cannot serve (a struct return, many parameters)
// is called through its delegate-invoke wrapper, and one closed over a static method's first
// argument through a bound wrapper made for that method at run time. The module cannot know
// which delegates a program makes, so it carries the bound wrapper of every static method of its
// own image that fits such an Invoke.
void request_bound_wrappers(Module &m, VornMethod *invoke)
{
    VornMethodSignature *invoke_sig = vorn_method_signature(invoke);
    if (!invoke_sig || vorn_arch_get_delegate_invoke_impl(invoke_sig, true) ||
        std::find(m.bound_scanned.begin(), m.bound_scanned.end(), invoke) != m.bound_scanned.end())
        return;
    m.bound_scanned.push_back(invoke);
    uint32_t rows = table_info_get_rows(&m.image->tables[VORN_TABLE_METHOD]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        VornMethod *method = vorn_get_method_checked(m.image, TOKEN_METHODDEF | row, nullptr, nullptr, &error);
        vorn_error_cleanup(&error);
        if (!method || !is_bound_target(method, invoke_sig))
            continue;
        Bytes unused;
        encode_method_ref(m, unused, vorn_marshal_get_delegate_invoke_internal(invoke, false, true, method));
    }
}

// A delegate-invoke wrapper: the plain one by its delegate class (flag 1); the one for virtual
// targets (flag 0, subtype 25) by its delegate class and its signature; a bound one (flag 0,
// subtype 26) by its signature, matched against the wrapper the engine makes.
bool encode_delegate_invoke_wrapper_ref(Module &m, Bytes &out, VornMethod *method)
{
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info || !info->d.delegate_invoke.method)
        return false;
    VornClass *delegate = info->d.delegate_invoke.method->klass;
    encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
    encode_value(out, VORN_WRAPPER_DELEGATE_INVOKE);
    if (info->subtype == WRAPPER_SUBTYPE_NONE) {
        encode_value(out, 1);
        if (!encode_class_ref(m, out, delegate))
            return false;
        request_bound_wrappers(m, info->d.delegate_invoke.method);
        return true;
    }
    if (info->subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND) {
        encode_value(out, 0);
        encode_value(out, WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND);
        return encode_signature(m, out, vorn_method_signature(method));
    }
    if (info->subtype != WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL)
        return false;
    encode_value(out, 0);
    encode_value(out, WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL);
    return encode_class_ref(m, out, delegate) && encode_signature(m, out, vorn_method_signature(method));
}

bool is_named_wrapper_kind(VornMethod *method)
{
    switch (method->wrapper_type) {
    case VORN_WRAPPER_DELEGATE_INVOKE:
    case VORN_WRAPPER_RUNTIME_INVOKE: case VORN_WRAPPER_STELEMREF: case VORN_WRAPPER_ALLOC:
    case VORN_WRAPPER_MANAGED_TO_NATIVE: case VORN_WRAPPER_MANAGED_TO_MANAGED:
        return true;
    default:
        return false;
    }
}

// A wrapper this writer can name; its code goes into the module's extra methods.
bool encode_wrapper_ref(Module &m, Bytes &out, VornMethod *method)
{
    bool ok = method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE   ? encode_runtime_invoke_wrapper_ref(out, method)
              : method->wrapper_type == VORN_WRAPPER_STELEMREF       ? encode_stelemref_wrapper_ref(out, method)
              : method->wrapper_type == VORN_WRAPPER_ALLOC           ? encode_alloc_wrapper_ref(out, method)
              : method->wrapper_type == VORN_WRAPPER_DELEGATE_INVOKE ? encode_delegate_invoke_wrapper_ref(m, out, method)
                                                                     : encode_native_wrapper_ref(m, out, method);
    if (ok)
        request_method(m, method);
    return ok;
}

bool encode_ginst_method_ref(Module &m, Bytes &out, VornMethod *method);

// A MethodDef reference: the image index in the top byte, the row below.
bool encode_method_ref(Module &m, Bytes &out, VornMethod *method)
{
    if (method && is_named_wrapper_kind(method))
        return encode_wrapper_ref(m, out, method);
    if (method && method->is_inflated && !method->wrapper_type)
        return encode_ginst_method_ref(m, out, method);
    if (method && method->klass->rank && !method->wrapper_type && !method->is_inflated)
        return encode_array_method_ref(m, out, method);
    if (!method || method->is_inflated || method->wrapper_type || (method->token >> 24) != (TOKEN_METHODDEF >> 24))
        return false;
    uint32_t index = image_index(m, method->klass->image);
    if (index >= 0xF0)
        return false;
    encode_value(out, index << 24 | (method->token & 0xffffff));
    return true;
}

bool encode_class_ref(Module &m, Bytes &out, VornClass *klass);

// An array class: its rank and element class; only classes the reader's array lookup gives back.
bool encode_array_class_ref(Module &m, Bytes &out, VornClass *klass)
{
    VornClass *element = m_class_get_element_class(klass);
    if (!element || vorn_class_create_array(element, klass->rank) != klass)
        return false;
    encode_value(out, VORN_AOT_CLASSREF_ARRAY);
    encode_value(out, klass->rank);
    return encode_class_ref(m, out, element);
}

// A TypeDef by row and image index; a generic type definition only where a reference names it
// with an instance.
bool encode_typedef_ref(Module &m, Bytes &out, VornClass *klass)
{
    if ((klass->type_token >> 24) != (TOKEN_TYPEDEF >> 24) || vorn_class_try_get_generic_class(klass) || klass->rank)
        return false;
    encode_value(out, VORN_AOT_CLASSREF_TYPEDEF_INDEX);
    encode_value(out, klass->type_token & 0xffffff);
    encode_value(out, image_index(m, klass->image));
    return true;
}

// The blob offset of an encoded generic instance, each distinct instance stored once.
uint32_t shared_blob_offset(Module &m, const Bytes &bytes)
{
    auto it = m.blob_of.find(bytes);
    if (it != m.blob_of.end())
        return it->second;
    uint32_t off = blob_add(m, bytes);
    m.blob_of.emplace(bytes, off);
    return off;
}

// A generic instance as the blob offset of its count and argument classes; each argument must be
// the plain type of its class (no byref, pointer or modified argument). Shared code's instances
// hold shared generic parameters.
bool encode_generic_inst(Module &m, Bytes &out, VornGenericInst *inst)
{
    if (!inst)
        return false;
    Bytes body;
    encode_value(body, inst->type_argc);
    for (uint32_t i = 0; i < inst->type_argc; i++) {
        VornType *arg = inst->type_argv[i];
        VornClass *klass = arg->byref ? nullptr : vorn_class_from_vorn_type(arg);
        if (!klass || !vorn_metadata_type_equal(m_class_get_byval_arg(klass), arg) || !encode_class_ref(m, body, klass))
            return false;
    }
    encode_value(out, shared_blob_offset(m, body));
    return true;
}

// A generic context: which instances follow (1 the class's, 2 the method's), then each.
bool encode_generic_context(Module &m, Bytes &out, const VornGenericContext *ctx)
{
    encode_value(out, (ctx->class_inst ? 1u : 0u) | (ctx->method_inst ? 2u : 0u));
    return (!ctx->class_inst || encode_generic_inst(m, out, ctx->class_inst)) &&
           (!ctx->method_inst || encode_generic_inst(m, out, ctx->method_inst));
}

void request_class_invoke_wrappers(Module &m, VornClass *klass);

// Every method of a closed generic instance is wanted: its virtual ones are reached through its
// vtable, which no code names. A closed generic delegate instance is invoked through its wrappers
// as a delegate class of the image's own is.
void request_instance_methods(Module &m, VornClass *klass)
{
    if (std::find(m.wanted_classes.begin(), m.wanted_classes.end(), klass) != m.wanted_classes.end())
        return;
    m.wanted_classes.push_back(klass);
    void *iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
        Bytes unused;
        if (!method->is_generic)
            encode_method_ref(m, unused, method);
    }
    if (klass->parent == vorn_defaults.multicastdelegate_class &&
        !vorn_class_is_open_constructed_type(m_class_get_byval_arg(klass)))
        request_class_invoke_wrappers(m, klass);
}

// A generic instance class: its definition, then its instance.
bool encode_ginst_class_ref(Module &m, Bytes &out, VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    encode_value(out, VORN_AOT_CLASSREF_GINST);
    if (!encode_typedef_ref(m, out, gclass->container_class) || !encode_generic_inst(m, out, gclass->context.class_inst))
        return false;
    request_instance_methods(m, klass);
    return true;
}

// A generic parameter: its kind, number and owner (the generic method definition, or the generic
// type definition). A shared parameter (one with a sharing constraint) is its owner's own
// parameter as a type, then the constraint's class.
bool encode_gparam_class_ref(Module &m, Bytes &out, VornClass *klass)
{
    VornType *t = m_class_get_byval_arg(klass);
    VornGenericParam *param = t->data.generic_param;
    VornGenericContainer *owner = param ? param->owner : nullptr;
    if (!owner || owner->is_anonymous || param->num >= owner->type_argc)
        return false;
    encode_value(out, VORN_AOT_CLASSREF_GPARAM);
    if (param->shared_constraint) {
        encode_value(out, 1);
        VornClass *own = vorn_class_create_generic_parameter(&owner->type_params[param->num]);
        return encode_type(m, out, m_class_get_byval_arg(own)) &&
               encode_class_ref(m, out, vorn_class_from_vorn_type(param->shared_constraint));
    }
    encode_value(out, 0);
    encode_value(out, t->type);
    encode_value(out, param->num);
    encode_value(out, 1);
    encode_value(out, owner->is_method ? 1 : 0);
    return owner->is_method ? encode_method_ref(m, out, owner->owner.method) : encode_typedef_ref(m, out, owner->owner.klass);
}

bool is_generic_parameter(VornClass *klass)
{
    VornType *t = m_class_get_byval_arg(klass);
    return !t->byref && (t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR);
}

bool encode_class_ref(Module &m, Bytes &out, VornClass *klass)
{
    if (klass && is_generic_parameter(klass))
        return encode_gparam_class_ref(m, out, klass);
    if (klass && klass->rank)
        return encode_array_class_ref(m, out, klass);
    if (klass && vorn_class_try_get_generic_class(klass))
        return encode_ginst_class_ref(m, out, klass);
    if (!klass || vorn_class_try_get_generic_container(klass))
        return false;
    return encode_typedef_ref(m, out, klass);
}

// An instance of a generic method or of a method of a generic class: the declaring instance's
// class, the definition's image and row, and the context. Its code is wanted as an extra method,
// and so is every override of a generic virtual method in the module's own image, since a call
// through the base names only the base's instance.
bool encode_ginst_method_ref(Module &m, Bytes &out, VornMethod *method)
{
    auto *imethod = reinterpret_cast<VornMethodInflated *>(method);
    VornMethod *declaring = imethod->declaring;
    VornGenericContext *ctx = &imethod->context;
    if ((declaring->token >> 24) != (TOKEN_METHODDEF >> 24) || declaring->is_inflated)
        return false;
    encode_value(out, VORN_AOT_METHODREF_GINST << 24);
    if (!encode_class_ref(m, out, method->klass))
        return false;
    encode_value(out, image_index(m, declaring->klass->image));
    encode_value(out, declaring->token & 0xffffff);
    if (!encode_generic_context(m, out, ctx))
        return false;
    if (request_method(m, method) && ctx->method_inst && (declaring->flags & METHOD_ATTRIBUTE_VIRTUAL))
        request_overrides(m, method);
    return true;
}

// A call of a JIT helper by id goes through the helper's wrapper, which the module then carries.
void request_helper_wrapper(Module &m, int32_t id)
{
    VornJitICallInfo *info = id > 0 && id < int32_t(VORN_JIT_ICALL_count) ? vorn_find_jit_icall_info(uint32_t(id)) : nullptr;
    if (!info || !info->func || !info->sig)
        return;
    Bytes unused;
    encode_method_ref(m, unused, vorn_icall_get_wrapper_method(info));
}

bool encode_field_ref(Module &m, Bytes &out, VornClassField *field)
{
    if (!encode_class_ref(m, out, m_field_get_parent(field)))
        return false;
    encode_value(out, vorn_class_get_field_token(field) & 0xffffff);
    return true;
}

// A shared method's info record: the method, the entry count, then per entry its info type and
// its datum as the patch kind of that type stores it. Nested records (the value-type sharing
// info) follow the same form.
bool encode_method_info(Module &m, Bytes &out, const VornGSharedMethodInfo *info, int depth)
{
    if (!info || depth > 2 || !encode_method_ref(m, out, info->method))
        return false;
    encode_value(out, info->num_entries);
    for (uint32_t i = 0; i < info->num_entries; i++) {
        const VornRuntimeGenericContextInfoTemplate &e = info->entries[i];
        encode_value(out, e.info_type);
        auto **pair = static_cast<void **>(e.data);
        bool ok;
        switch (mini_rgctx_info_type_to_patch_info_type(int(e.info_type))) {
        case VORN_PATCH_INFO_METHOD: case VORN_PATCH_INFO_METHODCONST:
            ok = encode_method_ref(m, out, static_cast<VornMethod *>(e.data));
            break;
        case VORN_PATCH_INFO_FIELD:
            ok = encode_field_ref(m, out, static_cast<VornClassField *>(e.data));
            break;
        case VORN_PATCH_INFO_CLASS:
            ok = encode_class_ref(m, out, vorn_class_from_vorn_type(static_cast<VornType *>(e.data)));
            break;
        case VORN_PATCH_INFO_SIGNATURE:
            ok = encode_signature(m, out, static_cast<VornMethodSignature *>(e.data));
            break;
        case VORN_PATCH_INFO_GSHAREDVT_CALL:
            ok = encode_signature(m, out, static_cast<VornMethodSignature *>(pair[0])) &&
                 encode_method_ref(m, out, static_cast<VornMethod *>(pair[1]));
            break;
        case VORN_PATCH_INFO_VIRT_METHOD:
            ok = encode_class_ref(m, out, static_cast<VornClass *>(pair[0])) &&
                 encode_method_ref(m, out, static_cast<VornMethod *>(pair[1]));
            break;
        case VORN_PATCH_INFO_GSHAREDVT_METHOD:
            ok = encode_method_info(m, out, static_cast<const VornGSharedMethodInfo *>(e.data), depth + 1);
            break;
        default:
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

// A patch as the module stores it: its kind, then the payload; false for a kind or target this
// writer does not encode.
bool encode_patch(Module &m, const VornJumpInfo *ji, Bytes &out)
{
    encode_value(out, uint32_t(ji->type));
    switch (ji->type) {
    case VORN_PATCH_INFO_METHOD: case VORN_PATCH_INFO_METHOD_JUMP: case VORN_PATCH_INFO_METHODCONST:
    case VORN_PATCH_INFO_ICALL_ADDR: case VORN_PATCH_INFO_ICALL_ADDR_CALL: case VORN_PATCH_INFO_METHOD_RGCTX:
    case VORN_PATCH_INFO_METHOD_FTNDESC: case VORN_PATCH_INFO_METHOD_PINVOKE_ADDR_CACHE:
        return encode_method_ref(m, out, ji->data.method);
    case VORN_PATCH_INFO_DELEGATE_INFO: {
        auto *key = static_cast<const VornDelegateInfoKey *>(ji->data.target);
        if (!encode_class_ref(m, out, key->klass))
            return false;
        encode_value(out, key->method ? 1 : 0);
        if (key->method && !encode_method_ref(m, out, key->method))
            return false;
        encode_value(out, key->is_virtual ? 1 : 0);
        return true;
    }
    case VORN_PATCH_INFO_IMAGE:
        encode_value(out, image_index(m, static_cast<VornImage *>(ji->data.target)));
        return true;
    case VORN_PATCH_INFO_CASTCLASS_CACHE:
        encode_value(out, uint32_t(reinterpret_cast<uintptr_t>(ji->data.target)));
        return true;
    case VORN_PATCH_INFO_GSHAREDVT_IN_WRAPPER:
        return encode_signature(m, out, static_cast<VornMethodSignature *>(ji->data.target));
    case VORN_PATCH_INFO_X128: {
        uint32_t parts[4];
        memcpy(parts, ji->data.target, sizeof parts);
        for (uint32_t part : parts)
            encode_value(out, part);
        return true;
    }
    case VORN_PATCH_INFO_JIT_ICALL_ID: case VORN_PATCH_INFO_JIT_ICALL_ADDR: case VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL:
        encode_value(out, uint32_t(ji->data.jit_icall_id));
        if (ji->type == VORN_PATCH_INFO_JIT_ICALL_ID)
            request_helper_wrapper(m, ji->data.jit_icall_id);
        return true;
    case VORN_PATCH_INFO_CLASS: case VORN_PATCH_INFO_VTABLE: case VORN_PATCH_INFO_IID:
    case VORN_PATCH_INFO_ADJUSTED_IID:
        return encode_class_ref(m, out, static_cast<VornClass *>(ji->data.target));
    case VORN_PATCH_INFO_FIELD: case VORN_PATCH_INFO_SFLDA:
        return encode_field_ref(m, out, static_cast<VornClassField *>(ji->data.target));
    case VORN_PATCH_INFO_GSHARED_METHOD_INFO:
        return encode_method_info(m, out, static_cast<const VornGSharedMethodInfo *>(ji->data.target), 0);
    case VORN_PATCH_INFO_LDSTR: {
        auto *token = static_cast<VornJumpInfoToken *>(ji->data.target);
        encode_value(out, image_index(m, token->image));
        encode_value(out, token->token & 0xffffff);
        return true;
    }
    case VORN_PATCH_INFO_LDSTR_LIT: {
        size_t len = strlen(ji->data.name);
        encode_value(out, uint32_t(len));
        out.insert(out.end(), ji->data.name, ji->data.name + len + 1);
        return true;
    }
    case VORN_PATCH_INFO_LDTOKEN: case VORN_PATCH_INFO_TYPE_FROM_HANDLE: case VORN_PATCH_INFO_RVA:
    case VORN_PATCH_INFO_DECLSEC: {
        auto *token = static_cast<VornJumpInfoToken *>(ji->data.target);
        encode_value(out, image_index(m, token->image));
        encode_value(out, token->token);
        encode_value(out, token->has_context ? 1 : 0);
        return !token->has_context || encode_generic_context(m, out, &token->context);
    }
    case VORN_PATCH_INFO_SWITCH: {
        // The placed table holds each target's offset from the code start.
        auto *table = static_cast<VornSwitchTable *>(ji->data.target);
        auto *offsets = reinterpret_cast<const uint64_t *>(table->table);
        encode_value(out, uint32_t(table->table_size));
        for (int32_t i = 0; i < table->table_size; i++)
            encode_value(out, uint32_t(offsets[i]));
        return true;
    }
    case VORN_PATCH_INFO_R4: {
        uint32_t bits;
        memcpy(&bits, ji->data.target, 4);
        encode_value(out, bits);
        return true;
    }
    case VORN_PATCH_INFO_R8: {
        uint64_t bits;
        memcpy(&bits, ji->data.target, 8);
        encode_value(out, uint32_t(bits));
        encode_value(out, uint32_t(bits >> 32));
        return true;
    }
    case VORN_PATCH_INFO_INTERRUPTION_REQUEST_FLAG: case VORN_PATCH_INFO_GC_SAFE_POINT_FLAG:
    case VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES: case VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES_GOT_SLOTS_BASE:
    case VORN_PATCH_INFO_AOT_MODULE: case VORN_PATCH_INFO_GC_CARD_TABLE_ADDR: case VORN_PATCH_INFO_GC_NURSERY_START:
    case VORN_PATCH_INFO_GC_NURSERY_BITS:
        return true;
    default:
        return false;
    }
}

bool is_relative_branch(const uint8_t *p)
{
    return p[0] == 0xE8 || p[0] == 0xE9 || p[0] == 0xEB || (p[0] >= 0x70 && p[0] <= 0x7F) ||
           (p[0] == 0x0F && p[1] >= 0x80 && p[1] <= 0x8F);
}

// mov reg, [rip + disp32] with a REX.W prefix: the GOT load of the ahead-of-time forms.
bool is_got_load(const uint8_t *p, uint32_t room)
{
    return room >= 7 && (p[0] == 0x48 || p[0] == 0x4C) && p[1] == 0x8B && (p[2] & 0xC7) == 0x05;
}

// A GOT slot for the patch, shared by equal patches unless the value depends on the method's own
// code (a switch table holds addresses inside it).
uint32_t got_slot(Module &m, const Bytes &patch, bool shared = true)
{
    auto it = m.got_of_patch.find(patch);
    if (shared && it != m.got_of_patch.end())
        return it->second;
    uint32_t slot = uint32_t(m.got_patch_offsets.size());
    m.got_patch_offsets.push_back(blob_add(m, patch));
    if (shared)
        m.got_of_patch.emplace(patch, slot);
    return slot;
}

uint32_t plt_entry(Module &m, const Bytes &patch)
{
    auto it = m.plt_of_patch.find(patch);
    if (it != m.plt_of_patch.end())
        return it->second;
    m.plt_patch_offsets.push_back(blob_add(m, patch));
    uint32_t entry = uint32_t(m.plt_patch_offsets.size());
    m.plt_of_patch.emplace(patch, entry);
    return entry;
}

// The method's patches become relocations; false (nothing recorded) when one cannot be encoded.
bool place_patches(Module &m, VornCfg *cfg, MethodCode &out, std::string *why)
{
    const uint8_t *code = cfg->native_code;
    uint32_t len = uint32_t(cfg->code_length);
    Module trial = m;  // the module is changed only when every patch of the method fits
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (ji->type == VORN_PATCH_INFO_NONE)
            continue;
        uint32_t ip = uint32_t(ji->ip.i);
        if (ip >= len)
            return false;
        *why = std::string("patch ") + vorn_patch_info_name(ji->type);
        if (ji->type == VORN_PATCH_INFO_BB || ji->type == VORN_PATCH_INFO_LABEL) {
            if (!is_relative_branch(code + ip))
                return false;
            continue;
        }
        Bytes patch;
        if (!encode_patch(trial, ji, patch)) {
            *why += " (not encoded)";
            if (ji->type == VORN_PATCH_INFO_METHOD || ji->type == VORN_PATCH_INFO_METHODCONST)
                *why += std::string(" ") + ji->data.method->klass->name + "." + ji->data.method->name +
                        " wrapper " + std::to_string(ji->data.method->wrapper_type) +
                        (ji->data.method->is_inflated ? " inflated" : "");
            return false;
        }
        if (code[ip] == 0xE8 && ip + 5 <= len) {
            out.relocs.push_back({ip + 1, true, plt_entry(trial, patch)});
        } else if (is_got_load(code + ip, len - ip)) {
            uint32_t slot = got_slot(trial, patch, ji->type != VORN_PATCH_INFO_SWITCH);
            out.relocs.push_back({ip + 3, false, slot});
            out.got_slots.push_back(slot);
        } else {
            char bytes[32];
            snprintf(bytes, sizeof bytes, " at %02x %02x %02x", code[ip], code[ip + 1], code[ip + 2]);
            *why += bytes;
            return false;
        }
    }
    std::sort(out.relocs.begin(), out.relocs.end(), [](const Reloc &a, const Reloc &b) { return a.offset < b.offset; });
    for (size_t i = 1; i < out.relocs.size(); i++)
        if (out.relocs[i].offset < out.relocs[i - 1].offset + 4)
            return false;
    m = std::move(trial);
    return true;
}

uint32_t unwind_position(Module &m, const uint8_t *data, uint32_t len)
{
    Bytes key(data, data + len);
    auto it = m.unwind_pos.find(key);
    if (it != m.unwind_pos.end())
        return it->second;
    uint32_t pos = uint32_t(m.unwind.size());
    encode_value(m.unwind, len);
    m.unwind.insert(m.unwind.end(), key.begin(), key.end());
    m.unwind_pos.emplace(key, pos);
    return pos;
}

uint32_t code_offset(VornJitInfo *ji, void *addr)
{
    return uint32_t(static_cast<uint8_t *>(addr) - static_cast<uint8_t *>(ji->code_start));
}

// Where shared code keeps its generic context, the shared method and whether the code is shared
// over value types. A context kept in a register for the whole method is one open-ended location.
bool encode_generic_jit_info(Module &m, VornJitInfo *ji, VornGenericJitInfo *gi, Bytes &out)
{
    if (!gi->nlocs && gi->this_in_reg) {
        // is_reg, reg, to (0: to the end).
        encode_value(out, 1);
        encode_value(out, 1);
        encode_value(out, gi->this_reg);
        encode_value(out, 0);
    } else {
        encode_value(out, uint32_t(gi->nlocs));
        for (int32_t i = 0; i < gi->nlocs; i++) {
            const VornLocListEntry &loc = gi->locations[i];
            encode_value(out, loc.is_reg);
            encode_value(out, loc.reg);
            if (!loc.is_reg)
                encode_value(out, uint32_t(loc.offset));
            if (i > 0)
                encode_value(out, loc.from);
            encode_value(out, loc.to);
        }
    }
    if (!gi->nlocs && !gi->this_in_reg) {
        encode_value(out, gi->has_this);
        encode_value(out, gi->this_reg);
        encode_value(out, uint32_t(gi->this_offset));
    }
    encode_value(out, 0);
    if (!encode_method_ref(m, out, vorn_jit_info_get_method(ji)))
        return false;
    encode_value(out, gi->generic_sharing_context && gi->generic_sharing_context->is_gsharedvt ? 1 : 0);
    return true;
}

// The exception info of 7 fields the loader reads: flags, unwind position, code length and
// clauses, the frame's stack and epilogue sizes.
bool encode_ex_info(Module &m, VornJitInfo *ji, Bytes &out)
{
    uint32_t unwind_len = 0;
    uint8_t *unwind = vorn_get_cached_unwind_info(ji->unwind_info, &unwind_len);
    if (!unwind)
        return false;
    VornArchEHJitInfo *arch = vorn_jit_info_get_arch_eh_info(ji);
    VornGenericJitInfo *gi = ji->has_generic_jit_info ? vorn_jit_info_get_generic_jit_info(ji) : nullptr;
    uint32_t flags = EX_FLAG_UNWIND | (ji->num_clauses ? EX_FLAG_CLAUSES : 0) | (arch ? EX_FLAG_ARCH_EH : 0) |
                     (gi ? EX_FLAG_GENERIC : 0);
    encode_value(out, flags);
    encode_value(out, unwind_position(m, unwind, unwind_len));
    if (arch)
        encode_value(out, uint32_t(ji->code_size));
    if (ji->num_clauses)
        encode_value(out, ji->num_clauses);
    for (uint32_t i = 0; i < ji->num_clauses; i++) {
        VornJitExceptionClause *ei = &ji->clauses[i];
        encode_value(out, ei->flags);
        if (ei->flags != 0)
            encode_value(out, uint32_t(ei->exvar_offset));
        if (ei->flags == 1 || ei->flags == 2) {
            encode_value(out, code_offset(ji, ei->flags == 1 ? ei->data.filter : ei->data.handler_end));
        } else if (ei->flags == 0) {
            Bytes klass;
            if (!encode_class_ref(m, klass, ei->data.catch_class))
                return false;
            encode_value(out, uint32_t(klass.size()));
            out.insert(out.end(), klass.begin(), klass.end());
        } else {
            encode_value(out, 0);
        }
        encode_value(out, code_offset(ji, ei->try_start));
        encode_value(out, code_offset(ji, ei->try_end));
        encode_value(out, code_offset(ji, ei->handler_start));
    }
    if (arch) {
        encode_value(out, uint32_t(arch->stack_size));
        encode_value(out, uint32_t(arch->epilog_size));
    }
    return !gi || encode_generic_jit_info(m, ji, gi, out);
}

bool has_code(VornMethod *method)
{
    if (method->iflags & (METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL | METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK))
        return false;
    if (method->flags & (METHOD_ATTRIBUTE_PINVOKE_IMPL | METHOD_ATTRIBUTE_ABSTRACT))
        return false;
    return !method->is_generic && !vorn_class_try_get_generic_container(method->klass);
}

MethodCode compile_one(Module &m, VornMethod *method, uint32_t index, bool full, bool verbose)
{
    MethodCode out;
    if (!has_code(method))
        return out;
    uint32_t flags = VORN_JIT_FLAG_AOT | (full ? uint32_t(VORN_JIT_FLAG_FULL_AOT) : 0u);
    if (verbose) {
        char *name = vorn_method_full_name(method, true);
        fprintf(stderr, "compiling %s\n", name);
        vorneg_g_free(name);
    }
    VornCfg *cfg = mini_method_compile(method, vorn_get_optimizations_for_method(method, default_opt), flags, 0,
                                       int(index));
    Module trial = m;
    std::string why = "compilation failed";
    bool ok = cfg->exception_type == VORN_EXCEPTION_NONE && cfg->jit_info && place_patches(trial, cfg, out, &why) &&
              (why = "exception info", encode_ex_info(trial, cfg->jit_info, out.ex_info));
    if (ok) {
        out.code.assign(cfg->native_code, cfg->native_code + cfg->code_length);
        out.unboxed = m_class_is_valuetype(method->klass) && !(method->flags & METHOD_ATTRIBUTE_STATIC);
        m = std::move(trial);
    } else {
        out = MethodCode{};
    }
    if (verbose) {
        char *name = vorn_method_full_name(method, true);
        fprintf(stderr, "%s %s%s%s\n", ok ? "precompiled" : "left to the JIT:", name, ok ? "" : ": ", ok ? "" : why.c_str());
        vorneg_g_free(name);
    }
    vorn_destroy_compile(cfg);
    return out;
}

void compile_all(Module &m, const Options &options)
{
    uint32_t rows = table_info_get_rows(&m.image->tables[VORN_TABLE_METHOD]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        VornMethod *method = vorn_get_method_checked(m.image, TOKEN_METHODDEF | row, nullptr, nullptr, &error);
        if (!method) {
            vorn_error_cleanup(&error);
            m.methods.emplace_back();
            continue;
        }
        m.methods.push_back(compile_one(m, method, row - 1, options.full, options.verbose));
    }
}

// Precompiled-only mode calls an internal call, a platform call or a string constructor through
// its native wrapper, which it cannot compile: each such method's wrapper is precompiled.
void request_native_wrappers(Module &m)
{
    uint32_t rows = table_info_get_rows(&m.image->tables[VORN_TABLE_METHOD]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        VornMethod *method = vorn_get_method_checked(m.image, TOKEN_METHODDEF | row, nullptr, nullptr, &error);
        vorn_error_cleanup(&error);
        bool native = method && ((method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) ||
                                 (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) || method->string_ctor);
        if (!native || method->is_generic || vorn_class_try_get_generic_container(method->klass))
            continue;
        Bytes unused;
        encode_method_ref(m, unused, vorn_marshal_get_native_wrapper(method, true, true));
    }
}

// The plain delegate-invoke wrapper of a delegate class and the one for virtual targets.
void request_class_invoke_wrappers(Module &m, VornClass *klass)
{
    VornMethod *invoke = vorn_get_delegate_invoke_internal(klass);
    if (!invoke)
        return;
    Bytes unused;
    encode_method_ref(m, unused, vorn_marshal_get_delegate_invoke(invoke, nullptr));
    if (vorn_method_signature(invoke)->param_count > 0)
        encode_method_ref(m, unused, vorn_marshal_get_delegate_invoke_internal(invoke, true, false, invoke));
}

// A delegate is invoked through its class's delegate-invoke wrapper when it has an invocation
// list, a virtual target or no invoke thunk fits its signature (a struct return, say): each
// non-generic delegate class of the image gets its plain wrapper and the one for virtual targets.
void request_delegate_invoke_wrappers(Module &m)
{
    uint32_t rows = table_info_get_rows(&m.image->tables[VORN_TABLE_TYPEDEF]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        VornClass *klass = vorn_class_get_checked(m.image, TOKEN_TYPEDEF | row, &error);
        vorn_error_cleanup(&error);
        if (klass && klass->parent == vorn_defaults.multicastdelegate_class && !vorn_class_try_get_generic_container(klass))
            request_class_invoke_wrappers(m, klass);
    }
}

// Methods without a token of their own, after the MethodDef rows: the wrappers the code names,
// and for the core library the dynamic runtime-invoke wrapper, through which precompiled-only
// mode calls every entry point. A wrapper's code may name further wrappers.
// The one method that serves every value-type instance of a generic method of the program's own
// code in precompiled-only mode: its form shared over value types. Instances over reference
// types keep their own code, and so does the core library's generic code.
bool has_open_context(VornMethod *method)
{
    VornGenericContext *ctx = method->is_inflated ? vorn_method_get_context_general(method, true) : nullptr;
    return ctx && ((ctx->class_inst && ctx->class_inst->is_open) || (ctx->method_inst && ctx->method_inst->is_open));
}

VornMethod *gsharedvt_form(VornMethod *method)
{
    if (!method->is_inflated || method->wrapper_type || has_open_context(method) ||
        reinterpret_cast<VornMethodInflated *>(method)->declaring->klass->image == vorn_defaults.corlib)
        return nullptr;
    if (vorn_method_is_generic_sharable_full(method, false, false, false) || !mini_is_gsharedvt_sharable_method(method))
        return nullptr;
    VornError error;
    VornMethod *shared = mini_get_shared_method_full(method, VORN_SHARE_MODE_GSHAREDVT, &error);
    vorn_error_cleanup(&error);
    return shared;
}

// Compiles a method of shared code once, as an extra method; whether it has code.
bool compile_shared(Module &m, VornMethod *shared, const Options &options)
{
    auto it = m.shared_code.find(shared);
    if (it != m.shared_code.end())
        return it->second;
    m.shared_code[shared] = false;
    Bytes key;
    if (!encode_method_ref(m, key, shared))
        return false;
    MethodCode code = compile_one(m, shared, uint32_t(m.methods.size()), options.full, options.verbose);
    if (code.code.empty())
        return false;
    m.extra_keys.push_back({uint32_t(m.methods.size()), vorn_aot_method_hash(shared), blob_add(m, key)});
    m.methods.push_back(std::move(code));
    m.shared_code[shared] = true;
    return true;
}

void compile_extra_methods(Module &m, const Options &options)
{
    Bytes unused;
    if (options.full) {
        request_native_wrappers(m);
        request_delegate_invoke_wrappers(m);
    }
    if (m.image == vorn_defaults.corlib) {
        encode_method_ref(m, unused, vorn_marshal_get_runtime_invoke_dynamic());
        // The collector asks for its allocators, array classes for their store wrappers and
        // delegate classes for their constructor, whether or not code names them.
        for (int atype = 0; atype < ATYPE_NUM; atype++)
            if (VornMethod *alloc = vorn_gc_get_managed_allocator_by_type(atype, VORN_MANAGED_ALLOCATOR_REGULAR))
                encode_method_ref(m, unused, alloc);
        for (int kind = 0; kind < STELEMREF_KIND_COUNT; kind++)
            encode_method_ref(m, unused, vorn_marshal_get_virtual_stelemref_wrapper(kind));
        request_helper_wrapper(m, VORN_JIT_ICALL_ves_icall_vorn_delegate_ctor);
    }
    for (size_t i = 0; i < m.wanted.size(); i++) {
        VornMethod *method = m.wanted[i];
        Bytes key;
        if (m.shared_code.count(method) || (has_open_context(method) && compile_shared(m, method, options)))
            continue;
        // An instance whose shared form has code runs that code; one whose form cannot be
        // compiled shared gets code of its own.
        VornMethod *shared = options.full ? gsharedvt_form(method) : nullptr;
        if (shared && compile_shared(m, shared, options))
            continue;
        if (!encode_method_ref(m, key, method))
            continue;
        MethodCode code = compile_one(m, method, uint32_t(m.methods.size()), options.full, options.verbose);
        if (code.code.empty())
            continue;
        m.extra_keys.push_back({uint32_t(m.methods.size()), vorn_aot_method_hash(method), blob_add(m, key)});
        m.methods.push_back(std::move(code));
    }
}

// A named function from an emitter's precompiled form: each patch is a GOT load of r11.
bool add_named_function(Module &m, VornTrampInfo *info)
{
    NamedFunction fn{info->name, {}, 0, 0};
    fn.body.code.assign(info->code, info->code + info->code_size);
    Module trial = m;
    for (GSList *l = info->ji; l; l = l->next) {
        auto *ji = static_cast<VornJumpInfo *>(l->data);
        uint32_t ip = uint32_t(ji->ip.i);
        Bytes patch;
        if (ip >= fn.body.code.size() || !is_got_load(&fn.body.code[ip], uint32_t(fn.body.code.size() - ip)) ||
            !encode_patch(trial, ji, patch))
            return false;
        uint32_t slot = got_slot(trial, patch);
        fn.body.relocs.push_back({ip + 3, false, slot});
        fn.body.got_slots.push_back(slot);
    }
    std::sort(fn.body.relocs.begin(), fn.body.relocs.end(),
              [](const Reloc &a, const Reloc &b) { return a.offset < b.offset; });
    uint32_t unwind_len = 0;
    uint8_t *unwind = vorn_unwind_ops_encode(info->unwind_ops, &unwind_len);
    fn.unwind_pos = unwind_position(trial, unwind, unwind_len);
    vorneg_g_free(unwind);
    Bytes list;
    encode_value(list, uint32_t(fn.body.got_slots.size()));
    for (uint32_t slot : fn.body.got_slots)
        encode_value(list, slot);
    fn.patches_offset = blob_add(trial, list);
    trial.functions.push_back(std::move(fn));
    m = std::move(trial);
    return true;
}

// The record the unbox trampolines share: an empty patch list and the entry unwind program.
void add_unbox_record(Module &m)
{
    uint32_t unwind_len = 0;
    uint8_t *unwind = vorn_unwind_ops_encode(vorn_unwind_get_cie_program(), &unwind_len);
    m.unbox_record.unwind_pos = unwind_position(m, unwind, unwind_len);
    vorneg_g_free(unwind);
    Bytes list;
    encode_value(list, 0);
    m.unbox_record.patches_offset = blob_add(m, list);
}

// The delegate invoke thunks: for delegates with a target, for static ones of each parameter
// count, and a virtual-invoke thunk per vtable and interface slot offset within reach, with and
// without the method loaded for interface dispatch.
void add_delegate_thunks(std::vector<VornTrampInfo *> &infos)
{
    infos.push_back(vorn_amd64_delegate_invoke_thunk_info(true, 0));
    for (int n = 0; n <= VORN_DELEGATE_THUNK_MAX_SHIFTED; n++)
        infos.push_back(vorn_amd64_delegate_invoke_thunk_info(false, n));
    for (bool load_imt : {false, true}) {
        for (int words = 0; words <= VORN_DELEGATE_VIRTUAL_MAX_WORDS; words++)
            infos.push_back(vorn_amd64_delegate_virtual_invoke_thunk_info(words * 8, load_imt));
        for (int words = 1; words <= VORN_IMT_SIZE; words++)
            infos.push_back(vorn_amd64_delegate_virtual_invoke_thunk_info(-words * 8, load_imt));
    }
}

// The debugger's breakpoint and single-step trampolines, and the gsharedvt trampoline under the
// names of both gsharedvt wrappers (one routine serves both directions).
void add_debugger_and_gsharedvt_trampolines(std::vector<VornTrampInfo *> &infos)
{
    for (bool single_step : {false, true}) {
        VornTrampInfo *info = nullptr;
        vorn_arch_create_sdb_trampoline(single_step, &info, true);
        infos.push_back(info);
    }
    for (const char *name : {"gsharedvt_trampoline", "gsharedvt_out_trampoline"}) {
        VornTrampInfo *info = nullptr;
        vorn_arch_get_gsharedvt_trampoline(&info, true);
        vorneg_g_free(info->name);
        info->name = vorneg_strdup(name);
        infos.push_back(info);
    }
}

// The exception dispatch functions, one generic trampoline per kind, the delegate thunks and the
// debugger and gsharedvt trampolines, as precompiled-only mode loads them by name.
bool add_named_functions(Module &m)
{
    using Getter = uint8_t *(*)(VornTrampInfo **, bool);
    const Getter getters[] = {vorn_arch_get_restore_context, vorn_arch_get_call_filter, vorn_arch_get_throw_exception,
                              vorn_arch_get_rethrow_exception, vorn_arch_get_rethrow_preserve_exception,
                              vorn_arch_get_throw_corlib_exception};
    std::vector<VornTrampInfo *> infos;
    for (Getter get : getters) {
        VornTrampInfo *info = nullptr;
        get(&info, true);
        infos.push_back(info);
    }
    for (int kind = 0; kind < VORN_TRAMPOLINE_NUM; kind++) {
        auto type = VornTrampolineType(kind);
        VornTrampInfo *info = nullptr;
        vorn_amd64_emit_generic_trampoline(type, vorn_amd64_generic_trampoline_calls(vorn_get_trampoline_func(type)),
                                           &info, true);
        infos.push_back(info);
    }
    add_delegate_thunks(infos);
    add_debugger_and_gsharedvt_trampolines(infos);
    bool ok = true;
    for (VornTrampInfo *info : infos) {
        if (ok && !add_named_function(m, info)) {
            fprintf(stderr, "vorn-aot-writer: named function %s has a patch this writer cannot place\n", info->name);
            ok = false;
        }
        vorn_tramp_info_free(info);
    }
    return ok;
}

// --- assembler output --------------------------------------------------------------------------

void emit_bytes(FILE *f, const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; i += 16) {
        fputs("\t.byte ", f);
        for (size_t j = i; j < n && j < i + 16; j++)
            fprintf(f, "%s0x%02x", j == i ? "" : ",", p[j]);
        fputc('\n', f);
    }
}

void emit_table(FILE *f, const char *label, const Bytes &bytes)
{
    fprintf(f, "\t.p2align 3\n%s:\n", label);
    emit_bytes(f, bytes.data(), bytes.size());
    if (bytes.empty())
        fputs("\t.byte 0\n", f);
}

void emit_method(FILE *f, const MethodCode &mc, size_t index, bool labelled = true)
{
    if (labelled)
        fprintf(f, "\t.p2align 4\n.Lm%zu:\n", index);
    size_t pos = 0;
    for (const Reloc &r : mc.relocs) {
        emit_bytes(f, mc.code.data() + pos, r.offset - pos);
        if (r.plt)
            fprintf(f, "\t.long .Lplt%u - . - 4\n", r.index);
        else
            fprintf(f, "\t.long .Lgot + %u - . - 4\n", r.index * 8);
        pos = r.offset + 4;
    }
    emit_bytes(f, mc.code.data() + pos, mc.code.size() - pos);
}

Bytes image_table(const Module &m)
{
    Bytes out;
    encode_u32_le(out, uint32_t(m.images.size()));
    for (VornImage *image : m.images) {
        for (const char *s : {image->assembly_name ? image->assembly_name : "", image->guid ? image->guid : "", "", ""})
            out.insert(out.end(), s, s + strlen(s) + 1);
        while (out.size() % 8)
            out.push_back(0);
        for (int i = 0; i < 5; i++)
            encode_u32_le(out, 0);
    }
    return out;
}

// The hash table of the extra methods: bucket count, an unread word, the widths of key, value
// and next, then the entries; bucket b is entry b, collisions chain to entries past the buckets.
Bytes extra_method_table(const Module &m)
{
    if (m.extra_keys.empty())
        return {};
    uint32_t buckets = uint32_t(m.extra_keys.size()) * 2 + 1;
    std::vector<std::array<uint32_t, 3>> entries(buckets, {0, 0, 0});
    for (const ExtraKey &k : m.extra_keys) {
        uint32_t e = k.hash % buckets;
        if (entries[e][0] != 0) {
            while (entries[e][2] != 0)
                e = entries[e][2];
            entries[e][2] = uint32_t(entries.size());
            e = uint32_t(entries.size());
            entries.push_back({0, 0, 0});
        }
        entries[e] = {k.ref_offset, k.index, 0};
    }
    Bytes out;
    for (uint32_t w : {buckets, 0u, 4u, 4u, 4u})
        encode_u32_le(out, w);
    for (const auto &e : entries)
        for (uint32_t w : e)
            encode_u32_le(out, w);
    return out;
}

// (method index, blob offset of its reference) pairs, sorted by index.
Bytes extra_method_info(const Module &m)
{
    Bytes out;
    encode_u32_le(out, uint32_t(m.extra_keys.size()));
    for (const ExtraKey &k : m.extra_keys) {
        encode_u32_le(out, k.index);
        encode_u32_le(out, k.ref_offset);
    }
    return out;
}

struct Tables {
    Bytes data[VORN_AOT_TABLE_NUM];
};

Tables build_tables(Module &m)
{
    Tables t;
    std::vector<uint32_t> method_info, ex_info;
    Bytes flags;
    for (size_t i = 0; i < m.methods.size(); i++) {
        const MethodCode &mc = m.methods[i];
        Bytes info;
        encode_u32_le(info, uint32_t(i));
        if (!mc.got_slots.empty()) {
            encode_value(info, uint32_t(mc.got_slots.size()));
            for (uint32_t slot : mc.got_slots)
                encode_value(info, slot);
        }
        method_info.push_back(blob_add(m, info));
        ex_info.push_back(mc.code.empty() ? 0 : blob_add(m, mc.ex_info));
        flags.push_back(mc.got_slots.empty() ? 0 : METHOD_FLAG_HAS_PATCHES);
    }
    t.data[VORN_AOT_TABLE_METHOD_INFO_OFFSETS] = encode_offset_table(method_info, OFFSET_GROUP, 4);
    t.data[VORN_AOT_TABLE_EX_INFO_OFFSETS] = encode_offset_table(ex_info, OFFSET_GROUP, 4);
    t.data[VORN_AOT_TABLE_GOT_INFO_OFFSETS] = encode_offset_table(m.got_patch_offsets, OFFSET_GROUP, 4);
    t.data[VORN_AOT_TABLE_METHOD_FLAGS] = flags;
    t.data[VORN_AOT_TABLE_IMAGE_TABLE] = image_table(m);
    t.data[VORN_AOT_TABLE_EXTRA_METHOD_TABLE] = extra_method_table(m);
    t.data[VORN_AOT_TABLE_EXTRA_METHOD_INFO_OFFSETS] = extra_method_info(m);
    t.data[VORN_AOT_TABLE_BLOB] = m.blob;  // last: the tables above add to the blob
    return t;
}

const char *const TABLE_LABELS[VORN_AOT_TABLE_NUM] = {
    ".Lblob", ".Lclass_name", ".Lclass_info", ".Lmethod_info", ".Lex_info", ".Lextra_info",
    ".Lextra_table", ".Lgot_info", ".Lllvm_got_info", ".Limage_table", ".Lweak_fields", ".Lmethod_flags"};

// Tables written inside the library, or into the separate data file (returned).
Bytes emit_tables(FILE *f, const Tables &t, bool separate, uint32_t offsets[VORN_AOT_TABLE_NUM])
{
    Bytes data;
    fputs("\t.section .rodata\n", f);
    for (int i = 0; i < VORN_AOT_TABLE_NUM; i++) {
        if (separate) {
            while (data.size() % 8)
                data.push_back(0);
            offsets[i] = uint32_t(data.size());
            data.insert(data.end(), t.data[i].begin(), t.data[i].end());
        } else {
            emit_table(f, TABLE_LABELS[i], t.data[i]);
        }
    }
    return data;
}

// Named functions lie outside the JIT code range: their descriptions come from their records.
void emit_functions(FILE *f, const Module &m)
{
    for (size_t i = 0; i < m.functions.size(); i++) {
        const NamedFunction &fn = m.functions[i];
        fprintf(f, "\t.p2align 4\n\t.globl %s\n\t.type %s, @function\n%s:\n", fn.name.c_str(), fn.name.c_str(),
                fn.name.c_str());
        emit_method(f, fn.body, 0, false);
        fprintf(f, "\t.size %s, .-%s\n", fn.name.c_str(), fn.name.c_str());
    }
}

// The first GOT slot past the PLT's, where the blocks' slots begin.
uint32_t first_block_slot(const Module &m)
{
    return uint32_t(m.got_patch_offsets.size() + m.plt_patch_offsets.size() + 1);
}

uint32_t block_got_base(const Module &m, int kind)
{
    uint32_t base = first_block_slot(m);
    for (int k = 0; k < kind; k++)
        base += BLOCK_COUNTS[k] * vorn_amd64_aot_trampoline_slots(k);
    return base;
}

uint32_t got_size(const Module &m)
{
    return m.blocks ? block_got_base(m, VORN_AOT_TRAMP_BLOCKS) : first_block_slot(m);
}

// Every trampoline of every block, from the engine's emitter, its slot reads pointed at its own
// GOT slots.
void emit_blocks(FILE *f, const Module &m)
{
    if (!m.blocks)
        return;
    for (int kind = 0; kind < VORN_AOT_TRAMP_BLOCKS; kind++) {
        uint32_t size = vorn_amd64_aot_trampoline_size(kind), slots = vorn_amd64_aot_trampoline_slots(kind);
        fprintf(f, "\t.p2align 4\n.Ltramp%d:\n", kind);
        for (uint32_t i = 0; i < BLOCK_COUNTS[kind]; i++) {
            MethodCode t;
            t.code.resize(size);
            VornAotTrampReloc relocs[VORN_AOT_TRAMP_MAX_RELOCS];
            int n = vorn_amd64_emit_aot_trampoline(kind, t.code.data(), relocs);
            for (int r = 0; r < n; r++)
                t.relocs.push_back({relocs[r].offset, false, block_got_base(m, kind) + i * slots + relocs[r].slot});
            emit_method(f, t, 0, false);
        }
    }
}

// Per instance method of a value type, a trampoline that steps the receiver past the box's header
// and jumps to the method; the sorted method indexes, and a call to each trampoline in the same
// order, are how the loader finds them.
void emit_unbox_trampolines(FILE *f, const Module &m)
{
    fputs("\t.p2align 4\n", f);
    for (size_t i = 0; i < m.methods.size(); i++) {
        if (m.methods[i].unboxed && !m.methods[i].code.empty())
            fprintf(f, ".Lunbox%zu:\n\t.byte 0x48, 0x83, 0xc7, %zu, 0xe9\n\t.long .Lm%zu - . - 4\n", i, sizeof(VornObject), i);
    }
    fputs("\t.p2align 2\n.Lunbox_indexes:\n", f);
    for (size_t i = 0; i < m.methods.size(); i++)
        if (m.methods[i].unboxed && !m.methods[i].code.empty())
            fprintf(f, "\t.long %zu\n", i);
    fputs(".Lunbox_indexes_end:\n.Lunbox_addresses:\n", f);
    for (size_t i = 0; i < m.methods.size(); i++)
        if (m.methods[i].unboxed && !m.methods[i].code.empty())
            fprintf(f, "\t.byte 0xe8\n\t.long .Lunbox%zu - . - 4\n", i);
}

void emit_code(FILE *f, const Module &m)
{
    fputs("\t.text\n\t.p2align 4\n.Ljit_code_start:\n", f);
    for (size_t i = 0; i < m.methods.size(); i++)
        if (!m.methods[i].code.empty())
            emit_method(f, m.methods[i], i);
    fputs(".Ljit_code_end:\n", f);
    emit_functions(f, m);
    emit_blocks(f, m);
    emit_unbox_trampolines(f, m);
    fputs("\t.p2align 4\n.Lmethod_addresses:\n", f);
    for (size_t i = 0; i < m.methods.size(); i++) {
        if (m.methods[i].code.empty())
            fputs("\tcall .Lmethod_addresses\n", f);
        else
            fprintf(f, "\tcall .Lm%zu\n", i);
    }
    uint32_t plt_base = uint32_t(m.got_patch_offsets.size());
    fputs("\t.p2align 4\n.Lplt:\n", f);
    for (size_t e = 1; e <= m.plt_patch_offsets.size(); e++) {
        fprintf(f, ".Lplt%zu:\n\tjmp *.Lgot + %zu(%%rip)\n\t.long %u\n\t.p2align 4, 0xcc\n", e, (plt_base + e) * 8,
                m.plt_patch_offsets[e - 1]);
    }
    static_assert(PLT_ENTRY_SIZE == 16, "each entry is padded to 16 bytes");
    fputs(".Lplt_end:\n", f);
}

// "NAME_p": the blob offset of the function's patch list, its code size, its unwind position.
void emit_function_records(FILE *f, const Module &m)
{
    fputs("\t.section .rodata\n\t.p2align 2\n", f);
    fprintf(f, "\t.globl unbox_trampoline_p\n\t.type unbox_trampoline_p, @object\nunbox_trampoline_p:\n"
               "\t.long %u, %u, %u\n\t.size unbox_trampoline_p, 12\n",
            m.unbox_record.patches_offset, UNBOX_TRAMPOLINE_SIZE, m.unbox_record.unwind_pos);
    for (const NamedFunction &fn : m.functions) {
        fprintf(f, "\t.globl %s_p\n\t.type %s_p, @object\n%s_p:\n\t.long %u, %zu, %u\n\t.size %s_p, 12\n",
                fn.name.c_str(), fn.name.c_str(), fn.name.c_str(), fn.patches_offset, fn.body.code.size(), fn.unwind_pos,
                fn.name.c_str());
    }
}

// num_trampolines, trampoline_got_offset_base, trampoline_size, tramp_page_code_offsets.
void emit_block_words(FILE *f, const Module &m)
{
    for (int kind = 0; kind < VORN_AOT_TRAMP_BLOCKS; kind++)
        fprintf(f, "\t.long %u\n", m.blocks ? BLOCK_COUNTS[kind] : 0);
    for (int kind = 0; kind < VORN_AOT_TRAMP_BLOCKS; kind++)
        fprintf(f, "\t.long %u\n", m.blocks ? block_got_base(m, kind) : 0);
    for (int kind = 0; kind < VORN_AOT_TRAMP_BLOCKS; kind++)
        fprintf(f, "\t.long %u\n", m.blocks ? vorn_amd64_aot_trampoline_size(kind) : 0);
    fprintf(f, "\t.zero %d\n", 4 * VORN_AOT_TRAMP_BLOCKS);
}

void emit_file_info(FILE *f, const Module &m, const Options &options, const uint32_t offsets[VORN_AOT_TABLE_NUM],
                    uint32_t datafile_size)
{
    int shift = 0;
    mword mask = 0;
    vorn_gc_get_card_table(&shift, &mask);
    uint32_t plt_base = uint32_t(m.got_patch_offsets.size());
    uint32_t plt_size = uint32_t(m.plt_patch_offsets.size()) + 1;
    uint32_t flags = VORN_AOT_FILE_FLAG_SAFEPOINTS | (options.full ? uint32_t(VORN_AOT_FILE_FLAG_FULL_AOT) : 0u) |
                     (options.separate_data ? uint32_t(VORN_AOT_FILE_FLAG_SEPARATE_DATA) : 0u);
    fprintf(f, "\t.data\n\t.p2align 3\n.Lgot:\n\t.zero %u\n", got_size(m) * 8);
    emit_function_records(f, m);
    fprintf(f, "\t.section .rodata\n.Lguid:\n\t.asciz \"%s\"\n.Lname:\n\t.asciz \"%s\"\n.Lempty:\n\t.byte 0\n",
            m.image->guid, m.image->assembly_name);
    fputs("\t.globl vorn_aot_version\n\t.type vorn_aot_version, @object\nvorn_aot_version:\n\t.asciz \"185\"\n", f);
    fputs("\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n\t.globl vorn_aot_file_info\n"
          "\t.type vorn_aot_file_info, @object\nvorn_aot_file_info:\n", f);
    fprintf(f, "\t.long %u, 0\n\t.quad .Lgot, 0, 0, 0, 0, .Ljit_code_start, .Ljit_code_end, .Lmethod_addresses, 0, 0\n",
            VORN_AOT_FILE_VERSION);
    for (const char *label : TABLE_LABELS)
        fprintf(f, "\t.quad %s\n", options.separate_data ? "0" : label);
    fputs("\t.quad .Lplt_end, .Lguid, .Lempty\n", f);
    for (int kind = 0; kind < VORN_AOT_TRAMP_BLOCKS; kind++)
        fprintf(f, m.blocks ? "\t.quad .Ltramp%d\n" : "\t.quad 0\n", kind);
    fputs("\t.quad 0, .Lname, .Lplt, .Lplt_end, .Lunwind, .Lunbox_indexes, .Lunbox_indexes_end, .Lunbox_addresses\n", f);
    // plt_got_offset_base .. eager_method_tokens: 24 words.
    uint32_t words[] = {plt_base, 0, got_size(m), 0, plt_size, uint32_t(m.methods.size()),
                        uint32_t(m.extra_keys.size()), flags, 0, 0,
                        uint32_t(-1), 0, alignof(double), alignof(int64_t), VORN_TRAMPOLINE_NUM, uint32_t(shift),
                        uint32_t(mask), 0, 0, 0, datafile_size, 0, 0, 0, 0};
    static_assert(sizeof words / 4 == (offsetof(VornAotFileInfo, table_offsets) - offsetof(VornAotFileInfo, plt_got_offset_base)) / 4);
    for (uint32_t w : words)
        fprintf(f, "\t.long %u\n", w);
    for (int i = 0; i < VORN_AOT_TABLE_NUM; i++)
        fprintf(f, "\t.long %u\n", offsets[i]);
    emit_block_words(f, m);
    // The run's identifier: the assembly's GUID digits, so that rewriting gives the same module.
    Bytes aotid(16, 0);
    for (size_t i = 0, j = 0; m.image->guid && m.image->guid[i] && j < 32; i++) {
        char c = m.image->guid[i];
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v >= 0)
            aotid[j / 2] |= uint8_t(v << (j % 2 ? 0 : 4)), j++;
    }
    emit_bytes(f, aotid.data(), aotid.size());
    fputs("\t.long 0\n\t.size vorn_aot_file_info, .-vorn_aot_file_info\n", f);
    static_assert(sizeof(VornAotFileInfo) == 584, "the record written above");
    fputs("\t.section .note.GNU-stack,\"\",@progbits\n", f);
}

bool write_module(Module &m, const Options &options)
{
    Tables tables = build_tables(m);
    FILE *f = fopen(options.output, "w");
    if (!f)
        return false;
    fprintf(f, "# Precompiled module of %s (written by vorn-aot-writer).\n", m.image->assembly_name);
    emit_code(f, m);
    uint32_t offsets[VORN_AOT_TABLE_NUM] = {};
    Bytes data = emit_tables(f, tables, options.separate_data, offsets);
    fputs("\t.p2align 3\n.Lunwind:\n", f);
    emit_bytes(f, m.unwind.data(), m.unwind.size());
    emit_file_info(f, m, options, offsets, uint32_t(data.size()));
    bool ok = fclose(f) == 0;
    if (options.separate_data) {
        std::string path = std::string(options.assembly) + ".aotdata";  // where the loader looks
        FILE *d = fopen(path.c_str(), "wb");
        ok = ok && d && fwrite(data.data(), 1, data.size(), d) == data.size();
        ok = d && fclose(d) == 0 && ok;
    }
    return ok;
}

bool parse(int argc, char **argv, Options *o)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (strcmp(argv[i], "--full") == 0)
            o->full = true;
        else if (strcmp(argv[i], "--separate-data") == 0)
            o->separate_data = true;
        else if (strcmp(argv[i], "--verbose") == 0)
            o->verbose = true;
        else
            return false;
    }
    if (argc - i != 2)
        return false;
    o->assembly = argv[i];
    o->output = argv[i + 1];
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        fputs("usage: vorn-aot-writer [--full] [--separate-data] [--verbose] ASSEMBLY OUTPUT.s\n", stderr);
        return 2;
    }
    char *dir = realpath(options.assembly, nullptr);
    std::string path = dir ? dir : options.assembly;
    free(dir);
    std::string directory = path.substr(0, path.rfind('/'));
    test_host_start::start_engine_as_host(directory.c_str(), path.c_str());
    // Precompiled-only mode shares generic code over value types; its callers pass the context.
    if (options.full)
        vorn_set_generic_sharing_vt_supported(true);
    Module m{};
    m.image = test_host_start::open_assembly_image(path.c_str());
    if (!m.image) {
        fprintf(stderr, "vorn-aot-writer: cannot open '%s'\n", options.assembly);
        return 1;
    }
    m.images.push_back(m.image);
    m.blob.push_back(0);  // offset 0 marks an empty entry of the extra-method table
    compile_all(m, options);
    compile_extra_methods(m, options);
    add_unbox_record(m);
    if (m.image == vorn_defaults.corlib) {
        m.blocks = true;
        if (!add_named_functions(m))
            return 1;
    }
    if (!write_module(m, options)) {
        fprintf(stderr, "vorn-aot-writer: cannot write '%s'\n", options.output);
        return 1;
    }
    return 0;
}
