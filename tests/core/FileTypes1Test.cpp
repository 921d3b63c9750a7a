/*
 * Checks which file names the registered text and RTF types match, along with their type names and
 * creator codes.
 */
#include "core/FileTypes1.h"

#include <gtest/gtest.h>

namespace {

TEST(FileTypes1, RegisteredTypesAcceptTheirExtensionsOnly)
{
    FileTypes1::Register();
    FileType& text = FileTypes1::Text();
    EXPECT_EQ(text.Name(), "text/plain");
    EXPECT_EQ(text.MacCreator(), "????");
    EXPECT_EQ(FileTypes1::pRtf.Name(), "application/rtf");
    EXPECT_EQ(FileTypes1::pRtf.MacCreator(), "MSWD");

    // README.TXT is the one upper-case name in the list, so the match has to ignore case there
    // while the other names are lower case throughout.
    for (const char* name :
         {"a.asc", "a.ascii", "a.bas", "a.c", "a.class", "a.cp", "a.cpp", "a.h", "a.hp", "a.hpp",
          "a.i3", "a.java", "a.m2", "a.m3", "a.mak", "a.text", "a.txt", "README.TXT"})
        EXPECT_TRUE(text.Matches(name)) << name;
    EXPECT_TRUE(FileTypes1::pRtf.Matches("letter.rtf"));
    EXPECT_FALSE(text.Matches("letter.rtf"));
    EXPECT_FALSE(FileTypes1::pRtf.Matches("notes.txt"));
    EXPECT_FALSE(text.Matches("photo.png"));
    EXPECT_FALSE(FileTypes1::pRtf.Matches("photo.png"));
}

} // namespace
