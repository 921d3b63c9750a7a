/*
 * Fills the two shared file types, RTF and plain text; Register has to run before Text() is used,
 * since Text() hands out the shared object as it stands.
 */
#include "core/FileTypes1.h"

namespace FileTypes1 {

void Register()
{
    // Starting from a fresh FileType means a repeated call leaves nothing over from before.
    pRtf = FileType();
    pRtf.setName(QStringLiteral("application/rtf"));
    pRtf.setExtensions(QStringLiteral(".rtf"));
    pRtf.setMacType(QStringLiteral("TEXT"));
    pRtf.setMacCreator(QStringLiteral("MSWD"));

    pText = FileType();
    pText.setName(QStringLiteral("text/plain"));
    pText.setExtensions(QStringLiteral(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;"
                                       ".java;.m2;.m3;.mak;.text;.txt"));
    pText.setMacType(QStringLiteral("TEXT"));
    pText.setMacCreator(QStringLiteral("????"));
}

FileType& Text()
{
    return pText;
}

} // namespace FileTypes1
