/*
 * Checks that the resources folder and the executable's name both follow from the executable's
 * path, here a made-up one.
 */
#include "framework/app/ProductInfo.h"

#include <gtest/gtest.h>

TEST(ProductInfo, ResourcesFolderIsBesideTheExecutablesFolder)
{
    ProductInfo::setExecutablePathForTesting("/opt/brindlewick-notes/bin/brindlewick-notes");
    EXPECT_EQ(ProductInfo::resourcesFolder(), "/opt/brindlewick-notes/Resources/");
    EXPECT_EQ(ProductInfo::executableName(), "brindlewick-notes");
    ProductInfo::setExecutablePathForTesting({});
}
