// Compile on demand. See jit-compile-on-demand.h.
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-callbacks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-runtime.h"
#include "engine/runtime/global-codeman.h"
#include "engine/generic-sharing/gsharedvt-adapters.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/compile/optimization-flags.h"
#include "engine/runtime/debug-options.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/core/marshal-services.h"
#include "vm/domain/native-library.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/types/class-init.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

// Upper bound in milliseconds for the single wait on another thread's compilation. When it runs
// out the waiter compiles the method itself, so a stuck compiler delays others but cannot block
// them forever.
constexpr uint32_t COMPILE_WAIT_MS = 1000;
constexpr int COUNTER_JIT_INT = (1 << 8) | 0;

// One method being compiled, by one or more threads. All fields but the condition's own state are
// read and changed only with compilation_data.lock held.
struct JitCompilationEntry {
    VornMethod *method;
    // Threads compiling the method now. The entry leaves the in-flight table when this falls to 0.
    int32_t compilation_count;
    // One reference for the table plus one for each thread in the timed wait, so an entry taken
    // out of the table outlives its last waiter.
    int32_t ref_count;
    int32_t threads_waiting;
    // The condition is created by the first waiter, so a compilation nobody waits for never makes
    // one.
    int32_t has_cond;
    // Set by the first compilation to end, whether it succeeded or failed. It tells a woken thread
    // to look the method up again.
    int32_t done;
    vorn_cond_t cond;
};

struct JitCompilationData {
    // JitCompilationEntry pointers, guarded by lock. A non-null array also marks the whole
    // structure as initialised.
    GPtrArray *in_flight_methods;
    vorn_mutex_t lock;
    // Internal calls whose table flags say they run without a wrapper (the no-wrapper flag
    // recorded for the method), guarded by lock.
    GHashTable *no_wrapper_icalls;
};

JitCompilationData compilation_data;
VornCompileMethodInnerFunc compile_method_inner;
VornJitCompileCounters counters;
bool counters_registered;

void register_counters(void)
{
    // The exchange lets exactly one caller register the counters. The rest may go on at once,
    // because the counters are static storage and can be incremented before they are registered.
    if (__atomic_exchange_n(&counters_registered, true, __ATOMIC_ACQ_REL))
        return;
    vorn_counters_register("JIT compile waited others", COUNTER_JIT_INT, &counters.waited_others);
    vorn_counters_register("JIT compile 1+ jobs", COUNTER_JIT_INT, &counters.one_plus_jobs);
    vorn_counters_register("JIT compile overload wait", COUNTER_JIT_INT, &counters.overload_wait);
    vorn_counters_register("JIT compile spurious wakeups or timeouts", COUNTER_JIT_INT,
                           &counters.spurious_or_timeouts);
}

// Relaxed order is enough, since the values are statistics and no other data is published through
// them.
void count(int32_t *counter) { __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED); }

// A region of the GC-safe state on the current thread.
struct GcSafeRegion {
    // The address of this member is passed both on entry and on exit, so the object has to stay at
    // one place for the life of the region.
    void *stackdata = nullptr;
    void *cookie;
    GcSafeRegion() { cookie = vorn_threads_enter_gc_safe_region_unbalanced(&stackdata); }
    ~GcSafeRegion() { vorn_threads_exit_gc_safe_region_unbalanced(cookie, &stackdata); }
};

// A JIT-entry record on the LMF chain around a compilation from native code, so stack walks
// during the compilation stop at the compiler.
struct JitEntryLmf {
    VornLmfExt ext {};
    // Remembers what the constructor did, so that the destructor pops only a record that was
    // really pushed.
    bool pushed;
    JitEntryLmf()
    {
        ext.kind = VORN_LMFEXT_JIT_ENTRY;
        // A thread for which there is no LMF address has no chain to link into, and the
        // compilation then runs without the record.
        pushed = vorn_get_lmf_addr() != nullptr;
        if (pushed)
            vorn_push_lmf(&ext);
    }
    ~JitEntryLmf()
    {
        if (pushed)
            vorn_pop_lmf(&ext.lmf);
    }
};

