// Generic instance references of precompiled modules, over a module record made here whose image
// table holds the core library: a generic class instance and an instance of a method of a generic
// class or of a generic method decode to the engine's own interned instance and match it as an
// extra-method key; malformed references (an instance naming a class that is no generic
// definition, the wrong argument count, an empty or out-of-blob instance, a context that does not
// fit the method, references nested without end) fail with an error instead of being inflated.
// Delegate-invoke wrapper references decode to the wrappers the engine builds for the delegate
// class: the plain one by class, the one for virtual targets by class and signature; an unknown
// form or subtype, a class that is no delegate, a signature that is not the wrapper's and a byte
// that is no element type fail the same way.
// Generic parameter references (of a class, of a method, shared with a sharing constraint) decode
// to the engine's own parameter classes; malformed ones fail the same way. A bound delegate-invoke
// wrapper is named by its subtype and signature alone: it matches the engine's bound wrapper and
// nothing else, and cannot be decoded without one to compare.
// Each case runs in a child process on the engine started as the host starts it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "engine/aot/aot-decode.h"
#include "engine/aot/aot-module.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "support/aot-writer/aot-encode.h"
#include "support/child-process.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"

namespace aot_generic_refs {

using aot_writer::Bytes;
using aot_writer::encode_value;

std::string refs_fixture_dir()
{
    std::string fixture = AOT_FIXTURE;
    return fixture.substr(0, fixture.rfind('/'));
}

VornClass *corlib_class(const char *ns, const char *name)
{
    return vorn_class_load_from_name(vorn_defaults.corlib, ns, name);
}

// The blob being written: references are appended, instances placed and addressed by offset.
struct RefBlob {
    Bytes bytes{0};

    uint32_t place(const Bytes &part)
    {
        uint32_t off = uint32_t(bytes.size());
        bytes.insert(bytes.end(), part.begin(), part.end());
        return off;
    }
};

void typedef_ref(Bytes &out, VornClass *klass)
{
    encode_value(out, VORN_AOT_CLASSREF_TYPEDEF_INDEX);
    encode_value(out, klass->type_token & 0xffffff);
    encode_value(out, 0);
}

uint32_t inst_of(RefBlob &blob, const std::vector<VornClass *> &args)
{
    Bytes inst;
    encode_value(inst, uint32_t(args.size()));
    for (VornClass *arg : args)
        typedef_ref(inst, arg);
    return blob.place(inst);
}

void ginst_class_ref(Bytes &out, VornClass *gtd, uint32_t inst_offset)
{
    encode_value(out, VORN_AOT_CLASSREF_GINST);
    typedef_ref(out, gtd);
    encode_value(out, inst_offset);
}

// flags: 1 class instance, 2 method instance.
void ginst_method_ref(Bytes &out, const Bytes &klass, VornMethod *definition, uint32_t flags, uint32_t class_inst,
                      uint32_t method_inst)
{
    encode_value(out, VORN_AOT_METHODREF_GINST << 24);
    out.insert(out.end(), klass.begin(), klass.end());
    encode_value(out, 0);
    encode_value(out, definition->token & 0xffffff);
    encode_value(out, flags);
    if (flags & 1)
        encode_value(out, class_inst);
    if (flags & 2)
        encode_value(out, method_inst);
}

VornAotModule *refs_module_over(RefBlob &blob)
{
    auto *amodule = g_new0(VornAotModule, 1);
    vorn_os_mutex_init(&amodule->mutex);
    amodule->aot_name = const_cast<char *>("generic-refs");
    amodule->tables[VORN_AOT_TABLE_BLOB] = blob.bytes.data();
    amodule->table_len[VORN_AOT_TABLE_BLOB] = blob.bytes.size();
    amodule->image_table = g_new0(VornImage *, 1);
    amodule->image_table[0] = vorn_defaults.corlib;
    amodule->image_table_len = 1;
    return amodule;
}

void refs_start_engine()
{
    test_host_start::start_engine_as_host(refs_fixture_dir().c_str(), AOT_FIXTURE);
}

VornClass *inflate_class(VornClass *gtd, std::vector<VornType *> args)
{
    VornGenericContext ctx = {vorn_metadata_get_generic_inst(int(args.size()), args.data()), nullptr};
    VornError error;
    return vorn_class_inflate_generic_class_checked(gtd, &ctx, &error);
}

VornMethod *method_named(VornClass *klass, const char *name, bool generic)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter))
        if (bool(m->is_generic) == generic && strcmp(m->name, name) == 0)
            return m;
    return nullptr;
}

