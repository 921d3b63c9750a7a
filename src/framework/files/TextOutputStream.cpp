#include "framework/files/TextOutputStream.h"

namespace {

qint64& failAfterBytes()
{
    static qint64 bytes = -1;
    return bytes;
}

} // namespace

TextOutputStream::TextOutputStream(const QString& path)
    : m_file(path), m_failAfter(failAfterBytes())
{
}

TextOutputStream::~TextOutputStream()
{
    if (!m_closed)
        m_file.cancelWriting();
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file)
{
    if (file.isNull() || file.Directory())
        return nullptr;
    std::unique_ptr<TextOutputStream> stream(new TextOutputStream(file.AbsolutePath()));
    if (!stream->m_file.open(QIODevice::WriteOnly))
        return nullptr;
    return stream;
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
    if (m_failAfter >= 0 && m_written + bytes.size() > m_failAfter) {
        bytes.truncate(m_failAfter - m_written);
        m_failed = true;
    }
    if (m_file.write(bytes) != bytes.size())
        m_failed = true;
    m_written += bytes.size();
    if (m_failed)
        m_file.cancelWriting();
}

void TextOutputStream::WriteLine(const QString& text)
{
    Write(text + u'\n');
}

bool TextOutputStream::Close()
{
    if (m_closed)
        return m_committed;
    m_closed = true;
    if (m_failed) {
        m_file.cancelWriting();
        return false;
    }
    m_committed = m_file.commit();
    return m_committed;
}

void TextOutputStream::setFailAfterBytesForTesting(qint64 bytes)
{
    failAfterBytes() = bytes;
}
