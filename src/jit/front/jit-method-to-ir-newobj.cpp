// Importer handlers for newobj (exceptions in cold blocks, arrays, strings, value types and
// classes) and for the call opcodes of runtime-generated wrappers (vorn_icall, vorn_newobj,
// vorn_icall_addr, vorn_dyn_call, vorn_jit_icall_addr, vorn_pinvoke_addr_cache,
// vorn_calli_extra_arg), plus the constructor call and the exception-class test newobj uses.
// Tokens come from untrusted IL: a token that names no instance constructor is invalid IL.
// The wrapper opcodes come only from runtime-built wrappers (the importer refuses them
// elsewhere); their operands are trusted and checked by assertions.
#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/icall.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-profiler.h"
#include "jit/front/jit-inline.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/relations/access-checks.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

// The exception short form takes at most this many string arguments.
constexpr int CORLIB_EXCEPTION_MAX_ARGS = 2;
// What newobj adds to the inline cost.
constexpr int NEWOBJ_COST = 5;

// Tests whether klass is vorn_defaults.exception_class or derives from it. A null klass, or an
// exception class that is not loaded yet, gives false.
bool is_exception_class(VornClass *klass)
{
    VornClass *exc = vorn_defaults.exception_class;
    if (!klass || !exc)
        return false;
    // The supertypes table holds the ancestor of depth d at index d - 1, so one load settles the
    // question: if the exception class has depth 2, the entry to compare is supertypes[1]. The
    // depth test keeps the index within the table of a shallower class.
    if (klass->supertypes && klass->idepth >= exc->idepth)
        return klass->supertypes[exc->idepth - 1] == exc;
    // Without a supertypes table, or for a class shallower than the exception class, the parent
    // chain gives the answer.
    for (VornClass *k = klass; k; k = k->parent)
        if (k == exc)
            return true;
    return false;
}

// Expects `this` in sp[0] and the converted arguments after it. The function returns nothing: the
// caller learns of a failure from cfg->exception_type. Only a successful inline changes
// *inline_costs; the intrinsic and the real calls leave it alone.
void handle_ctor_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, int context_used, VornInst **sp,
                      const uint8_t *ip, int *inline_costs)
{
    // A constructor is inlined when it may be, else called; a constructor whose code may be shared
    // receives its method context, and shared code calls the code of the constructor's actual
    // instantiation, from its own context.
    if (mini_emit_inst_for_ctor(cfg, cmethod, fsig, sp))
        return;
    // Inlining is tried only for a constructor that needs nothing from a generic context.
    // Exception constructors are always left as calls. A zero cost from inline_method means
    // nothing was inlined, and control goes on to the call below.
    if (!context_used && (cfg->opt & VORN_OPT_INLINE) && !is_exception_class(cmethod->klass) &&
        !need_mrgctx_arg(cfg, cmethod) && vorn_method_check_inlining(cfg, cmethod)) {
        int costs = inline_method(cfg, cmethod, fsig, sp, ip, static_cast<uint32_t>(cfg->outer_il_offset), false,
                                  nullptr);
        // push_new later adds NEWOBJ_COST for the same newobj, so it is taken off here to be
        // counted once. A constructor that costs 12 adds 7 here and 5 there; one that costs 3 adds
        // -2, so the sum may go down for a moment.
        if (costs) {
            *inline_costs += costs - NEWOBJ_COST;
            return;
        }
    }
    // While the current method is itself being inlined, a constructor that would remain a real
    // call ends that attempt, unless the method or the constructor asks for aggressive inlining.
    // Wrappers are exempt.
    if (vorn_jit_inlining_non_wrapper(cfg) && !(cfg->current_method->iflags & METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING) &&
        !(cmethod->iflags & METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING)) {
        inline_failure(cfg, "ctor call");
        return;
    }
    VornInst *rgctx_arg = need_mrgctx_arg(cfg, cmethod)
                              ? emit_get_rgctx_method(cfg, context_used, cmethod, VORN_RGCTX_INFO_METHOD_RGCTX)
                              : nullptr;
    // In shared code the target differs per instantiation, so its address is fetched from the
    // context at run time and called indirectly. The direct call below is for a target known now.
    if (context_used) {
        VornInst *addr = emit_get_rgctx_method(cfg, context_used, cmethod, VORN_RGCTX_INFO_GENERIC_METHOD_CODE);
        mini_emit_calli_full(cfg, fsig, sp, addr, nullptr, rgctx_arg, false);
        return;
    }
    mini_emit_method_call_full(cfg, cmethod, fsig, false, sp, nullptr, nullptr, rgctx_arg);
}

