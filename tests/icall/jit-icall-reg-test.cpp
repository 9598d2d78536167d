// The helper-call registry: every id keeps its number and name, reserved ids stay empty, an id
// out of range is fatal, registration fills only what it is given; the named signatures have the
// shapes their names spell once the core classes exist.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "icall/icall-signatures.h"
#include "icall/jit-icall-reg.h"
#include "icall-test-support.h"
#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/inflate.h"
#include "metadata/method-signature.h"
#include "metadata/type-equality.h"

namespace {

// id comes from the enumeration and number is written out by hand, so an enumerator that shifts
// shows up as a difference between the two.
struct IdRow {
    uint32_t id;
    uint32_t number;
    const char *name;
};

// One spelling of the name yields both the enumerator and the string, so those two cannot drift
// apart. ID(8, vorn_tls_get_domain_extern) becomes {VORN_JIT_ICALL_vorn_tls_get_domain_extern, 8,
// "vorn_tls_get_domain_extern"}.
#define ID(number, name) IdRow{VORN_JIT_ICALL_##name, number, #name}
// The gaps between the numbers are the reserved ids. Giving a reserved id a name means adding its
// row here and changing both counts below, 175 named and 128 reserved, which together make the 303
// ids.
const IdRow kNamedIds[] = {
    ID(8, vorn_tls_get_domain_extern),
    ID(9, vorn_tls_get_jit_tls_extern),
    ID(10, vorn_tls_get_lmf_addr_extern),
    ID(11, vorn_tls_get_sgen_thread_info_extern),
    ID(12, vorn_tls_get_thread_extern),
    ID(34, __emul_fconv_to_ovf_i8),
    ID(35, __emul_fconv_to_ovf_u8),
    ID(40, __emul_fconv_to_u4),
    ID(41, __emul_fconv_to_u8),
    ID(45, __emul_frem),
    ID(47, __emul_iconv_to_r_un),
    ID(73, __emul_rconv_to_ovf_i8),
    ID(74, __emul_rconv_to_ovf_u8),
    ID(75, __emul_rconv_to_u4),
    ID(76, __emul_rconv_to_u8),
    ID(77, __emul_rrem),
    ID(87, vorneg_g_free),
    ID(89, mini_llvm_init_method),
    ID(90, mini_llvmonly_init_delegate),
    ID(92, mini_llvmonly_init_vtable_slot),
    ID(93, mini_llvmonly_resolve_generic_virtual_call),
    ID(94, mini_llvmonly_resolve_generic_virtual_iface_call),
    ID(95, mini_llvmonly_resolve_iface_call_gsharedvt),
    ID(96, mini_llvmonly_resolve_vcall_gsharedvt),
    ID(97, mini_llvmonly_resolve_vcall_gsharedvt_fast),
    ID(98, mini_llvmonly_throw_nullref_exception),
    ID(99, mini_llvmonly_throw_aot_failed_exception),
    ID(100, mini_llvmonly_throw_index_out_of_range_exception),
    ID(101, mini_llvmonly_throw_invalid_cast_exception),
    ID(102, mini_llvmonly_interp_entry_gsharedvt),
    ID(103, mini_llvmonly_throw_exception),
    ID(104, mini_llvmonly_rethrow_exception),
    ID(105, mini_llvmonly_throw_corlib_exception),
    ID(106, mini_llvmonly_resume_exception_il_state),
    ID(110, vorn_amd64_throw_exception),
    ID(111, vorn_arch_rethrow_exception),
    ID(112, vorn_arch_throw_corlib_exception),
    ID(113, vorn_arch_throw_exception),
    ID(119, vorn_array_new_1),
    ID(120, vorn_array_new_2),
    ID(121, vorn_array_new_3),
    ID(122, vorn_array_new_4),
    ID(123, vorn_array_new_n_icall),
    ID(124, vorn_array_to_byte_byvalarray),
    ID(125, vorn_array_to_lparray),
    ID(126, vorn_array_to_savearray),
    ID(127, vorn_break),
    ID(128, vorn_byvalarray_to_byte_array),
    ID(130, vorn_ckfinite),
    ID(132, vorn_class_static_field_address),
    ID(136, vorn_create_corlib_exception_0),
    ID(137, vorn_create_corlib_exception_1),
    ID(138, vorn_create_corlib_exception_2),
    ID(142, vorn_debugger_agent_user_break),
    ID(143, vorn_delegate_begin_invoke),
    ID(144, vorn_delegate_end_invoke),
    ID(145, vorn_delegate_to_ftnptr),
    ID(146, vorn_domain_get),
    ID(147, vorn_dummy_jit_icall),
    ID(150, vorn_fill_class_rgctx),
    ID(151, vorn_fill_method_rgctx),
    ID(154, vorn_free_bstr),
    ID(155, vorn_free_lparray),
    ID(157, vorn_ftnptr_to_delegate),
    ID(158, vorn_gc_alloc_obj),
    ID(159, vorn_gc_alloc_string),
    ID(160, vorn_gc_alloc_vector),
    ID(161, vorn_gc_wbarrier_generic_nostore_internal),
    ID(162, vorn_gc_wbarrier_range_copy),
    ID(163, vorn_gchandle_get_target_internal),
    ID(164, vorn_generic_class_init),
    ID(165, vorn_get_addr_compiled_method),
    ID(166, vorn_get_assembly_object),
    ID(167, vorn_get_method_object),
    ID(168, vorn_get_native_calli_wrapper),
    ID(169, vorn_get_special_static_data),
    ID(170, vorn_gsharedvt_constrained_call),
    ID(171, vorn_gsharedvt_value_copy),
    ID(172, vorn_helper_compile_generic_method),
    ID(173, vorn_helper_ldstr),
    ID(174, vorn_helper_ldstr_mscorlib),
    ID(175, vorn_helper_newobj_mscorlib),
    ID(176, vorn_helper_stelem_ref_check),
    ID(178, vorn_interp_entry_from_trampoline),
    ID(179, vorn_interp_to_native_trampoline),
    ID(181, vorn_ldftn),
    ID(182, vorn_ldtoken_wrapper),
    ID(183, vorn_ldtoken_wrapper_generic_shared),
    ID(184, vorn_ldvirtfn),
    ID(185, vorn_ldvirtfn_gshared),
    ID(186, llvm_resume_unwind_trampoline),
    ID(189, llvm_throw_corlib_exception_abs_trampoline),
    ID(190, llvm_throw_corlib_exception_trampoline),
    ID(194, vorn_marshal_asany),
    ID(196, vorn_marshal_clear_last_error),
    ID(197, vorn_marshal_free),
    ID(198, vorn_marshal_free_array),
    ID(199, vorn_marshal_free_asany),
    ID(200, vorn_marshal_get_type_object),
    ID(201, vorn_marshal_isinst_with_cache),
    ID(210, vorn_marshal_set_last_error),
    ID(211, vorn_marshal_set_last_error_windows),
    ID(212, vorn_marshal_string_to_utf16),
    ID(213, vorn_marshal_string_to_utf16_copy),
    ID(214, vorn_monitor_enter_fast),
    ID(215, vorn_monitor_enter_internal),
    ID(216, vorn_monitor_enter_v4_fast),
    ID(217, vorn_monitor_enter_v4_internal),
    ID(218, vorn_object_castclass_unbox),
    ID(219, vorn_object_castclass_with_cache),
    ID(220, vorn_object_isinst_icall),
    ID(221, vorn_object_isinst_with_cache),
    ID(223, vorn_profiler_raise_exception_clause),
    ID(224, vorn_profiler_raise_gc_allocation),
    ID(225, vorn_profiler_raise_method_enter),
    ID(226, vorn_profiler_raise_method_leave),
    ID(227, vorn_profiler_raise_method_tail_call),
    ID(232, vorn_resume_unwind),
    ID(234, vorn_string_builder_to_utf16),
    ID(235, vorn_string_builder_to_utf8),
    ID(236, vorn_string_from_ansibstr),
    ID(237, vorn_string_from_bstr_icall),
    ID(238, vorn_string_from_byvalstr),
    ID(239, vorn_string_from_byvalwstr),
    ID(240, vorn_string_from_tbstr),
    ID(241, vorn_string_new_len_wrapper),
    ID(242, vorn_string_new_wrapper_internal),
    ID(243, vorn_string_to_ansibstr),
    ID(244, vorn_string_to_bstr),
    ID(245, vorn_string_to_byvalstr),
    ID(246, vorn_string_to_byvalwstr),
    ID(247, vorn_string_to_tbstr),
    ID(248, vorn_string_to_utf16_internal),
    ID(249, vorn_string_to_utf8str),
    ID(250, vorn_string_utf16_to_builder),
    ID(251, vorn_string_utf16_to_builder2),
    ID(252, vorn_string_utf8_to_builder),
    ID(253, vorn_string_utf8_to_builder2),
    ID(254, vorn_struct_delete_old),
    ID(255, vorn_thread_force_interruption_checkpoint_noraise),
    ID(256, vorn_thread_get_undeniable_exception),
    ID(257, vorn_thread_interruption_checkpoint),
    ID(258, vorn_threads_attach_coop),
    ID(259, vorn_threads_detach_coop),
    ID(260, vorn_threads_enter_gc_safe_region_unbalanced),
    ID(261, vorn_threads_enter_gc_unsafe_region_unbalanced),
    ID(262, vorn_threads_exit_gc_safe_region_unbalanced),
    ID(263, vorn_threads_exit_gc_unsafe_region_unbalanced),
    ID(264, vorn_threads_state_poll),
    ID(266, vorn_throw_method_access),
    ID(267, vorn_throw_ambiguous_implementation),
    ID(268, vorn_throw_bad_image),
    ID(269, vorn_throw_not_supported),
    ID(270, vorn_throw_platform_not_supported),
    ID(271, vorn_throw_invalid_program),
    ID(272, vorn_trace_enter_method),
    ID(273, vorn_trace_leave_method),
    ID(274, vorn_trace_tail_method),
    ID(276, vorn_value_copy_internal),
    ID(280, mini_init_method_rgctx),
    ID(288, ves_icall_array_new_specific),
    ID(289, ves_icall_marshal_alloc),
    ID(290, ves_icall_vorn_delegate_ctor),
    ID(291, ves_icall_vorn_delegate_ctor_interp),
    ID(292, ves_icall_vorn_string_from_utf16),
    ID(293, ves_icall_vorn_string_to_utf8),
    ID(294, ves_icall_object_new),
    ID(295, ves_icall_object_new_specific),
    ID(296, ves_icall_runtime_class_init),
    ID(297, ves_icall_string_alloc),
    ID(298, ves_icall_string_new_wrapper),
    ID(299, ves_icall_thread_finish_async_abort),
    ID(300, vorn_marshal_lookup_pinvoke),
    ID(301, vorn_gsharedvt_constrained_call_fast),
    ID(302, vorn_dummy_runtime_init_callback),
};
#undef ID

TEST(JitICallIds, EveryNamedIdHasItsNumberAndName)
{
    // The loop below only sees rows that exist, so the size is pinned separately to catch one that
    // was dropped.
    EXPECT_EQ(G_N_ELEMENTS(kNamedIds), 175u);
    for (const IdRow &row : kNamedIds) {
        EXPECT_EQ(row.id, row.number) << row.name;
        // A null name is how the registry marks a reserved id, so a null here means that a named
        // id has lost its entry.
        ASSERT_NE(vorn_jit_icall_id_name(row.number), nullptr) << row.number;
        EXPECT_STREQ(vorn_jit_icall_id_name(row.number), row.name);
    }
}

TEST(JitICallIds, TheOtherIdsAreReservedAndEmpty)
{
    // The set turns the table into a lookup by number, and whatever it does not contain is
    // expected to be reserved. A number listed twice would shrink the set to 174 and push the
    // reserved count to 129.
    std::set<uint32_t> named;
    for (const IdRow &row : kNamedIds)
        named.insert(row.number);
    int reserved = 0;
    for (uint32_t id = 0; id < VORN_JIT_ICALL_count; id++) {
        if (named.count(id))
            continue;
        reserved++;
        EXPECT_EQ(vorn_jit_icall_id_name(id), nullptr) << id;
        // A reserved id is still in range, so the lookup returns a record for it rather than
        // failing. The record merely has no name and no function.
        const VornJitICallInfo *info = vorn_find_jit_icall_info(id);
        EXPECT_EQ(info->name, nullptr);
        EXPECT_EQ(info->func, nullptr);
    }
    // 303 ids less the 175 named ones leave 128.
    EXPECT_EQ(reserved, 128);
    EXPECT_EQ(VORN_JIT_ICALL_count, 303u);
    EXPECT_EQ(VORN_JIT_ICALL_reserved_0, 0u);
    EXPECT_EQ(VORN_JIT_ICALL_reserved_287, 287u);
    // The count is the first number past the last id, 302. Asking for its name answers null, while
    // asking for its record is fatal, as the death test below expects.
    EXPECT_EQ(vorn_jit_icall_id_name(VORN_JIT_ICALL_count), nullptr);
}

TEST(JitICallIds, EntriesAreIndexedById)
{
    // 0 and 302 are the two ends of the table, 0 being reserved and 302 named; 8 is the first
    // named id and 147 lies in the middle. Each must lead to its own array element and back to the
    // same number.
    for (uint32_t id : {0u, 8u, 147u, 302u}) {
        VornJitICallInfo *info = vorn_find_jit_icall_info(id);
        EXPECT_EQ(info, &vorn_jit_icall_info[id]);
        EXPECT_EQ(vorn_jit_icall_info_id(info), id);
    }
}

TEST(JitICallIdsDeathTest, AnIdAboveTheLastIsFatal)
{
    // 303 is the smallest number out of range. 0xffffffff would be -1 as a signed value and pass a
    // signed comparison with the count, so it checks that the bound is tested unsigned. The
    // pattern is matched against what the dying child process prints.
    EXPECT_DEATH(vorn_find_jit_icall_info(303), "index < VORN_JIT_ICALL_count");
    EXPECT_DEATH(vorn_find_jit_icall_info(0xffffffffu), "index < VORN_JIT_ICALL_count");
}

// Two separate functions supply distinguishable addresses. The registration tests store and
// compare these addresses and do not call the functions.
void helper_a() {}
void helper_b() {}

TEST(JitICallRegistration, NoWrapperMakesTheFunctionTheWrapper)
{
    // A local record is registered instead of an element of vorn_jit_icall_info, so the table the
    // engine uses stays as it was.
    VornJitICallInfo info = {};
    void *const old_trampoline = reinterpret_cast<void *>(&helper_b);
    // The trampoline is filled beforehand with an address that differs from the registered
    // function, so an overwrite or a reset by the registration would be noticed.
    info.trampoline = old_trampoline;
    // The true argument says that the helper needs no wrapper, and so the record's wrapper must
    // end up equal to its function.
    vorn_register_jit_icall_info(&info, reinterpret_cast<void *>(&helper_a), "helper_a", vorn_icall_sig_void, true,
                                 "helper_a_symbol");
    EXPECT_STREQ(info.name, "helper_a");
    EXPECT_EQ(info.func, reinterpret_cast<void *>(&helper_a));
    EXPECT_EQ(info.wrapper, info.func);
    EXPECT_EQ(info.trampoline, old_trampoline);
    EXPECT_EQ(info.sig, vorn_icall_sig_void);
    EXPECT_STREQ(info.c_symbol, "helper_a_symbol");
    EXPECT_EQ(info.wrapper_method, nullptr);
}

TEST(JitICallRegistration, AWrappedHelperKeepsItsWrapper)
{
    // With false, registration must leave the wrapper field alone whatever it holds. Null has to
    // stay null, so the function is not put in as a substitute, and an address already there has
    // to survive.
    for (void *old_wrapper : {static_cast<void *>(nullptr), reinterpret_cast<void *>(&helper_b)}) {
        VornJitICallInfo info = {};
        info.wrapper = old_wrapper;
        vorn_register_jit_icall_info(&info, reinterpret_cast<void *>(&helper_a), "helper_a", vorn_icall_sig_ptr_ptr,
                                     false, "helper_a");
        EXPECT_EQ(info.wrapper, old_wrapper);
        EXPECT_EQ(info.func, reinterpret_cast<void *>(&helper_a));
        EXPECT_EQ(info.sig, vorn_icall_sig_ptr_ptr);
    }
}

// The class a signature word names, as core-library type names.
const char *class_of_word(const std::string &word)
{
    // Several words share a class: int and int32 are both Int32, obj and object both Object, ptr
    // and sizet both IntPtr. A word missing here yields null, which expect_type_is reports with
    // the word, so a signature that uses a new word needs an entry.
    static const std::map<std::string, const char *> words = {
        {"double", "Double"}, {"float", "Single"}, {"int", "Int32"},   {"int32", "Int32"},
        {"long", "Int64"},    {"obj", "Object"},   {"object", "Object"}, {"ptr", "IntPtr"},
        {"uint32", "UInt32"}, {"ulong", "UInt64"}, {"void", "Void"},   {"sizet", "IntPtr"},
    };
    auto it = words.find(word);
    return it == words.end() ? nullptr : it->second;
}

// Splits a signature name at its underscores: "void_int" is cut at position 4 into "void" and
// "int". A name without an underscore, such as "void", comes back as a single word. The result is
// therefore never empty, and callers may read the first word and subtract one from the size.
std::vector<std::string> words_of(const std::string &name)
{
    std::vector<std::string> words;
    size_t start = 0;
    // The condition both searches and assigns end, and start then moves past the underscore just
    // found. The text after the last underscore is left for the push below the loop.
    for (size_t end; (end = name.find('_', start)) != std::string::npos; start = end + 1)
        words.push_back(name.substr(start, end - start));
    words.push_back(name.substr(start));
    return words;
}

// Checks one result or parameter type against its word. A failed ASSERT leaves only this function,
// so the caller goes on to the remaining types and signatures.
void expect_type_is(VornType *type, const std::string &word, const std::string &sig_name)
{
    const char *cls = class_of_word(word);
    ASSERT_NE(cls, nullptr) << sig_name << ": unknown word " << word;
    ASSERT_NE(type, nullptr) << sig_name;
    // Checked separately because the class does not show it: a by-ref IntPtr and a plain one both
    // map to the IntPtr class.
    EXPECT_FALSE(type->byref) << sig_name;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    EXPECT_STREQ(m_class_get_name_space(klass), "System") << sig_name;
    EXPECT_STREQ(m_class_get_name(klass), cls) << sig_name << " " << word;
}

struct NamedSig {
    const char *name;
    VornMethodSignature *sig;
};
// Only the name is taken from a list entry and its other arguments are dropped. The expected shape
// thus comes from the spelling of the name and not from the types the list itself gives, which
// would only compare the list with itself.
#define VORN_TEST_SIG(name, ...) NamedSig{#name, vorn_icall_sig_##name},
// This table is initialised before the suite's set-up creates the signatures. It can hold only the
// addresses of the records, so these must be fixed by then and creation must fill the records in
// place.
const NamedSig kNamedSigs[] = {VORN_ICALL_SIG_LIST(VORN_TEST_SIG)};
#undef VORN_TEST_SIG

class IcallSignatures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The order matters: signatures are made from the types of the core classes, so the engine
        // must be up first. Creating them here is harmless even if it has already been done, as
        // the last test of this suite shows.
        icall_test::load_corlib();
        vorn_create_icall_signatures();
    }
};

