/*
 * Checks that a semicolon-separated extension list matches a file only by its whole last
 * extension, whatever the case and the folders before it.
 */
#include "framework/files/FileType.h"

#include <gtest/gtest.h>

namespace {

TEST(FileType, MatchesWholeExtensionsInAnyCase)
{
    FileType type;
    type.setExtensions(".c;.cpp;.txt");
    EXPECT_TRUE(type.Matches("notes.txt"));
    EXPECT_TRUE(type.Matches("/home/u/NOTES.TXT"));
    EXPECT_TRUE(type.Matches("main.c"));
    EXPECT_FALSE(type.Matches("main.cc"));
    EXPECT_FALSE(type.Matches("notes.ctxt"));
    EXPECT_FALSE(type.Matches("txt"));
    EXPECT_FALSE(type.Matches("notes.txt.gz"));
}

} // namespace