static bool emit_class_init_once(VornImportState *st, VornClass *klass);

// The object of a reference-type newobj: in shared code that depends on the instantiation, the
// class constructor's check and the allocation read the instantiation's vtable from the context.
static VornInst *new_reference_object(VornImportState *st, VornClass *klass, int context_used)
{
    VornCfg *cfg = st->cfg;
    // Unshared code: the class is known, so its vtable can be examined at import time. In AOT mode
    // emit_class_init_once is skipped, and with it the vtable lookup.
    if (!context_used) {
        if (!cfg->aot_mode && !emit_class_init_once(st, klass))
            return nullptr;
        return handle_alloc(cfg, klass, false, 0);
    }
    // This path does not consult or extend st->class_inits, so each shared newobj whose class
    // needs the check emits it again.
    if (vorn_class_needs_cctor_run(klass, st->method)) {
        emit_class_init(cfg, klass, false);
        if (cfg->exception_type != VORN_EXCEPTION_NONE)
            return nullptr;
    }
    return handle_alloc(cfg, klass, false, context_used);
}

// --- constants --------------------------------------------------------------------------------------

// --- newobj ---------------------------------------------------------------------------------------------

static bool is_instance_ctor(VornMethod *m)
{
    // All conditions must hold: a static method, a method without the runtime-special flag, or a
    // nameless one is no constructor. The null test must stay ahead of strcmp.
    return !(m->flags & METHOD_ATTRIBUTE_STATIC) && (m->flags & METHOD_ATTRIBUTE_RT_SPECIAL_NAME) && m->name &&
           strcmp(m->name, ".ctor") == 0;
}

// True for zero, one or two plain string parameters; a string passed by reference does not count.
// The limit also protects newobj_exception, whose argument array and helper ids are laid out for
// at most CORLIB_EXCEPTION_MAX_ARGS strings.
static bool string_params_only(VornMethodSignature *fsig)
{
    if (fsig->param_count > CORLIB_EXCEPTION_MAX_ARGS)
        return false;
    for (int i = 0; i < fsig->param_count; ++i)
        if (fsig->params[i]->byref || fsig->params[i]->type != VORN_TYPE_STRING)
            return false;
    return true;
}

// Pushes the new object; a sequence point may follow it, except after the cold exception form.
static VornImportResult push_new(VornImportState *st, VornInst *value, bool seq_point = true)
{
    // The cost is charged before the value is looked at, and handle_ctor_call relies on this
    // amount being added here.
    st->inline_cost += NEWOBJ_COST;
    // A null value with an exception already set on cfg is reported as that exception; without
    // one, the IL is treated as unverifiable.
    if (!value)
        return st->cfg->exception_type != VORN_EXCEPTION_NONE ? IMPORT_EXCEPTION : IMPORT_UNVERIFIED;
    if (!vorn_jit_import_push(st, value))
        return IMPORT_UNVERIFIED;
    if (seq_point)
        vorn_jit_import_seq_point_after_call(st, false);
    return IMPORT_OK;
}

