// Shared set-up of the assembly tests on the started engine. See assembly-test-support.h.
#include "metadata/assembly/assembly-test-support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "sgen/binding/sgen-vorn-icalls.h"
#include "support/child-process.h"
#include "support/host-start.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/objects/object.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/string.h"

namespace assembly_test {
namespace {

std::vector<std::string> call_log;
std::string last_name;
int preload_count;
std::function<VornAssembly *()> load_answer;
std::function<VornAssembly *(bool)> resolving_answer;

// The runtime_invoke callback that was installed before the wrapper. prepare() sets it before
// recording_invoke goes in, and recording_invoke forwards every call to it.
VornObject *(*engine_invoke)(VornMethod *, void *, void **, VornObject **, VornError *);

void record_load(VornAssemblyLoadContext *, VornAssembly *assembly, void *, VornError *)
{
    call_log.push_back(std::string("LoadHook(") + assembly->aname.name + ")");
}

// One function serves both search registrations, and postload selects the label. The default
// context is told apart only for the ordinary search, so a post-load search logs the same text in
// any context.
VornAssembly *record_search(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload, void *,
                            VornError *)
{
    call_log.push_back(std::string(postload ? "PostLoadSearch(" : (vorn_alc_is_default(alc) ? "DefaultSearch(" : "Search(")) +
                       aname->name + ")");
    return nullptr;
}

VornAssembly *record_preload(VornAssemblyLoadContext *, VornAssemblyName *aname, char **, void *, VornError *)
{
    preload_count++;
    call_log.push_back(std::string("Preload(") + aname->name + ")");
    return nullptr;
}

// The managed load-context methods the engine calls while loading, by the label the log uses.
const char *callback_label(VornMethod *method)
{
    VornClass *alc_class = vorn_class_get_assembly_load_context_class();
    // The class is compared before the name, so a method of another class that happens to share
    // one of these names is not logged.
    if (!alc_class || vorn_method_get_class(method) != alc_class)
        return nullptr;
    const char *name = vorn_method_get_name(method);
    if (!strcmp(name, "VornResolveUsingLoad"))
        return "Load";
    if (!strcmp(name, "VornResolveUsingResolvingEvent"))
        return "Resolving";
    if (!strcmp(name, "VornResolveUsingResolveSatelliteAssembly"))
        return "ResolveSatellite";
    if (!strcmp(name, "OnAssemblyResolve"))
        return "AssemblyResolve";
    return nullptr;
}

// The context argument of a Vorn* callback: 0 for the default context, else the GC handle of a
// managed AssemblyLoadContext object.
std::string context_prefix(const char *label, void **params)
{
    // This must return before params[0] is read, because only the Vorn* callbacks are treated as
    // passing a pointer to a handle there.
    if (!strcmp(label, "AssemblyResolve"))
        return "";
    intptr_t handle = *static_cast<intptr_t *>(params[0]);
    if (handle == 0)
        return "Default";
    VornObject *target = vorn_gchandle_get_target(static_cast<VornGCHandle>(handle));
    // A handle with no target, or whose target is of another class, still gets logged, but as for
    // example "BadHandle:Load(X)", so a test comparing the log sees the mismatch.
    return target && vorn_object_get_class(target) == vorn_class_get_assembly_load_context_class() ? ""
                                                                                                   : "BadHandle:";
}

// Logs a labelled callback before forwarding it, so callbacks nested inside the managed method
// appear after their outer one, and last_name ends up holding the innermost, latest name. Calls
// without a label pass straight through.
VornObject *recording_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    const char *label = callback_label(method);
    if (!label)
        return engine_invoke(method, obj, params, exc, error);
    // The text conversion has its own error object, so a failed conversion leaves the caller's
    // error untouched and merely logs "<no name>".
    VornError text_error;
    error_init(&text_error);
    char *text = vorn_string_to_utf8_checked_internal(static_cast<VornString *>(params[1]), &text_error);
    vorn_error_cleanup(&text_error);
    last_name = text ? text : "<no name>";
    vorneg_g_free(text);
    std::string prefix = context_prefix(label, params);
    // "Resolving" for the default context logs as "DefaultResolving".
    if (strcmp(label, "Resolving") != 0 && prefix == "Default")
        prefix = "";
    call_log.push_back(prefix + label + "(" + last_name.substr(0, last_name.find(',')) + ")");
    // The managed method runs; a test's answer stands in for what it did not find.
    VornObject *result = engine_invoke(method, obj, params, exc, error);
    // A found assembly, a managed exception or an engine error goes back unchanged. A test's
    // answer is consulted only after a plain null result.
    if (result || (exc && *exc) || !is_ok(error))
        return result;
    // Only Load and Resolving can be answered by a test; the other two labels leave this null, and
    // the callback returns null.
    VornAssembly *answer = nullptr;
    if (!strcmp(label, "Load") && load_answer)
        answer = load_answer();
    else if (!strcmp(label, "Resolving") && resolving_answer)
        answer = resolving_answer(prefix == "Default");
    if (!answer)
        return nullptr;
    // The call yields a handle, a pointer to the object reference, so it is dereferenced only once
    // the error is known to be clear.
    VornObject **reflection = vorn_assembly_get_object_handle(answer, error);
    return is_ok(error) ? *reflection : nullptr;
}

} // namespace

