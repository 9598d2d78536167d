// Dynamic methods on the whole engine: the builder records' layouts against the core library;
// creation from a DynamicMethod object (signature, declaring class, data array of resolved
// references, a callee created later patched in, refused references); running the result; and
// freeing through the reference queue once the object died (no map entry, no cached method
// object left behind), but never while a thread runs the method or a delegate holds it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine-test.h"
#include "icall/emit/emit-dynamic-method.h"
#include "icall/emit/emit-layouts.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/compile/runtime-invoke.h"
#include "interp/core/interp-services.h"
#include "interp/core/interp-startup.h"
#include "jit/codegen/jit-gc-hooks.h"
#include "reflection/reflection-cache.h"
#include "reflection/reflection-objects.h"
#include "reflection/reflection-type-lookup.h"
#include "metadata/image/mem-manager.h"
#include "support/interpreter-on.h"
#include "vm/tables/conc-gc-hash-table.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/binding/sgen-finalizer-thread.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/object-layout.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/tables/jit-info.h"

namespace emit_dynamic_method_test {

using namespace icall_engine_test;

constexpr const char *kEmit = "System.Reflection.Emit";

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_load_from_name(vorn_defaults.corlib, name_space, name);
}

struct LayoutCase {
    const char *klass;
    const char *field;
    size_t offset;
};

TEST(EmitLayouts, MatchTheCoreLibrary)
{
    const LayoutCase cases[] = {
        {"DynamicMethod", "mhandle", offsetof(VornReflectionDynamicMethod, mhandle)},
        {"DynamicMethod", "rtype", offsetof(VornReflectionDynamicMethod, rtype)},
        {"DynamicMethod", "parameters", offsetof(VornReflectionDynamicMethod, parameters)},
        {"DynamicMethod", "module", offsetof(VornReflectionDynamicMethod, module)},
        {"DynamicMethod", "skip_visibility", offsetof(VornReflectionDynamicMethod, skip_visibility)},
        {"DynamicMethod", "restricted_skip_visibility", offsetof(VornReflectionDynamicMethod, restricted_skip_visibility)},
        {"DynamicMethod", "init_locals", offsetof(VornReflectionDynamicMethod, init_locals)},
        {"DynamicMethod", "ilgen", offsetof(VornReflectionDynamicMethod, ilgen)},
        {"DynamicMethod", "nrefs", offsetof(VornReflectionDynamicMethod, nrefs)},
        {"DynamicMethod", "refs", offsetof(VornReflectionDynamicMethod, refs)},
        {"DynamicMethod", "referenced_by", offsetof(VornReflectionDynamicMethod, referenced_by)},
        {"DynamicMethod", "owner", offsetof(VornReflectionDynamicMethod, owner)},
        {"DynamicMethod", "name", offsetof(VornReflectionDynamicMethod, name)},
        {"ILGenerator", "code", offsetof(VornReflectionILGen, code)},
        {"ILGenerator", "code_len", offsetof(VornReflectionILGen, code_len)},
        {"ILGenerator", "max_stack", offsetof(VornReflectionILGen, max_stack)},
        {"ILGenerator", "cur_stack", offsetof(VornReflectionILGen, cur_stack)},
        {"ILGenerator", "locals", offsetof(VornReflectionILGen, locals)},
        {"ILGenerator", "ex_handlers", offsetof(VornReflectionILGen, ex_handlers)},
        {"ILGenerator", "num_token_fixups", offsetof(VornReflectionILGen, num_token_fixups)},
        {"ILGenerator", "token_fixups", offsetof(VornReflectionILGen, token_fixups)},
        {"LocalBuilder", "type", offsetof(VornReflectionLocalBuilder, type)},
        {"LocalBuilder", "is_pinned", offsetof(VornReflectionLocalBuilder, is_pinned)},
        {"LocalBuilder", "position", offsetof(VornReflectionLocalBuilder, position)},
        {"LocalBuilder", "name", offsetof(VornReflectionLocalBuilder, name)},
        // Value types: offsets within the value, after the object header fields.
        {"ILExceptionBlock", "extype", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionBlock, extype)},
        {"ILExceptionBlock", "type", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionBlock, type)},
        {"ILExceptionBlock", "start", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionBlock, start)},
        {"ILExceptionBlock", "len", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionBlock, len)},
        {"ILExceptionBlock", "filter_offset", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionBlock, filter_offset)},
        {"ILExceptionInfo", "handlers", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionInfo, handlers)},
        {"ILExceptionInfo", "start", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionInfo, start)},
        {"ILExceptionInfo", "len", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionInfo, len)},
        {"ILExceptionInfo", "end_label", VORN_OBJECT_HEADER_SIZE + offsetof(VornReflectionILExceptionInfo, end_label)},
    };
    for (const LayoutCase &c : cases) {
        VornClass *klass = corlib_class(kEmit, c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        VornClassField *field = vorn_class_get_field_from_name_full(klass, c.field, nullptr);
        ASSERT_NE(field, nullptr) << c.klass << "." << c.field;
        EXPECT_EQ(static_cast<size_t>(field->offset), c.offset) << c.klass << "." << c.field;
    }
}