VornMethod *generic_method(VornClass *klass, const char *name) { return method_named(klass, name, true); }

// Builds a reference with `write` and decodes it as a class (kind 0) or method (kind 1); the
// child's exit is 0 when the result is `expected()`, or, for a null expectation, when decoding fails
// with an error set.
struct RefCase {
    const char *what;
    bool method;
    std::function<void(RefBlob &, Bytes &)> write;
    std::function<void *()> expected;
};

int run_refs_case(const RefCase &c)
{
    refs_start_engine();
    RefBlob blob;
    Bytes ref;
    c.write(blob, ref);
    uint32_t at = blob.place(ref);
    VornAotModule *amodule = refs_module_over(blob);
    VornAotCursor cur = vorn_aot_cursor(blob.bytes.data(), blob.bytes.size(), at);
    VornError error;
    error_init(&error);
    void *got = c.method ? static_cast<void *>(vorn_aot_decode_method_ref(amodule, &cur, &error))
                         : static_cast<void *>(vorn_aot_decode_class_ref(amodule, &cur, &error));
    void *want = c.expected();
    if (!want)
        return !got && !is_ok(&error) ? 0 : 10;
    if (got != want)
        return 11;
    if (c.method) {
        VornAotCursor again = vorn_aot_cursor(blob.bytes.data(), blob.bytes.size(), at);
        if (!vorn_aot_method_ref_matches(amodule, &again, static_cast<VornMethod *>(want)))
            return 12;
    }
    return 0;
}

VornClass *func2() { return corlib_class("System", "Func`2"); }
VornClass *int32_class() { return corlib_class("System", "Int32"); }
VornClass *string_class() { return corlib_class("System", "String"); }
VornClass *activator() { return corlib_class("System", "Activator"); }

VornClass *func_int_string()
{
    return inflate_class(func2(), {m_class_get_byval_arg(int32_class()), m_class_get_byval_arg(string_class())});
}