// The method's shared argument buffer of array constructors, in the set-up block, at least size
// bytes.
static VornInst *array_arg_buffer(VornImportState *st, int32_t size)
{
    VornCfg *cfg = st->cfg;
    // The buffer is made on first use and then reused by the later array constructors of the
    // method. Placed in the set-up block, the stack allocation runs once per call of the method;
    // at the newobj itself, a loop would take more stack on each round.
    if (!st->array_args) {
        VornInst *alloc = vorn_inst_new(cfg, OP_LOCALLOC_IMM);
        alloc->dreg = vorn_alloc_preg(cfg);
        alloc->type = EVAL_STACK_NATIVE_INT;
        add_ins(cfg->bb_init, alloc);
        cfg->flags |= CFG_USES_ALLOCA;
        st->array_args = alloc;
    }
    // The size is an immediate of an instruction already placed, so it can still be raised while
    // importing. A first constructor with 5 arguments asks for 40 bytes, a later one with 6 raises
    // it to 48, and a smaller one changes nothing.
    if (st->array_args->inst_imm < size)
        st->array_args->inst_imm = size;
    return st->array_args;
}

// Here sp points at the first constructor argument, not at `this`. The context argument for the
// constructor is 0 because op_newobj has already turned away arrays that depend on the
// instantiation.
static VornInst *emit_array_new(VornImportState *st, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **sp)
{
    VornCfg *cfg = st->cfg;
    int n = fsig->param_count;
    int rank = m_class_get_rank(cmethod->klass);
    VornInst *ctor = emit_get_rgctx_method(cfg, 0, cmethod, VORN_RGCTX_INFO_METHOD);
    // One length per dimension and at most four dimensions: the lengths go straight to a helper as
    // arguments. Other shapes, such as rank 5 or explicit lower bounds, go through the buffer.
    if (n == rank && rank >= 1 && rank <= 4) {
        VornInst *args[5];
        args[0] = ctor;
        for (int i = 0; i < n; ++i)
            args[i + 1] = sp[i];
        // Relies on the helper ids for ranks 1 to 4 being consecutive: rank 3 picks the first id
        // plus 2.
        auto id = static_cast<VornJitICallId>(VORN_JIT_ICALL_vorn_array_new_1 + rank - 1);
        return &vorn_emit_jit_icall_id(cfg, id, args)->inst;
    }
    VornInst *buffer = array_arg_buffer(st, 8 * n);
    // Lower bounds first: (lo0, len0, lo1, len1, ...) becomes lo0, lo1, ..., len0, len1, ...
    bool bounds = n == 2 * rank;
    for (int i = 0; i < n; ++i) {
        // For rank 2 with bounds, n is 4 and arguments 0, 1, 2, 3 go to words 0, 2, 1, 3. For rank
        // 1 with two arguments the mapping changes nothing. Without bounds, each argument keeps
        // its position.
        int word = bounds ? (i % 2 ? rank + i / 2 : i / 2) : i;
        VornInst *store = vorn_inst_new(cfg, OP_STORE_MEMBASE_REG);
        store->inst_destbasereg = buffer->dreg;
        store->inst_offset = 8 * word;
        store->sreg1 = sp[i]->dreg;
        add_ins(cfg->cbb, store);
    }
    VornInst *addr = vorn_inst_new(cfg, OP_MOVE);
    addr->sreg1 = buffer->dreg;
    addr->dreg = vorn_alloc_preg(cfg);
    addr->type = EVAL_STACK_NATIVE_INT;
    add_ins(cfg->cbb, addr);
    // The helper gets the number of words next to the address, since the buffer may be larger than
    // this constructor needs.
    VornInst *args[3] = {ctor, vorn_jit_import_emit_iconst(cfg, n), addr};
    return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_array_new_n_icall, args)->inst;
}

