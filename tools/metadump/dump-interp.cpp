// vorn-metadump --interp (see dump-interp.h). The engine starts as for the type-system modes, but
// may run managed code: transforming a method runs its class's constructor first. Methods come
// from the MethodDef table in row order; each is transformed on a private record, so the dump
// shows the requested mode whatever the engine's own records hold.
#include "dump-interp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"
#include "error-text.h"
#include "type-loading.h"

namespace {

bool is_open(VornMethod *method) { return method->is_generic || vorn_class_is_gtd(method->klass); }

// Methods that only ever run through a wrapper made for their callers.
bool has_no_code_of_its_own(VornMethod *method)
{
    return (method->flags & METHOD_ATTRIBUTE_ABSTRACT) || (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL);
}

void print_code(const char *text) { fputs(text, stdout); }

// The method is transformed into a copy of its record, so the requested mode is what runs.
bool transform_one(VornMethod *method, bool optimized)
{
    InterpMethod record = *vorn_interp_get_imethod(method);
    record.next = nullptr;
    record.transformed = 0;
    record.optimized = optimized;
    VornError error;
    vorn_interp_transform_method(&record, nullptr, &error);
    if (!is_ok(&error)) {
        const char *name_space = vorn_error_get_exception_name_space(&error);
        const char *name = vorn_error_get_exception_name(&error);
        if (name)
            printf("  error: %s%s%s: %s\n", name_space ? name_space : "", name_space ? "." : "", name,
                   vorn_metadump_error_text(&error).c_str());
        else
            printf("  error: %s\n", vorn_metadump_error_text(&error).c_str());
        vorn_error_cleanup(&error);
        return false;
    }
    if (!record.code) {
        printf("  (no code: runs without a wrapper)\n");
        return true;
    }
    dump_interp_code(record.code, record.code + record.jinfo->code_size / 2, record.data_items);
    return true;
}

// The dumping thread runs the engine's services, which may allocate managed objects.
void enter_managed_thread()
{
    void *marker = nullptr;
    if (vorn_thread_internal_current())
        vorn_threads_enter_gc_unsafe_region_unbalanced(&marker);
    else
        vorn_threads_attach_coop(nullptr, &marker);
}

bool dump_method(VornImage *image, uint32_t row, bool optimized)
{
    VornError error;
    error_init(&error);
    uint32_t token = (VORN_TABLE_METHOD << 24) | row;
    VornMethod *method = vorn_get_method_checked(image, token, nullptr, nullptr, &error);
    if (!method) {
        printf("method 0x%08x (not loaded: %s)\n", token, vorn_metadump_error_text(&error).c_str());
        vorn_error_cleanup(&error);
        return false;
    }
    char *name = vorn_method_full_name(method, true);
    printf("method %s", name);
    vorneg_g_free(name);
    if (is_open(method)) {
        printf(" (open)\n");
        return true;
    }
    if (has_no_code_of_its_own(method)) {
        printf(" (no body)\n");
        return true;
    }
    printf("\n");
    fflush(stdout);
    return transform_one(method, optimized);
}

// The file and search directories as the other dumps take them, with --unoptimized anywhere
// among them.
bool parse(int argc, char **argv, const char **file, bool *optimized)
{
    std::vector<char *> rest(argv, argv + argc);
    size_t before = rest.size();
    rest.erase(std::remove_if(rest.begin() + 2, rest.end(),
                              [](const char *arg) { return strcmp(arg, "--unoptimized") == 0; }),
               rest.end());
    *optimized = rest.size() == before;
    return vorn_metadump_parse_search_args(static_cast<int>(rest.size()), rest.data(), 2, file);
}

} // namespace

int vorn_metadump_interp(int argc, char **argv)
{
    const char *file;
    bool optimized;
    if (!parse(argc, argv, &file, &optimized)) {
        fprintf(stderr, "usage: vorn-metadump --interp FILE [-L DIR]... [--unoptimized]\n");
        return 2;
    }
    vorn_metadump_allow_execution();
    if (!vorn_metadump_start_type_system(file)) {
        fprintf(stderr, "vorn-metadump: the interpreter's transform needs the core library\n");
        return 1;
    }
    VornAssembly *assembly = vorn_metadump_open_assembly(file);
    if (!assembly) {
        fprintf(stderr, "vorn-metadump: %s is not an assembly\n", file);
        return 1;
    }
    enter_managed_thread();
    vorneg_set_print_handler(print_code);
    VornImage *image = assembly->image;
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_METHOD]);
    int failures = 0;
    for (uint32_t row = 1; row <= rows; row++) {
        failures += dump_method(image, row, optimized) ? 0 : 1;
        fflush(stdout);
    }
    return failures ? 1 : 0;
}
