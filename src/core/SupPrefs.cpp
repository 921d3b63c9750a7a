#include "core/SupPrefs.h"

#include "framework/app/ProductInfo.h"
#include "framework/files/FileLock.h"
#include "framework/files/FolderItem.h"
#include "framework/files/SpecialFolder.h"
#include "framework/files/TextInputStream.h"
#include "framework/files/TextOutputStream.h"

#include <QByteArray>
#include <QFile>
#include <QMap>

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

std::function<void()>& readHook()
{
    static std::function<void()> hook;
    return hook;
}

bool readAll(const FolderItem& file, QByteArray* bytes)
{
    QFile in(file.AbsolutePath());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    *bytes = in.readAll();
    return in.error() == QFileDevice::NoError;
}

// Stores value under key in the file's bytes: in place of the key's first
// line, else as a new line at the end. The file is changed as bytes, not as
// decoded text: a line that is not UTF-8 (a Location another tool wrote in
// its own encoding) would come back altered, and point somewhere else.
void setLine(QByteArray* file, const QString& key, const QString& value)
{
    QByteArray& bytes = *file;
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    const QByteArray keyPart = key.toUtf8() + '=';
    // Lines are split and a byte order mark skipped as GetPref's reading
    // does, so that both find the same line.
    const qsizetype n = bytes.size();
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype firstLine = pos;
    QByteArray lineEnd;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        qsizetype next = end;
        if (next < n)
            next += bytes.at(next) == '\r' && next + 1 < n && bytes.at(next + 1) == '\n' ? 2 : 1;
        if (lineEnd.isEmpty())
            lineEnd = bytes.mid(end, next - end);
        // The key part ends at the line's first "=", which a key never holds.
        if (QByteArrayView(bytes).sliced(pos, end - pos).startsWith(keyPart)) {
            bytes.replace(pos, end - pos, entry);
            return;
        }
        pos = next;
    }
    // A new line, ended as the file's lines are.
    if (lineEnd.isEmpty())
        lineEnd = "\n";
    if (n > firstLine && bytes.at(n - 1) != '\n' && bytes.at(n - 1) != '\r')
        bytes += lineEnd;
    bytes += entry + lineEnd;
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

bool CanStoreValue(const QString& value)
{
    // A lone surrogate has no UTF-8 form: what a reader would get back is
    // another text.
    return !hasLineEnd(value) && QString::fromUtf8(value.toUtf8()) == value;
}

bool PutPref(const QString& key, const QString& value)
{
    return PutPrefs({{key, value}});
}

bool PutPrefs(const QList<Pref>& prefs)
{
    // A line end would split the entry and let the value write lines of its
    // own (another key, another Location); "=" in a key would move the split.
    for (const Pref& pref : prefs)
        if (pref.key.contains(u'=') || hasLineEnd(pref.key) || !CanStoreValue(pref.value))
            return false;
    const FolderItem file = prefsFile();
    if (file.isNull())
        return false;

    // From the read to the check of what was written, no other writer may
    // replace the file: its write would be lost, or would undo this one.
    const FileLock lock(file.AbsolutePath() + QStringLiteral(".lock"));
    // Another copy holds it and does not let go (stopped, or gone with its
    // machine): writing regardless could undo what it stores.
    if (lock.TimedOut())
        return false;

    QByteArray before;
    const bool existed = file.Exists();
    if (existed && !readAll(file, &before))
        return false;
    QByteArray bytes = before;
    QMap<QString, QString> stored; // what a reader must find afterwards
    for (const Pref& pref : prefs) {
        if (pref.whileStill && GetPref(pref.key) != *pref.whileStill)
            continue;
        setLine(&bytes, pref.key, pref.value);
        stored[pref.key] = pref.value;
    }
    if (readHook())
        readHook()();

    bool written = false;
    if (auto out = TextOutputStream::Create(file)) {
        out->WriteBytes(bytes);
        written = out->Close();
    }
    // Judged by what a reader finds too, not by the write's answer alone.
    bool found = written;
    for (auto it = stored.cbegin(); found && it != stored.cend(); ++it)
        found = GetPref(it.key()) == it.value();
    if (found)
        return true;

    // A write that failed after the file took its place (the folder's flush
    // failed, or a reader finds another value) stores nothing either: the
    // settings that belong together would otherwise be in effect in part,
    // and after a failure the caller acts as if none were.
    QByteArray now;
    if (bytes != before && readAll(file, &now) && now == bytes) {
        if (!existed) {
            QFile::remove(file.AbsolutePath());
        } else if (auto out = TextOutputStream::Create(file)) {
            out->WriteBytes(before);
            out->Close();
        }
    }
    return false;
}

void setReadHookForTesting(std::function<void()> hook)
{
    readHook() = std::move(hook);
}

QString PrefFileName()
{
    const FolderItem file = prefsFile();
    if (file.isNull() || !file.Exists())
        return {};
    return file.AbsolutePath();
}

} // namespace SupPrefs
