/*
 * Collects UTF-8 text in a PendingFile that takes the target's name only in Close, so a stream
 * dropped earlier leaves the old file in place. The first failed write discards the pending file;
 * later writes then do nothing and Close answers false.
 */
#include "framework/files/TextOutputStream.h"

#include "framework/files/PendingFile.h"

namespace {

qint64& failAfterBytes()
{
    static qint64 bytes = -1;
    return bytes;
}

} // namespace

TextOutputStream::TextOutputStream(std::unique_ptr<PendingFile> file, const QString& target,
                                   int mode)
    : m_file(std::move(file)), m_target(target), m_mode(mode), m_failAfter(failAfterBytes())
{
}

TextOutputStream::~TextOutputStream() = default;

bool TextOutputStream::Save(const FolderItem& file, const QString& text)
{
    std::unique_ptr<TextOutputStream> stream = Create(file);
    if (!stream)
        return false;
    // Write reports nothing itself; a failure comes out in Close's answer.
    stream->Write(text);
    return stream->Close();
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file)
{
    if (file.isNull() || file.Directory())
        return nullptr;
    QString target;
    int mode = -1;
    int error = 0;
    std::unique_ptr<PendingFile> pending =
        PendingFile::CreateFor(file.AbsolutePath(), &target, &mode, &error);
    if (!pending)
        return nullptr;
    return std::unique_ptr<TextOutputStream>(
        new TextOutputStream(std::move(pending), target, mode));
}

void TextOutputStream::Write(const QString& text)
{
    WriteBytes(text.toUtf8());
}

void TextOutputStream::WriteBytes(const QByteArray& text)
{
    if (m_closed || m_failed)
        return;
    QByteArray bytes = text;
    // With a limit of 10 and 8 bytes written, a block of 5 is cut to 2, which are still written
    // before the stream fails.
    if (m_failAfter >= 0 && m_written + bytes.size() > m_failAfter) {
        bytes.truncate(m_failAfter - m_written);
        m_failed = true;
    }
    if (m_file->Write(bytes.constData(), bytes.size()) != 0)
        m_failed = true;
    m_written += bytes.size();
    if (m_failed)
        m_file.reset();
}

void TextOutputStream::WriteLine(const QString& text)
{
    Write(text + u'\n');
}

bool TextOutputStream::Close()
{
    // A repeated Close gives the first one's answer, as m_file is gone by then.
    if (m_closed)
        return m_committed;
    m_closed = true;
    if (m_failed)
        return false;
    // The flush comes first, so the name never goes to contents not yet flushed. False does not
    // prove the target unchanged: when only the folder's flush fails, Place has already renamed
    // the file.
    m_committed = m_file->Flush(m_mode) == 0 && m_file->Place(m_target, true) == 0;
    m_file.reset();
    return m_committed;
}

void TextOutputStream::setFailAfterBytesForTesting(qint64 bytes)
{
    failAfterBytes() = bytes;
}