// Every taker of compilation_data.lock goes through here. A waiter that wakes up in a GC-safe
// region owning the lock parks there while the world is stopped, lock in hand; a thread that then
// blocked on the lock GC-unsafe could never be stopped, and the collection would never start. So
// a contended lock is always waited for GC-safe.
void lock_compilation_data(void)
{
    // Zero means the lock was taken. The uncontended case thus avoids the GC state change
    // altogether.
    if (vorn_os_mutex_trylock(&compilation_data.lock) == 0)
        return;
    // The region ends on return, after the lock has been obtained, so the caller goes on in its
    // former GC state with the lock held.
    GcSafeRegion safe;
    vorn_os_mutex_lock(&compilation_data.lock);
}

void record_no_wrapper_icall(VornMethod *method)
{
    lock_compilation_data();
    // The table serves as a set. The method is its own value, so a lookup gives non-null exactly
    // for members, and recording a method twice changes nothing.
    g_hash_table_insert(compilation_data.no_wrapper_icalls, method, method);
    vorn_os_mutex_unlock(&compilation_data.lock);
}

bool is_no_wrapper_icall(VornMethod *method)
{
    lock_compilation_data();
    bool found = vorneg_g_hash_table_lookup(compilation_data.no_wrapper_icalls, method) != nullptr;
    vorn_os_mutex_unlock(&compilation_data.lock);
    return found;
}

// Linear search by method pointer. The caller must hold compilation_data.lock, and the entry found
// may be used without a reference only while that lock stays held.
JitCompilationEntry *find_method(VornMethod *method)
{
    GPtrArray *methods = compilation_data.in_flight_methods;
    for (uint32_t i = 0; i < methods->len; i++) {
        auto *entry = static_cast<JitCompilationEntry *>(methods->pdata[i]);
        if (entry->method == method)
            return entry;
    }
    return nullptr;
}

// Drops one reference with compilation_data.lock held. The last one destroys the condition, if a
// waiter ever created it, and frees the entry, so the caller must not touch the entry afterwards.
void unref_entry(JitCompilationEntry *entry)
{
    if (--entry->ref_count > 0)
        return;
    if (entry->has_cond)
        vorn_os_cond_destroy(&entry->cond);
    vorneg_g_free(entry);
}

VornJitTls *current_jit_tls(void)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    g_assert(jit_tls);
    return jit_tls;
}

// Compile in parallel with a thread that already compiles the method.
void join_compilation(JitCompilationEntry *entry, VornJitTls *jit_tls)
{
    // The caller holds the lock. Both this count and the thread's active_jit_methods are taken
    // back by unregister_method_for_compile, so each join needs exactly one such call.
    entry->compilation_count++;
    count(&counters.one_plus_jobs);
    jit_tls->active_jit_methods++;
}

