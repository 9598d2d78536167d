// The JIT helper-call registry: one VornJitICallInfo per VornJitICallId. Ids keep fixed numbers
// (generated code and wrapper data carry them), so the list below names every number from 0 to
// VORN_JIT_ICALL_count - 1: a named id is a helper some layer registers, a reserved id is a number
// nothing registers and whose entry stays empty. The registry is zero at start; entries are
// filled on the start-up thread before compiled code runs, and the engine later completes the
// wrapper and trampoline words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "icall/registry/icall-signature-check.h"

struct VornMethodSignature;

// Every id in number order: NAMED(name, number) or RESERVED(number).
#define VORN_JIT_ICALL_LIST(NAMED, RESERVED) \
    RESERVED(0) \
    RESERVED(1) \
    RESERVED(2) \
    RESERVED(3) \
    RESERVED(4) \
    RESERVED(5) \
    RESERVED(6) \
    RESERVED(7) \
    NAMED(vorn_tls_get_domain_extern, 8) \
    NAMED(vorn_tls_get_jit_tls_extern, 9) \
    NAMED(vorn_tls_get_lmf_addr_extern, 10) \
    NAMED(vorn_tls_get_sgen_thread_info_extern, 11) \
    NAMED(vorn_tls_get_thread_extern, 12) \
    RESERVED(13) \
    RESERVED(14) \
    RESERVED(15) \
    RESERVED(16) \
    RESERVED(17) \
    RESERVED(18) \
    RESERVED(19) \
    RESERVED(20) \
    RESERVED(21) \
    RESERVED(22) \
    RESERVED(23) \
    RESERVED(24) \
    RESERVED(25) \
    RESERVED(26) \
    RESERVED(27) \
    RESERVED(28) \
    RESERVED(29) \
    RESERVED(30) \
    RESERVED(31) \
    RESERVED(32) \
    RESERVED(33) \
    NAMED(__emul_fconv_to_ovf_i8, 34) \
    NAMED(__emul_fconv_to_ovf_u8, 35) \
    RESERVED(36) \
    RESERVED(37) \
    RESERVED(38) \
    RESERVED(39) \
    NAMED(__emul_fconv_to_u4, 40) \
    NAMED(__emul_fconv_to_u8, 41) \
    RESERVED(42) \
    RESERVED(43) \
    RESERVED(44) \
    NAMED(__emul_frem, 45) \
    RESERVED(46) \
    NAMED(__emul_iconv_to_r_un, 47) \
    RESERVED(48) \
    RESERVED(49) \
    RESERVED(50) \
    RESERVED(51) \
    RESERVED(52) \
    RESERVED(53) \
    RESERVED(54) \
    RESERVED(55) \
    RESERVED(56) \
    RESERVED(57) \
    RESERVED(58) \
    RESERVED(59) \
    RESERVED(60) \
    RESERVED(61) \
    RESERVED(62) \
    RESERVED(63) \
    RESERVED(64) \
    RESERVED(65) \
    RESERVED(66) \
    RESERVED(67) \
    RESERVED(68) \
    RESERVED(69) \
    RESERVED(70) \
    RESERVED(71) \
    RESERVED(72) \
    NAMED(__emul_rconv_to_ovf_i8, 73) \
    NAMED(__emul_rconv_to_ovf_u8, 74) \
    NAMED(__emul_rconv_to_u4, 75) \
    NAMED(__emul_rconv_to_u8, 76) \
    NAMED(__emul_rrem, 77) \
    RESERVED(78) \
    RESERVED(79) \
    RESERVED(80) \
    RESERVED(81) \
    RESERVED(82) \
    RESERVED(83) \
    RESERVED(84) \
    RESERVED(85) \
    RESERVED(86) \
    NAMED(vorneg_g_free, 87) \
    RESERVED(88) \
    NAMED(mini_llvm_init_method, 89) \
    NAMED(mini_llvmonly_init_delegate, 90) \
    RESERVED(91) \
    NAMED(mini_llvmonly_init_vtable_slot, 92) \
    NAMED(mini_llvmonly_resolve_generic_virtual_call, 93) \
    NAMED(mini_llvmonly_resolve_generic_virtual_iface_call, 94) \
    NAMED(mini_llvmonly_resolve_iface_call_gsharedvt, 95) \
    NAMED(mini_llvmonly_resolve_vcall_gsharedvt, 96) \
    NAMED(mini_llvmonly_resolve_vcall_gsharedvt_fast, 97) \
    NAMED(mini_llvmonly_throw_nullref_exception, 98) \
    NAMED(mini_llvmonly_throw_aot_failed_exception, 99) \
    NAMED(mini_llvmonly_throw_index_out_of_range_exception, 100) \
    NAMED(mini_llvmonly_throw_invalid_cast_exception, 101) \
    NAMED(mini_llvmonly_interp_entry_gsharedvt, 102) \
    NAMED(mini_llvmonly_throw_exception, 103) \
    NAMED(mini_llvmonly_rethrow_exception, 104) \
    NAMED(mini_llvmonly_throw_corlib_exception, 105) \
    NAMED(mini_llvmonly_resume_exception_il_state, 106) \
    RESERVED(107) \
    RESERVED(108) \
    RESERVED(109) \
    NAMED(vorn_amd64_throw_exception, 110) \
    NAMED(vorn_arch_rethrow_exception, 111) \
    NAMED(vorn_arch_throw_corlib_exception, 112) \
    NAMED(vorn_arch_throw_exception, 113) \
    RESERVED(114) \
    RESERVED(115) \
    RESERVED(116) \
    RESERVED(117) \
    RESERVED(118) \
    NAMED(vorn_array_new_1, 119) \
    NAMED(vorn_array_new_2, 120) \
    NAMED(vorn_array_new_3, 121) \
    NAMED(vorn_array_new_4, 122) \
    NAMED(vorn_array_new_n_icall, 123) \
    NAMED(vorn_array_to_byte_byvalarray, 124) \
    NAMED(vorn_array_to_lparray, 125) \
    NAMED(vorn_array_to_savearray, 126) \
    NAMED(vorn_break, 127) \
    NAMED(vorn_byvalarray_to_byte_array, 128) \
    RESERVED(129) \
    NAMED(vorn_ckfinite, 130) \
    RESERVED(131) \
    NAMED(vorn_class_static_field_address, 132) \
    RESERVED(133) \
    RESERVED(134) \
    RESERVED(135) \
    NAMED(vorn_create_corlib_exception_0, 136) \
    NAMED(vorn_create_corlib_exception_1, 137) \
    NAMED(vorn_create_corlib_exception_2, 138) \
    RESERVED(139) \
    RESERVED(140) \
    RESERVED(141) \
    NAMED(vorn_debugger_agent_user_break, 142) \
    NAMED(vorn_delegate_begin_invoke, 143) \
    NAMED(vorn_delegate_end_invoke, 144) \
    NAMED(vorn_delegate_to_ftnptr, 145) \
    NAMED(vorn_domain_get, 146) \
    NAMED(vorn_dummy_jit_icall, 147) \
    RESERVED(148) \
    RESERVED(149) \
    NAMED(vorn_fill_class_rgctx, 150) \
    NAMED(vorn_fill_method_rgctx, 151) \
    RESERVED(152) \
    RESERVED(153) \
    NAMED(vorn_free_bstr, 154) \
    NAMED(vorn_free_lparray, 155) \
    RESERVED(156) \
    NAMED(vorn_ftnptr_to_delegate, 157) \
    NAMED(vorn_gc_alloc_obj, 158) \
    NAMED(vorn_gc_alloc_string, 159) \
    NAMED(vorn_gc_alloc_vector, 160) \
    NAMED(vorn_gc_wbarrier_generic_nostore_internal, 161) \
    NAMED(vorn_gc_wbarrier_range_copy, 162) \
    NAMED(vorn_gchandle_get_target_internal, 163) \
    NAMED(vorn_generic_class_init, 164) \
    NAMED(vorn_get_addr_compiled_method, 165) \
    NAMED(vorn_get_assembly_object, 166) \
    NAMED(vorn_get_method_object, 167) \
    NAMED(vorn_get_native_calli_wrapper, 168) \
    NAMED(vorn_get_special_static_data, 169) \
    NAMED(vorn_gsharedvt_constrained_call, 170) \
    NAMED(vorn_gsharedvt_value_copy, 171) \
    NAMED(vorn_helper_compile_generic_method, 172) \
    NAMED(vorn_helper_ldstr, 173) \
    NAMED(vorn_helper_ldstr_mscorlib, 174) \
    NAMED(vorn_helper_newobj_mscorlib, 175) \
    NAMED(vorn_helper_stelem_ref_check, 176) \
    RESERVED(177) \
    NAMED(vorn_interp_entry_from_trampoline, 178) \
    NAMED(vorn_interp_to_native_trampoline, 179) \
    RESERVED(180) \
    NAMED(vorn_ldftn, 181) \
    NAMED(vorn_ldtoken_wrapper, 182) \
    NAMED(vorn_ldtoken_wrapper_generic_shared, 183) \
    NAMED(vorn_ldvirtfn, 184) \
    NAMED(vorn_ldvirtfn_gshared, 185) \
    NAMED(llvm_resume_unwind_trampoline, 186) \
    RESERVED(187) \
    RESERVED(188) \
    NAMED(llvm_throw_corlib_exception_abs_trampoline, 189) \
    NAMED(llvm_throw_corlib_exception_trampoline, 190) \
    RESERVED(191) \
    RESERVED(192) \
    RESERVED(193) \
    NAMED(vorn_marshal_asany, 194) \
    RESERVED(195) \
    NAMED(vorn_marshal_clear_last_error, 196) \
    NAMED(vorn_marshal_free, 197) \
    NAMED(vorn_marshal_free_array, 198) \
    NAMED(vorn_marshal_free_asany, 199) \
    NAMED(vorn_marshal_get_type_object, 200) \
    NAMED(vorn_marshal_isinst_with_cache, 201) \
    RESERVED(202) \
    RESERVED(203) \
    RESERVED(204) \
    RESERVED(205) \
    RESERVED(206) \
    RESERVED(207) \
    RESERVED(208) \
    RESERVED(209) \
    NAMED(vorn_marshal_set_last_error, 210) \
    NAMED(vorn_marshal_set_last_error_windows, 211) \
    NAMED(vorn_marshal_string_to_utf16, 212) \
    NAMED(vorn_marshal_string_to_utf16_copy, 213) \
    NAMED(vorn_monitor_enter_fast, 214) \
    NAMED(vorn_monitor_enter_internal, 215) \
    NAMED(vorn_monitor_enter_v4_fast, 216) \
    NAMED(vorn_monitor_enter_v4_internal, 217) \
    NAMED(vorn_object_castclass_unbox, 218) \
    NAMED(vorn_object_castclass_with_cache, 219) \
    NAMED(vorn_object_isinst_icall, 220) \
    NAMED(vorn_object_isinst_with_cache, 221) \
    RESERVED(222) \
    NAMED(vorn_profiler_raise_exception_clause, 223) \
    NAMED(vorn_profiler_raise_gc_allocation, 224) \
    NAMED(vorn_profiler_raise_method_enter, 225) \
    NAMED(vorn_profiler_raise_method_leave, 226) \
    NAMED(vorn_profiler_raise_method_tail_call, 227) \
    RESERVED(228) \
    RESERVED(229) \
    RESERVED(230) \
    RESERVED(231) \
    NAMED(vorn_resume_unwind, 232) \
    RESERVED(233) \
    NAMED(vorn_string_builder_to_utf16, 234) \
    NAMED(vorn_string_builder_to_utf8, 235) \
    NAMED(vorn_string_from_ansibstr, 236) \
    NAMED(vorn_string_from_bstr_icall, 237) \
    NAMED(vorn_string_from_byvalstr, 238) \
    NAMED(vorn_string_from_byvalwstr, 239) \
    NAMED(vorn_string_from_tbstr, 240) \
    NAMED(vorn_string_new_len_wrapper, 241) \
    NAMED(vorn_string_new_wrapper_internal, 242) \
    NAMED(vorn_string_to_ansibstr, 243) \
    NAMED(vorn_string_to_bstr, 244) \
    NAMED(vorn_string_to_byvalstr, 245) \
    NAMED(vorn_string_to_byvalwstr, 246) \
    NAMED(vorn_string_to_tbstr, 247) \
    NAMED(vorn_string_to_utf16_internal, 248) \
    NAMED(vorn_string_to_utf8str, 249) \
    NAMED(vorn_string_utf16_to_builder, 250) \
    NAMED(vorn_string_utf16_to_builder2, 251) \
    NAMED(vorn_string_utf8_to_builder, 252) \
    NAMED(vorn_string_utf8_to_builder2, 253) \
    NAMED(vorn_struct_delete_old, 254) \
    NAMED(vorn_thread_force_interruption_checkpoint_noraise, 255) \
    NAMED(vorn_thread_get_undeniable_exception, 256) \
    NAMED(vorn_thread_interruption_checkpoint, 257) \
    NAMED(vorn_threads_attach_coop, 258) \
    NAMED(vorn_threads_detach_coop, 259) \
    NAMED(vorn_threads_enter_gc_safe_region_unbalanced, 260) \
    NAMED(vorn_threads_enter_gc_unsafe_region_unbalanced, 261) \
    NAMED(vorn_threads_exit_gc_safe_region_unbalanced, 262) \
    NAMED(vorn_threads_exit_gc_unsafe_region_unbalanced, 263) \
    NAMED(vorn_threads_state_poll, 264) \
    RESERVED(265) \
    NAMED(vorn_throw_method_access, 266) \
    NAMED(vorn_throw_ambiguous_implementation, 267) \
    NAMED(vorn_throw_bad_image, 268) \
    NAMED(vorn_throw_not_supported, 269) \
    NAMED(vorn_throw_platform_not_supported, 270) \
    NAMED(vorn_throw_invalid_program, 271) \
    NAMED(vorn_trace_enter_method, 272) \
    NAMED(vorn_trace_leave_method, 273) \
    NAMED(vorn_trace_tail_method, 274) \
    RESERVED(275) \
    NAMED(vorn_value_copy_internal, 276) \
    RESERVED(277) \
    RESERVED(278) \
    RESERVED(279) \
    NAMED(mini_init_method_rgctx, 280) \
    RESERVED(281) \
    RESERVED(282) \
    RESERVED(283) \
    RESERVED(284) \
    RESERVED(285) \
    RESERVED(286) \
    RESERVED(287) \
    NAMED(ves_icall_array_new_specific, 288) \
    NAMED(ves_icall_marshal_alloc, 289) \
    NAMED(ves_icall_vorn_delegate_ctor, 290) \
    NAMED(ves_icall_vorn_delegate_ctor_interp, 291) \
    NAMED(ves_icall_vorn_string_from_utf16, 292) \
    NAMED(ves_icall_vorn_string_to_utf8, 293) \
    NAMED(ves_icall_object_new, 294) \
    NAMED(ves_icall_object_new_specific, 295) \
    NAMED(ves_icall_runtime_class_init, 296) \
    NAMED(ves_icall_string_alloc, 297) \
    NAMED(ves_icall_string_new_wrapper, 298) \
    NAMED(ves_icall_thread_finish_async_abort, 299) \
    NAMED(vorn_marshal_lookup_pinvoke, 300) \
    NAMED(vorn_gsharedvt_constrained_call_fast, 301) \
    NAMED(vorn_dummy_runtime_init_callback, 302) \

