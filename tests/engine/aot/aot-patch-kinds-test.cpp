// Patch payloads of precompiled modules read from byte tables: delegate keys, images, exception
// names, security-blob tokens, cast-cache keys, wrapper signatures, function descriptors, the
// 128-bit and GOT-held constants and the payload-free sequence-point and profiler kinds decode
// into the requests the JIT itself makes; each malformed payload (truncated at the blob's end, an
// out-of-range image index, a class that is no delegate, flags other than 0 and 1, a kind that is
// never stored) fails with an error and never reads past the blob. All cases run in one child
// process on the engine started as the host starts it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "eglib/glib.h"
#include "engine/aot/aot-decode.h"
#include "engine/aot/aot-module.h"
#include "engine/patch/jump-info.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "support/aot-writer/aot-encode.h"
#include "support/child-process.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"

namespace aot_patch_kinds {

using aot_writer::Bytes;
using aot_writer::encode_value;

// Cuts the fixture's path at its last slash, so "a/b/X.exe" gives "a/b". With no slash, rfind
// returns npos and the whole string comes back.
std::string kinds_fixture_dir()
{
    std::string fixture = AOT_FIXTURE;
    return fixture.substr(0, fixture.rfind('/'));
}

// Resolves the class when called, so the engine must already have been started in this process.
// The cases therefore call it inside their lambdas.
VornClass *corlib(const char *ns, const char *name)
{
    return vorn_class_load_from_name(vorn_defaults.corlib, ns, name);
}

// Returns the first method with that name in iteration order, without comparing signatures, so
// overloads are not told apart. Gives null when no name matches.
VornMethod *method_of(VornClass *klass, const char *name)
{
    // The iterator has to start as null. The lookup keeps its position there between calls and
    // returns null after the last method, which ends the loop.
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter))
        if (strcmp(m->name, name) == 0)
            return m;
    return nullptr;
}

// Writes a class reference as three values: the reference kind, the TypeDef row and the image
// index. The row is the token without its table byte, so 0x02000005 is written as 5. Image 0 is
// the core library in the module built below, so only core library classes can be named this way.
void class_ref(Bytes &out, VornClass *klass)
{
    encode_value(out, VORN_AOT_CLASSREF_TYPEDEF_INDEX);
    encode_value(out, klass->type_token & 0xffffff);
    encode_value(out, 0);
}

// Here the reference kind sits in the top byte of the first value, with the image index and the
// MethodDef row following as separate values. A token 0x06000007 gives row 7. As with class_ref,
// index 0 limits this to core library methods.
void method_ref(Bytes &out, VornMethod *method)
{
    encode_value(out, VORN_AOT_METHODREF_METHODDEF_INDEX << 24);
    encode_value(out, 0);
    encode_value(out, method->token & 0xffffff);
}

// Writes kind, class, method flag, optional method reference and virtual flag, in that order. The
// flag and the reference are separate arguments, so a case can write a flag such as 2 with no
// reference behind it.
void delegate_info(Bytes &out, VornClass *klass, uint32_t has_method, VornMethod *method, uint32_t is_virtual)
{
    encode_value(out, VORN_PATCH_INFO_DELEGATE_INFO);
    class_ref(out, klass);
    encode_value(out, has_method);
    if (method)
        method_ref(out, method);
    encode_value(out, is_virtual);
}

// An empty list writes the kind alone, which serves both the kinds that have no payload and the
// cases where a required payload is absent.
void kind_and(Bytes &out, VornJumpInfoType kind, std::initializer_list<uint32_t> values)
{
    encode_value(out, kind);
    for (uint32_t v : values)
        encode_value(out, v);
}

// A payload (written by `write`) decoded at the end of the blob, so that a truncated payload
// would have to read past it. A null `check` expects the decoding to fail with an error whose
// message holds `message` (when given).
struct KindCase {
    const char *what;
    // Writes the kind as well as its payload, since decoding starts at the first byte written
    // here.
    std::function<void(Bytes &)> write;
    std::function<bool(const VornJumpInfo &)> check;
    // Matched as a substring. When it is null in a failing case, any error will do.
    const char *message;
};