// The class constructor check before the first allocation of a class in this method.
static bool emit_class_init_once(VornImportState *st, VornClass *klass)
{
    VornCfg *cfg = st->cfg;
    VornError error;
    error_init(&error);
    VornVtable *vt = vorn_class_vtable_checked(klass, &error);
    // No vtable means the class could not be set up. The error moves to cfg->error before the
    // exception kind is set, because VORN_EXCEPTION_ERROR_RECORD refers to that record.
    if (!vt) {
        vorn_error_move(cfg->error, &error);
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return false;
    }
    vorn_error_cleanup(&error);
    if (!mini_field_access_needs_cctor_run(cfg, st->method, klass, vt) ||
        vorneg_g_slist_find(st->class_inits, klass))
        return true;
    if (cfg->verbose > 2)
        vorneg_g_print("class %s.%s needs init call for ctor\n", klass->name_space, klass->name);
    emit_class_init(cfg, klass, false);
    st->class_inits = vorneg_g_slist_prepend(st->class_inits, klass);
    // Emitting the check can itself fail, so success is read from cfg->exception_type rather than
    // assumed.
    return cfg->exception_type == VORN_EXCEPTION_NONE;
}

// Gives the constructor of a value type its `this`: the address of a fresh local. The address is
// returned and the local goes to *local, from which op_newobj loads the finished value. On null,
// *local is not written.
static VornInst *emit_valuetype_this(VornImportState *st, VornClass *klass, VornInst **local)
{
    VornCfg *cfg = st->cfg;
    VornType *type = m_class_get_byval_arg(klass);
    VornInst *var = vorn_compile_create_var(cfg, type, OP_LOCAL);
    if (!var)
        return nullptr;
    // The local is initialized before its address is handed out, since a constructor need not
    // assign every field.
    mini_emit_init_rvar(cfg, var->dreg, mini_get_underlying_type(type));
    VornInst *addr = vorn_inst_new(cfg, OP_LDADDR);
    addr->inst_p0 = var;
    // The constructor writes the local through a pointer, so the variable is marked as accessed
    // indirectly; later passes must not assume that they see all its writes.
    var->flags |= VORN_INST_INDIRECT;
    addr->type = EVAL_STACK_MANAGED_PTR;
    addr->klass = klass;
    addr->dreg = vorn_alloc_preg(cfg);
    // The address is a managed pointer, and when GC maps are built its register has to be recorded
    // as one.
    if (cfg->compute_gc_maps)
        vorn_mark_vreg_as_mp(cfg, addr->dreg);
    cfg->address_taken = 1;
    add_ins(cfg->cbb, addr);
    *local = var;
    return addr;
}

// Replaces allocation and constructor call by one helper call, which keeps cold throw paths small.
// The caller must have checked the stack depth and, with string_params_only, the parameters,
// because the argument array has room for the token and two strings only.
static VornImportResult newobj_exception(VornImportState *st, VornClass *klass, VornMethodSignature *fsig)
{
    VornCfg *cfg = st->cfg;
    int n = fsig->param_count;
    st->sp -= n;
    VornInst *args[CORLIB_EXCEPTION_MAX_ARGS + 1];
    // The class is passed as its metadata token. A token has meaning only within its image, which
    // is why op_newobj takes this path for corlib classes alone.
    args[0] = vorn_jit_import_emit_iconst(cfg, static_cast<int32_t>(klass->type_token));
    for (int i = 0; i < n; ++i)
        args[i + 1] = st->sp[i];
    // The helper ids must be consecutive by number of strings: with two strings, the id is that of
    // the form without strings plus 2.
    auto id = static_cast<VornJitICallId>(VORN_JIT_ICALL_vorn_create_corlib_exception_0 + n);
    return push_new(st, &vorn_emit_jit_icall_id(cfg, id, args)->inst, false);
}