TEST_F(IcallSignatures, EveryNamedSignatureHasTheShapeItsNameSpells)
{
    EXPECT_EQ(G_N_ELEMENTS(kNamedSigs), 69u);
    std::set<VornMethodSignature *> distinct;
    for (const NamedSig &named : kNamedSigs) {
        distinct.insert(named.sig);
        std::vector<std::string> words = words_of(named.name);
        // The first word is the result and each further one a parameter, so
        // object_ptr_ptr_ptr_ptr_ptr_ptr has seven words and six parameters. The assertion ends
        // the test on a mismatch, before the loop below could read params beyond their count.
        ASSERT_EQ(named.sig->param_count, words.size() - 1) << named.name;
        expect_type_is(named.sig->ret, words[0], named.name);
        for (size_t i = 1; i < words.size(); i++)
            expect_type_is(named.sig->params[i - 1], words[i], named.name);
    }
    // Two names leading to the same record would make the set smaller than the table.
    EXPECT_EQ(distinct.size(), G_N_ELEMENTS(kNamedSigs));
}

// Checks two shapes without the word helpers, and by the address of the type rather than by class
// name. The word ptr stands for int_class, which is System.IntPtr; the 32-bit integer is
// int32_class.
TEST_F(IcallSignatures, PtrPtrAndVoid)
{
    ASSERT_EQ(vorn_icall_sig_ptr_ptr->param_count, 1);
    EXPECT_EQ(vorn_icall_sig_ptr_ptr->ret, m_class_get_byval_arg(vorn_defaults.int_class));
    EXPECT_EQ(vorn_icall_sig_ptr_ptr->params[0], m_class_get_byval_arg(vorn_defaults.int_class));
    EXPECT_EQ(vorn_icall_sig_void->param_count, 0);
    EXPECT_EQ(vorn_icall_sig_void->ret, m_class_get_byval_arg(vorn_defaults.void_class));
}

