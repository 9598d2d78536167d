// Method builder records to runtime methods (see emit-method-builder.h). IL from builders is
// untrusted: counts come from the managed arrays themselves, every offset is stored as given and
// checked by the JIT like any method body, and a type that does not convert is an error.
#include "icall/emit/emit-method-builder.h"

#include <cstring>

#include "eglib/glib.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-layouts.h"
#include "metadata/class/method-aux.h"
#include "icall/emit/emit-type-builder.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/class/class-constructed.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-free.h"
#include "metadata/il/method-header.h"
#include "metadata/types/method-signature.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/string.h"
#include "icall/emit/emit-type-builder.h"

namespace {

// Allocation from the class's image, or from the heap for a dynamic method (image null).
void *emit_alloc0(VornImage *image, size_t size)
{
    return image ? vorn_image_alloc0(image, static_cast<uint32_t>(size)) : vorneg_g_calloc(1, size);
}

void emit_free(VornImage *image, void *block)
{
    if (!image)
        vorneg_g_free(block);
}

uint32_t array_length(VornArray *array) { return array ? static_cast<uint32_t>(array->max_length) : 0; }

// The runtime type of a managed type object, copied into the method's memory.
VornType *converted_type_copy(VornImage *image, VornObject *type_object, VornError *error)
{
    VornType *type = vorn_reflection_type_handle_vorn_type(vorn_handle_new(type_object, nullptr), error);
    return type ? vorn_metadata_type_dup(image, type) : nullptr;
}

struct IlSource {
    const uint8_t *code;
    uint32_t code_len;
    uint32_t max_stack;
    VornArray *locals;
    VornArray *blocks;
};

IlSource il_source(VornEmitMethodBuilder *rmb)
{
    if (!rmb->ilgen) {
        VornArray *code = rmb->code;
        return {code ? code->vector : nullptr, array_length(code), 8, nullptr, nullptr};
    }
    auto *ilgen = reinterpret_cast<VornReflectionILGen *>(rmb->ilgen);
    uint32_t len = ilgen->code_len < 0 ? 0 : static_cast<uint32_t>(ilgen->code_len);
    if (len > array_length(ilgen->code))
        len = array_length(ilgen->code);
    return {ilgen->code ? ilgen->code->vector : nullptr, len, static_cast<uint32_t>(ilgen->max_stack),
            ilgen->locals, ilgen->ex_handlers};
}

// The clauses fill_clauses writes: one per handler. (A block without handlers gives none; counting
// it as one would leave a zeroed clause in the header, a catch-everything of an empty range.)
uint32_t clause_count(VornArray *blocks)
{
    uint32_t count = 0;
    auto *infos = blocks ? vorn_array_elements<VornReflectionILExceptionInfo>(blocks) : nullptr;
    for (uint32_t i = 0; i < array_length(blocks); i++)
        count += array_length(infos[i].handlers);
    return count;
}

constexpr int32_t CLAUSE_KIND_FILTER = 1;
constexpr int32_t CLAUSE_KIND_FINALLY = 2;

// Clauses from the last block to the first, each block's handlers in order; a finally's try
// region reaches the end of the handler before it.
bool fill_clauses(VornExceptionClause *clauses, VornArray *blocks, VornError *error)
{
    auto *infos = vorn_array_elements<VornReflectionILExceptionInfo>(blocks);
    uint32_t n = 0;
    for (uint32_t b = array_length(blocks); b-- > 0;) {
        VornReflectionILExceptionInfo *info = &infos[b];
        if (!info->handlers)
            continue;
        auto *handlers = vorn_array_elements<VornReflectionILExceptionBlock>(info->handlers);
        uint32_t previous_end = static_cast<uint32_t>(info->start + info->len);
        for (uint32_t h = 0; h < array_length(info->handlers); h++) {
            VornReflectionILExceptionBlock *handler = &handlers[h];
            VornExceptionClause *clause = &clauses[n++];
            clause->flags = static_cast<uint32_t>(handler->type);
            clause->try_offset = static_cast<uint32_t>(info->start);
            clause->try_len = handler->type == CLAUSE_KIND_FINALLY ? previous_end - info->start
                                                                   : static_cast<uint32_t>(info->len);
            clause->handler_offset = static_cast<uint32_t>(handler->start);
            clause->handler_len = static_cast<uint32_t>(handler->len);
            if (handler->extype) {
                VornType *type = vorn_reflection_type_handle_vorn_type(vorn_handle_new(handler->extype, nullptr), error);
                if (!type)
                    return false;
                clause->data.catch_class = vorn_class_from_vorn_type_internal(type);
            } else if (handler->type == CLAUSE_KIND_FILTER) {
                clause->data.filter_offset = static_cast<uint32_t>(handler->filter_offset);
            }
            previous_end = static_cast<uint32_t>(handler->start + handler->len);
        }
    }
    return true;
}

// A heap header goes; one in the image's pool stays with the image.
void free_header(VornImage *image, VornMethodHeader *header)
{
    if (!image)
        vorn_method_header_free_heap(header);
}

VornMethodHeader *build_header(VornImage *image, VornEmitMethodBuilder *rmb, VornError *error)
{
    IlSource il = il_source(rmb);
    uint32_t num_locals = array_length(il.locals);
    if (num_locals > UINT16_MAX || il.max_stack > 0x7FFF) {
        vorn_error_set_invalid_program(error, "%s", "Too many locals or too deep a stack in emitted IL");
        return nullptr;
    }
    auto *header = static_cast<VornMethodHeader *>(
        emit_alloc0(image, offsetof(VornMethodHeader, locals) + num_locals * sizeof(VornType *)));
    auto *code = static_cast<uint8_t *>(emit_alloc0(image, il.code_len ? il.code_len : 1));
    if (il.code_len)
        memcpy(code, il.code, il.code_len);
    header->code = code;
    header->code_size = il.code_len;
    header->max_stack = static_cast<uint16_t>(il.max_stack);
    header->init_locals = rmb->init_locals ? 1 : 0;
    auto *local_builders = num_locals ? vorn_array_elements<VornReflectionLocalBuilder *>(il.locals) : nullptr;
    for (uint32_t i = 0; i < num_locals; i++) {
        VornObject *type_object = local_builders[i] ? local_builders[i]->type : nullptr;
        header->locals[i] = type_object ? converted_type_copy(image, type_object, error) : nullptr;
        if (!header->locals[i]) {
            if (is_ok(error))
                vorn_error_set_argument(error, "localType", "A local has no type");
            header->num_locals = static_cast<uint16_t>(i);
            free_header(image, header);
            return nullptr;
        }
    }
    header->num_locals = static_cast<uint16_t>(num_locals);
    uint32_t num_clauses = clause_count(il.blocks);
    if (num_clauses > 0x7FFF) {
        vorn_error_set_invalid_program(error, "%s", "Too many exception clauses in emitted IL");
        free_header(image, header);
        return nullptr;
    }
    if (num_clauses) {
        header->clauses = static_cast<VornExceptionClause *>(emit_alloc0(image, num_clauses * sizeof(VornExceptionClause)));
        header->num_clauses = static_cast<uint16_t>(num_clauses);
        if (!fill_clauses(header->clauses, il.blocks, error)) {
            free_header(image, header);
            return nullptr;
        }
    }
    return header;
}

bool has_il_body(const VornEmitMethodBuilder *rmb)
{
    return !(rmb->attrs & VORN_EMIT_METHOD_ABSTRACT) && (rmb->iattrs & VORN_EMIT_IMPL_CODE_TYPE_MASK) == 0;
}

// The method's data array: the reference count, then the references.
void **method_data(VornEmitMethodBuilder *rmb)
{
    auto **data = static_cast<void **>(vorneg_g_calloc(rmb->nrefs + 1, sizeof(void *)));
    data[0] = reinterpret_cast<void *>(static_cast<uintptr_t>(rmb->nrefs));
    memcpy(data + 1, rmb->refs, rmb->nrefs * sizeof(void *));
    return data;
}

// A signature type naming one of the method's own parameters, pointed at its container slot.
VornType *retargeted(VornImage *image, VornType *type, VornGenericContainer *container)
{
    if (!type || type->type != VORN_TYPE_MVAR || type->data.generic_param->num >= container->type_argc)
        return type;
    VornType *copy = vorn_metadata_type_dup(image, type);
    copy->data.generic_param = &container->type_params[type->data.generic_param->num];
    return copy;
}

// The method's generic container, numbered from its parameter builders: each slot copies the
// builder's record with the constraints it carries now, the builder's type becomes the slot's,
// and the signature's method parameters point at the slots.
bool attach_generic_params(VornMethod *m, VornEmitMethodBuilder *rmb, VornMethodSignature *sig, VornError *error)
{
    uint32_t count = array_length(rmb->generic_params);
    if (!count)
        return true;
    VornClass *klass = m->klass;
    VornImage *image = klass->image;
    auto *container = static_cast<VornGenericContainer *>(vorn_image_alloc0(image, sizeof(VornGenericContainer)));
    container->type_argc = static_cast<int32_t>(count);
    container->is_method = 1;
    container->owner.method = m;
    container->type_params = static_cast<VornGenericParam *>(vorn_image_alloc0(image, count * sizeof(VornGenericParam)));
    m->is_generic = 1;
    vorn_method_set_generic_container(m, container);
    for (uint32_t i = 0; i < count; i++) {
        VornObject **builder = vorn_handle_new(vorn_array_elements<VornObject *>(rmb->generic_params)[i], nullptr);
        VornType *type = *builder ? vorn_reflection_type_handle_vorn_type(builder, error) : nullptr;
        if (!type) {
            if (is_ok(error))
                vorn_error_set_argument(error, "genericParameters", "A generic parameter builder is null");
            return false;
        }
        // The class the builder stood for until now is finished with the method as well: types
        // made over it before (instances, arrays) are complete from here on.
        vorn_class_from_vorn_type_internal(type)->wastypebuilder = 1;
        VornGenericParam *slot = &container->type_params[i];
        *slot = *type->data.generic_param;
        slot->owner = container;
        slot->param_class = nullptr;
        if (!vorn_emit_fill_generic_param(image, builder, slot, error))
            return false;
        VornClass *param_class = vorn_class_create_generic_parameter(slot);
        param_class->wastypebuilder = 1;
        reinterpret_cast<VornReflectionGenericParamBuilder *>(*builder)->type.type = &param_class->byval_arg;
    }
    for (uint32_t i = 0; i < sig->param_count; i++)
        sig->params[i] = retargeted(image, sig->params[i], container);
    sig->ret = retargeted(image, sig->ret, container);
    if (VornGenericContainer *parent = vorn_class_try_get_generic_container(klass)) {
        container->parent = parent;
        container->context.class_inst = parent->context.class_inst;
    }
    container->context.method_inst = vorn_get_shared_generic_inst(container);
    return true;
}

// A managed string in UTF-8, in the image (on the heap without one); null with the error set.
char *utf8_in(VornImage *image, VornString *text, VornError *error)
{
    char *utf8 = vorn_string_to_utf8_checked_internal(text, error);
    if (!utf8 || !image)
        return utf8;
    char *copy = vorn_image_strdup(image, utf8);
    vorneg_g_free(utf8);
    return copy;
}

// The platform-invoke flags of the record: its extra flags, the native calling convention in
// bits 8-10 and the character set (1 to 4, 0 for none) in bits 1-2. Values outside those fields
// are refused: they would set bits of the other fields.
bool pinvoke_flags(const VornEmitMethodBuilder *rmb, uint32_t *flags, VornError *error)
{
    if (rmb->charset < 0 || rmb->charset > 4 || rmb->native_cc < 0 || rmb->native_cc > 5) {
        vorn_error_set_argument(error, "nativeCallConv", "The method's character set or native calling convention is out of range");
        return false;
    }
    uint32_t charset_bits = rmb->charset ? static_cast<uint32_t>(rmb->charset - 1) * 2 : 0;
    *flags = static_cast<uint32_t>(rmb->extra_flags) | static_cast<uint32_t>(rmb->native_cc) * 256 | charset_bits;
    return true;
}

// A platform-invoke method's import data: its entry point (its own name without one) and
// library in an auxiliary record, kept in the image's table when the image is dynamic.
bool attach_pinvoke_data(VornImage *image, VornMethod *m, VornEmitMethodBuilder *rmb, VornError *error)
{
    uint32_t flags = 0;
    if (!pinvoke_flags(rmb, &flags, error))
        return false;
    auto *aux = static_cast<VornMethodAuxInfo *>(emit_alloc0(image, sizeof(VornMethodAuxInfo)));
    aux->dllentry = rmb->dllentry ? utf8_in(image, rmb->dllentry, error)
                                  : (image ? vorn_image_strdup(image, m->name) : vorneg_strdup(m->name));
    aux->dll = aux->dllentry && rmb->dll ? utf8_in(image, rmb->dll, error) : nullptr;
    if (!aux->dllentry || (rmb->dll && !aux->dll))
        return false;
    reinterpret_cast<VornMethodPInvoke *>(m)->piflags = flags;
    if (image && vorn_image_is_dynamic(image))
        g_hash_table_replace(reinterpret_cast<VornDynamicImage *>(image)->method_aux_table, m, aux);
    return true;
}

VornMethod *build_method(VornClass *klass, VornImage *image, VornEmitMethodBuilder *rmb, VornMethodSignature *sig,
                         VornError *error)
{
    bool native = (rmb->attrs & VORN_EMIT_METHOD_PINVOKE) || (rmb->iattrs & VORN_EMIT_IMPL_INTERNAL_CALL);
    if (native && !image) {
        vorn_error_set_argument(error, "attributes", "A dynamic method cannot be a platform-invoke or internal-call method");
        return nullptr;
    }
    size_t size = native ? sizeof(VornMethodPInvoke) : sizeof(VornEmittedMethod);
    auto *m = static_cast<VornMethod *>(emit_alloc0(image, size));
    char *name = vorn_string_to_utf8_checked_internal(rmb->name, error);
    if (!name) {
        emit_free(image, m);
        return nullptr;
    }
    m->name = image ? vorn_image_strdup(image, name) : name;
    if (image)
        vorneg_g_free(name);
    m->dynamic = rmb->refs ? 1 : 0;
    m->slot = -1;
    m->flags = static_cast<uint16_t>(rmb->attrs);
    m->iflags = static_cast<uint16_t>(rmb->iattrs);
    m->klass = klass;
    m->signature = sig;
    m->sre_method = 1;
    m->skip_visibility = rmb->skip_visibility ? 1 : 0;
    if (rmb->table_idx)
        m->token = 0x06000000u | *rmb->table_idx;
    if (native) {
        sig->pinvoke = 1;
        if (rmb->iattrs & VORN_EMIT_IMPL_INTERNAL_CALL) {
            if (klass == vorn_defaults.string_class && !strcmp(m->name, ".ctor"))
                m->string_ctor = 1;
            return m;
        }
        return attach_pinvoke_data(image, m, rmb, error) ? m : nullptr;
    }
    auto *emitted = reinterpret_cast<VornEmittedMethod *>(m);
    if (has_il_body(rmb)) {
        emitted->wrapper.header = build_header(image, rmb, error);
        if (!emitted->wrapper.header) {
            if (!image) {
                vorneg_g_free(const_cast<char *>(m->name));
                vorneg_g_free(m);
            }
            return nullptr;
        }
        emitted->owner = klass->image ? klass->image->assembly : nullptr;
    }
    if (!attach_generic_params(m, rmb, sig, error))
        return nullptr;
    if (rmb->refs) {
        m->wrapper_type = VORN_WRAPPER_DYNAMIC_METHOD;
        emitted->wrapper.method_data = method_data(rmb);
    }
    return m;
}

} // namespace

VornMethod *reflection_methodbuilder_to_vorn_method(VornClass *klass, VornEmitMethodBuilder *rmb,
                                                    VornMethodSignature *sig, VornError *error)
{
    error_init(error);
    VornImage *image = rmb->refs ? nullptr : klass->image;
    vorn_loader_lock();
    VornMethod *m = build_method(klass, image, rmb, sig, error);
    vorn_loader_unlock();
    return m;
}