// Returns true when the caller must look the method up again (another thread compiled it),
// false when the caller compiles it now.
bool wait_or_register_method_to_compile(VornMethod *method)
{
    // Every false return has raised compilation_count and the thread's active_jit_methods, and the
    // caller owes one unregister_method_for_compile for it. A true return leaves both counts as
    // they were.
    VornJitTls *jit_tls = current_jit_tls();
    lock_compilation_data();
    JitCompilationEntry *entry = find_method(method);
    if (!entry) {
        entry = g_new0(JitCompilationEntry, 1);
        entry->method = method;
        // The first thread counts as one compilation, and the single reference belongs to the
        // table, not to the thread.
        entry->compilation_count = entry->ref_count = 1;
        vorneg_g_ptr_array_add(compilation_data.in_flight_methods, entry);
        g_assert(find_method(method) == entry);
        jit_tls->active_jit_methods++;
        vorn_os_mutex_unlock(&compilation_data.lock);
        return false;
    }
    // Waiting here could tie threads up with each other: one compiling X that needs Y would wait
    // for one compiling Y that needs X. Compiling a second copy avoids that, as it does for a
    // thread inside a protected block.
    if (jit_tls->active_jit_methods > 0 || vorn_threads_is_current_thread_in_protected_block()) {
        join_compilation(entry, jit_tls);
        vorn_os_mutex_unlock(&compilation_data.lock);
        return false;
    }
    count(&counters.waited_others);
    // The reference is taken before the wait because the wait releases the lock, and the compiling
    // thread may meanwhile remove the entry from the table and drop the table's reference.
    entry->ref_count++;
    if (!entry->has_cond) {
        vorn_os_cond_init(&entry->cond);
        entry->has_cond = 1;
    }
    entry->threads_waiting++;
    {
        GcSafeRegion safe;
        // The wait gives up the lock while asleep and holds it again on return, so the fields
        // below are read under the lock. The GC-safe region lets a collection proceed while this
        // thread sleeps.
        vorn_os_cond_timedwait(&entry->cond, &compilation_data.lock, COMPILE_WAIT_MS);
    }
    entry->threads_waiting--;
    // The flag decides, not the result of the wait, so a timeout that coincides with the end of
    // the compilation still counts as finished.
    if (entry->done) {
        unref_entry(entry);
        vorn_os_mutex_unlock(&compilation_data.lock);
        return true;
    }
    // Without done no compilation has ended, so the entry is still in the table and the table's
    // reference remains. The plain decrement below therefore cannot reach 0 and needs no
    // unref_entry.
    g_assert(entry->ref_count > 1);
    entry->ref_count--;
    count(&counters.spurious_or_timeouts);
    // There is no second wait, even after a spurious wakeup. For example, with one compiler and
    // this waiter, ref_count goes 2 to 1 and compilation_count 1 to 2, and the entry stays until
    // both threads unregister.
    join_compilation(entry, jit_tls);
    vorn_os_mutex_unlock(&compilation_data.lock);
    return false;
}

// Ends one compilation begun by a false return of wait_or_register_method_to_compile. It must run
// on the same thread, whose active_jit_methods it lowers, and on failure as well, or waiters would
// sleep until their timeout.
void unregister_method_for_compile(VornMethod *method)
{
    VornJitTls *jit_tls = current_jit_tls();
    lock_compilation_data();
    g_assert(jit_tls->active_jit_methods > 0);
    jit_tls->active_jit_methods--;
    JitCompilationEntry *entry = find_method(method);
    g_assert(entry);
    // Set before the broadcast and under the lock, so a woken thread is sure to see it. After a
    // failed compilation that thread finds no code in its new lookup and goes on to try the method
    // itself.
    entry->done = 1;
    if (entry->threads_waiting) {
        g_assert(entry->has_cond);
        GcSafeRegion safe;
        vorn_os_cond_broadcast(&entry->cond);
    }
    // With one compiler and one waiter, compilation_count drops 1 to 0, the entry leaves the table
    // and ref_count drops 2 to 1. The waiter then wakes, takes it to 0 and frees the entry. With a
    // second compiler still at work the entry stays in the table.
    if (--entry->compilation_count == 0) {
        vorneg_g_ptr_array_remove(compilation_data.in_flight_methods, entry);
        unref_entry(entry);
    }
    vorn_os_mutex_unlock(&compilation_data.lock);
}

char *full_name(VornMethod *method) { return vorn_method_full_name(method, true); }

// The class constructor has run when this returns true; the code may be handed out.
bool run_class_constructor(VornClass *klass, VornError *error)
{
    // The constructor is run through the class's vtable, so a class whose vtable cannot be made
    // fails here with the error set.
    VornVtable *vtable = vorn_class_vtable_checked(klass, error);
    if (!is_ok(error))
        return false;
    g_assert(vtable);
    return vorn_runtime_class_init_full(vtable, error);
}

VornJitInfo *lookup_in(VornMemManager *mem_manager, VornMethod *method)
{
    // A memory manager without a JIT part has no table of compiled code, which counts as a miss
    // and not as an error.
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager);
    if (!jit_mm)
        return nullptr;
    // The lock covers only the table access. The record found is used by the callers after it has
    // been released.
    vorn_os_mutex_lock(&jit_mm->jit_code_hash_lock);
    auto *ji = static_cast<VornJitInfo *>(vorn_internal_hash_table_lookup(&jit_mm->jit_code_hash, method));
    vorn_os_mutex_unlock(&jit_mm->jit_code_hash_lock);
    return ji;
}

