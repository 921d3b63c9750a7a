#pragma once

#include "framework/graphics/Picture.h"

// The program's pictures, each loaded from its file in the Resources folder
// the first time it is needed and the same object from then on. A picture
// that cannot be loaded (no Resources folder, no file, not an image) answers
// nullptr and is looked for again on the next use.

PicturePtr
PicSeparatorDot();    // "PicSeparatorDot.gif": the dot the split view builds its divider image from
PicturePtr App48();   // "48.png": the program's icon, 48 x 48
PicturePtr help_16(); // "help_16.png": the help button's icon, 16 x 16
PicturePtr folder_48();   // "113.png": the category dialog's icon
PicturePtr close_48();    // "002.png": the error icon of the message boxes
PicturePtr info_48();     // "006.png": the information icon of the message boxes
PicturePtr help_48();     // "035.png": the question window's icon
PicturePtr find_48();     // "044.png": the find dialog's icon
PicturePtr unlock_48();   // "91.png": the remove-password dialog's icon
PicturePtr padlock_48();  // "14.png": the set-password dialog's icon
PicturePtr document_16(); // "042.png": the row picture of a note without a secure code
PicturePtr folder_16();   // "1131.png": the row picture of a category
PicturePtr padlock_16();  // "004.png": the row picture of a note with a secure code
PicturePtr Untitled();    // "1211.png": toolbar: preferences
PicturePtr Untitled1();   // "115.png": toolbar: new category
PicturePtr Untitled2();   // "114.png": toolbar: delete category
PicturePtr Untitled3();   // "078.png": toolbar: new note
PicturePtr Untitled4();   // "076.png": toolbar: delete notes
PicturePtr Untitled5();   // "23.png": toolbar: save note
PicturePtr Untitled6();   // "073.png": toolbar: cut
PicturePtr Untitled7();   // "077.png": toolbar: copy
PicturePtr Untitled8();   // "005.png": toolbar: paste
PicturePtr Untitled9();   // "024.png": toolbar: print
PicturePtr Untitled10();  // "0441.png": toolbar: find
PicturePtr Untitled11();  // "052.png": toolbar: back
PicturePtr Untitled12();  // "053.png": toolbar: forward
PicturePtr Untitled13();  // "16.png": toolbar: move notes
PicturePtr move_48();     // "161.png": the move-to dialog's icon