void prepare()
{
    // The static initialiser runs once per process. A second installation would log each event
    // twice and save recording_invoke as engine_invoke, making the wrapper call itself without
    // end.
    static bool done = [] {
        vorn_install_assembly_search_hook_v2(record_search, nullptr, false, false);
        vorn_install_assembly_search_hook_v2(record_search, nullptr, true, false);
        vorn_install_assembly_preload_hook_v2(record_preload, nullptr, false);
        vorn_install_assembly_load_hook_v2(record_load, nullptr, true);
        // Starting from a copy of the current table keeps all the other callbacks as they were;
        // only runtime_invoke is replaced.
        VornRuntimeCallbacks callbacks = *vorn_get_runtime_callbacks();
        engine_invoke = callbacks.runtime_invoke;
        callbacks.runtime_invoke = recording_invoke;
        vorn_install_callbacks(&callbacks);
        return true;
    }();
    (void)done;
    // Runs on every call, not just the first, so a test that calls prepare() starts with no log or
    // answers left by an earlier one.
    reset();
}

void reset()
{
    call_log.clear();
    last_name.clear();
    preload_count = 0;
    load_answer = nullptr;
    resolving_answer = nullptr;
    vorn_set_assemblies_path_direct(nullptr);
}

std::string fixture(const std::string &relative) { return std::string(ASSEMBLY_FIXTURE_DIR) + "/" + relative; }

std::string corelib_dir() { return VORN_CORELIB_DIR; }

void set_probe_dirs(const std::vector<std::string> &dirs)
{
    // The extra zeroed slot is the null terminator: two directories give three slots, and an empty
    // list gives the terminator alone. The strings are duplicated so that the path does not depend
    // on dirs staying alive.
    char **path = static_cast<char **>(vorneg_malloc0((dirs.size() + 1) * sizeof(char *)));
    for (size_t i = 0; i < dirs.size(); i++)
        path[i] = vorneg_strdup(dirs[i].c_str());
    vorn_set_assemblies_path_direct(path);
}

int preload_calls() { return preload_count; }

std::vector<std::string> &log() { return call_log; }

const std::string &last_callback_name() { return last_name; }

void set_load_answer(std::function<VornAssembly *()> answer) { load_answer = std::move(answer); }

void set_resolving_answer(std::function<VornAssembly *(bool)> answer) { resolving_answer = std::move(answer); }

// The caller owns what the returned name holds and releases it with
// vorn_assembly_name_free_internal, as ParsedName does in its destructor.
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
    VornError error;
    error_init(&error);
    VornObject *managed = vorn_object_new_checked(vorn_class_get_assembly_load_context_class(), &error);
    EXPECT_TRUE(is_ok(&error));
    // Allocated as the managed context allocates its own handle, so that managed code may read it.
    auto handle = vorn_gc_icall_handle_alloc(reinterpret_cast<GCObject *>(managed), VORN_MANAGED_HANDLE_NORMAL, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    // A non-zero handle is what marks the context as non-default in context_prefix, which resolves
    // it back to the managed object and checks its class.
    alc->gchandle = static_cast<VornGCHandle>(handle);
    return alc;
}

VornAssembly *open_in(VornAssemblyLoadContext *alc, const std::string &path, VornImageOpenStatus *status)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    VornImageOpenStatus local;
    return vorn_assembly_request_open(path.c_str(), &req, status ? status : &local);
}

ChildRun run_start_child(const char *mode, const char *test_name)
{
    std::string filter = std::string("--gtest_filter=AssemblyStartChild.") + test_name;
    child::End end = child::run([&] {
        // Set before execl, which passes the current environment on to the new program image,
        // where is_start_child reads it.
        setenv(CHILD_VARIABLE, mode, 1);
        execl("/proc/self/exe", "test_metadata_assembly", filter.c_str(), "--gtest_brief=1",
              static_cast<char *>(nullptr));
        // Reached only when execl fails, since a successful call does not return.
        return 120;
    });
    return {child::exit_code(end), end.output};
}

bool is_start_child(const char *mode)
{
    // An unset variable gives false, as does a child started for a different mode.
    const char *value = getenv(CHILD_VARIABLE);
    return value && !strcmp(value, mode);
}

void start_engine_with(const std::vector<std::pair<std::string, std::string>> &properties)
{
    // The GC parameters and the debug option are set before vornvm_initialize so that they are in
    // place when the engine starts. The last argument replaces any inherited value.
    setenv("VORN_GC_PARAMS", test_host_start::HOST_TEST_GC_PARAMS, 1);
    mini_parse_debug_option("no-gdb-backtrace");
    // Parallel arrays, where keys[i] belongs to values[i]. They borrow the characters of
    // properties, which therefore has to stay unchanged while vornvm_initialize reads them.
    std::vector<const char *> keys, values;
    for (const auto &property : properties) {
        keys.push_back(property.first.c_str());
        values.push_back(property.second.c_str());
    }
    vornvm_initialize(static_cast<int>(keys.size()), keys.data(), values.data());
    vorn_jit_init_version(VORN_CORELIB_DLL, "v4.0.30319");
    test_host_start::enter_managed_thread();
}

} // namespace assembly_test