TEST(AotGenericRefs, InstancesDecodeToTheEnginesOwnAndMalformedOnesFail)
{
    const RefCase cases[] = {
        {"a generic class instance", false,
         [](RefBlob &b, Bytes &r) { ginst_class_ref(r, func2(), inst_of(b, {int32_class(), string_class()})); },
         [] { return static_cast<void *>(func_int_string()); }},
        {"an instance naming a class that is no generic definition", false,
         [](RefBlob &b, Bytes &r) { ginst_class_ref(r, int32_class(), inst_of(b, {int32_class()})); },
         [] { return static_cast<void *>(nullptr); }},
        {"an instance with one argument too few", false,
         [](RefBlob &b, Bytes &r) { ginst_class_ref(r, func2(), inst_of(b, {int32_class()})); },
         [] { return static_cast<void *>(nullptr); }},
        {"an empty instance", false, [](RefBlob &b, Bytes &r) { ginst_class_ref(r, func2(), inst_of(b, {})); },
         [] { return static_cast<void *>(nullptr); }},
        {"an instance past the blob's end", false, [](RefBlob &, Bytes &r) { ginst_class_ref(r, func2(), 0x7000); },
         [] { return static_cast<void *>(nullptr); }},
        {"an instance whose argument is the instance itself", false,
         [](RefBlob &b, Bytes &r) {
             // The instance at offset `self` holds one argument: a generic instance over `self`.
             uint32_t self = uint32_t(b.bytes.size());
             Bytes inst;
             encode_value(inst, 2);
             for (int i = 0; i < 2; i++)
                 ginst_class_ref(inst, func2(), self);
             b.place(inst);
             ginst_class_ref(r, func2(), self);
         },
         [] { return static_cast<void *>(nullptr); }},
        {"a method of a generic class instance", true,
         [](RefBlob &b, Bytes &r) {
             uint32_t inst = inst_of(b, {int32_class(), string_class()});
             Bytes klass;
             ginst_class_ref(klass, func2(), inst);
             ginst_method_ref(r, klass, method_named(func2(), "Invoke", false), 1, inst, 0);
         },
         [] { return static_cast<void *>(method_named(func_int_string(), "Invoke", false)); }},
        {"an instance of a generic method", true,
         [](RefBlob &b, Bytes &r) {
             Bytes klass;
             typedef_ref(klass, activator());
             ginst_method_ref(r, klass, generic_method(activator(), "CreateInstance"), 2, 0, inst_of(b, {string_class()}));
         },
         [] {
             VornType *arg = m_class_get_byval_arg(string_class());
             VornGenericContext ctx = {nullptr, vorn_metadata_get_generic_inst(1, &arg)};
             VornError e;
             return static_cast<void *>(
                 vorn_class_inflate_generic_method_checked(generic_method(activator(), "CreateInstance"), &ctx, &e));
         }},
        {"a generic method without its method instance", true,
         [](RefBlob &, Bytes &r) {
             Bytes klass;
             typedef_ref(klass, activator());
             ginst_method_ref(r, klass, generic_method(activator(), "CreateInstance"), 0, 0, 0);
         },
         [] { return static_cast<void *>(nullptr); }},
        {"a method instance on a method that is not generic", true,
         [](RefBlob &b, Bytes &r) {
             uint32_t inst = inst_of(b, {int32_class(), string_class()});
             Bytes klass;
             ginst_class_ref(klass, func2(), inst);
             ginst_method_ref(r, klass, method_named(func2(), "Invoke", false), 3, inst, inst_of(b, {int32_class()}));
         },
         [] { return static_cast<void *>(nullptr); }},
        {"unknown context flags", true,
         [](RefBlob &b, Bytes &r) {
             Bytes klass;
             typedef_ref(klass, activator());
             ginst_method_ref(r, klass, generic_method(activator(), "CreateInstance"), 2 | 4, 0, inst_of(b, {string_class()}));
         },
         [] { return static_cast<void *>(nullptr); }},
    };
    for (const RefCase &c : cases) {
        child::End end = child::run([&] { return run_refs_case(c); }, 60);
        EXPECT_EQ(child::exit_code(end), 0) << c.what << "\n" << end.output;
    }
}

// A generic parameter reference, not shared: kind, number, owner flag, owner kind, then the owner
// (written by `owner`).
void gparam_ref(Bytes &out, uint32_t kind, uint32_t num, uint32_t has_owner, uint32_t is_method,
                const std::function<void(Bytes &)> &owner)
{
    encode_value(out, VORN_AOT_CLASSREF_GPARAM);
    encode_value(out, 0);
    encode_value(out, kind);
    encode_value(out, num);
    encode_value(out, has_owner);
    if (!has_owner)
        return;
    encode_value(out, is_method);
    owner(out);
}

void func2_owner(Bytes &out) { typedef_ref(out, func2()); }

VornMethod *create_instance() { return generic_method(activator(), "CreateInstance"); }

void create_instance_owner(Bytes &out) { encode_value(out, create_instance()->token & 0xffffff); }

VornClass *own_parameter(VornGenericContainer *container, int num)
{
    return vorn_class_create_generic_parameter(&container->type_params[num]);
}

VornClass *runtime_type_handle() { return corlib_class("System", "RuntimeTypeHandle"); }

// A shared parameter: its owner's parameter as a type (element kind, then `own`), then the
// constraint's class.
void shared_gparam_ref(Bytes &out, uint8_t kind, const std::function<void(Bytes &)> &own, VornClass *constraint)
{
    encode_value(out, VORN_AOT_CLASSREF_GPARAM);
    encode_value(out, 1);
    out.push_back(kind);
    own(out);
    typedef_ref(out, constraint);
}

