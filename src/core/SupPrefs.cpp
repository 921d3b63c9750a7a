#include "core/SupPrefs.h"

#include "framework/app/ProductInfo.h"
#include "framework/files/FolderItem.h"
#include "framework/files/SpecialFolder.h"
#include "framework/files/TextInputStream.h"
#include "framework/files/TextOutputStream.h"

#include <QStringList>

namespace SupPrefs {

namespace {

// The folder is made on every call, as the database lives there too:
// private to the user.
FolderItem prefsFile()
{
    FolderItem folder = SpecialFolder::Preferences().Child(QStringLiteral("Brindlewick"));
    if (folder.isNull() || !folder.CreateAsFolder(FolderItem::Access::OwnerOnly))
        return {};
    QString name = ProductInfo::executableName();
    name.remove(QStringLiteral(".EXE"), Qt::CaseSensitive);
    name.remove(QStringLiteral(".exe"), Qt::CaseSensitive);
    name.remove(QStringLiteral(".Debug"), Qt::CaseSensitive);
    return folder.Child(name + QStringLiteral(".prefs"));
}

bool hasLineEnd(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// The key part of a line: the text before its first "="; a line without
// one has no key and is kept as it stands.
bool splitLine(const QString& line, QString* key, QString* value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq);
    *value = line.mid(eq + 1);
    return true;
}

} // namespace

QString GetPref(const QString& key)
{
    const FolderItem file = prefsFile();
    if (file.isNull() || !file.Exists())
        return {};
    auto in = TextInputStream::Open(file);
    if (!in)
        return {};
    while (!in->EOF()) {
        QString lineKey, value;
        if (splitLine(in->ReadLine(), &lineKey, &value) && lineKey == key)
            return value;
    }
    return {};
}

void PutPref(const QString& key, const QString& value)
{
    // A line end would split the entry and let the value write lines of its
    // own (another key, another Location); "=" in a key would move the split.
    if (key.contains(u'=') || hasLineEnd(key) || hasLineEnd(value))
        return;
    const FolderItem file = prefsFile();
    if (file.isNull())
        return;

    QStringList lines;
    if (file.Exists()) {
        auto in = TextInputStream::Open(file);
        if (!in)
            return;
        while (!in->EOF()) {
            const QString line = in->ReadLine();
            if (!line.isEmpty())
                lines << line;
        }
        in->Close();
    }
    const QString entry = key + u'=' + value;
    bool replaced = false;
    for (QString& line : lines) {
        QString lineKey, oldValue;
        if (splitLine(line, &lineKey, &oldValue) && lineKey == key) {
            line = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        lines << entry;

    auto out = TextOutputStream::Create(file);
    if (!out)
        return;
    for (const QString& line : lines)
        out->WriteLine(line);
    out->Close();
}

QString PrefFileName()
{
    const FolderItem file = prefsFile();
    if (file.isNull() || !file.Exists())
        return {};
    return file.AbsolutePath();
}

} // namespace SupPrefs
