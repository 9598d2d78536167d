// Shared set-up of the marshalling tests on the runtime core: the whole engine is started once per
// process as the host starts it, with the MarshalRuntime fixture as the entry assembly, and each
// test runs on the attached, GC-unsafe managed thread inside a handle frame, and must leave no
// exception pending.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vm/tables/handle-stack.h"

struct VornClass;
struct VornImage;

namespace marshal_runtime {

VornImage *corlib();
VornClass *fixture_class(const char *name);
// The pending exception's namespace-qualified class name, cleared from the thread; "" when none.
std::string take_pending_name();

class RuntimeTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    VornHandleStackMark mark{};
};

}  // namespace marshal_runtime
