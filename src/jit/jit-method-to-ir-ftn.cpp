// Importer handlers for ldftn and ldvirtftn: the function pointer of a method through the
// runtime's helpers. The inline delegate construction of ldftn/ldvirtftn followed by newobj is
// not built, so those sequences take the ordinary newobj. Method tokens are untrusted: a token
// that does not resolve ends the import with its error.
#include "eglib/glib.h"
#include "icall/jit-icall-reg.h"
#include "jit/jit-calls.h"
#include "jit/jit-import-state.h"
#include "metadata/class-init.h"
#include "metadata/class-internals.h"
#include "metadata/class-services.h"
#include "metadata/inflate.h"
#include "metadata/opcodes.h"
#include "utils/vorn-error.h"

// The method a token names, its class initialised; null with the unit failed (or, for a token
// that resolves to nothing without an error, *invalid set).
static VornMethod *resolve_target(VornImportState *st, bool *invalid)
{
    VornCfg *cfg = st->cfg;
    VornMethod *m = st->method;
    *invalid = false;
    VornMethod *cmethod = mini_get_method(cfg, m, st->token, m->is_inflated ? vorn_method_get_context(m) : nullptr);
    if (!cmethod) {
        if (is_ok(cfg->error))
            *invalid = true;
        else
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return nullptr;
    }
    if (!vorn_class_init_internal(cmethod->klass) || vorn_class_has_failure(cmethod->klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return nullptr;
    }
    // Shared code fetches the method from its generic context, which is not built: compile unshared.
    if (cfg->gshared && mini_method_check_context_used(cfg, cmethod)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return nullptr;
    }
    return cmethod;
}

static VornImportResult failed(bool invalid) { return invalid ? IMPORT_UNVERIFIED : IMPORT_EXCEPTION; }

static VornImportResult op_ldftn(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    bool invalid;
    VornMethod *cmethod = resolve_target(st, &invalid);
    if (!cmethod)
        return failed(invalid);
    import_check_method_access(st, cmethod);
    VornInst *args[1] = {emit_get_rgctx_method(cfg, 0, cmethod, VORN_RGCTX_INFO_METHOD)};
    VornInst *ftn = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_ldftn, args)->inst;
    ftn->type = EVAL_STACK_NATIVE_INT;
    import_charge_call(st);
    return import_push(st, ftn) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornImportResult op_ldvirtftn(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    bool invalid;
    VornMethod *cmethod = resolve_target(st, &invalid);
    if (!cmethod)
        return failed(invalid);
    VornInst *obj = *--st->sp;
    if (obj->type != EVAL_STACK_OBJECT)
        return IMPORT_UNVERIFIED;
    VornInst *args[2] = {obj, emit_get_rgctx_method(cfg, 0, cmethod, VORN_RGCTX_INFO_METHOD)};
    VornInst *ftn = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_ldvirtfn, args)->inst;
    ftn->type = EVAL_STACK_NATIVE_INT;
    import_charge_call(st);
    return import_push(st, ftn) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

void vorn_import_register_ftn(VornImportHandler *t)
{
    t[VORN_CEE_LDFTN] = op_ldftn;
    t[VORN_CEE_LDVIRTFTN] = op_ldvirtftn;
}
