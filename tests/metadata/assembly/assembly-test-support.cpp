// Shared set-up of the assembly tests. See assembly-test-support.h. The layers start on the test
// host; the hooks are this file's own, because the tests read what each hook was asked.
#include "metadata/assembly/assembly-test-support.h"

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "support/test-host.h"

namespace assembly_test {
namespace {

std::vector<std::string> probe_dirs;
int preload_count;

void record_load(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    log().push_back(std::string("LoadHook(") + assembly->aname.name + ")");
    vorn_alc_add_assembly(alc, assembly);
}

VornAssembly *record_search(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload,
                            void *, VornError *)
{
    log().push_back(std::string(postload ? "PostLoadSearch(" : (vorn_alc_is_default(alc) ? "DefaultSearch(" : "Search(")) +
                    aname->name + ")");
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

VornAssembly *probe(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **, void *, VornError *)
{
    preload_count++;
    log().push_back(std::string("Preload(") + aname->name + ")");
    return test_host::probe(alc, probe_dirs, aname->name, aname->culture);
}

} // namespace

void prepare()
{
    static bool done = [] {
        test_host::start_layers();
        reinstall_hooks();
        return true;
    }();
    (void)done;
    reset();
}

VornAssembly *load_corlib()
{
    if (corelib_dir().empty())
        return nullptr;
    char *dirs[] = {vorneg_strdup(corelib_dir().c_str()), nullptr};
    vorn_set_assemblies_path_direct(vorneg_g_strdupv(dirs));
    vorneg_g_free(dirs[0]);
    return vorn_assembly_load_corlib();
}

void reinstall_hooks()
{
    vorn_install_assembly_load_hook_v2(record_load, nullptr, false);
    vorn_install_assembly_search_hook_v2(record_search, nullptr, false, false);
    vorn_install_assembly_search_hook_v2(record_search, nullptr, true, false);
    vorn_install_assembly_preload_hook_v2(probe, nullptr, true);
}

void reset()
{
    runtime_double::reset();
    probe_dirs.clear();
    preload_count = 0;
}

std::string fixture(const std::string &relative) { return std::string(ASSEMBLY_FIXTURE_DIR) + "/" + relative; }

std::string corelib_dir()
{
#ifdef VORN_CORELIB_DIR
    return VORN_CORELIB_DIR;
#else
    return "";
#endif
}

void set_probe_dirs(const std::vector<std::string> &dirs) { probe_dirs = dirs; }

int preload_calls() { return preload_count; }

std::vector<std::string> &log() { return runtime_double::call_log(); }

VornAssemblyName parsed(const char *display_name)
{
    VornAssemblyName aname;
    EXPECT_TRUE(vorn_assembly_name_parse(display_name, &aname)) << display_name;
    return aname;
}

VornAssemblyLoadContext *new_context()
{
    VornAssemblyLoadContext *alc = vorn_alc_create();
    vorn_alc_set_name(alc, "test");
    return alc;
}

VornAssembly *open_in(VornAssemblyLoadContext *alc, const std::string &path, VornImageOpenStatus *status)
{
    return test_host::open_assembly(alc, path, status);
}

} // namespace assembly_test
