// Loading by name, seen from the post-load search hooks: a request that asks for no post-load
// search never reaches them, an unresolved satellite of the core library never reaches them, and
// a retargetable name reaches them as version 4.0.0.0 without the retargetable flag. Each case
// installs a hook and traces the "asm" category (the request line, the remapping), so it runs in
// a child forked from the started engine. Setting up the core library's image a second time
// answers the loaded core library.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-test-support.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "support/child-process.h"
#include "utils/diagnostics/vorn-logger.h"

namespace {

// What each post-load search hook call was asked for: name and version.
std::vector<std::string> postload_asked;

VornAssembly *record_postload(VornAssemblyLoadContext *, VornAssembly *, VornAssemblyName *aname, bool postload,
                              void *, VornError *)
{
    if (postload)
        postload_asked.push_back(std::string(aname->name) + " " + std::to_string(aname->major) + "." +
                                 std::to_string(aname->minor) + "." + std::to_string(aname->build) + "." +
                                 std::to_string(aname->revision) + ((aname->flags & 0x0100) ? " retargetable" : ""));
    return nullptr;
}

// The "asm" category's lines, while tracing is on in the child.
std::vector<std::string> traced;

void note_trace(const char *, const char *, const char *message, int32_t, void *)
{
    traced.push_back(message);
}

bool traced_starting(const std::string &prefix)
{
    for (const std::string &line : traced)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

struct Case {
    const char *what;
    const char *wanted;
    bool no_postload_search;
    std::vector<std::string> asked;
    const char *trace; // a line the request traces, by its start
};

const Case cases[] = {
    {"a plain miss asks the post-load hooks", "NoSuchLib, Version=1.2.3.4", false, {"NoSuchLib 1.2.3.4"},
     "Request to load NoSuchLib, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null in alc "},
    {"no post-load search", "NoSuchLib, Version=1.2.3.4", true, {}, "Request to load NoSuchLib"},
    {"the core library's satellite", "System.Private.CoreLib.resources, Culture=fr", false, {},
     "Request to load System.Private.CoreLib.resources"},
    {"a retargetable name is remapped",
     "NoSuchLib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null, Retargetable=Yes",
     false,
     {"NoSuchLib 4.0.0.0"},
     "The request to load the retargetable assembly NoSuchLib v1.0.0.0 was remapped to NoSuchLib v4.0.0.0"},
};

class BynameRequest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { assembly_test::prepare(); }
};

TEST_P(BynameRequest, PostloadSearchHooksSeeWhatTheRequestAllows)
{
    const Case &c = GetParam();
    child::End end = child::run([&] {
        vorn_install_assembly_search_hook_v2(record_postload, nullptr, true, true);
        vorn_trace_init();
        vorn_trace_set_mask_string("asm");
        __atomic_store_n(&vorn_internal_current_level, static_cast<int32_t>(G_LOG_LEVEL_DEBUG), __ATOMIC_RELAXED);
        vorn_trace_set_log_handler(note_trace, nullptr);
        assembly_test::ParsedName wanted(c.wanted);
        VornAssemblyByNameRequest req;
        vorn_assembly_request_prepare_byname(&req, vorn_alc_get_default());
        req.no_postload_search = c.no_postload_search;
        VornImageOpenStatus status = VORN_IMAGE_IMAGE_INVALID;
        EXPECT_EQ(vorn_assembly_request_byname(&wanted.aname, &req, &status), nullptr);
        EXPECT_EQ(status, VORN_IMAGE_OK);
        EXPECT_EQ(postload_asked, c.asked);
        EXPECT_TRUE(traced_starting(c.trace)) << c.trace;
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(child::exit_code(end), 0) << c.what << "\n" << end.output;
}

INSTANTIATE_TEST_SUITE_P(Requests, BynameRequest, ::testing::ValuesIn(cases));

// Setting up the core library's image again answers the loaded core library, holding one more
// reference on its image.
TEST(CoreLibrarySetUp, ImageNamedLikeTheCoreLibraryGivesTheLoadedOne)
{
    assembly_test::prepare();
    VornImage *corlib = vorn_get_corlib();
    ASSERT_NE(corlib, nullptr);
    int32_t refs = corlib->ref_count;
    VornAssemblyLoadRequest req;
    vorn_assembly_request_prepare_load(&req, vorn_alc_get_default());
    VornImageOpenStatus status = VORN_IMAGE_IMAGE_INVALID;
    EXPECT_EQ(vorn_assembly_request_load_from(corlib, corlib->name, &req, &status), corlib->assembly);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    EXPECT_EQ(corlib->ref_count, refs + 1);
    vorn_image_close(corlib);
}

} // namespace
