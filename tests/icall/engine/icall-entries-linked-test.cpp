// The internal-call table of the whole engine: every entry the list names a function for holds
// that function. The runtime core's and the collector's entries are declared weak by the table,
// so an entry whose file no strong reference links would stay empty here and answer as a
// missing call; this catches such a file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine-test.h"
#include "icall/core/icall-table-list.h"
#include "icall/core/icall-table.h"

namespace {

struct Named {
    const char *klass;
    const char *method;
    bool named;
};
#define VORN_ICALL_NAMED(klass, method, flags, func) Named{klass, method, std::string_view(#func) != "nullptr"},
const Named kNamed[] = {VORN_ICALL_TABLE_LIST(VORN_ICALL_NAMED)};
#undef VORN_ICALL_NAMED

TEST(IcallEntriesLinked, EveryNamedFunctionIsLinkedIntoTheEngine)
{
    ASSERT_TRUE(icall_engine_test::engine_started());
    const VornIcallStaticTable *table = vorn_icall_static_table();
    ASSERT_EQ(std::size(kNamed), 383u);
    std::vector<std::string> unlinked;
    int named = 0;
    for (size_t i = 0; i < std::size(kNamed); i++) {
        if (!kNamed[i].named)
            continue;
        named++;
        if (!table->functions[i])
            unlinked.push_back(std::string(kNamed[i].klass) + "::" + kNamed[i].method);
    }
    EXPECT_EQ(unlinked, std::vector<std::string>{});
    EXPECT_GT(named, 180);
}

} // namespace