VornObject *type_object(VornClass *klass)
{
    VornError error;
    VornObject *obj = vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error);
    EXPECT_TRUE(is_ok(&error));
    return obj;
}

void set_ref(VornObject **holder, size_t offset, VornObject *value)
{
    vorn_gc_wbarrier_set_field_internal(*holder, reinterpret_cast<char *>(*holder) + offset, value);
}

// A managed array of the objects the handles hold (handles: allocating may move the objects).
VornArray *object_array(VornClass *element_class, const std::vector<VornObject **> &items)
{
    VornError error;
    VornArray **array = reinterpret_cast<VornArray **>(
        vorn_handle_new(reinterpret_cast<VornObject *>(vorn_array_new_checked(element_class, items.size(), &error)), nullptr));
    EXPECT_TRUE(is_ok(&error));
    for (size_t i = 0; i < items.size(); i++)
        vorn_gc_wbarrier_set_arrayref(*array, vorn_array_elements<VornObject *>(*array) + i, items[i] ? *items[i] : nullptr);
    return *array;
}

// A DynamicMethod object as its managed constructor and IL generator leave it: static, int32
// result, the given int32 parameters, the IL and the references (pairs of object and an empty
// handle-class slot).
VornObject **new_dynamic_method(const std::vector<uint8_t> &il, int params, const std::vector<VornObject **> &refs,
                                VornClass *param_class = vorn_defaults.int32_class)
{
    VornError error;
    VornObject **dm = vorn_handle_new(vorn_object_new_checked(corlib_class(kEmit, "DynamicMethod"), &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    VornObject **ilgen = vorn_handle_new(vorn_object_new_checked(corlib_class(kEmit, "ILGenerator"), &error), nullptr);
    VornArray *code = vorn_array_new_checked(vorn_defaults.byte_class, il.size(), &error);
    memcpy(code->vector, il.data(), il.size());
    set_ref(ilgen, offsetof(VornReflectionILGen, code), reinterpret_cast<VornObject *>(code));
    reinterpret_cast<VornReflectionILGen *>(*ilgen)->code_len = static_cast<int32_t>(il.size());
    reinterpret_cast<VornReflectionILGen *>(*ilgen)->max_stack = 8;
    set_ref(dm, offsetof(VornReflectionDynamicMethod, ilgen), *ilgen);
    VornObject **int32_type = vorn_handle_new(type_object(vorn_defaults.int32_class), nullptr);
    set_ref(dm, offsetof(VornReflectionDynamicMethod, rtype), *int32_type);
    VornObject **param_type = param_class == vorn_defaults.int32_class
                                  ? int32_type
                                  : vorn_handle_new(type_object(param_class), nullptr);
    std::vector<VornObject **> param_types(params, param_type);
    VornArray *param_array = object_array(corlib_class("System", "Type"), param_types);
    set_ref(dm, offsetof(VornReflectionDynamicMethod, parameters), reinterpret_cast<VornObject *>(param_array));
    std::vector<VornObject **> pairs;
    for (VornObject **ref : refs) {
        pairs.push_back(ref);
        pairs.push_back(nullptr);
    }
    VornArray *ref_array = object_array(vorn_defaults.object_class, pairs);
    set_ref(dm, offsetof(VornReflectionDynamicMethod, refs), reinterpret_cast<VornObject *>(ref_array));
    reinterpret_cast<VornReflectionDynamicMethod *>(*dm)->nrefs = static_cast<int32_t>(pairs.size());
    return dm;
}

VornMethod *create(VornObject **dm, const char *name, VornError *error)
{
    VornError str_error;
    VornObject **text = vorn_handle_new(reinterpret_cast<VornObject *>(vorn_string_new_checked(name, &str_error)), nullptr);
    error_init(error);
    ves_icall_DynamicMethod_create_dynamic_method(dm, text, 0x16, 1, error);
    return reinterpret_cast<VornReflectionDynamicMethod *>(*dm)->mhandle;
}

int32_t invoke_int(VornMethod *method, std::vector<int32_t> args)
{
    std::vector<void *> params;
    for (int32_t &arg : args)
        params.push_back(&arg);
    VornError error;
    VornObject *boxed = vorn_runtime_invoke_checked(method, nullptr, params.data(), &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    return boxed ? *reinterpret_cast<int32_t *>(reinterpret_cast<char *>(boxed) + VORN_OBJECT_HEADER_SIZE) : -1;
}

// ldarg.0 ldarg.1 add ret
const std::vector<uint8_t> kAdd = {0x02, 0x03, 0x58, 0x2A};
// ldarg.0 call <operand 1> ldc.i4.1 add ret: the callee of the first reference plus one.
const std::vector<uint8_t> kCallPlusOne = {0x02, 0x28, 0x01, 0x00, 0x00, 0x00, 0x17, 0x58, 0x2A};
// ldarg.0 ldc.i4.2 mul ret
const std::vector<uint8_t> kDouble = {0x02, 0x18, 0x5A, 0x2A};

TEST(DynamicMethods, BecomeRuntimeMethodsOfObjectThatRun)
{
    VornHandleFrame frame;
    VornError error;
    VornObject **dm = new_dynamic_method(kAdd, 2, {});
    VornMethod *method = create(dm, "Add", &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    ASSERT_NE(method, nullptr);
    EXPECT_STREQ(method->name, "Add");
    EXPECT_EQ(method->klass, vorn_defaults.object_class);
    EXPECT_TRUE(method->dynamic);
    EXPECT_EQ(method->wrapper_type, VORN_WRAPPER_DYNAMIC_METHOD);
    EXPECT_EQ(method->signature->param_count, 2);
    EXPECT_FALSE(method->signature->hasthis);
    EXPECT_EQ(vorn_method_get_wrapper_data(method, 0), nullptr) << "no references: the count is 0";
    EXPECT_EQ(invoke_int(method, {40, 2}), 42);
    EXPECT_NE(vorn_method_to_dyn_method(method), 0u);
    EXPECT_EQ(vorn_gchandle_get_target(vorn_method_to_dyn_method(method)), *dm);
}

// An exception thrown through a dynamic method keeps the method's DynamicMethod object in its
// dynamic-methods array, so the frame's method outlives the object's other references.
TEST(DynamicMethods, AnExceptionThrownThroughOneKeepsItsObject)
{
    // ldarg.0 ldc.i4.0 div ret: divides by zero.
    const std::vector<uint8_t> divide_by_zero = {0x02, 0x16, 0x5B, 0x2A};
    for (bool interpreted : {false, true}) {
        std::unique_ptr<InterpreterOn> interpreter(interpreted ? new InterpreterOn : nullptr);
        VornHandleFrame frame;
        VornError error;
        VornObject **dm = new_dynamic_method(divide_by_zero, 1, {});
        VornMethod *method = create(dm, interpreted ? "ThrowsInterpreted" : "ThrowsCompiled", &error);
        ASSERT_NE(method, nullptr) << vorn_error_get_message(&error);
        int32_t arg = 7;
        void *params[] = {&arg};
        VornObject *exc = nullptr;
        vorn_runtime_try_invoke(method, nullptr, params, &exc, &error);
        vorn_error_cleanup(&error);
        ASSERT_NE(exc, nullptr) << interpreted;
        EXPECT_STREQ(vorn_object_get_class(exc)->name, "DivideByZeroException");
        VornArray *kept = reinterpret_cast<VornException *>(exc)->dynamic_methods;
        ASSERT_NE(kept, nullptr) << interpreted;
        bool found = false;
        for (uintptr_t i = 0; i < vorn_array_length_internal(kept); i++)
            found |= vorn_array_elements<VornObject *>(kept)[i] == *dm;
        EXPECT_TRUE(found) << interpreted;
    }
}

TEST(DynamicMethods, ResolveReferencesIntoTheDataArray)
{
    VornHandleFrame frame;
    VornError error;
    VornObject **callee = new_dynamic_method(kDouble, 1, {});
    ASSERT_NE(create(callee, "Double", &error), nullptr);
    VornObject **caller = new_dynamic_method(kCallPlusOne, 1, {callee});
    VornMethod *method = create(caller, "Caller", &error);
    ASSERT_NE(method, nullptr) << vorn_error_get_message(&error);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vorn_method_get_wrapper_data(method, 0)), 2u);
    EXPECT_EQ(vorn_method_get_wrapper_data(method, 1), reinterpret_cast<VornReflectionDynamicMethod *>(*callee)->mhandle);
    EXPECT_EQ(vorn_method_get_wrapper_data(method, 2), vorn_defaults.methodhandle_class);
    EXPECT_EQ(invoke_int(method, {20}), 41);
}

TEST(DynamicMethods, ACalleeCreatedLaterIsPatchedIn)
{
    VornHandleFrame frame;
    VornError error;
    VornObject **callee = new_dynamic_method(kDouble, 1, {});
    VornObject **caller = new_dynamic_method(kCallPlusOne, 1, {callee});
    VornMethod *method = create(caller, "Caller", &error);
    ASSERT_NE(method, nullptr) << vorn_error_get_message(&error);
    EXPECT_EQ(vorn_method_get_wrapper_data(method, 1), nullptr) << "an empty slot until the callee exists";
    EXPECT_EQ(vorn_method_get_wrapper_data(method, 2), vorn_defaults.methodhandle_class);
    VornMethod *callee_method = create(callee, "Double", &error);
    ASSERT_NE(callee_method, nullptr);
    EXPECT_EQ(vorn_method_get_wrapper_data(method, 1), callee_method);
    EXPECT_EQ(reinterpret_cast<VornReflectionDynamicMethod *>(*callee)->referenced_by, nullptr);
    EXPECT_EQ(invoke_int(method, {5}), 11);
}

struct RefusedCase {
    const char *what;
    VornObject *(*reference)();
};

TEST(DynamicMethods, RefuseReferencesThatStandForNoMember)
{
    const RefusedCase cases[] = {
        {"a plain object", [] {
             VornError error;
             return vorn_object_new_checked(vorn_defaults.object_class, &error);
         }},
        {"null", []() -> VornObject * { return nullptr; }},
        {"an IL generator", [] {
             VornError error;
             return vorn_object_new_checked(corlib_class(kEmit, "ILGenerator"), &error);
         }},
    };
    for (const RefusedCase &c : cases) {
        VornHandleFrame frame;
        VornError error;
        VornObject **ref = vorn_handle_new(c.reference(), nullptr);
        VornObject **dm = new_dynamic_method(kCallPlusOne, 1, {ref});
        EXPECT_EQ(create(dm, "Bad", &error), nullptr) << c.what;
        EXPECT_FALSE(is_ok(&error)) << c.what;
        vorn_error_cleanup(&error);
    }
}

// A dynamic method has no class image to keep import data in: platform invoke is refused.
TEST(DynamicMethods, APlatformInvokeDynamicMethodIsAnArgumentError)
{
    VornHandleFrame frame;
    VornObject **dm = new_dynamic_method(kAdd, 2, {});
    VornError str_error;
    VornObject **text = vorn_handle_new(reinterpret_cast<VornObject *>(vorn_string_new_checked("Import", &str_error)), nullptr);
    VornError error;
    error_init(&error);
    ves_icall_DynamicMethod_create_dynamic_method(dm, text, 0x2016, 1, &error);
    EXPECT_EQ(reinterpret_cast<VornReflectionDynamicMethod *>(*dm)->mhandle, nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT);
    vorn_error_cleanup(&error);
}

TEST(DynamicMethods, InconsistentReferenceCountsAreArgumentErrors)
{
    VornHandleFrame frame;
    VornError error;
    for (int32_t nrefs : {-2, 1, 4}) {
        VornObject **dm = new_dynamic_method(kAdd, 2, {vorn_handle_new(type_object(vorn_defaults.int32_class), nullptr)});
        reinterpret_cast<VornReflectionDynamicMethod *>(*dm)->nrefs = nrefs;
        EXPECT_EQ(create(dm, "Bad", &error), nullptr) << nrefs;
        EXPECT_FALSE(is_ok(&error)) << nrefs;
        vorn_error_cleanup(&error);
    }
}

struct BadIlCase {
    const char *what;
    std::vector<uint8_t> il;
    const char *exception = "InvalidProgramException";
};

// Operands of emitted IL index the data array; an index that names no pair, an empty slot or an
// item of another kind than the opcode needs is invalid IL when the method is compiled.
TEST(DynamicMethods, BadOperandsAreInvalidPrograms)
{
    // References: pair 1 a field, pair 3 a string, pair 5 a method, pair 7 a dynamic method not
    // created yet.
    const BadIlCase cases[] = {
        {"call of operand 0", {0x28, 0x00, 0x00, 0x00, 0x00, 0x16, 0x2A}},
        {"call past the data array", {0x28, 0x09, 0x00, 0x00, 0x00, 0x16, 0x2A}},
        {"call far past the data array", {0x28, 0xFF, 0xFF, 0xFF, 0x7F, 0x16, 0x2A}},
        {"call of a handle-class slot", {0x28, 0x06, 0x00, 0x00, 0x00, 0x16, 0x2A}},
        {"call of a field", {0x28, 0x01, 0x00, 0x00, 0x00, 0x16, 0x2A}},
        {"call of a string", {0x28, 0x03, 0x00, 0x00, 0x00, 0x16, 0x2A}},
        {"call of a dynamic method not created yet", {0x28, 0x07, 0x00, 0x00, 0x00, 0x16, 0x2A}},
        // Field and class operands of the wrong kind fail as unloadable members.
        {"ldsfld of a method", {0x7E, 0x05, 0x00, 0x00, 0x00, 0x26, 0x16, 0x2A}, "TypeLoadException"},
        {"ldstr of a field", {0x72, 0x01, 0x00, 0x00, 0x00, 0x26, 0x16, 0x2A}},
        {"newarr of a string", {0x16, 0x8D, 0x03, 0x00, 0x00, 0x00, 0x26, 0x16, 0x2A}, "TypeLoadException"},
        {"ldtoken past the data array", {0xD0, 0x09, 0x00, 0x00, 0x00, 0x26, 0x16, 0x2A}},
        {"calli of a field", {0x16, 0xD3, 0x29, 0x01, 0x00, 0x00, 0x00, 0x16, 0x2A}},
        {"an internal opcode", {0xF0, 0x00, 0x16, 0x2A}},
    };
    VornHandleFrame outer;
    VornClass *string_class = vorn_defaults.string_class;
    VornClassField *empty_field = vorn_class_get_field_from_name_full(string_class, "Empty", nullptr);
    ASSERT_NE(empty_field, nullptr);
    VornError error;
    VornObject **field = vorn_field_get_object_handle(string_class, empty_field, &error);
    ASSERT_NE(field, nullptr);
    VornObject **text = vorn_handle_new(reinterpret_cast<VornObject *>(vorn_string_new_checked("text", &error)), nullptr);
    VornMethod *to_string = vorn_class_get_method_from_name_checked(vorn_defaults.object_class, "ToString", 0, 0, &error);
    ASSERT_NE(to_string, nullptr);
    VornObject **method = vorn_handle_new(vorn_method_get_object(to_string, nullptr), nullptr);
    VornObject **pending = new_dynamic_method(kAdd, 2, {});
    for (const BadIlCase &c : cases) {
        VornHandleFrame frame;
        VornObject **dm = new_dynamic_method(c.il, 0, {field, text, method, pending});
        VornMethod *m = create(dm, "Bad", &error);
        ASSERT_NE(m, nullptr) << c.what << ": " << vorn_error_get_message(&error);
        error_init(&error);
        EXPECT_EQ(vorn_compile_method_checked(m, &error), nullptr) << c.what;
        ASSERT_FALSE(is_ok(&error)) << c.what;
        EXPECT_STREQ(vorn_error_get_exception_name(&error), c.exception) << c.what << ": " << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
    }
}

// Whether the method was freed within about 10 s. The finalizer thread drains the reference
// queues in each of its rounds, but a collection wakes it only when finalizers wait to run, and
// the wait for pending finalizers returns at once when none do (also while a round that took the
// last one still runs): each try collects, waits for the finalizers, asks for a round of its own
// and gives the finalizer thread a few milliseconds, GC-safe. The method leaves the map just
// before the rest of it goes, on the finalizer thread: once the entry is gone, the round that
// freed it is waited for too, so that what the caller checks next is already gone.
bool freed_within_bound(VornMethod *method)
{
    int tries = 0;
    for (; tries < 2000 && vorn_method_to_dyn_method(method); tries++) {
        vorn_gc_collect(1);
        ves_icall_System_GC_WaitForPendingFinalizers();
        vorn_gc_finalize_notify();
        in_gc_safe([] { usleep(5000); });
    }
    if (vorn_method_to_dyn_method(method))
        return false;
    uint64_t rounds_seen = sgen_finalizer_rounds();
    for (; tries < 4000 && sgen_finalizer_rounds() <= rounds_seen; tries++) {
        vorn_gc_finalize_notify();
        in_gc_safe([] { usleep(5000); });
    }
    return sgen_finalizer_rounds() > rounds_seen;
}

// After the object died and the finalizer thread drained the queue, the method is gone from
// the map and no method object of it is left in the reflection cache.
TEST(DynamicMethods, AreFreedOnceTheirObjectDied)
{
    // Made on another thread, so no stale copy on this thread's stack keeps the object alive.
    VornMethod *method = nullptr;
    std::thread maker([&] {
        in_foreign_thread([&] {
            VornHandleFrame frame;
            VornError error;
            VornObject **dm = new_dynamic_method(kAdd, 2, {});
            method = create(dm, "Dies", &error);
            ASSERT_NE(method, nullptr);
            ASSERT_NE(vorn_method_get_object(method, nullptr), nullptr);
            EXPECT_EQ(invoke_int(method, {1, 2}), 3);
        });
    });
    in_gc_safe([&] { maker.join(); });
    ASSERT_NE(method, nullptr);
    EXPECT_TRUE(freed_within_bound(method));
    // The address only serves as a key: the method itself is gone.
    VornMemManager *mm = m_class_get_mem_manager(vorn_defaults.object_class);
    VornReflectedEntry key{method, vorn_defaults.object_class, 0};
    EXPECT_EQ(vorn_conc_g_hash_table_lookup(static_cast<VornConcGHashTable *>(mm->refobject_hash), &key), nullptr);
}

// (int* flag) { *flag = 1; while (volatile *flag != 2) {} return 42; } after eight nops, so
// that its IL is too long to be inlined into a caller (the thread must run this method's code).
const std::vector<uint8_t> kRunUntilReleased = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x17, 0x54,
                                                0x02, 0xFE, 0x13, 0x4A, 0x18, 0x33, 0xF9, 0x1F, 0x2A, 0x2A};

// The code of the running method. Kept out of the test's own frames: a stale copy of a code
// address on this thread's stack would rightly keep the code alive.
std::atomic<void *> running_code;

// Whether the running method's code is still in the JIT info table. Looked up on another thread:
// the look-up leaves the address in its callees' frames, and a later wait on this thread (whose
// frames cover that memory without writing every slot) would then hold the code.
bool running_code_is_registered()
{
    bool registered = false;
    std::thread looker([&] {
        in_foreign_thread(
            [&] { registered = vorn_jit_info_table_find_internal(running_code.load(), false, false) != nullptr; });
    });
    in_gc_safe([&] { looker.join(); });
    return registered;
}

// A thread running a method whose first argument is the address of flag and whose innermost
// call runs kRunUntilReleased's loop: started on creation, released (and joined) at the end.
// More native-int arguments follow the flag when given.
struct Runner {
    volatile int32_t flag = 0;
    int32_t result = 0;
    std::thread thread;

    Runner(VornMethod *method, bool interpreted, std::vector<intptr_t> more_args = {})
    {
        thread = std::thread([this, method, interpreted, more_args]() mutable {
            in_foreign_thread([&] {
                void *flag_address = const_cast<int32_t *>(&flag);
                std::vector<void *> params = {&flag_address};
                for (intptr_t &arg : more_args)
                    params.push_back(&arg);
                VornError error;
                VornObject *exception = nullptr;
                VornObject *boxed = interpreted
                                        ? mini_get_interp_callbacks()->runtime_invoke(method, nullptr, params.data(),
                                                                                      &exception, &error)
                                        : vorn_runtime_invoke_checked(method, nullptr, params.data(), &error);
                if (boxed && !exception)
                    result = *reinterpret_cast<int32_t *>(reinterpret_cast<char *>(boxed) + VORN_OBJECT_HEADER_SIZE);
                vorn_error_cleanup(&error);
            });
        });
    }
    bool started()
    {
        for (int tries = 0; tries < 2000 && flag != 1; tries++)
            in_gc_safe([] { usleep(5000); });
        return flag == 1;
    }
    void release()
    {
        flag = 2;
        if (thread.joinable())
            in_gc_safe([&] { thread.join(); });
    }
    ~Runner() { release(); }
};

// Collections and finalizer rounds until the object behind handle died and two rounds went by
// since; false when it never died.
bool dies_and_two_rounds_pass(VornGCHandle handle)
{
    uint64_t rounds_after_death = UINT64_MAX;
    for (int tries = 0; tries < 2000; tries++) {
        if (rounds_after_death == UINT64_MAX && !vorn_gchandle_get_target(handle))
            rounds_after_death = sgen_finalizer_rounds();
        if (rounds_after_death != UINT64_MAX && sgen_finalizer_rounds() >= rounds_after_death + 2)
            return true;
        vorn_gc_collect(1);
        ves_icall_System_GC_WaitForPendingFinalizers();
        vorn_gc_finalize_notify();
        in_gc_safe([] { usleep(5000); });
    }
    return false;
}

// A new kRunUntilReleased method, its object held by *keep until the caller lets it go; compiled
// unless interpreted.
VornMethod *new_method_to_run(bool interpreted, VornGCHandle *keep)
{
    VornMethod *method = nullptr;
    std::thread maker([&] {
        in_foreign_thread([&] {
            VornHandleFrame frame;
            VornError error;
            VornObject **dm = new_dynamic_method(kRunUntilReleased, 1, {}, vorn_defaults.int_class);
            method = create(dm, "RunsOn", &error);
            ASSERT_NE(method, nullptr) << vorn_error_get_message(&error);
            *keep = vorn_gchandle_new(*dm, false);
            if (interpreted)
                return;
            running_code = vorn_compile_method_checked(method, &error);
            ASSERT_NE(running_code.load(), nullptr) << vorn_error_get_message(&error);
        });
    });
    in_gc_safe([&] { maker.join(); });
    return method;
}

// The object of a method another thread is running dies; collections and finalizer rounds go by
// while the method runs. Its code and record stay (the map entry with it) until the thread left
// the method; then the method is freed. Until the thread is inside the method a strong handle
// keeps the object: a collection the starting thread makes (it allocates) would otherwise let
// the method go before it ran, which no caller holding only its object could see.
TEST(DynamicMethods, CodeIsNotFreedWhileAThreadRunsIt)
{
    VornGCHandle keep = 0;
    VornMethod *method = new_method_to_run(false, &keep);
    ASSERT_NE(method, nullptr);
    ASSERT_TRUE(running_code_is_registered());
    Runner runner(method, false);
    bool started = runner.started();
    VornGCHandle handle = vorn_method_to_dyn_method(method);
    vorn_gchandle_free(keep);
    ASSERT_TRUE(started && handle) << "the method did not start";
    EXPECT_TRUE(dies_and_two_rounds_pass(handle)) << "the object never died";
    EXPECT_EQ(vorn_method_to_dyn_method(method), handle) << "freed while running";
    EXPECT_TRUE(running_code_is_registered()) << "code freed while running";
    runner.release();
    EXPECT_EQ(runner.result, 42);
    EXPECT_TRUE(freed_within_bound(method));
    EXPECT_FALSE(running_code_is_registered());
}

// The same for a method the interpreter runs: its record and transformed code stay while an
// interpreter frame runs it, and go with the method afterwards.
TEST(DynamicMethods, InterpretedCodeIsNotFreedWhileAThreadRunsIt)
{
    InterpreterOn interpreter;
    VornGCHandle keep = 0;
    VornMethod *method = new_method_to_run(true, &keep);
    ASSERT_NE(method, nullptr);
    Runner runner(method, true);
    bool started = runner.started();
    VornGCHandle handle = vorn_method_to_dyn_method(method);
    vorn_gchandle_free(keep);
    ASSERT_TRUE(started && handle) << "the method did not start";
    // Started but never compiled: the interpreter runs it. (No look-up of its interpreter record
    // here: a stale copy of that address in this thread's live frames would keep the method.)
    EXPECT_EQ(vorn_dynamic_code_hash_lookup(method), nullptr) << "compiled, not interpreted";
    EXPECT_TRUE(dies_and_two_rounds_pass(handle)) << "the object never died";
    EXPECT_EQ(vorn_method_to_dyn_method(method), handle) << "freed while running";
    runner.release();
    EXPECT_EQ(runner.result, 42);
    EXPECT_TRUE(freed_within_bound(method));
}

// Three interpreted methods, each too long to be inlined into its caller (24 or 8 leading
// nops), whose objects die together once the caller lets go of keep (Deep's references hold
// Victim's object, Victim's hold Spin's):
//   Spin(flag): kRunUntilReleased's loop, 42;
//   Victim(flag): Spin(flag) + 1;
//   Deep(flag, n): n == 0 ? Victim(flag) : Deep(flag, n - 1) + 1.
struct DeepMethods {
    VornMethod *spin = nullptr;
    VornMethod *victim = nullptr;
    VornMethod *deep = nullptr;
};

std::vector<uint8_t> after_nops(int nops, const std::vector<uint8_t> &il)
{
    std::vector<uint8_t> code(static_cast<size_t>(nops), 0x00);
    code.insert(code.end(), il.begin(), il.end());
    return code;
}

// ldarg.0 call <operand 1> ldc.i4.1 add ret
const std::vector<uint8_t> kVictim = after_nops(24, {0x02, 0x28, 0x01, 0x00, 0x00, 0x00, 0x17, 0x58, 0x2A});
// ldarg.1 brtrue.s +7; ldarg.0 call <operand 1> ret;
// ldarg.0 ldarg.1 ldc.i4.1 conv.i sub call <operand 3> ldc.i4.1 add ret
const std::vector<uint8_t> kDeep = after_nops(8, {0x03, 0x2D, 0x07, 0x02, 0x28, 0x01, 0x00, 0x00, 0x00, 0x2A,
                                                  0x02, 0x03, 0x17, 0xD3, 0x59, 0x28, 0x03, 0x00, 0x00, 0x00,
                                                  0x17, 0x58, 0x2A});

DeepMethods new_deep_methods(VornGCHandle *keep)
{
    DeepMethods made;
    std::thread maker([&] {
        in_foreign_thread([&] {
            VornHandleFrame frame;
            VornError error;
            VornObject **spin = new_dynamic_method(after_nops(24, kRunUntilReleased), 1, {}, vorn_defaults.int_class);
            made.spin = create(spin, "Spin", &error);
            ASSERT_NE(made.spin, nullptr) << vorn_error_get_message(&error);
            VornObject **victim = new_dynamic_method(kVictim, 1, {spin}, vorn_defaults.int_class);
            made.victim = create(victim, "Victim", &error);
            ASSERT_NE(made.victim, nullptr) << vorn_error_get_message(&error);
            // Deep's second reference is Deep itself: set once the object exists.
            VornObject **deep = new_dynamic_method(kDeep, 2, {victim, victim}, vorn_defaults.int_class);
            VornArray *refs = reinterpret_cast<VornReflectionDynamicMethod *>(*deep)->refs;
            vorn_gc_wbarrier_set_arrayref(refs, vorn_array_elements<VornObject *>(refs) + 2, *deep);
            made.deep = create(deep, "Deep", &error);
            ASSERT_NE(made.deep, nullptr) << vorn_error_get_message(&error);
            *keep = vorn_gchandle_new(*deep, false);
        });
    });
    in_gc_safe([&] { maker.join(); });
    return made;
}

// A run of the interpreter nested deeper than the frames its native stack holds: Victim's frame
// lies only in a child-frame block the thread's interpreter context took from the heap, and
// nothing on the native stack points into Victim (the thread runs Spin, and Deep's frames fill
// the block on the stack). The three die while the thread waits in Spin; none is freed until the
// run returned, with the result of every frame.
TEST(DynamicMethods, InterpretedCodeOnlyDeepInARunIsNotFreedWhileAThreadRunsIt)
{
    constexpr intptr_t kDepth = 100;
    InterpreterOn interpreter;
    VornGCHandle keep = 0;
    DeepMethods methods = new_deep_methods(&keep);
    ASSERT_TRUE(methods.spin && methods.victim && methods.deep);
    Runner runner(methods.deep, true, {kDepth});
    bool started = runner.started();
    VornGCHandle victim_handle = vorn_method_to_dyn_method(methods.victim);
    vorn_gchandle_free(keep);
    ASSERT_TRUE(started && victim_handle) << "the method did not start";
    EXPECT_TRUE(dies_and_two_rounds_pass(victim_handle)) << "the objects never died";
    EXPECT_EQ(vorn_method_to_dyn_method(methods.victim), victim_handle) << "freed while a deep frame runs it";
    EXPECT_NE(vorn_method_to_dyn_method(methods.deep), 0u) << "freed while running";
    EXPECT_NE(vorn_method_to_dyn_method(methods.spin), 0u) << "freed while running";
    runner.release();
    EXPECT_EQ(runner.result, 42 + 1 + kDepth);
    EXPECT_TRUE(freed_within_bound(methods.victim));
    EXPECT_TRUE(freed_within_bound(methods.deep));
    EXPECT_TRUE(freed_within_bound(methods.spin));
}

// Func<int, int> and its constructor (object, native int).
VornClass *func_int_int()
{
    VornClass *func = corlib_class("System", "Func`2");
    VornType *args[] = {m_class_get_byval_arg(vorn_defaults.int32_class), m_class_get_byval_arg(vorn_defaults.int32_class)};
    return func ? vorn_class_bind_generic_parameters(func, 2, args, false) : nullptr;
}

// ldnull ldftn <operand 1> newobj <operand 3> ret: a Func<int, int> over the first reference.
const std::vector<uint8_t> kMakeDelegate = {0x14, 0xFE, 0x06, 0x01, 0x00, 0x00, 0x00, 0x73, 0x03, 0x00, 0x00, 0x00, 0x2A};

// Runs fn on a thread of its own, so that no copy of what it handles stays on this one's stack.
template <typename F>
void on_own_thread(F fn)
{
    std::thread thread([&] { in_foreign_thread(fn); });
    in_gc_safe([&] { thread.join(); });
}

struct DelegateOverAddress {
    VornMethod *maker = nullptr;
    VornMethod *target = nullptr;
    VornGCHandle delegate = 0; // strong
};

// Maker (kMakeDelegate) and its target (kDouble) made, Maker run once: the delegate it returns
// is held by a strong handle, the two objects by nothing.
DelegateOverAddress delegate_over_address(bool interpreted)
{
    DelegateOverAddress made;
    on_own_thread([&] {
        VornHandleFrame frame;
        VornError error;
        error_init(&error);
        VornClass *func = func_int_int();
        ASSERT_NE(func, nullptr);
        VornMethod *ctor = vorn_class_get_method_from_name_checked(func, ".ctor", 2, 0, &error);
        ASSERT_NE(ctor, nullptr);
        VornObject **ctor_object = vorn_handle_new(vorn_method_get_object(ctor, func), nullptr);
        VornObject **target = new_dynamic_method(kDouble, 1, {});
        made.target = create(target, "Twice", &error);
        ASSERT_NE(made.target, nullptr) << vorn_error_get_message(&error);
        VornObject **maker = new_dynamic_method(kMakeDelegate, 0, {target, ctor_object});
        set_ref(maker, offsetof(VornReflectionDynamicMethod, rtype), type_object(vorn_defaults.object_class));
        made.maker = create(maker, "MakesADelegate", &error);
        ASSERT_NE(made.maker, nullptr) << vorn_error_get_message(&error);
        VornObject *exception = nullptr;
        error_init(&error);
        VornObject *delegate = interpreted ? mini_get_interp_callbacks()->runtime_invoke(made.maker, nullptr, nullptr,
                                                                                         &exception, &error)
                                           : vorn_runtime_invoke_checked(made.maker, nullptr, nullptr, &error);
        ASSERT_TRUE(is_ok(&error) && !exception) << vorn_error_get_message(&error);
        ASSERT_NE(delegate, nullptr);
        made.delegate = vorn_gchandle_new(delegate, false);
    });
    return made;
}

// Invoke of the delegate the handle holds, with arg; -1 when it failed.
int32_t invoke_delegate(VornGCHandle delegate, int32_t arg)
{
    int32_t result = -1;
    on_own_thread([&] {
        VornObject *del = vorn_gchandle_get_target(delegate);
        VornError error;
        error_init(&error);
        VornMethod *invoke = vorn_class_get_method_from_name_checked(vorn_object_get_class(del), "Invoke", 1, 0, &error);
        ASSERT_NE(invoke, nullptr);
        void *params[] = {&arg};
        VornObject *boxed = vorn_runtime_invoke_checked(invoke, del, params, &error);
        ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
        result = *reinterpret_cast<int32_t *>(reinterpret_cast<char *>(boxed) + VORN_OBJECT_HEADER_SIZE);
    });
    return result;
}

// A delegate made over a dynamic method's address (ldftn, newobj) rather than by CreateDelegate
// keeps that method's object alive on its own: the method that made it dies and is freed, the
// target stays and runs, and goes once the delegate is dropped. Compiled code and the
// interpreter make the delegate by different routes.
TEST(DynamicMethods, ADelegateMadeOverTheAddressKeepsTheMethod)
{
    for (bool interpreted : {false, true}) {
        std::unique_ptr<InterpreterOn> interpreter(interpreted ? new InterpreterOn : nullptr);
        DelegateOverAddress made = delegate_over_address(interpreted);
        ASSERT_TRUE(made.maker && made.target && made.delegate) << interpreted;
        EXPECT_TRUE(freed_within_bound(made.maker)) << interpreted;
        EXPECT_NE(vorn_method_to_dyn_method(made.target), 0u) << "freed under its delegate; " << interpreted;
        if (vorn_method_to_dyn_method(made.target)) {
            EXPECT_EQ(invoke_delegate(made.delegate, 21), 42) << interpreted;
        }
        vorn_gchandle_free(made.delegate);
        EXPECT_TRUE(freed_within_bound(made.target)) << interpreted;
    }
}

} // namespace emit_dynamic_method_test
