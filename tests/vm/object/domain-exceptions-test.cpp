// The domain's pre-made out-of-memory exception: what start-up stored, or null before it or
// without a domain.
#include <gtest/gtest.h>

#include "vm/domain-exceptions.h"
#include "vm/root-domain.h"

namespace {

TEST(DomainExceptions, OutOfMemoryIsTheDomainsOwnOrNull)
{
    VornDomain domain{};
    EXPECT_EQ(vorn_domain_get_out_of_memory_ex(&domain), nullptr) << "not made yet";
    VornObject *made = reinterpret_cast<VornObject *>(&domain.reserved);
    domain.out_of_memory_ex = made;
    EXPECT_EQ(vorn_domain_get_out_of_memory_ex(&domain), made);
    EXPECT_EQ(vorn_domain_get_out_of_memory_ex(nullptr), nullptr);
}

} // namespace
