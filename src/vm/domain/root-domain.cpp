// vorn_init: creates the one root domain, loads the core library and fills the table of core
// classes. The domain record is a fixed collector root whose first eight words are references;
// it is published once and never freed. The current domain is kept in the thread-local domain
// key and mirrored into the thread record.
#include "vm/domain/root-domain.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-friends.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-services.h"
#include "metadata/types/metadata-types.h"
#include "vm/tables/gc-services.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-constructed.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/domain/components.h"
#include "vm/domain/domain-assembly-hooks.h"
#include "vm/domain/domain-object-services.h"
#include "vm/exceptions/error-callbacks.h"
#include "vm/tables/gc-hash-table-stats.h"
#include "vm/tables/handle-stack.h"
#include "vm/domain/runtimeconfig.h"
#include "vm/types/class-init.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/tables/jit-info-tables.h"
#include "metadata/profiler/profiler.h"
#include "vm/threads/w32event.h"
#include "vm/threads/w32handle.h"
#include "vm/objects/object-services.h"
#include "vm/objects/object.h"

#include "vm/exceptions/exception.h"
namespace {

// Null until step 6 of vorn_init and not reset here. Before that, vorn_get_root_domain answers
// null.
VornDomain *root_domain;

constexpr int COUNTER_INT_SECTION = (1 << 8) | 0;

// The record comes from the collector's fixed allocation, not the ordinary managed heap, so native
// code can keep the plain pointer. It needs a collector that is already set up, which is why
// vorn_init runs gc_base_init first.
VornDomain *allocate_domain(void)
{
    // Only a moving collector gets a descriptor. It covers just the leading
    // VORN_DOMAIN_REFERENCE_WORDS words, so a managed reference added to VornDomain has to go
    // inside that prefix and the constant has to match.
    uintptr_t descr = vorn_gc_is_moving() ? vorn_gc_make_root_descr_refs(VORN_DOMAIN_REFERENCE_WORDS) : 0;
    auto *domain = static_cast<VornDomain *>(
        vorn_gc_alloc_fixed(sizeof(VornDomain), descr, VORN_ROOT_SOURCE_DOMAIN, nullptr, "Domain Structure"));
    // Both profiler events fire back to back while the record is still unpublished: a handler gets
    // the domain as its argument but cannot yet find it through vorn_get_root_domain.
    if (vorn_profiler_counters.domain_loading_count)
        vorn_profiler_raise_domain_loading(domain);
    if (vorn_profiler_counters.domain_loaded_count)
        vorn_profiler_raise_domain_loaded(domain);
    return domain;
}

// Writes both copies of the current domain, the thread-local key and the slot in the thread
// record. Null clears both, which is how vorn_domain_unset works.
void set_current_domain(VornDomain *domain)
{
    vorn_tls_set(TLS_KEY_DOMAIN, domain);
    // A thread without a record yields null here, and then only the thread-local key is written.
    // vorn_init attaches the starting thread before its call, so that thread gets both.
    if (VornThreadInfo *info = vorn_thread_info_current_unchecked())
        info->tls[TLS_KEY_DOMAIN] = domain;
}

VornClass *core(VornImage *corlib, const char *name_space, const char *name)
{
    return vorn_class_load_from_name(corlib, name_space, name);
}

// For classes the core library may lack: the field then stays null, and whoever reads it has to
// check.
VornClass *try_core(VornImage *corlib, const char *name_space, const char *name)
{
    return vorn_class_try_load_from_name(corlib, name_space, name);
}

// Fills the first part of vorn_defaults by name from the core library. load_late_core_classes
// relies on it, since it initialises array_class.
void load_core_classes(VornImage *corlib)
{
    VornDefaults &d = vorn_defaults;
    d.object_class = core(corlib, "System", "Object");
    d.object_array_class = nullptr;
    d.void_class = core(corlib, "System", "Void");
    d.boolean_class = core(corlib, "System", "Boolean");
    d.byte_class = core(corlib, "System", "Byte");
    d.sbyte_class = core(corlib, "System", "SByte");
    d.int16_class = core(corlib, "System", "Int16");
    d.uint16_class = core(corlib, "System", "UInt16");
    d.int32_class = core(corlib, "System", "Int32");
    d.uint32_class = core(corlib, "System", "UInt32");
    d.uint_class = core(corlib, "System", "UIntPtr");
    d.int_class = core(corlib, "System", "IntPtr");
    d.int64_class = core(corlib, "System", "Int64");
    d.uint64_class = core(corlib, "System", "UInt64");
    d.single_class = core(corlib, "System", "Single");
    d.double_class = core(corlib, "System", "Double");
    d.char_class = core(corlib, "System", "Char");
    d.string_class = core(corlib, "System", "String");
    d.enum_class = core(corlib, "System", "Enum");
    d.array_class = core(corlib, "System", "Array");
    d.delegate_class = core(corlib, "System", "Delegate");
    d.multicastdelegate_class = core(corlib, "System", "MulticastDelegate");
    d.typehandle_class = core(corlib, "System", "RuntimeTypeHandle");
    d.methodhandle_class = core(corlib, "System", "RuntimeMethodHandle");
    d.fieldhandle_class = core(corlib, "System", "RuntimeFieldHandle");
    d.systemtype_class = core(corlib, "System", "Type");
    d.runtimetype_class = core(corlib, "System", "RuntimeType");
    d.exception_class = core(corlib, "System", "Exception");
    d.thread_class = core(corlib, "System.Threading", "Thread");
    // One managed class serves both fields, so a comparison against either gives the same answer.
    d.internal_thread_class = d.thread_class;
    d.autoreleasepool_class = try_core(corlib, "System.Threading", "AutoreleasePool");
    d.field_info_class = core(corlib, "System.Reflection", "FieldInfo");
    d.method_info_class = core(corlib, "System.Reflection", "MethodInfo");
    d.stack_frame_class = core(corlib, "System.Diagnostics", "VornStackFrame");
    d.marshal_class = core(corlib, "System.Runtime.InteropServices", "Marshal");
    d.typed_reference_class = core(corlib, "System", "TypedReference");
    d.argumenthandle_class = core(corlib, "System", "RuntimeArgumentHandle");
    d.monitor_class = core(corlib, "System.Threading", "Monitor");
    d.critical_finalizer_object = try_core(corlib, "System.Runtime.ConstrainedExecution", "CriticalFinalizerObject");
}

// Second pass over the core library. It must follow load_core_classes, because array_class has to
// be filled before it can be initialised below.
void load_late_core_classes(VornImage *corlib)
{
    VornDefaults &d = vorn_defaults;
    vorn_assembly_load_friends(vorn_image_get_assembly(corlib));
    d.attribute_class = core(corlib, "System", "Attribute");
    vorn_class_init_internal(d.array_class);
    // The suffix after the backtick is the metadata's count of type parameters: Nullable`1 is
    // Nullable<T>, with one. Without it the lookup would look for a different, non-generic type.
    d.generic_nullable_class = core(corlib, "System", "Nullable`1");
    d.generic_ilist_class = try_core(corlib, "System.Collections.Generic", "IList`1");
    d.generic_ireadonlylist_class = try_core(corlib, "System.Collections.Generic", "IReadOnlyList`1");
    d.generic_ienumerator_class = try_core(corlib, "System.Collections.Generic", "IEnumerator`1");
    d.alc_class = try_core(corlib, "System.Runtime.Loader", "AssemblyLoadContext");
    d.appcontext_class = try_core(corlib, "System", "AppContext");
}

// Does nothing when the error is clear; otherwise reports it as a failed assertion. The function
// name is fixed and the line is the one in this helper, so the message text, not the position,
// tells which step failed.
void fail_domain_objects(VornError *error)
{
    if (!is_ok(error))
        vorneg_assertion_message("* Assertion at %s:%d, condition `is_ok (error)' not met, function:%s, %s\n", __FILE__,
                                 __LINE__, "create_domain_objects", vorn_error_get_message(error));
}

// Builds the message string, then the exception from the core library's System namespace, checking
// the error after each. The answer is a raw reference taken out of its handle, so callers store it
// in the domain root at once.
VornObject *corlib_exception(const char *name, const char *message, VornError *error)
{
    VornObject *text = reinterpret_cast<VornObject *>(vorn_string_new_checked(message, error));
    fail_domain_objects(error);
    VornObject **exc = vorn_exception_from_name_two_strings_checked(vorn_get_corlib(), "System", name, &text, nullptr,
                                                                      error);
    fail_domain_objects(error);
    return *exc;
}

// The objects live in the domain, which is a root: the handles made on the way are released
// when it returns, not left on the starting thread's handle stack.
void create_domain_objects(VornDomain *domain)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    // The static fields of String are reached through its vtable, so this has to exist before
    // Empty can be set below.
    VornVtable *string_vtable = vorn_class_vtable_checked(vorn_defaults.string_class, &error);
    fail_domain_objects(&error);
    VornClassField *empty_field = vorn_class_get_field_from_name_full(vorn_defaults.string_class, "Empty", nullptr);
    if (!empty_field)
        vorn_assertion_message(__FILE__, __LINE__, "string_empty_fld");
    VornString *empty = vorn_string_new_checked("", &error);
    fail_domain_objects(&error);
    // Interning first makes String.Empty, domain->empty_string and the intern table's entry for ""
    // one and the same object, so comparing by reference works among them.
    VornString **interned = vorn_string_is_interned_lookup(&empty, true, &error);
    fail_domain_objects(&error);
    VornString *empty_string = interned ? *interned : nullptr;
    vorn_field_static_set_value_internal(string_vtable, empty_field, &empty_string);
    domain->empty_string = empty_string;
    // These exceptions are made during start-up, while memory and stack are still available, so
    // that reporting either shortage later need not begin with building a new object.
    domain->out_of_memory_ex = corlib_exception("OutOfMemoryException", "Out of memory", &error);
    domain->null_reference_ex = corlib_exception(
        "NullReferenceException", "A null value was found where an object instance was required", &error);
    domain->stack_overflow_ex =
        corlib_exception("StackOverflowException", "The requested operation caused a stack overflow.", &error);
    // A plain System.Object that matters by identity: vorn_get_ephemeron_tombstone hands out this
    // same object, and the domain root keeps it alive.
    domain->ephemeron_tombstone = vorn_object_new_checked(vorn_defaults.object_class, &error);
    fail_domain_objects(&error);
    // The IntPtr[] class is not stored here; the call is made for its effect, so that the class
    // exists and is initialised by the end of start-up.
    VornClass *intptr_array = vorn_class_create_array(vorn_defaults.int_class, 1);
    vorn_class_init_checked(intptr_array, &error);
    fail_domain_objects(&error);
}