TEST_F(IcallSignatures, SpellingsOfOneShapeAreDistinctEqualRecords)
{
    // Each pair differs only in words that name the same class, such as int and int32 or obj and
    // object.
    const std::pair<VornMethodSignature *, VornMethodSignature *> pairs[] = {
        {vorn_icall_sig_void_int, vorn_icall_sig_void_int32},
        {vorn_icall_sig_int_obj, vorn_icall_sig_int32_obj},
        {vorn_icall_sig_ptr_obj, vorn_icall_sig_ptr_object},
        {vorn_icall_sig_object_ptr_int, vorn_icall_sig_object_ptr_int32},
    };
    for (const auto &[a, b] : pairs) {
        // Two signatures of the same shape can be different records, so comparing their addresses
        // does not tell whether they agree; vorn_metadata_signature_equal does.
        EXPECT_NE(a, b);
        EXPECT_TRUE(vorn_metadata_signature_equal(a, b));
    }
    // The counter-example keeps the equality check honest: Int32 and IntPtr parameters must not
    // compare equal, even though both signatures return void and take one argument.
    EXPECT_FALSE(vorn_metadata_signature_equal(vorn_icall_sig_void_int, vorn_icall_sig_void_ptr));
}

TEST_F(IcallSignatures, CodesGiveTheirTypes)
{
    // The by-ref code gives a type with byref set, yet its class is still int_class, the same as
    // for the plain code.
    VornType *byref = vorn_icall_sig_type_of_code(VORN_ICALL_SIG_TYPE_INTPTR_BYREF);
    EXPECT_TRUE(byref->byref);
    EXPECT_EQ(vorn_class_from_vorn_type_internal(byref), vorn_defaults.int_class);
    EXPECT_EQ(vorn_icall_sig_type_of_code(VORN_ICALL_SIG_TYPE_STRING), m_class_get_byval_arg(vorn_defaults.string_class));
    // SIZET has a code of its own but shares the type of int_class, which is why the word sizet
    // maps to IntPtr above.
    EXPECT_EQ(vorn_icall_sig_type_of_code(VORN_ICALL_SIG_TYPE_SIZET), m_class_get_byval_arg(vorn_defaults.int_class));
    // VORN_ICALL_SIG_TYPE_CODES is already outside the lookup array, so passing it must be fatal
    // and must not read past the end. The backslashes escape the parentheses, which would
    // otherwise form a group in the pattern.
    EXPECT_DEATH(vorn_icall_sig_type_of_code(VORN_ICALL_SIG_TYPE_CODES), "index < G_N_ELEMENTS \\(lookup\\)");
}

TEST_F(IcallSignatures, ASecondCreationChangesNothing)
{
    // The set-up has already created the signatures, so the call below is at least the second. The
    // sixth and last parameter of a long signature is remembered: a repeat that built new types
    // would change this address, and one that appended parameters would raise the count above 6.
    VornType *before = vorn_icall_sig_object_ptr_ptr_ptr_ptr_ptr_ptr->params[5];
    vorn_create_icall_signatures();
    EXPECT_EQ(vorn_icall_sig_object_ptr_ptr_ptr_ptr_ptr_ptr->params[5], before);
    EXPECT_EQ(vorn_icall_sig_object_ptr_ptr_ptr_ptr_ptr_ptr->param_count, 6);
}

} // namespace
