// Cost of binding internal calls: every internal-call method of our core library (loaded by the
// engine, started as the host starts it) is looked up in turn, through
// vorn_lookup_internal_call_full_with_flags (name built from metadata, registry probe, static
// table) and through the static table's search alone on the names as the table holds them.
// Time is reported per name.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "icall/core/icall-table.h"
#include "icall/registry/icall.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/assembly/assembly.h"
#include "support/host-start.h"

namespace {

constexpr uint16_t kInternalCall = 0x1000;

const std::vector<VornMethod *> &internal_calls()
{
    static std::vector<VornMethod *> methods = [] {
        // The whole engine, started as the host starts it (the internal-call table included).
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep");
        VornImage *corlib = vorn_assembly_load_corlib()->image;
        std::vector<VornMethod *> found;
        const uint32_t rows = table_info_get_rows(&corlib->tables[VORN_TABLE_TYPEDEF]);
        for (uint32_t row = 1; row <= rows; row++) {
            VornError error;
            VornClass *klass = vorn_class_get_checked(corlib, 0x02000000 | row, &error);
            if (!klass) {
                vorn_error_cleanup(&error);
                continue;
            }
            void *iter = nullptr;
            while (VornMethod *method = vorn_class_get_methods(klass, &iter))
                if (method->iflags & kInternalCall)
                    found.push_back(method);
        }
        return found;
    }();
    return methods;
}

void BM_LookupEveryInternalCall(benchmark::State &state)
{
    const std::vector<VornMethod *> &methods = internal_calls();
    for (auto _ : state) {
        for (VornMethod *method : methods) {
            uint32_t flags = 0;
            benchmark::DoNotOptimize(vorn_lookup_internal_call_full_with_flags(method, false, &flags));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(methods.size()));
    state.counters["names"] = static_cast<double>(methods.size());
}
BENCHMARK(BM_LookupEveryInternalCall);

void BM_StaticTableSearch(benchmark::State &state)
{
    const VornIcallStaticTable *table = vorn_icall_static_table();
    std::vector<std::pair<std::string, std::string>> names;
    for (int c = 0; c < table->class_count; c++)
        for (int i = table->type_descs[c]; i < table->type_descs[c + 1]; i++)
            names.emplace_back(table->type_names_str + table->type_names_idx[c], table->names_str + table->names_idx[i]);
    for (auto _ : state)
        for (const auto &[klass, method] : names)
            benchmark::DoNotOptimize(vorn_icall_table_find(table, klass.c_str(), method.c_str()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_StaticTableSearch);

} // namespace