#define VORN_JIT_ICALL_ENUM_NAMED(name, number) VORN_JIT_ICALL_##name = number,
#define VORN_JIT_ICALL_ENUM_RESERVED(number) VORN_JIT_ICALL_reserved_##number = number,
enum VornJitICallId : uint32_t {
    VORN_JIT_ICALL_LIST(VORN_JIT_ICALL_ENUM_NAMED, VORN_JIT_ICALL_ENUM_RESERVED)
    VORN_JIT_ICALL_count
};
#undef VORN_JIT_ICALL_ENUM_NAMED
#undef VORN_JIT_ICALL_ENUM_RESERVED
static_assert(VORN_JIT_ICALL_count == 303);

// One registry entry: seven words that generated code and wrappers read by offset.
struct VornJitICallInfo {
    const char *name;
    void *func;
    void *wrapper;     // what generated code calls: func itself for a helper without wrapper
    void *trampoline;  // JIT trampoline to the wrapper, made lazily
    VornMethodSignature *sig;
    const char *c_symbol;
    void *wrapper_method;
};
static_assert(sizeof(VornJitICallInfo) == 7 * sizeof(void *));
static_assert(offsetof(VornJitICallInfo, name) == 0);
static_assert(offsetof(VornJitICallInfo, func) == 8);
static_assert(offsetof(VornJitICallInfo, wrapper) == 16);
static_assert(offsetof(VornJitICallInfo, trampoline) == 24);
static_assert(offsetof(VornJitICallInfo, sig) == 32);
static_assert(offsetof(VornJitICallInfo, c_symbol) == 40);
static_assert(offsetof(VornJitICallInfo, wrapper_method) == 48);