// Builds just enough of a module record for decoding: a name, the blob and an image table. The
// record borrows the blob's storage, so the vector must not grow or be destroyed while the module
// is in use. It is handed straight to the decoder and not installed on an image.
VornAotModule *kinds_module_over(Bytes &blob)
{
    auto *amodule = g_new0(VornAotModule, 1);
    vorn_os_mutex_init(&amodule->mutex);
    // Some expected messages end in this name, for example "Invalid klass reftype 9: patch-kinds",
    // so changing it means changing those too.
    amodule->aot_name = const_cast<char *>("patch-kinds");
    amodule->tables[VORN_AOT_TABLE_BLOB] = blob.data();
    amodule->table_len[VORN_AOT_TABLE_BLOB] = blob.size();
    amodule->image_table = g_new0(VornImage *, 1);
    // With a single entry, index 0 means the core library and index 5 in the image case lies
    // outside the table.
    amodule->image_table[0] = vorn_defaults.corlib;
    amodule->image_table_len = 1;
    return amodule;
}

bool run_kind_case(const KindCase &c)
{
    // A leading byte so that no payload starts at offset 0; the payload ends the blob exactly.
    auto *blob = new Bytes{0};
    Bytes patch;
    c.write(patch);
    blob->insert(blob->end(), patch.begin(), patch.end());
    // Built only once the payload has been appended, because the module records the blob's address
    // and length at this moment.
    VornAotModule *amodule = kinds_module_over(*blob);
    VornJumpInfo ji;
    VornError error;
    error_init(&error);
    // Offset 1 skips the leading byte, so the first value read is the patch kind.
    bool ok = vorn_aot_decode_patch(amodule, 1, &ji, &error);
    // The order of the operands matters: ji has no initial value, so the check may look at it only
    // after decoding has succeeded.
    if (c.check)
        return ok && is_ok(&error) && c.check(ji);
    const char *message = is_ok(&error) ? "" : vorn_error_get_message(&error);
    // A failure must show in both ways, a false result and an error that is set. Either one alone
    // fails the case.
    return !ok && !is_ok(&error) && (!c.message || strstr(message, c.message));
}

// Compares as many 32-bit words as the list holds, so the target must have at least that much
// storage: 16 bytes for four words.
bool words_are(const void *target, std::initializer_list<uint32_t> words)
{
    if (!target)
        return false;
    const auto *p = static_cast<const uint32_t *>(target);
    for (uint32_t w : words)
        if (*p++ != w)
            return false;
    return true;
}