bool is_multicast_delegate_method(VornMethod *method)
{
    // Only the direct parent is compared, so a class further down the hierarchy does not match,
    // and neither does a class without a parent.
    VornClass *parent = m_class_get_parent(method->klass);
    return parent && parent == vorn_defaults.multicastdelegate_class;
}

// A method of a runtime-implemented delegate class (code type other than IL).
void *compile_runtime_method(VornMethod *method, VornError *error)
{
    // The method has no IL of its own, so its name selects the code: the constructor helper's
    // wrapper, a marshalling wrapper compiled by a nested request, or the class's delegate
    // trampoline. Any other name, or a class that is not a multicast delegate, sets an invalid
    // program error.
    const char *name = method->name;
    if (is_multicast_delegate_method(method)) {
        if (strcmp(name, ".ctor") == 0)
            return vorn_jit_delegate_ctor_wrapper();
        if (strcmp(name, "BeginInvoke") == 0)
            return vorn_jit_compile_method_jit_only(vorn_marshal_get_delegate_begin_invoke(method), error);
        if (strcmp(name, "EndInvoke") == 0)
            return vorn_jit_compile_method_jit_only(vorn_marshal_get_delegate_end_invoke(method), error);
        if (strcmp(name, "Invoke") == 0)
            return vorn_create_delegate_trampoline(method->klass);
    }
    char *full = full_name(method);
    vorn_error_set_invalid_program(error, "Unrecognizable runtime implemented method '%s'", full);
    vorneg_g_free(full);
    return nullptr;
}

void *compile_native_wrapper(VornMethod *method, VornError *error)
{
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(method);
    // The flag is tested first, so platform invokes do not take the lock. An internal call
    // recorded as needing no wrapper is entered directly at its native address.
    if ((method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) && is_no_wrapper_icall(method))
        return piinfo->addr;
    // Other native methods are reached through a generated managed wrapper, and it is the wrapper
    // that is compiled, by a nested request that passes jit_only as true.
    VornMethod *wrapper = vorn_marshal_get_native_wrapper(method, true, vorn_aot_only);
    uint32_t opt = vorn_get_optimizations_for_method(wrapper, default_opt);
    JitEntryLmf entry;
    return vorn_jit_compile_method_with_opt(wrapper, opt, true, error);
}

void *compile_internal_call(VornMethod *method, VornError *error)
{
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(method);
    // The address is kept in the method, so the lookup is skipped once it has been found.
    if (!piinfo->addr) {
        uint32_t flags = 0;
        void *addr = vorn_lookup_internal_call_full_with_flags(method, true, &flags);
        // The record is made before the address is stored. A thread that finds the address set
        // skips this lookup and relies on the table alone to learn that no wrapper is wanted.
        if (flags & VORN_ICALL_FLAGS_NO_WRAPPER)
            record_no_wrapper_icall(method);
        piinfo->addr = addr;
    }
    return compile_native_wrapper(method, error);
}

void *compile_pinvoke(VornMethod *method, VornError *error)
{
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(method);
    if (!piinfo->addr) {
        // A body of native code has no symbol to look up. The warning is not an error, and the
        // wrapper is still built below.
        if ((method->iflags & METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK) == METHOD_IMPL_ATTRIBUTE_NATIVE) {
            char *full = full_name(method);
            g_warning("Method '%s' in assembly '%s' contains native code that cannot be executed by Vorn on this "
                      "platform. The assembly was probably created using C++/CLI.\n",
                      full, vorn_image_get_name(m_class_get_image(method->klass)));
            vorneg_g_free(full);
        } else {
            // A failed lookup goes into a local error that is dropped, so it does not by itself
            // fail the request; the wrapper is built in either case.
            VornError ignored;
            error_init(&ignored);
            vorn_lookup_pinvoke_call_internal(method, &ignored);
            vorn_error_cleanup(&ignored);
        }
    }
    return compile_native_wrapper(method, error);
}

// The special methods; null without error means "compile normally".
void *compile_special(VornMethod *method, VornError *error)
{
    // The order matters for a method carrying more than one mark: an internal call is handled as
    // such even if it is also flagged as a platform invoke or has a code type other than IL.
    if (method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL)
        return compile_internal_call(method, error);
    if (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)
        return compile_pinvoke(method, error);
    if (method->iflags & METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK)
        return compile_runtime_method(method, error);
    return mini_gsharedvt_wrapper_code(method);
}

