// vorn_jit_exec: runs the entry assembly's module constructor and entry point in the GC-unsafe
// state (left on every return), reporting the start failures with the foundation's print
// function, which the host may redirect. An entry point of a shape no program may have is
// refused like one that cannot be loaded, so Main never receives arguments it did not declare.
#include "engine/compile/jit-exec.h"
#include "engine/runtime/debug-options.h"

#include "eglib/glib.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-services.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "vm/exceptions/error-exception.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/types/class-init.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"
#include "metadata/errors/exception-errors.h"

namespace {

struct GcUnsafeRegion {
    void *stackdata = nullptr;
    void *cookie;
    GcUnsafeRegion() { cookie = vorn_threads_enter_gc_unsafe_region_unbalanced(&stackdata); }
    ~GcUnsafeRegion() { vorn_threads_exit_gc_unsafe_region_unbalanced(cookie, &stackdata); }
};


bool is_string_vector(const VornType *type)
{
    return !type->byref && type->type == VORN_TYPE_SZARRAY && type->data.klass &&
           m_class_get_byval_arg(type->data.klass)->type == VORN_TYPE_STRING;
}

// An entry point is static, neither generic nor in a generic class, returns void, int32 or
// uint32, and takes nothing or one string[].
bool is_valid_entry_point(VornMethod *method)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    if (!sig || !(method->flags & METHOD_ATTRIBUTE_STATIC) || sig->hasthis || sig->generic_param_count)
        return false;
    VornClass *klass = method->klass;
    if (vorn_class_is_gtd(klass) || vorn_class_is_ginst(klass))
        return false;
    uint8_t ret = sig->ret->byref ? 0 : sig->ret->type;
    if (ret != VORN_TYPE_VOID && ret != VORN_TYPE_I4 && ret != VORN_TYPE_U4)
        return false;
    return sig->param_count == 0 || (sig->param_count == 1 && is_string_vector(sig->params[0]));
}

int run_main(VornMethod *method, int argc, char *argv[])
{
    VornObject *exc = nullptr;
    int result;
    if (vorn_llvm_only) {
        result = vorn_runtime_try_run_main(method, argc, argv, &exc);
    } else {
        VornError error;
        error_init(&error);
        result = vorn_runtime_run_main_checked(method, argc, argv, &error);
        if (!is_ok(&error))
            exc = vorn_error_convert_to_exception(&error);
    }
    if (exc) {
        vorn_unhandled_exception_internal(exc);
        vorn_invoke_unhandled_exception_hook(exc);
    }
    return result;
}

}  // namespace

int vorn_jit_exec(VornDomain *, VornAssembly *assembly, int argc, char *argv[])
{
    GcUnsafeRegion unsafe;
    VornImage *image = vorn_assembly_get_image_internal(assembly);
    VornError error;
    error_init(&error);
    if (!vorn_runtime_run_module_cctor(image, &error)) {
        vorneg_g_print("Failed to run module constructor due to %s\n", vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
        return 1;
    }
    uint32_t entry = vorn_image_get_entry_point(image);
    if (!entry) {
        vorneg_g_print("Assembly '%s' doesn't have an entry point.\n", vorn_image_get_filename(image));
        vorn_environment_exitcode_set(1);
        return 1;
    }
    VornMethod *method = vorn_get_method_checked(image, entry, nullptr, nullptr, &error);
    if (method && !is_valid_entry_point(method))
        vorn_error_set_bad_image(&error, image, "Invalid entry point signature for method '%s'", method->name);
    if (!is_ok(&error) || !method) {
        vorneg_g_print("The entry point method could not be loaded due to %s\n", vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
        vorn_environment_exitcode_set(1);
        return 1;
    }
    return run_main(method, argc, argv);
}