// The two checkpoints bracket the pause, so a trace can separate time spent there from the
// runtime's own start-up work. The server has to be initialised before it can pause.
void diagnostics_startup(void)
{
    vorn_component_diagnostics_server()->init();
    vorn_component_event_pipe()->add_rundown_execution_checkpoint("RuntimeSuspend");
    vorn_component_diagnostics_server()->pause_for_diagnostics_monitor();
    vorn_component_event_pipe()->add_rundown_execution_checkpoint("RuntimeResumed");
    vorn_component_event_pipe()->write_event_ee_startup_start();
}

// Zero until installed, so with nothing installed each step is null and is skipped by
// run_layer_init.
VornRuntimeLayerInits layer_inits;

void run_layer_init(void (*step)(void))
{
    if (step)
        step();
}

}  // namespace

// Copies the whole table, so the caller's structure need not outlive the call. Install it before
// vorn_init: a step whose place has already passed is not run afterwards.
void vorn_runtime_install_layer_inits(const VornRuntimeLayerInits *inits) { layer_inits = *inits; }

// Second half of start-up, to be called after vorn_init, whose core classes and default load
// context it uses. The error can be set by the allocation in step 4, which ends start-up early, or
// by the load notification in step 11; failures in create_domain_objects end in an assertion
// instead.
void vorn_runtime_init_checked(VornDomain *domain, VornThreadStartCB start_cb, VornThreadAttachCB attach_cb,
                               VornError *error)
{
    error_init(error);
    // vorn_init has already run this step once, so the installed function has to tolerate a second
    // call.
    run_layer_init(layer_inits.gc_base_init);                            // 1
    vorn_monitor_init();
    run_layer_init(layer_inits.marshal_init);
    run_layer_init(layer_inits.gc_init_icalls);
    // The core library was loaded in vorn_init before these hooks existed, so only later loads go
    // through them.
    vorn_install_assembly_preload_hook_v2(vorn_domain_assembly_preload, nullptr, true);  // 2
    vorn_install_assembly_search_hook_v2(vorn_domain_assembly_search, nullptr, false, false);
    vorn_install_assembly_search_hook_v2(vorn_domain_assembly_postload_search, nullptr, true, false);
    vorn_install_assembly_load_hook_v2(vorn_domain_fire_assembly_load, nullptr, false);
    vorn_thread_init(start_cb, attach_cb);                               // 3
    // In no-exec mode no managed objects are made for the domain: this object and those of
    // create_domain_objects are both skipped, so code that runs in that mode cannot count on them.
    if (!vorn_runtime_get_no_exec()) {                                   // 4
        domain->domain_object = vorn_object_new_pinned(vorn_defaults.object_class, error);
        if (!is_ok(error))
            return;
    }
    vorn_thread_internal_attach(domain);                                 // 5
    diagnostics_startup();                                               // 6
    // Comes before create_domain_objects, which uses String's vtable and builds managed objects,
    // work that can trigger type initialisers.
    vorn_type_initialization_init();                                     // 7
    if (!vorn_runtime_get_no_exec())                                     // 8
        create_domain_objects(domain);
    run_layer_init(layer_inits.gc_init);                                 // 9
    if (!vorn_runtime_get_no_exec())                                     // 10
        vorn_runtime_install_appctx_properties();
    // Reports the core library by hand, because it was loaded before the load hook was installed.
    vorn_domain_fire_assembly_load(vorn_alc_get_default(), vorn_image_get_assembly(vorn_get_corlib()), nullptr,
                                   error);                               // 11
}