// Precompiled code, with its class constructor run; null when there is none.
void *precompiled_code(VornMethod *method, VornError *error)
{
    // The class is initialised before the code is sought. Null with the error set ends the
    // request, while null without an error sends the caller on to the special methods and the JIT.
    if (!vorn_class_init_checked(method->klass, error))
        return nullptr;
    void *code = vorn_aot_get_method(method, error);
    if (!code || !is_ok(error))
        return nullptr;
    // A type with open type parameters is passed over because it cannot have its constructor run,
    // and so is every class in LLVM-only mode.
    if (!vorn_llvm_only && !vorn_class_is_open_constructed_type(m_class_get_byval_arg(method->klass))) {
        // A vtable failure goes into its own error because it is a fatal assertion here; only a
        // failing class constructor is reported to the caller.
        VornError vt_error;
        error_init(&vt_error);
        VornVtable *vtable = vorn_class_vtable_checked(method->klass, &vt_error);
        g_assert(is_ok(&vt_error) && vtable);
        if (!vorn_runtime_class_init_full(vtable, error))
            return nullptr;
    }
    return code;
}

// A method without code that the JIT must not compile sets the error.
void no_code_error(VornMethod *method, VornError *error)
{
    VornClass *klass = method->klass;
    // Tested before the ahead-of-time check, so an open type gets the message naming the type even
    // in aot-only mode. When neither case holds the error stays clear, which lets the caller go on
    // to the JIT.
    if (vorn_class_is_open_constructed_type(m_class_get_byval_arg(klass))) {
        char *name = vorn_type_get_full_name(klass);
        vorn_error_set_invalid_operation(
            error, "Could not execute the method because the containing type '%s', is not fully instantiated.", name);
        vorneg_g_free(name);
    } else if (vorn_aot_only) {
        char *full = full_name(method);
        vorn_error_set_execution_engine(error,
                                        "Attempting to JIT compile method '%s' while running in aot-only mode. "
                                        "Every method this program runs must be compiled ahead of time.\n",
                                        full);
        vorneg_g_free(full);
    }
}

void *compile_with_jit(VornMethod *method, uint32_t opt, VornError *error)
{
    // The front end has to be installed before the first method reaches this point, since g_error
    // ends the process.
    if (!compile_method_inner)
        g_error("vorn_jit_compile_method_inner is not installed");
    void *code = compile_method_inner(method, opt, error);
    // Done before the result is examined, so that a failed compilation also gives up its table
    // entry and wakes the waiters.
    unregister_method_for_compile(method);
    if (!is_ok(error))
        return nullptr;
    if (!code && vorn_llvm_only) {
        char *full = full_name(method);
        printf("AOT method not found in llvmonly mode: %s\n", full);
        exit(1);
    }
    return code;
}

// A helper-call wrapper's registry entry gets the code as its wrapper address.
void *icall_wrapper_info(VornMethod *method)
{
    // Null for anything but a managed-to-native wrapper of the helper-call kind, in which case
    // finish leaves the registry alone.
    if (method->wrapper_type != VORN_WRAPPER_MANAGED_TO_NATIVE)
        return nullptr;
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info || info->subtype != WRAPPER_SUBTYPE_ICALL_WRAPPER)
        return nullptr;
    return vorn_jit_icall_registry_entry(info->d.icall.jit_icall_id);
}

VornMethod *synchronized_inner_target(VornMethod *method)
{
    // A synchronized-inner wrapper stands for the method it wraps, so the wrapped method is looked
    // up and compiled in its place. Any other method is returned unchanged.
    if (method->wrapper_type != VORN_WRAPPER_OTHER)
        return method;
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info || info->subtype != WRAPPER_SUBTYPE_SYNCHRONIZED_INNER)
        return method;
    VornMethod *target = info->d.synchronized_inner.method;
    // The wrapper info names the uninstantiated target, so for an inflated wrapper the target is
    // inflated with the wrapper's own generic context. A failure to do so is fatal.
    if (method->is_inflated) {
        VornError error;
        error_init(&error);
        target = vorn_class_inflate_generic_method_checked(target, vorn_method_get_context(method), &error);
        g_assert(is_ok(&error));
    }
    return target;
}