// Storage for one entry beyond the last id.
extern VornJitICallInfo vorn_jit_icall_info[VORN_JIT_ICALL_count + 1];

// The entry of an id; an id at or above VORN_JIT_ICALL_count is fatal.
VornJitICallInfo *vorn_find_jit_icall_info(uint32_t id);
// The id of an entry of vorn_jit_icall_info (its index).
VornJitICallId vorn_jit_icall_info_id(const VornJitICallInfo *info);
// The registered name of a named id, NULL for a reserved id or one out of range.
const char *vorn_jit_icall_id_name(uint32_t id);

// Stores name, function, signature and symbol; with no_wrapper also the function as the
// wrapper. Nothing else of the entry changes.
void vorn_register_jit_icall_info(VornJitICallInfo *info, void *func, const char *name, VornMethodSignature *sig,
                                  bool no_wrapper, const char *c_symbol);

// One row of a table of helper registrations: the id, its function, the address of its signature
// (the signatures are made at start-up, after the tables) and the no-wrapper flag. A row whose
// function's C++ type disagrees with its signature does not compile (icall-signature-check.h).
struct VornJitICallRegistration {
    VornJitICallId id;
    void *func;
    VornMethodSignature *const *sig;
    bool no_wrapper;
};
#define VORN_JIT_ICALL_REGISTRATION(name, sig, no_wrapper) \
    {VORN_JIT_ICALL_##name, vorn_icall_check::checked_func<vorn_icall_check::Codes_##sig>(name), \
     &vorn_icall_sig_##sig, no_wrapper}

// Registers each row in order, under the id's own name as name and symbol.
void vorn_register_jit_icall_table(const VornJitICallRegistration *table, size_t count);

// Registers the helper of a named id under the id's own name as name and symbol.
#define vorn_register_jit_icall(func, sig, no_wrapper)                                               \
    vorn_register_jit_icall_info(&vorn_jit_icall_info[VORN_JIT_ICALL_##func], (void *)(func), #func, (sig), \
                                 (no_wrapper), #func)