// Generic parameters of a class and of a method decode to the engine's own parameter classes, a
// shared parameter (the form code shared over value types is compiled for) to the engine's
// interned one; a parameter past its owner's count, of the other kind than its owner, without
// owner, owned by a class that is no generic definition, or a shared parameter over something that
// is no plain parameter fails with an error.
TEST(AotGenericRefs, GenericParametersDecodeToTheEnginesOwnAndMalformedOnesFail)
{
    const RefCase cases[] = {
        {"a class's type parameter", false,
         [](RefBlob &, Bytes &r) { gparam_ref(r, VORN_TYPE_VAR, 1, 1, 0, func2_owner); },
         [] { return static_cast<void *>(own_parameter(vorn_class_get_generic_container(func2()), 1)); }},
        {"a method's type parameter", false,
         [](RefBlob &, Bytes &r) { gparam_ref(r, VORN_TYPE_MVAR, 0, 1, 1, create_instance_owner); },
         [] { return static_cast<void *>(own_parameter(vorn_method_get_generic_container(create_instance()), 0)); }},
        {"a shared parameter", false,
         [](RefBlob &, Bytes &r) {
             shared_gparam_ref(r, VORN_TYPE_VAR, [](Bytes &o) { gparam_ref(o, VORN_TYPE_VAR, 0, 1, 0, func2_owner); },
                               runtime_type_handle());
         },
         [] {
             VornType *own = m_class_get_byval_arg(own_parameter(vorn_class_get_generic_container(func2()), 0));
             return static_cast<void *>(
                 vorn_class_from_vorn_type(mini_get_shared_gparam(own, m_class_get_byval_arg(runtime_type_handle()))));
         }},
        {"a number past the owner's parameters", false,
         [](RefBlob &, Bytes &r) { gparam_ref(r, VORN_TYPE_VAR, 2, 1, 0, func2_owner); },
         [] { return static_cast<void *>(nullptr); }},
        {"a method parameter owned by a class", false,
         [](RefBlob &, Bytes &r) { gparam_ref(r, VORN_TYPE_MVAR, 0, 1, 0, func2_owner); },
         [] { return static_cast<void *>(nullptr); }},
        {"a parameter without owner", false,
         [](RefBlob &, Bytes &r) { gparam_ref(r, VORN_TYPE_VAR, 0, 0, 0, func2_owner); },
         [] { return static_cast<void *>(nullptr); }},
        {"a parameter of a class that is no generic definition", false,
         [](RefBlob &, Bytes &r) {
             gparam_ref(r, VORN_TYPE_VAR, 0, 1, 0, [](Bytes &o) { typedef_ref(o, int32_class()); });
         },
         [] { return static_cast<void *>(nullptr); }},
        {"a shared parameter over a class", false,
         [](RefBlob &, Bytes &r) {
             shared_gparam_ref(r, VORN_TYPE_CLASS, [](Bytes &o) { typedef_ref(o, string_class()); }, runtime_type_handle());
         },
         [] { return static_cast<void *>(nullptr); }},
        {"a shared parameter over a shared parameter", false,
         [](RefBlob &, Bytes &r) {
             shared_gparam_ref(r, VORN_TYPE_VAR,
                               [](Bytes &o) {
                                   shared_gparam_ref(o, VORN_TYPE_VAR,
                                                     [](Bytes &p) { gparam_ref(p, VORN_TYPE_VAR, 0, 1, 0, func2_owner); },
                                                     runtime_type_handle());
                               },
                               runtime_type_handle());
         },
         [] { return static_cast<void *>(nullptr); }},
        {"a method parameter whose owner is no plain method reference", false,
         [](RefBlob &, Bytes &r) {
             gparam_ref(r, VORN_TYPE_MVAR, 0, 1, 1, [](Bytes &o) { encode_value(o, VORN_AOT_METHODREF_GINST << 24); });
         },
         [] { return static_cast<void *>(nullptr); }},
        {"a method parameter of a method that is not generic", false,
         [](RefBlob &, Bytes &r) {
             gparam_ref(r, VORN_TYPE_MVAR, 0, 1, 1,
                        [](Bytes &o) { encode_value(o, method_named(func2(), "Invoke", false)->token & 0xffffff); });
         },
         [] { return static_cast<void *>(nullptr); }},
        {"an unknown shared flag", false,
         [](RefBlob &, Bytes &r) {
             encode_value(r, VORN_AOT_CLASSREF_GPARAM);
             encode_value(r, 2);
             encode_value(r, VORN_TYPE_VAR);
         },
         [] { return static_cast<void *>(nullptr); }},
    };
    for (const RefCase &c : cases) {
        child::End end = child::run([&] { return run_refs_case(c); }, 60);
        EXPECT_EQ(child::exit_code(end), 0) << c.what << "\n" << end.output;
    }
}

