// The domain's pre-made out-of-memory exception: what start-up stored, or null before it or
// without a domain; the root domain's, as start-up made it.
#include <gtest/gtest.h>

#include "metadata/class/class-members-query.h"
#include "vm/domain/domain-exceptions.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"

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

TEST(DomainExceptions, StartupMadeTheRootDomainsOutOfMemoryException)
{
    VornDomain *root = vorn_get_root_domain();
    ASSERT_NE(root, nullptr);
    VornObject *made = vorn_domain_get_out_of_memory_ex(root);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, root->out_of_memory_ex);
    EXPECT_STREQ(vorn_class_get_name(vorn_object_get_class(made)), "OutOfMemoryException");
}

} // namespace
