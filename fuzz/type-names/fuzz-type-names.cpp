// Fuzz target of the type-name and assembly-name parsers. The input, cut at its first NUL, is
// parsed as a top-level type name (then unescaped), as a nested one, and as an assembly name,
// each on its own copy; every parsed text must lie inside its copy (or be the empty namespace),
// and every record is freed. Nothing may crash, assert, read outside the copy or recurse
// without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "reflection/reflection-type-name.h"
#include "support/host-start.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

// The engine, started once as the host starts it before the first input; the fuzzing thread then
// runs GC-unsafe, as managed code calling the parsers does.
bool start_engine()
{
    test_host_start::start_engine_as_host(TYPE_NAMES_FIXTURE_DIR, TYPE_NAMES_FIXTURE_DIR "/IcallFix.dll");
    test_host_start::enter_managed_thread();
    return true;
}

struct Copy {
    std::vector<char> bytes;
    explicit Copy(const std::string &text) : bytes(text.begin(), text.end()) { bytes.push_back('\0'); }
    char *data() { return bytes.data(); }
    bool holds(const char *p) const { return p >= bytes.data() && p < bytes.data() + bytes.size(); }
};

void check_inside(const Copy &copy, const char *text)
{
    if (text && *text && !copy.holds(text))
        abort();
}

void check_record(const Copy &copy, const VornTypeNameParse *info, int depth)
{
    if (depth > VORN_TYPE_NAME_MAX_NESTING + 1)
        abort();
    check_inside(copy, info->name_space);
    check_inside(copy, info->name);
    check_inside(copy, info->assembly.name);
    for (GList *l = info->nested; l; l = l->next)
        check_inside(copy, static_cast<char *>(l->data));
    if (info->type_arguments)
        for (uint32_t i = 0; i < info->type_arguments->len; i++)
            check_record(copy, static_cast<VornTypeNameParse *>(info->type_arguments->pdata[i]), depth + 1);
}

void parse_type_name(const std::string &text, bool recursed)
{
    Copy copy(text);
    VornTypeNameParse info;
    char *end = nullptr;
    if (_vorn_reflection_parse_type(copy.data(), &end, recursed, &info)) {
        if (!info.name || !copy.holds(end))
            abort();
        check_record(copy, &info, 0);
        vorn_identifier_unescape_info(&info);
        check_record(copy, &info, 0);
    }
    vorn_reflection_free_type_info(&info);
}

void parse_assembly_name(const std::string &text)
{
    Copy copy(text);
    VornAssemblyName aname;
    if (assembly_name_to_aname(&aname, copy.data())) {
        check_inside(copy, aname.name);
        check_inside(copy, aname.culture);
        if (strlen(aname.public_key_token) > VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = start_engine();
    (void)started;
    std::string text(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));
    parse_type_name(text, false);
    parse_type_name(text, true);
    parse_assembly_name(text);
    return 0;
}
