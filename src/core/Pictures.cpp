/*
 * Loads the program's pictures on demand and keeps them. Each accessor owns a static pointer and
 * hands it, with a fixed file name, to load, which fills it on the first success and returns it as
 * it is afterwards. Callers such as the message boxes therefore share one object per picture.
 */
#include "core/Pictures.h"

#include "framework/app/ProductInfo.h"

namespace {

// Only a success is kept: a failed load is tried again next time, and a
// loaded picture stays for the whole run even if its file changes.
PicturePtr load(PicturePtr& stored, const char* fileName)
{
    // A filled pointer ends the call here, without asking for the folder or opening the file.
    if (stored)
        return stored;
    const QString folder = ProductInfo::resourcesFolder();
    // Without this check the path would be the bare file name, no longer tied to the Resources
    // folder.
    if (folder.isEmpty())
        return nullptr;
    // The reference leads to the accessor's own static, so the picture outlives this call. The
    // name is joined on without a separator, which the folder's path must therefore end with.
    stored = Picture::OpenFile(folder + QLatin1String(fileName));
    return stored;
}

} // namespace

// StartUp passes this function, not its picture, to the split view; nothing is loaded until it is
// called.
PicturePtr PicSeparatorDot()
{
    static PicturePtr stored;
    return load(stored, "PicSeparatorDot.gif");
}

PicturePtr App48()
{
    static PicturePtr stored;
    return load(stored, "48.png");
}

PicturePtr help_16()
{
    static PicturePtr stored;
    return load(stored, "help_16.png");
}

PicturePtr folder_48()
{
    static PicturePtr stored;
    return load(stored, "113.png");
}

// ErrorBox and ErrorMsg both use this one.
PicturePtr close_48()
{
    static PicturePtr stored;
    return load(stored, "002.png");
}

PicturePtr info_48()
{
    static PicturePtr stored;
    return load(stored, "006.png");
}

PicturePtr help_48()
{
    static PicturePtr stored;
    return load(stored, "035.png");
}

PicturePtr find_48()
{
    static PicturePtr stored;
    return load(stored, "044.png");
}

PicturePtr unlock_48()
{
    static PicturePtr stored;
    return load(stored, "91.png");
}

PicturePtr padlock_48()
{
    static PicturePtr stored;
    return load(stored, "14.png");
}

PicturePtr document_16()
{
    static PicturePtr stored;
    return load(stored, "042.png");
}

PicturePtr folder_16()
{
    static PicturePtr stored;
    return load(stored, "1131.png");
}

PicturePtr padlock_16()
{
    static PicturePtr stored;
    return load(stored, "004.png");
}

// The numbers in these function names do not follow those of the files: Untitled1 loads 115.png,
// Untitled2 loads 114.png.
PicturePtr Untitled()
{
    static PicturePtr stored;
    return load(stored, "1211.png");
}

PicturePtr Untitled1()
{
    static PicturePtr stored;
    return load(stored, "115.png");
}

PicturePtr Untitled2()
{
    static PicturePtr stored;
    return load(stored, "114.png");
}

PicturePtr Untitled3()
{
    static PicturePtr stored;
    return load(stored, "078.png");
}

PicturePtr Untitled4()
{
    static PicturePtr stored;
    return load(stored, "076.png");
}

PicturePtr Untitled5()
{
    static PicturePtr stored;
    return load(stored, "23.png");
}

PicturePtr Untitled6()
{
    static PicturePtr stored;
    return load(stored, "073.png");
}

PicturePtr Untitled7()
{
    static PicturePtr stored;
    return load(stored, "077.png");
}

PicturePtr Untitled8()
{
    static PicturePtr stored;
    return load(stored, "005.png");
}

PicturePtr Untitled9()
{
    static PicturePtr stored;
    return load(stored, "024.png");
}

PicturePtr Untitled10()
{
    static PicturePtr stored;
    return load(stored, "0441.png");
}

PicturePtr Untitled11()
{
    static PicturePtr stored;
    return load(stored, "052.png");
}

PicturePtr Untitled12()
{
    static PicturePtr stored;
    return load(stored, "053.png");
}

PicturePtr Untitled13()
{
    static PicturePtr stored;
    return load(stored, "16.png");
}

PicturePtr move_48()
{
    static PicturePtr stored;
    return load(stored, "161.png");
}