void *finish(VornMethod *method, void *code, void *callinfo)
{
    // Code of these two wrapper kinds must be findable by address in the JIT info table, so
    // handing out an unregistered one stops here.
    if (method->wrapper_type == VORN_WRAPPER_WRITE_BARRIER || method->wrapper_type == VORN_WRAPPER_ALLOC)
        g_assert(vorn_jit_info_table_find_internal(code, true, false));
    void *ftnptr = vorn_create_ftnptr(code);
    if (!callinfo)
        return ftnptr;
    // Lock order is loader lock, then JIT lock, released in reverse. If two threads compiled the
    // same helper wrapper, the registry keeps the address stored first, while each thread still
    // returns its own.
    vorn_loader_lock();
    vorn_jit_lock();
    vorn_jit_icall_registry_set_wrapper(callinfo, ftnptr);
    vorn_jit_unlock();
    vorn_loader_unlock();
    return ftnptr;
}

// One method: the lookup of code already made, then the code of a special method or of the JIT.
void *lookup_or_compile(VornMethod *method, uint32_t opt, VornError *error)
{
    // Only a wait that ended with the other thread done goes round again; every other path
    // returns. The second pass normally ends at the lookup, and if the other compilation failed it
    // reaches the registration again and this thread takes its turn.
    for (;;) {
        if (VornJitInfo *ji = lookup_method(method)) {
            // Finding code does not mean the class constructor has run, so it is run before the
            // address is returned. If it fails, the caller gets null and the error although the
            // code exists.
            if (!run_class_constructor(method->klass, error))
                return nullptr;
            return ji->code_start;
        }
        if (opt & VORN_OPT_AOT) {
            if (void *code = precompiled_code(method, error))
                return code;
            if (!is_ok(error))
                return nullptr;
        }
        void *code = compile_special(method, error);
        if (!is_ok(error))
            return nullptr;
        if (code)
            return code;
        // From here on only the JIT is left, so methods it must not compile are turned away before
        // they are entered in the in-flight table.
        no_code_error(method, error);
        if (!is_ok(error))
            return nullptr;
        if (!wait_or_register_method_to_compile(method))
            return compile_with_jit(method, opt, error);
    }
}

}  // namespace

void vorn_jit_install_compile_method_inner(VornCompileMethodInnerFunc func)
{
    compile_method_inner = func;
}

void vorn_jit_compilation_data_init(void)
{
    // A repeated call returns at once and keeps the existing table, set and lock. The check itself
    // takes no lock, so the first call must not race with another.
    if (compilation_data.in_flight_methods)
        return;
    compilation_data.in_flight_methods = vorneg_g_ptr_array_new();
    compilation_data.no_wrapper_icalls = vorneg_g_hash_table_new(vorneg_g_direct_hash, nullptr);
    vorn_os_mutex_init(&compilation_data.lock);
}

VornJitCompileCounters vorn_jit_compile_counters(void)
{
    // Each counter is loaded separately, so under concurrent compilation the values need not
    // belong to the same instant.
    VornJitCompileCounters result;
    result.waited_others = __atomic_load_n(&counters.waited_others, __ATOMIC_RELAXED);
    result.one_plus_jobs = __atomic_load_n(&counters.one_plus_jobs, __ATOMIC_RELAXED);
    result.overload_wait = __atomic_load_n(&counters.overload_wait, __ATOMIC_RELAXED);
    result.spurious_or_timeouts = __atomic_load_n(&counters.spurious_or_timeouts, __ATOMIC_RELAXED);
    result.method_cache_lookups = __atomic_load_n(&counters.method_cache_lookups, __ATOMIC_RELAXED);
    return result;
}

uint32_t vorn_get_optimizations_for_method(VornMethod *method, uint32_t default_opt)
{
    // The method has no influence on the result: whatever default set the caller passes comes back
    // unchanged.
    g_assert(method);
    return default_opt;
}