// Resolves and checks the constructor first, then takes the arguments off the stack, then picks
// one of the forms: cold exception, array, string, value type or class. The checks come before any
// pop because the depth needed is known only from the signature.
static VornImportResult op_newobj(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethod *method = st->method;
    // In an inflated method the token may mention type parameters, so it is resolved in that
    // method's generic context.
    VornMethod *cmethod =
        mini_get_method(cfg, method, st->token, method->is_inflated ? vorn_method_get_context(method) : nullptr);
    if (!cmethod) {
        // A failed lookup that left no error is bad IL; one that recorded an error is raised as
        // that error.
        if (is_ok(cfg->error))
            return IMPORT_UNVERIFIED;
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return IMPORT_EXCEPTION;
    }
    // ECMA-335 III.4.21: newobj names an instance constructor.
    if (!is_instance_ctor(cmethod))
        return IMPORT_UNVERIFIED;
    VornClass *klass = cmethod->klass;
    if (!vorn_class_init_internal(klass) || vorn_class_has_failure(klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return IMPORT_EXCEPTION;
    }
    VornMethodSignature *fsig = vorn_method_signature(cmethod);
    if (!fsig || !fsig->hasthis) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return IMPORT_EXCEPTION;
    }
    // A forbidden access does not stop the import: the failure is emitted into the code and the
    // newobj is then imported as usual, so the stack keeps the shape that the following IL
    // expects. Managed-to-native wrappers and methods that skip visibility are exempt.
    if (method->wrapper_type != VORN_WRAPPER_MANAGED_TO_NATIVE && !method->skip_visibility &&
        !vorn_method_can_access_method(method, cmethod))
        emit_method_access_failure(cfg, method, cmethod);
    int n = fsig->param_count;
    // The depth must be known to suffice before st->sp is lowered. An open generic type definition
    // cannot be instantiated, so it is refused too.
    if (import_depth(st) < n || vorn_class_is_gtd(klass))
        return IMPORT_UNVERIFIED;
    if (cfg->cbb->out_of_line && m_class_get_image(klass) == vorn_get_corlib() && is_exception_class(klass) &&
        string_params_only(fsig))
        return newobj_exception(st, klass, fsig);
    // The arguments with room for `this` in front, each converted to its parameter type.
    st->sp -= n;
    // Zeroed array from the compilation's mempool: slot 0 is for `this`, slots 1 to n are for the
    // arguments.
    auto **sp = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * (n + 1)));
    for (int i = 0; i < n; ++i)
        sp[i + 1] = convert_value(cfg, fsig->params[i], st->sp[i]);
    VornInst placeholder{};
    placeholder.type = EVAL_STACK_OBJECT;
    sp[0] = &placeholder;
    if (check_call_signature(cfg, fsig, sp))
        return IMPORT_UNVERIFIED;
    int context_used = cfg->gshared ? mini_method_check_context_used(cfg, cmethod) : 0;
    // Value types and arrays built from the type arguments are not made in shared code.
    if (context_used && (m_class_is_valuetype(klass) || mini_class_is_system_array(klass))) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return IMPORT_EXCEPTION;
    }
    // An array is made entirely by a runtime helper, which takes no `this`; hence sp + 1.
    if (mini_class_is_system_array(klass))
        return push_new(st, emit_array_new(st, cmethod, fsig, sp + 1));
    // A string's size depends on the constructor's arguments, so nothing can be allocated
    // beforehand. The constructor is called with a null `this`, and the call's result is the new
    // string.
    if (cmethod->string_ctor) {
        VornInst *null_this = vorn_inst_new(cfg, OP_I8CONST);
        null_this->inst_c0 = 0;
        null_this->type = EVAL_STACK_OBJECT;
        null_this->dreg = vorn_alloc_ireg_ref(cfg);
        add_ins(cfg->cbb, null_this);
        sp[0] = null_this;
        return push_new(st, mini_emit_method_call_full(cfg, cmethod, fsig, false, sp, nullptr, nullptr, nullptr));
    }
    VornInst *local = nullptr;
    VornInst *obj;
    if (m_class_is_valuetype(klass)) {
        obj = emit_valuetype_this(st, klass, &local);
    } else {
        obj = new_reference_object(st, klass, context_used);
    }
    if (!obj || cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    // Only a freshly allocated object is marked as not null. `local` is set just for value types,
    // whose `this` is the address of a variable.
    if (!local) {
        VornInst *not_null = vorn_inst_new(cfg, OP_NOT_NULL);
        not_null->sreg1 = obj->dreg;
        add_ins(cfg->cbb, not_null);
    }
    sp[0] = obj;
    int cost = 0;
    handle_ctor_call(cfg, cmethod, fsig, context_used, sp, st->ip, &cost);
    st->inline_cost += cost;
    // handle_ctor_call reports failure only through cfg->exception_type, so this test must come
    // before anything is pushed.
    if (cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    // A constructor returns nothing, so what is pushed comes from before the call: the object
    // reference, or for a value type the local's content, loaded now that the constructor has
    // filled it.
    return push_new(st, local ? vorn_jit_import_load_var(cfg, local) : obj);
}

// --- wrapper call opcodes ------------------------------------------------------------------------------------

// The thread-attach call of a wrapper entered from native code. Precompiled code reaches the
// helper through its address (no call patching may run before the thread is attached). The
// block ending with the call is where the value-type locals and the profiler's enter event go
// once the body is imported; the body continues in a new block.
static VornInst *emit_thread_attach(VornImportState *st, VornMethodSignature *sig)
{
    VornCfg *cfg = st->cfg;
    VornInst *ins;
    // The patch target is the helper's id cast to a pointer, not an address; the call then goes
    // indirectly through the constant that the patch provides.
    if (cfg->aot_mode) {
        auto id = reinterpret_cast<void *>(static_cast<uintptr_t>(VORN_JIT_ICALL_vorn_threads_attach_coop));
        VornInst *addr = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL, id);
        if (!addr)
            return nullptr;
        ins = mini_emit_calli(cfg, sig, st->sp, addr, nullptr, nullptr);
    } else {
        ins = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_threads_attach_coop, st->sp)->inst;
    }
    // Must be recorded after the call is emitted and before the new block starts, so that init_bb2
    // names the block that ends with the attach call.
    st->init_bb2 = cfg->cbb;
    start_bb(cfg, new_bb(cfg));
    return ins;
}