VornClass *event_handler() { return corlib_class("System", "EventHandler"); }
VornMethod *event_handler_invoke() { return method_named(event_handler(), "Invoke", false); }

// A delegate-invoke wrapper reference: the form and kind, then `by_class` (with `subtype` after a
// clear flag) and EventHandler.
void delegate_invoke_ref(Bytes &out, uint32_t by_class, uint32_t subtype, VornClass *klass)
{
    encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
    encode_value(out, 1);  // delegate invoke
    encode_value(out, by_class);
    if (!by_class)
        encode_value(out, subtype);
    typedef_ref(out, klass);
}

// EventHandler's Invoke signature: has this, void (object, EventArgs); `last` replaces the
// EventArgs parameter's type when given.
void event_handler_sig(Bytes &out, uint32_t params = 2, const Bytes &last = {})
{
    out.push_back(VORN_AOT_SIG_HASTHIS);
    encode_value(out, params);
    out.push_back(VORN_TYPE_VOID);
    out.push_back(VORN_TYPE_OBJECT);
    if (params < 2)
        return;
    if (!last.empty()) {
        out.insert(out.end(), last.begin(), last.end());
        return;
    }
    out.push_back(VORN_TYPE_CLASS);
    typedef_ref(out, corlib_class("System", "EventArgs"));
}

void *virtual_invoke_wrapper()
{
    return vorn_marshal_get_delegate_invoke_internal(event_handler_invoke(), true, false, event_handler_invoke());
}

TEST(AotWrapperRefs, DelegateInvokeWrappersDecodeToTheEnginesOwnAndMalformedOnesFail)
{
    const RefCase cases[] = {
        {"the plain wrapper by its delegate class", true,
         [](RefBlob &, Bytes &r) { delegate_invoke_ref(r, 1, 0, event_handler()); },
         [] { return static_cast<void *>(vorn_marshal_get_delegate_invoke(event_handler_invoke(), nullptr)); }},
        {"the wrapper for virtual targets by class and signature", true,
         [](RefBlob &, Bytes &r) {
             delegate_invoke_ref(r, 0, WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL, event_handler());
             event_handler_sig(r);
         },
         virtual_invoke_wrapper},
        {"a signature with a parameter too few", true,
         [](RefBlob &, Bytes &r) {
             delegate_invoke_ref(r, 0, WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL, event_handler());
             event_handler_sig(r, 1);
         },
         [] { return static_cast<void *>(nullptr); }},
        {"a signature naming another parameter class", true,
         [](RefBlob &, Bytes &r) {
             delegate_invoke_ref(r, 0, WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL, event_handler());
             Bytes other{VORN_TYPE_CLASS};
             typedef_ref(other, string_class());
             event_handler_sig(r, 2, other);
         },
         [] { return static_cast<void *>(nullptr); }},
        {"a byte that is no element type", true,
         [](RefBlob &, Bytes &r) {
             delegate_invoke_ref(r, 0, WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL, event_handler());
             event_handler_sig(r, 2, Bytes{23});
         },
         [] { return static_cast<void *>(nullptr); }},
        {"the bound subtype", true,
         [](RefBlob &, Bytes &r) { delegate_invoke_ref(r, 0, WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND, event_handler()); },
         [] { return static_cast<void *>(nullptr); }},
        {"an unknown form flag", true, [](RefBlob &, Bytes &r) { delegate_invoke_ref(r, 2, 0, event_handler()); },
         [] { return static_cast<void *>(nullptr); }},
        {"a class that is no delegate", true, [](RefBlob &, Bytes &r) { delegate_invoke_ref(r, 1, 0, int32_class()); },
         [] { return static_cast<void *>(nullptr); }},
    };
    for (const RefCase &c : cases) {
        child::End end = child::run([&] { return run_refs_case(c); }, 60);
        EXPECT_EQ(child::exit_code(end), 0) << c.what << "\n" << end.output;
    }
}