VornJitInfo *mini_lookup_method(VornMethod *method, VornMethod *shared)
{
    VornJitInfo *ji = lookup_in(m_method_get_mem_manager(method), method);
    // The shared method is tried only after a miss, and in its own memory manager, which may
    // differ from that of the method asked for.
    if (!ji && shared)
        ji = lookup_in(m_method_get_mem_manager(shared), shared);
    // Only hits are counted; a miss leaves the counter alone.
    if (ji)
        count(&counters.method_cache_lookups);
    return ji;
}

VornJitInfo *lookup_method(VornMethod *method)
{
    return mini_lookup_method(method, nullptr);
}

void *vorn_jit_find_compiled_method_with_jit_info(VornMethod *method, VornJitInfo **ji)
{
    VornJitInfo *found = lookup_method(method);
    // The record is written on a miss too, as null, so the caller need not clear it first.
    if (ji)
        *ji = found;
    return found ? found->code_start : nullptr;
}

void *vorn_jit_find_compiled_method(VornMethod *method)
{
    return vorn_jit_find_compiled_method_with_jit_info(method, nullptr);
}

void *vorn_jit_compile_method_with_opt(VornMethod *method, uint32_t opt, bool jit_only, VornError *error)
{
    // The error is reset here, so whatever it held before the call is lost, and callers can pass
    // one they have not initialised.
    error_init(error);
    if (vorn_interp_runs_method(method, jit_only)) {
        void *entry = mini_get_interp_callbacks()->create_method_pointer(method, true, error);
        // A null entry without an error means the interpreter gave no entry point, and the method
        // is then compiled like any other.
        if (entry || !is_ok(error))
            return entry;
    }
    register_counters();
    // Read before the method is replaced by its synchronized-inner target, because the registry
    // entry depends on the wrapper first asked for.
    void *callinfo = icall_wrapper_info(method);
    method = synchronized_inner_target(method);
    void *code = lookup_or_compile(method, opt, error);
    if (!code || !is_ok(error))
        return nullptr;
    return finish(method, code, callinfo);
}

void *vorn_jit_compile_method(VornMethod *method, VornError *error)
{
    JitEntryLmf entry;
    return vorn_jit_compile_method_with_opt(method, vorn_get_optimizations_for_method(method, default_opt), false,
                                            error);
}

void *vorn_jit_compile_method_jit_only(VornMethod *method, VornError *error)
{
    JitEntryLmf entry;
    return vorn_jit_compile_method_with_opt(method, vorn_get_optimizations_for_method(method, default_opt), true,
                                            error);
}

void *get_ftnptr_for_method(VornMethod *method, VornError *error)
{
    void *code;
    {
        // The inner block takes the JIT-entry record off the LMF chain as soon as the compilation
        // ends, before the trampoline is added.
        JitEntryLmf entry;
        code = vorn_jit_compile_method_with_opt(method, vorn_get_optimizations_for_method(method, default_opt),
                                                false, error);
    }
    if (!code)
        return nullptr;
    // The compiled address may be put behind a trampoline that supplies the generic context, when
    // the method needs one. No unbox trampoline is requested.
    return mini_add_method_trampoline(method, code, vorn_method_needs_static_rgctx_invoke(method, true), false);
}

bool mini_should_insert_breakpoint(VornMethod *)
{
    // The break policy is always_insert_breakpoint, which nothing replaces.
    return true;
}

void *mini_alloc_generic_virtual_trampoline(VornVtable *vtable, int size)
{
    static int32_t generic_virtual_trampoline_bytes;
    static bool registered;
    if (!__atomic_exchange_n(&registered, true, __ATOMIC_ACQ_REL))
        vorn_counters_register("Generic virtual trampoline bytes", (1 << 11) | 0, &generic_virtual_trampoline_bytes);
    // A running total of the bytes requested; nothing is subtracted, because this function only
    // reserves.
    __atomic_fetch_add(&generic_virtual_trampoline_bytes, size, __ATOMIC_RELAXED);
    // The code memory comes from the memory manager of the vtable's class, so the trampoline is
    // tied to that manager's lifetime and not to the caller's.
    return vorn_mem_manager_code_reserve(m_class_get_mem_manager(vtable->klass), size);
}

void vorn_emit_jit_dump(void) {}
