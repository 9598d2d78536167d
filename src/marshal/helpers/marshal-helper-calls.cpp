// The marshalling layer's registrations in the JIT helper-call registry: one table gives each
// helper its id, function, signature and whether compiled code calls it directly (no wrapper);
// the name and symbol are the id's own name. Registration runs once, from vorn_marshal_init.
#include "marshal/helpers/marshal-helper-calls.h"

#include <mutex>

#include "eglib/gmem.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/wrappers/function-pointers.h"
#include "marshal/helpers/marshal-builders.h"
#include "marshal/helpers/marshal-call-helpers.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/helpers/marshal-icalls.h"
#include "marshal/core/marshal-services.h"
#include "marshal/helpers/marshal-strings.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/threads/vorn-threads-coop.h"
#include "sgen/collection/sgen-gc-requests.h"

namespace {

using HelperRegistration = VornJitICallRegistration;
// Makes the marshalling helpers known to the JIT, so that generated wrapper IL can refer to each
// by its id. The macro turns a function name, a signature name and a flag into one registry entry;
// the entries form a constant table, and the whole table is handed to the registry in a single
// call. Registration has to happen before code that uses these ids is compiled. The macro is
// undefined after the table, which keeps its short name out of the rest of the source.
#define HELPER VORN_JIT_ICALL_REGISTRATION

// A signature name gives the result first and then the arguments: void_object_ptr on
// vorn_string_utf16_to_builder means no result, a builder object and a text pointer, and
// ptr_object_int32_int32 on vorn_marshal_asany means a pointer result from an object and two
// 32-bit integers. Generated calls follow this description, so a change to a helper's C++
// parameters must be matched in its row. The last column is true where compiled code calls the
// function without a wrapper around it.
const HelperRegistration marshal_helpers[] = {
    HELPER(vorn_marshal_string_to_utf16, ptr_obj, false),
    HELPER(vorn_marshal_string_to_utf16_copy, ptr_obj, false),
    HELPER(vorn_string_to_utf16_internal, ptr_obj, false),
    HELPER(ves_icall_vorn_string_from_utf16, obj_ptr, false),
    HELPER(vorn_string_from_byvalstr, obj_ptr_int, false),
    HELPER(vorn_string_from_byvalwstr, obj_ptr_int, false),
    HELPER(vorn_string_from_ansibstr, obj_ptr, false),
    HELPER(vorn_string_from_tbstr, obj_ptr, false),
    HELPER(vorn_string_new_wrapper_internal, obj_ptr, false),
    HELPER(ves_icall_string_new_wrapper, obj_ptr, false),
    HELPER(vorn_string_new_len_wrapper, obj_ptr_int, false),
    HELPER(ves_icall_vorn_string_to_utf8, ptr_obj, false),
    HELPER(vorn_string_to_utf8str, ptr_obj, false),
    HELPER(vorn_string_to_ansibstr, ptr_obj, false),
    HELPER(vorn_string_to_tbstr, ptr_obj, false),
    HELPER(vorn_string_to_byvalstr, void_ptr_object_int32, false),
    HELPER(vorn_string_to_byvalwstr, void_ptr_object_int32, false),
    HELPER(vorn_string_builder_to_utf16, ptr_obj, false),
    HELPER(vorn_string_builder_to_utf8, ptr_obj, false),
    HELPER(vorn_string_utf16_to_builder, void_object_ptr, false),
    HELPER(vorn_string_utf8_to_builder, void_object_ptr, false),
    HELPER(vorn_string_utf16_to_builder2, obj_ptr, false),
    HELPER(vorn_string_utf8_to_builder2, obj_ptr, false),
    HELPER(vorn_byvalarray_to_byte_array, void_object_ptr_int32, false),
    HELPER(vorn_array_to_byte_byvalarray, void_ptr_object_int32, false),
    HELPER(vorn_array_to_savearray, ptr_object, false),
    HELPER(vorn_array_to_lparray, ptr_object, false),
    HELPER(vorn_free_lparray, void_object_ptr, false),
    HELPER(vorn_marshal_free_array, void_ptr_int32, false),
    HELPER(ves_icall_marshal_alloc, ptr_ptr, false),
    HELPER(vorn_marshal_free, void_ptr, false),
    HELPER(vorneg_g_free, void_ptr, false),
    HELPER(vorn_marshal_set_last_error, void, true),
    HELPER(vorn_marshal_set_last_error_windows, void_int32, true),
    HELPER(vorn_marshal_clear_last_error, void, true),
    HELPER(vorn_struct_delete_old, void_ptr_ptr, false),
    HELPER(vorn_object_isinst_icall, object_object_ptr, true),
    HELPER(vorn_marshal_isinst_with_cache, object_object_ptr_ptr, false),
    HELPER(vorn_delegate_begin_invoke, object_object_ptr, false),
    HELPER(vorn_delegate_end_invoke, object_object_ptr, false),
    HELPER(vorn_delegate_to_ftnptr, ptr_obj, false),
    HELPER(vorn_ftnptr_to_delegate, object_ptr_ptr, false),
    HELPER(vorn_marshal_asany, ptr_object_int32_int32, false),
    HELPER(vorn_marshal_free_asany, void_object_ptr_int32_int32, false),
    HELPER(vorn_get_addr_compiled_method, ptr_object_object, false),
    HELPER(vorn_marshal_lookup_pinvoke, ptr_ptr, false),
    HELPER(vorn_marshal_get_type_object, object_ptr, true),
    HELPER(vorn_gc_wbarrier_generic_nostore_internal, void_ptr, true),
    // Called directly by the transition and reverse-wrapper bodies.
    HELPER(vorn_gchandle_get_target_internal, object_ptr, true),
    HELPER(vorn_threads_enter_gc_safe_region_unbalanced, ptr_ptr, true),
    HELPER(vorn_threads_exit_gc_safe_region_unbalanced, void_ptr_ptr, true),
    HELPER(vorn_threads_enter_gc_unsafe_region_unbalanced, ptr_ptr, true),
    HELPER(vorn_threads_exit_gc_unsafe_region_unbalanced, void_ptr_ptr, true),
    HELPER(vorn_threads_attach_coop, ptr_ptr_ptr, true),
    HELPER(vorn_threads_detach_coop, void_ptr_ptr, true),
    // Registered with the BSTR conversions, as interop start-up does.
    HELPER(vorn_string_to_bstr, ptr_obj, false),
    HELPER(vorn_string_from_bstr_icall, obj_ptr, false),
    HELPER(vorn_free_bstr, void_ptr, false),
};

#undef HELPER

void register_all(void)
{
    // The count is computed from the array, so a new row needs no other edit here. The table has
    // static storage and stays valid for the life of the program, even if the registry keeps
    // pointers into it.
    vorn_register_jit_icall_table(marshal_helpers, sizeof(marshal_helpers) / sizeof(marshal_helpers[0]));
}

}  // namespace

void vorn_marshal_register_helper_calls(void)
{
    // Repeated calls do nothing after the first. If several threads arrive together, one registers
    // the table and the others wait until it has finished, so none of them returns while the
    // registry is only partly filled.
    static std::once_flag once;
    std::call_once(once, register_all);
}