// The thread-detach call: the profiler's leave event goes first, while the thread still is the
// runtime's.
static VornInst *emit_thread_detach(VornImportState *st)
{
    mini_profiler_emit_leave(st->cfg, nullptr);
    // Noted on the import state because the leave event is already emitted at this point, ahead of
    // the method's return.
    st->detached_before_ret = true;
    return &vorn_emit_jit_icall_id(st->cfg, VORN_JIT_ICALL_vorn_threads_detach_coop, st->sp)->inst;
}

// The operand is the helper's id itself, not a metadata token, so it is checked against the table
// size before it is used as an index. The helper's registered signature tells how many values to
// pop and whether a result is pushed.
static VornImportResult op_vorn_icall(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    g_assertf(st->method->wrapper_type != VORN_WRAPPER_NONE, "%s", "method->wrapper_type != VORN_WRAPPER_NONE");
    g_assertf(st->token < VORN_JIT_ICALL_count, "%s", "index < VORN_JIT_ICALL_count");
    auto id = static_cast<VornJitICallId>(st->token);
    VornMethodSignature *sig = vorn_find_jit_icall_info(id)->sig;
    g_assert(sig);
    int n = sig->param_count;
    if (import_depth(st) < n)
        return IMPORT_UNVERIFIED;
    st->sp -= n;
    VornInst *ins;
    // Attach and detach need work around the call; other helpers are called directly. st->sp has
    // been lowered already, so it points at the first argument.
    if (id == VORN_JIT_ICALL_vorn_threads_attach_coop)
        ins = emit_thread_attach(st, sig);
    else if (id == VORN_JIT_ICALL_vorn_threads_detach_coop)
        ins = emit_thread_detach(st);
    else
        ins = &vorn_emit_jit_icall_id(cfg, id, st->sp)->inst;
    // emit_thread_attach gives null when the address constant cannot be made.
    if (!ins)
        return IMPORT_EXCEPTION;
    // Only a plain void return pushes nothing; a by-reference return of void is a pointer and is
    // pushed like other results.
    if (!(sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref) && !vorn_jit_import_push(st, ins))
        return IMPORT_UNVERIFIED;
    vorn_jit_import_charge_call(st);
    return IMPORT_OK;
}