// String.CompareOrdinal(string, string): a static method that fits Func<string, int>.Invoke closed over
// its first argument.
VornMethod *string_compare()
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(string_class(), &iter)) {
        VornMethodSignature *sig = strcmp(m->name, "CompareOrdinal") == 0 ? vorn_method_signature(m) : nullptr;
        if (sig && sig->param_count == 2 && sig->params[0]->type == VORN_TYPE_STRING &&
            sig->params[1]->type == VORN_TYPE_STRING)
            return m;
    }
    return nullptr;
}

// A bound delegate-invoke wrapper reference: form, kind, flag 0, `subtype`, then the signature
// of `wrapper` with `ret` as its return type (Func<string, int>.Invoke: one string parameter).
void bound_invoke_ref(Bytes &out, uint32_t subtype, VornMethod *wrapper, uint8_t ret)
{
    VornMethodSignature *sig = vorn_method_signature(wrapper);
    encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
    encode_value(out, 1);  // delegate invoke
    encode_value(out, 0);
    encode_value(out, subtype);
    out.push_back(uint8_t((sig->hasthis ? VORN_AOT_SIG_HASTHIS : 0) | sig->call_convention));
    encode_value(out, 1);
    out.push_back(ret);
    out.push_back(VORN_TYPE_STRING);
}

TEST(AotWrapperRefs, BoundDelegateInvokeWrappersMatchByTheirSubtypeAndSignatureOnly)
{
    child::End end = child::run([] {
        refs_start_engine();
        VornClass *func = inflate_class(func2(), {m_class_get_byval_arg(string_class()), m_class_get_byval_arg(int32_class())});
        VornMethod *invoke = func ? method_named(func, "Invoke", false) : nullptr;
        VornMethod *compare = string_compare();
        if (!invoke)
            return 49;
        if (!compare)
            return 50;
        VornMethod *bound = vorn_marshal_get_delegate_invoke_internal(invoke, false, true, compare);
        VornMethod *plain = vorn_marshal_get_delegate_invoke(invoke, nullptr);
        if (!bound || !plain || bound == plain)
            return 51;
        auto matches = [&](uint32_t subtype, uint8_t ret, VornMethod *target) {
            RefBlob blob;
            Bytes ref;
            bound_invoke_ref(ref, subtype, bound, ret);
            uint32_t at = blob.place(ref);
            VornAotModule *amodule = refs_module_over(blob);
            VornAotCursor c = vorn_aot_cursor(blob.bytes.data(), blob.bytes.size(), at);
            bool result = vorn_aot_method_ref_matches(amodule, &c, target);
            // Without a target to compare, the reference names nothing.
            VornAotCursor again = vorn_aot_cursor(blob.bytes.data(), blob.bytes.size(), at);
            VornError error;
            error_init(&error);
            if (vorn_aot_decode_method_ref(amodule, &again, &error) || is_ok(&error))
                return -1;
            return result ? 1 : 0;
        };
        if (matches(WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND, VORN_TYPE_I4, bound) != 1)
            return 52;
        if (matches(WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND, VORN_TYPE_I8, bound) != 0)
            return 53;
        if (matches(WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND + 1, VORN_TYPE_I4, bound) != 0)
            return 54;
        if (matches(WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND, VORN_TYPE_I4, plain) != 0)
            return 55;
        return matches(WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND, VORN_TYPE_I4, compare) == 0 ? 0 : 56;
    }, 60);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

}  // namespace aot_generic_refs
