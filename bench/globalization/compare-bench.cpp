// Culture-aware comparison of two 100-character strings under default options, against
// ucol_strcoll called directly with the same collator: the cost of the sort-handle layer. Also
// the steady-state search, which re-targets a pooled search object instead of opening one.
#include <benchmark/benchmark.h>
#include <string>
#include <unicode/ucol.h>

#include "native/libs/System.Globalization.Native/collation.h"
#include "native/libs/System.Globalization.Native/string-search.h"

namespace {

// Two strings of 100 units that differ only in their last character, so the comparison walks
// the whole text.
std::u16string MakeText(char16_t last)
{
    std::u16string text;
    const char16_t pattern[] = u"The quick brown fox jumps over the lazy dog, ";
    while (text.size() < 99)
        text.push_back(pattern[text.size() % (sizeof pattern / sizeof pattern[0] - 1)]);
    text.push_back(last);
    return text;
}

struct Handle {
    SortHandle* handle = nullptr;
    Handle() { GlobalizationNative_GetSortHandle("en_US", &handle); }
    ~Handle() { GlobalizationNative_CloseSortHandle(handle); }
};

void BM_CompareString(benchmark::State& state)
{
    Handle sort;
    std::u16string a = MakeText(u'a'), b = MakeText(u'b');
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlobalizationNative_CompareString(sort.handle, a.data(), 100, b.data(), 100, 0));
    }
}
BENCHMARK(BM_CompareString);

void BM_UcolStrcoll(benchmark::State& state)
{
    Handle sort;
    UErrorCode err = U_ZERO_ERROR;
    const UCollator* collator = GetCollatorFromSortHandle(sort.handle, 0, &err);
    std::u16string a = MakeText(u'a'), b = MakeText(u'b');
    for (auto _ : state) {
        benchmark::DoNotOptimize(ucol_strcoll(collator, a.data(), 100, b.data(), 100));
    }
}
BENCHMARK(BM_UcolStrcoll);

void BM_IndexOf(benchmark::State& state)
{
    Handle sort;
    std::u16string source = MakeText(u'q');
    const char16_t target[] = u"lazy";
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlobalizationNative_IndexOf(sort.handle, target, 4, source.data(), 100, 0, nullptr));
    }
}
BENCHMARK(BM_IndexOf);

} // namespace