// The operand indexes the wrapper's own data, which holds the class pointer. The object is
// allocated by a runtime helper and pushed without running a constructor.
static VornImportResult op_vorn_newobj(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    g_assertf(st->method->wrapper_type != VORN_WRAPPER_NONE, "%s", "method->wrapper_type != VORN_WRAPPER_NONE");
    auto *klass = static_cast<VornClass *>(vorn_method_get_wrapper_data(st->method, st->token));
    vorn_class_init_internal(klass);
    VornInst *args[1] = {vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_CLASS, klass, klass)};
    VornInst *obj = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_ves_icall_object_new, args)->inst;
    vorn_jit_import_charge_call(st);
    return vorn_jit_import_push(st, obj) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornImportResult op_vorn_icall_addr(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    g_assertf(st->method->wrapper_type != VORN_WRAPPER_NONE, "%s", "method->wrapper_type != VORN_WRAPPER_NONE");
    auto *cmethod = static_cast<VornMethod *>(vorn_method_get_wrapper_data(st->method, st->token));
    VornInst *ins;
    // In AOT mode no address is known yet, so the constant carries only the method to resolve.
    // Otherwise the internal call is looked up now, and it has to be registered already or the
    // assertion stops the import.
    if (cfg->aot_mode) {
        ins = vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_ICALL_ADDR, cmethod, nullptr);
    } else {
        void *ptr = vorn_lookup_internal_call(cmethod);
        g_assert(ptr);
        ins = vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_ICALL_ADDR, cmethod, ptr);
    }
    return vorn_jit_import_push(st, ins) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

// Takes two operands off the stack and pushes nothing.
static VornImportResult op_vorn_dyn_call(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    g_assertf(st->method->wrapper_type != VORN_WRAPPER_NONE, "%s", "method->wrapper_type != VORN_WRAPPER_NONE");
    if (import_depth(st) < 2)
        return IMPORT_UNVERIFIED;
    st->sp -= 2;
    // One pointer-sized local serves all dynamic calls of the compilation: the first creates it,
    // later ones find it set.
    if (!cfg->dyn_call_var) {
        cfg->dyn_call_var = vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
        if (!cfg->dyn_call_var)
            return IMPORT_EXCEPTION;
        cfg->dyn_call_var->flags |= VORN_INST_VOLATILE;
    }
    auto *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCallInst)));
    // The instruction is built by hand in zeroed memory, so registers it does not use must be set
    // to -1; zero would name a real register.
    call->inst.opcode = OP_DYN_CALL;
    call->inst.dreg = call->inst.sreg3 = -1;
    call->inst.sreg1 = st->sp[0]->dreg;
    call->inst.sreg2 = st->sp[1]->dreg;
    call->inst.cil_code = cfg->cur_ip;
    add_ins(cfg->cbb, &call->inst);
    // No call emitter is involved here, so the facts that the method makes calls and uses dynamic
    // stack space are recorded by hand.
    cfg->flags |= CFG_USES_ALLOCA | CFG_MAKES_CALLS;
    cfg->has_calls = 1;
    vorn_jit_import_charge_call(st);
    return IMPORT_OK;
}

