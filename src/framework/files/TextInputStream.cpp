/*
 * Loads and decodes the whole file in Open, then serves it from memory: ReadLine and ReadAll move
 * one shared position forward, and EOF compares it with the text's length.
 */
#include "framework/files/TextInputStream.h"

#include <QFile>

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file)
{
    if (file.isNull() || file.Directory())
        return nullptr;
    QFile in(file.AbsolutePath());
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return nullptr;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return std::unique_ptr<TextInputStream>(new TextInputStream(QString::fromUtf8(bytes)));
}

// At the end this answers an empty string, just as for a blank line, so callers must ask EOF
// first.
QString TextInputStream::ReadLine()
{
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && m_text.at(m_pos) != u'\n' && m_text.at(m_pos) != u'\r')
        ++m_pos;
    const QString line = m_text.mid(start, m_pos - start);
    if (m_pos < m_text.size()) {
        // A "\r\n" pair is one line end: in "a\r\nb" the position goes from 1 to 3.
        if (m_text.at(m_pos) == u'\r' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\n')
            ++m_pos;
        ++m_pos;
    }
    return line;
}

QString TextInputStream::ReadAll()
{
    const QString rest = m_text.mid(m_pos);
    m_pos = m_text.size();
    return rest;
}

bool TextInputStream::EOF() const
{
    return m_pos >= m_text.size();
}

void TextInputStream::Close()
{
    m_text.clear();
    m_pos = 0;
}
