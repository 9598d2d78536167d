// Signature building over the fixture's structs (see amd64-sig-fixture.h).
#include "jit/amd64/amd64-sig-fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"

namespace amd64_sig {
namespace {
// Builds method signatures for the placement tests out of primitive types and struct types looked
// up by name. prepare() has to succeed first, because the class lookups behind fixture() and
// fixture_method() read the image it stores here; prim() and sig() do not use it. The types and
// signatures handed out are plain pointers that callers do not free.
VornImage *fixture_image;
} // namespace

bool prepare()
{
    // The static's initialiser runs once, so a failed load stays false for later callers and is
    // not retried.
    static bool done = [] {
        fixture_image = load_fixture_image();
        return fixture_image != nullptr;
    }();
    return done;
}

VornType *prim(uint8_t kind)
{
    // Map nodes stay put as kinds are added, so earlier pointers remain valid and a repeated kind
    // yields the same one.
    static std::map<uint8_t, VornType> types;
    VornType &t = types[kind];
    t.type = kind;
    return &t;
}

static VornClass *fixture_class(const char *name)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(fixture_image, "CI", name, &error);
    EXPECT_TRUE(is_ok(&error)) << name;
    vorn_error_cleanup(&error);
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

VornMethod *fixture_method(const char *klass, const char *name)
{
    VornClass *k = fixture_class(klass);
    return k ? vorn_class_get_method_from_name(k, name, -1) : nullptr;
}

VornType *fixture(const char *name)
{
    VornClass *klass = fixture_class(name);
    // The lookup has already recorded the test failure; the int type merely keeps callers from
    // receiving null.
    if (!klass)
        return prim(VORN_TYPE_I4);
    vorn_class_setup_fields(klass);
    return m_class_get_byval_arg(klass);
}

VornMethodSignature *sig(VornType *ret, const std::vector<VornType *> &params, uint32_t flags, int sentinelpos)
{
    // Appending to a deque leaves its existing elements in place, so signatures returned earlier
    // stay valid.
    static std::deque<std::vector<char>> storage;
    // Reserves one zeroed slot beyond the parameters: two parameters take three pointers, none
    // takes one.
    size_t bytes = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (params.size() + 1);
    storage.emplace_back(bytes, 0);
    auto *s = reinterpret_cast<VornMethodSignature *>(storage.back().data());
    s->ret = ret;
    s->param_count = (uint16_t)params.size();
    s->sentinelpos = (int16_t)sentinelpos;
    s->hasthis = (flags & SIG_HASTHIS) ? 1 : 0;
    s->pinvoke = (flags & SIG_PINVOKE) ? 1 : 0;
    s->call_convention = (flags & SIG_VARARG) ? VORN_CALL_VARARG : 0;
    for (size_t i = 0; i < params.size(); i++)
        s->params[i] = params[i];
    return s;
}

} // namespace amd64_sig