static VornImportResult op_vorn_jit_icall_addr(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    g_assertf(st->method->wrapper_type != VORN_WRAPPER_NONE, "%s", "method->wrapper_type != VORN_WRAPPER_NONE");
    g_assertf(st->token < VORN_JIT_ICALL_count, "%s", "index < VORN_JIT_ICALL_count");
    VornJitICallInfo *info = vorn_find_jit_icall_info(st->token);
    // The constant carries both the id, as the patch target, and the helper's current address.
    // Pushing it makes no call, yet it is charged like one.
    VornInst *ins = vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_JIT_ICALL_ADDR,
                                          reinterpret_cast<void *>(static_cast<uintptr_t>(st->token)), info->func);
    vorn_jit_import_charge_call(st);
    return vorn_jit_import_push(st, ins) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornImportResult op_vorn_pinvoke_addr_cache(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    g_assertf(st->method->wrapper_type != VORN_WRAPPER_NONE, "%s", "method->wrapper_type != VORN_WRAPPER_NONE");
    auto *cmethod = static_cast<VornMethod *>(vorn_method_get_wrapper_data(st->method, st->token));
    // The generated code keeps using this pointer-sized slot after compilation ends, so it comes
    // from the method's memory manager and not from cfg->mempool. It starts out as null. In AOT
    // mode no slot is made, and the patch alone identifies it.
    void *slot = cfg->aot_mode ? nullptr : vorn_mem_manager_alloc0(vorn_jit_mem_manager(cfg->method), sizeof(void *));
    VornInst *ins = vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_METHOD_PINVOKE_ADDR_CACHE, cmethod, slot);
    return vorn_jit_import_push(st, ins) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornImportResult op_vorn_calli_extra_arg(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethod *method = st->method;
    g_assert(method->wrapper_type == VORN_WRAPPER_DELEGATE_INVOKE);
    if (import_depth(st) < 1)
        return IMPORT_UNVERIFIED;
    // The code address lies on top of the arguments, so it is popped first; the signature then
    // tells how many values are below it.
    VornInst *addr = *--st->sp;
    VornMethodSignature *fsig = mini_get_signature(method, st->token, nullptr, cfg->error);
    if (!fsig) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return IMPORT_EXCEPTION;
    }
    // Counts the parameters, `this` if there is one, and the extra argument: an instance signature
    // with two parameters takes 4 values. All of them leave the stack, although the call reads
    // only those in front of the extra one.
    int n = fsig->param_count + (fsig->hasthis ? 1 : 0) + 1;
    if (import_depth(st) < n)
        return IMPORT_UNVERIFIED;
    st->sp -= n;
    // The extra argument (last) is not passed outside the llvm-only configuration.
    VornInst *ins = mini_emit_calli(cfg, fsig, st->sp, addr, nullptr, nullptr);
    if (!ins)
        return IMPORT_UNVERIFIED;
    // The result is widened before it is pushed, because the evaluation stack has no integers
    // narrower than 32 bits.
    if (!(fsig->ret->type == VORN_TYPE_VOID && !fsig->ret->byref) &&
        !vorn_jit_import_push(st, vorn_emit_widen_call_res(cfg, ins, fsig)))
        return IMPORT_UNVERIFIED;
    return cfg->exception_type != VORN_EXCEPTION_NONE ? IMPORT_EXCEPTION : IMPORT_OK;
}

// Fills in this group's entries of the handler table, which is indexed by opcode, so it must reach
// past the highest opcode stored here. Other entries are left untouched.
void vorn_import_register_newobj(VornImportHandler *t)
{
    t[VORN_CEE_NEWOBJ] = op_newobj;
    t[VORN_CEE_VORN_ICALL] = op_vorn_icall;
    t[VORN_CEE_VORN_NEWOBJ] = op_vorn_newobj;
    t[VORN_CEE_VORN_ICALL_ADDR] = op_vorn_icall_addr;
    t[VORN_CEE_VORN_DYN_CALL] = op_vorn_dyn_call;
    t[VORN_CEE_VORN_JIT_ICALL_ADDR] = op_vorn_jit_icall_addr;
    t[VORN_CEE_VORN_PINVOKE_ADDR_CACHE] = op_vorn_pinvoke_addr_cache;
    t[VORN_CEE_VORN_CALLI_EXTRA_ARG] = op_vorn_calli_extra_arg;
}
