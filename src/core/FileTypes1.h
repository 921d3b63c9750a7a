#pragma once

#include "framework/files/FileType.h"

// The two kinds of document file the program deals with: plain text and RTF,
// accepted as file drops on the note editor; plain text is also the filter of
// the export dialog.
namespace FileTypes1 {

// Filled by Register, once at start-up.
inline FileType pRtf;
inline FileType pText;

void Register();
// The plain-text type.
FileType& Text();

} // namespace FileTypes1