// Tests the low four address bits: 0x1010 passes, 0x1018 leaves 8 and fails. Null would pass too,
// so callers pair this with words_are, which rejects null.
bool aligned16(const void *p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// These are functions and not constants because the classes can be looked up only after the engine
// has started, while the table below is built earlier, during static initialisation.
VornClass *action() { return corlib("System", "Action"); }
VornClass *int32_class() { return corlib("System", "Int32"); }
VornMethod *to_string() { return method_of(vorn_defaults.object_class, "ToString"); }

// Building the table only stores the lambdas, and their lookups run later in the child process.
// The last two expected messages hold raw enum values: a basic block is kind 0, and 70 is
// VORN_PATCH_INFO_NUM + 3. Adding or removing a kind therefore changes the second text.
const KindCase kind_cases[] = {
    {"a delegate key with a target method and the virtual flag",
     [](Bytes &b) { delegate_info(b, action(), 1, to_string(), 1); },
     [](const VornJumpInfo &ji) {
         // Classes and methods are compared by pointer, so the decoder must arrive at the same
         // runtime objects that a lookup by name gives.
         auto *key = static_cast<VornDelegateInfoKey *>(ji.data.target);
         return key && key->klass == action() && key->method == to_string() && key->is_virtual;
     },
     nullptr},
    {"a delegate key without a target method",
     [](Bytes &b) { delegate_info(b, action(), 0, nullptr, 0); },
     [](const VornJumpInfo &ji) {
         auto *key = static_cast<VornDelegateInfoKey *>(ji.data.target);
         return key && key->klass == action() && !key->method && !key->is_virtual;
     },
     nullptr},
    {"a delegate key naming a class that is no delegate",
     [](Bytes &b) { delegate_info(b, int32_class(), 0, nullptr, 0); }, nullptr, "which is not a delegate class"},
    {"a delegate key with method flag 2", [](Bytes &b) { delegate_info(b, action(), 2, nullptr, 0); }, nullptr,
     "malformed delegate patch"},
    {"a delegate key with virtual flag 3", [](Bytes &b) { delegate_info(b, action(), 0, nullptr, 3); }, nullptr,
     "malformed delegate patch"},
    {"a delegate key cut after its class",
     [](Bytes &b) {
         encode_value(b, VORN_PATCH_INFO_DELEGATE_INFO);
         class_ref(b, action());
     },
     nullptr, nullptr},
    {"a delegate key whose method reference is cut",
     [](Bytes &b) {
         // Flag 1 announces a method, but only the first of the reference's three values follows,
         // so the image index would have to come from beyond the blob.
         encode_value(b, VORN_PATCH_INFO_DELEGATE_INFO);
         class_ref(b, action());
         encode_value(b, 1);
         encode_value(b, VORN_AOT_METHODREF_METHODDEF_INDEX << 24);
     },
     nullptr, nullptr},
    {"an image by index", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_IMAGE, {0}); },
     [](const VornJumpInfo &ji) { return ji.data.target == vorn_defaults.corlib; }, nullptr},
    {"an image index outside the image table", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_IMAGE, {5}); }, nullptr,
     "outside the image table"},
    {"an image without its index", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_IMAGE, {}); }, nullptr, nullptr},
    {"an exception name from its class",
     [](Bytes &b) {
         encode_value(b, VORN_PATCH_INFO_EXC_NAME);
         class_ref(b, corlib("System", "OverflowException"));
     },
     [](const VornJumpInfo &ji) { return ji.data.name && strcmp(ji.data.name, "OverflowException") == 0; }, nullptr},
    {"an exception name from a null class reference", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_EXC_NAME, {0}); },
     nullptr, "Decoding a null class ref: patch-kinds"},
    {"an exception name from class reference kind 9", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_EXC_NAME, {9}); },
     nullptr, "Invalid klass reftype 9: patch-kinds"},
    {"a security blob token without a context",
     [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_DECLSEC, {0, 0x0e000001, 0}); },
     [](const VornJumpInfo &ji) {
         // The payload is image index 0, the token and a context flag of 0, and each must arrive
         // in its own field.
         auto *token = static_cast<VornJumpInfoToken *>(ji.data.target);
         return token && token->image == vorn_defaults.corlib && token->token == 0x0e000001 && !token->has_context;
     },
     nullptr},
    {"a security blob token with context flag 2",
     [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_DECLSEC, {0, 0x0e000001, 2}); }, nullptr, "malformed token patch"},
    {"a security blob token cut after its image", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_DECLSEC, {0}); },
     nullptr, nullptr},
    {"a cast-cache key", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_CASTCLASS_CACHE, {0x12345}); },
     [](const VornJumpInfo &ji) { return ji.data.target == reinterpret_cast<void *>(uintptr_t(0x12345)); }, nullptr},
    {"a cast-cache key cut inside its integer",
     [](Bytes &b) {
         encode_value(b, VORN_PATCH_INFO_CASTCLASS_CACHE);
         // 0xFF opens a longer integer form, and the single byte after it is too few to complete
         // the value.
         b.push_back(0xFF);
         b.push_back(0x01);
     },
     nullptr, nullptr},
    {"a wrapper signature",
     [](Bytes &b) {
         encode_value(b, VORN_PATCH_INFO_GSHAREDVT_IN_WRAPPER);
         // Written as raw bytes: flags, parameter count, return type, then one type for each
         // parameter. This reads as an instance method taking an object and returning an int.
         b.insert(b.end(), {VORN_AOT_SIG_HASTHIS, 1, VORN_TYPE_I4, VORN_TYPE_OBJECT});
     },
     [](const VornJumpInfo &ji) {
         auto *sig = static_cast<VornMethodSignature *>(ji.data.target);
         return sig && sig->hasthis && sig->param_count == 1 && sig->ret->type == VORN_TYPE_I4 &&
                sig->params[0]->type == VORN_TYPE_OBJECT;
     },
     nullptr},
    {"a wrapper signature with more parameters than bytes",
     [](Bytes &b) {
         encode_value(b, VORN_PATCH_INFO_GSHAREDVT_IN_WRAPPER);
         b.push_back(0);
         // The count promises 5000 parameter types, yet one type byte is all that remains, so the
         // signature has to be refused.
         encode_value(b, 5000);
         b.push_back(VORN_TYPE_I4);
     },
     nullptr, "malformed signature"},
    {"a wrapper signature with a byte that is no type",
     [](Bytes &b) {
         encode_value(b, VORN_PATCH_INFO_GSHAREDVT_IN_WRAPPER);
         // No flags and no parameters, so 0x40 stands in the return type's place. The message
         // prints it in decimal, as 64.
         b.insert(b.end(), {0, 0, 0x40});
     },
     nullptr, "Invalid encoded type 64: patch-kinds"},
    {"a function descriptor's method",
     [](Bytes &b) {
         encode_value(b, VORN_PATCH_INFO_METHOD_FTNDESC);
         method_ref(b, to_string());
     },
     [](const VornJumpInfo &ji) { return ji.data.method == to_string(); }, nullptr},
    {"a function descriptor without its method", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_METHOD_FTNDESC, {}); },
     nullptr, nullptr},
    {"a 128-bit constant, low part first",
     [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_X128, {1, 0x3FF00000, 0x80000000, 0xFFFFFFFF}); },
     [](const VornJumpInfo &ji) {
         // The words must stay in the order written. On little-endian amd64 the first two form the
         // low half, 0x3FF0000000000001, and the others the high half, 0xFFFFFFFF80000000.
         return aligned16(ji.data.target) && words_are(ji.data.target, {1, 0x3FF00000, 0x80000000, 0xFFFFFFFF});
     },
     nullptr},
    {"a GOT-held 128-bit constant", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_X128_GOT, {4, 3, 2, 1}); },
     [](const VornJumpInfo &ji) { return words_are(ji.data.target, {4, 3, 2, 1}); }, nullptr},
    {"a 128-bit constant of three parts", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_X128, {1, 2, 3}); }, nullptr,
     "runs past the blob"},
    {"a GOT-held double", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_R8_GOT, {0, 0x3FF00000}); },
     [](const VornJumpInfo &ji) {
         // The low word 0 and high word 0x3FF00000 make 0x3FF0000000000000, which is 1.0. Copying
         // the bytes avoids reading the target through a pointer of another type.
         double d;
         memcpy(&d, ji.data.target, sizeof d);
         return d == 1.0;
     },
     nullptr},
    {"a GOT-held float", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_R4_GOT, {0xC0200000}); },
     [](const VornJumpInfo &ji) {
         // 0xC0200000 has the sign bit set, exponent 128 - 127 = 1 and fraction 1.25, giving -1.25
         // * 2 = -2.5.
         float f;
         memcpy(&f, ji.data.target, sizeof f);
         return f == -2.5f;
     },
     nullptr},
    {"the method's sequence-point info, without payload",
     [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_SEQ_POINT_INFO, {}); },
     [](const VornJumpInfo &ji) { return ji.type == VORN_PATCH_INFO_SEQ_POINT_INFO && !ji.data.target; }, nullptr},
    {"the profiler's clause counter, without payload",
     [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_PROFILER_CLAUSE_COUNT, {}); },
     [](const VornJumpInfo &ji) { return ji.type == VORN_PATCH_INFO_PROFILER_CLAUSE_COUNT; }, nullptr},
    {"a kind that is never stored (a basic block)", [](Bytes &b) { kind_and(b, VORN_PATCH_INFO_BB, {0}); }, nullptr,
     "patch kind 0 this loader cannot decode"},
    {"a kind past the last", [](Bytes &b) { kind_and(b, VornJumpInfoType(VORN_PATCH_INFO_NUM + 3), {0}); }, nullptr,
     "patch kind 70 this loader cannot decode"},
};

TEST(AotPatchKinds, PayloadsDecodeToTheJitsRequestsAndMalformedOnesFail)
{
    child::End end = child::run(
        [] {
            // Has to come before the loop: the cases resolve core library classes, and
            // kinds_module_over puts vorn_defaults.corlib in its image table.
            test_host_start::start_engine_as_host(kinds_fixture_dir().c_str(), AOT_FIXTURE);
            int failures = 0;
            for (const KindCase &c : kind_cases) {
                // A failed case is reported by name and the loop goes on, so one run shows all the
                // failures that do not end the process.
                if (!run_kind_case(c)) {
                    fprintf(stderr, "case failed: %s\n", c.what);
                    failures++;
                }
            }
            // The count becomes the child's exit code, so zero means every case passed.
            return failures;
        },
        90);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

} // namespace aot_patch_kinds
