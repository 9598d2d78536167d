// The sizeof opcode: the size of the token's type as an int32 constant (a reference type's size
// is the pointer size). A TypeSpec token of a non-dynamic image outside a generic context is
// decoded directly; its errors fail the compile with the decoder's message.
#include "jit/jit-method-to-ir-vtypes.h"

#include <atomic>

#include "eglib/glib.h"
#include "engine/jit-compile-services.h"
#include "jit/jit-import-helpers.h"
#include "jit/jit-import-state.h"
#include "jit/jit-import.h"
#include "metadata/class-init.h"
#include "metadata/class-internals.h"
#include "metadata/class-methods-slots.h"
#include "metadata/class-services.h"
#include "metadata/image.h"
#include "metadata/inflate.h"
#include "metadata/type-equality.h"
#include "metadata/type-signature.h"
#include "utils/vorn-error.h"

namespace {

// The top byte of a metadata token names its table, so a token such as 0x1b000001 is row 1 of the
// TypeSpec table.
constexpr uint32_t TYPESPEC_TABLE = 0x1b;

// Appends the constant to the current block and returns it for the caller to push. The size call
// also reports an alignment, which sizeof does not need.
VornInst *size_constant(VornCfg *cfg, VornType *type)
{
    int32_t align = 0;
    VornInst *ins = vorn_inst_new(cfg, OP_ICONST);
    ins->dreg = vorn_alloc_ireg(cfg);
    ins->inst_c0 = vorn_type_size(type, &align);
    ins->type = EVAL_STACK_INT32;
    add_ins(cfg->cbb, ins);
    return ins;
}

VornImportResult op_sizeof(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethod *m = st->method;
    VornGenericContext *context = m->is_inflated ? vorn_method_get_context(m) : nullptr;
    VornImage *image = m->klass->image;
    // Direct decoding applies without a generic context; a TypeSpec inside an inflated method goes
    // through mini_get_class below, which is given that context.
    if ((st->token >> 24) == TYPESPEC_TABLE && !image->dynamic && !context) {
        VornError error;
        error_init(&error);
        VornType *type = vorn_type_create_from_typespec_checked(image, st->token, &error);
        if (!type || !is_ok(&error)) {
            // The decoder reports into a local error, so its message has to move to the unit
            // before the failure is recorded as an error record.
            vorn_error_move(cfg->error, &error);
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
            return IMPORT_EXCEPTION;
        }
        return import_push(st, size_constant(cfg, type)) ? IMPORT_OK : IMPORT_UNVERIFIED;
    }
    VornClass *klass = mini_get_class(m, st->token, context);
    // The class is tested for failure on both sides of initialisation, because initialising can
    // itself mark it failed.
    if (!klass || vorn_class_has_failure(klass) || !vorn_class_init_internal(klass) || vorn_class_has_failure(klass)) {
        break_on_unverified();
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return IMPORT_EXCEPTION;
    }
    // Shared code serves several instantiations, so a size that depends on the type arguments
    // cannot be one constant here.
    if (cfg->gshared && mini_class_check_context_used(cfg, klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return IMPORT_EXCEPTION;
    }
    return import_push(st, size_constant(cfg, m_class_get_byval_arg(klass))) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

} // namespace

void vorn_import_register_vtypes(VornImportHandler *t) { t[VORN_CEE_SIZEOF] = op_sizeof; }
