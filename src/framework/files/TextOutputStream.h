#pragma once

#include "framework/files/FolderItem.h"

#include <QString>
#include <memory>

class PendingFile;

// Writes a UTF-8 text file through an atomic replace: the text goes to a
// new file beside the target that has no name until Close gives it the
// target's, in one step. A crash, a full disk or a stream dropped without
// Close leaves the old file whole, and no other file behind.
class TextOutputStream {
public:
    // Nil when the file cannot be created (its folder is missing or closed,
    // or the file there may not be written).
    static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);
    // The file made to hold text alone, as Create, Write and Close would;
    // false when any of them failed.
    static bool Save(const FolderItem& file, const QString& text);
    ~TextOutputStream();

    void Write(const QString& text);
    // Bytes as they stand, for text kept without being read as UTF-8 (a
    // line another program wrote in another encoding).
    void WriteBytes(const QByteArray& bytes);
    // The text and the platform's line end.
    void WriteLine(const QString& text);
    // Replaces the target with what was written; false when any write or
    // the replace failed, in which case the target is untouched.
    bool Close();

    // Makes every stream created from now on fail once it has written this
    // many bytes, like a disk filling up part-way; a negative count ends it.
    static void setFailAfterBytesForTesting(qint64 bytes);

private:
    TextOutputStream(std::unique_ptr<PendingFile> file, const QString& target, int mode);

    std::unique_ptr<PendingFile> m_file;
    QString m_target;
    int m_mode; // the replaced file's, which the new one keeps; -1 for none
    qint64 m_failAfter = -1;
    qint64 m_written = 0;
    bool m_failed = false;
    bool m_closed = false;
    bool m_committed = false;
};