// First half of start-up, ending with the core classes loaded and the domain named. The domain's
// managed objects do not exist yet; vorn_runtime_init_checked makes them.
VornDomain *vorn_init(const char *name)
{
    if (root_domain)                                                     // 1
        g_assert_not_reached();
    vorn_w32handle_init();                                               // 2
    vorn_w32event_init();
    vorn_counters_init();
    vorn_counters_register("Max HashTable Chain Length", COUNTER_INT_SECTION, &vorn_g_hash_table_max_chain_length);
    // The collector must be ready before allocate_domain, and the thread record must exist before
    // set_current_domain can mirror the domain into it.
    run_layer_init(layer_inits.gc_base_init);                            // 3
    vorn_thread_info_attach();
    vorn_runtime_install_error_callbacks();
    vorn_metadata_init();                                                // 4
    vorn_images_init();
    vorn_assemblies_init();
    vorn_classes_init();
    vorn_loader_init();
    run_layer_init(layer_inits.reflection_init);
    run_layer_init(layer_inits.marshal_init_tls);
    run_layer_init(layer_inits.icall_init);
    VornDomain *domain = allocate_domain();                              // 5
    // Published before the load contexts and the core library are set up, so code they call can
    // already find the domain, though its object fields are not filled yet.
    root_domain = domain;                                                // 6
    vorn_alcs_init();                                                    // 7
    vorn_jit_info_tables_init();
    set_current_domain(domain);                                          // 8
    VornAssembly *corlib_assembly = vorn_assembly_load_corlib();         // 9
    // Set before the class loading below, since lookups elsewhere, such as those for managed
    // library resolvers, go through vorn_defaults.corlib.
    vorn_defaults.corlib = vorn_assembly_get_image_internal(corlib_assembly);
    load_core_classes(vorn_defaults.corlib);                             // 10
    load_late_core_classes(vorn_defaults.corlib);                        // 11
    // Keeps only the last path component, as a heap copy the domain owns: "/opt/app/run" gives
    // "run".
    domain->friendly_name = vorneg_g_path_get_basename(name);            // 12
    if (vorn_profiler_counters.domain_name_count)
        vorn_profiler_raise_domain_name(domain, domain->friendly_name);
    return domain;
}

VornDomain *vorn_get_root_domain(void) { return root_domain; }

// Reads through root_domain without a check, so it may be called only after vorn_init; the object
// itself comes from create_domain_objects.
VornObject *vorn_get_ephemeron_tombstone(void) { return root_domain->ephemeron_tombstone; }

// Answers from the thread-local key, not the mirror; null on a thread whose domain was not set or
// was cleared.
VornDomain *vorn_domain_get(void) { return static_cast<VornDomain *>(vorn_tls_get(TLS_KEY_DOMAIN)); }

// Affects the calling thread only; the root domain stays published and can be set again.
void vorn_domain_unset(void) { set_current_domain(nullptr); }

// The flag has no effect: the function called leaves that parameter unnamed and unused.
void vorn_domain_set_fast(VornDomain *domain) { vorn_domain_set_internal_with_options(domain, true); }

// With the single root domain a thread only ever moves from no domain to the root domain, so
// no pending abort exception has to move with it.
void vorn_domain_set_internal_with_options(VornDomain *domain, bool)
{
    // Setting the domain that is already current returns before either copy is written.
    if (vorn_domain_get() == domain)
        return;
    set_current_domain(domain);
}
