/*
 * Turns a run of whole texts into one full text plus a chain of backward differences. Each append
 * measures the former newest text against the incoming one and stores what is needed to get it
 * back. Reads and removals at the new end walk that chain from the full text, so a difference is
 * only usable once its newer neighbour has been rebuilt.
 */
#include "controls/UndoTexts.h"

#include <algorithm>
#include <cstring>

UndoTexts& UndoTexts::operator=(const QStringList& texts)
{
    clear();
    for (const QString& text : texts)
        append(text);
    return *this;
}

void UndoTexts::clear()
{
    m_older.clear();
    m_newest = QString();
    m_hasNewest = false;
}

void UndoTexts::append(const QString& text)
{
    // The flag tells a stored empty text from an empty list. The difference must be taken before
    // m_newest is overwritten.
    if (m_hasNewest)
        m_older.push_back(difference(m_newest, text));
    m_newest = text;
    m_hasNewest = true;
}

QString UndoTexts::at(qsizetype index) const
{
    if (index < 0 || index >= size())
        return QString();
    QString text = m_newest;
    // With four entries, at(1) applies differences 2 and then 1; at(3) applies none.
    for (qsizetype i = qsizetype(m_older.size()) - 1; i >= index; --i)
        text = rebuild(m_older[size_t(i)], text);
    return text;
}

void UndoTexts::removeFirst()
{
    if (m_older.empty()) {
        clear();
        return;
    }
    // Nothing is kept against the oldest entry.
    m_older.erase(m_older.begin());
}

void UndoTexts::removeLast()
{
    if (m_older.empty()) {
        clear();
        return;
    }
    // Rebuilding needs the last difference, so it is dropped only afterwards.
    m_newest = rebuild(m_older.back(), m_newest);
    m_older.pop_back();
}

QStringList UndoTexts::toList() const
{
    QStringList texts;
    if (!m_hasNewest)
        return texts;
    texts.prepend(m_newest);
    // The text just prepended is the newer neighbour the next difference needs.
    for (qsizetype i = qsizetype(m_older.size()) - 1; i >= 0; --i)
        texts.prepend(rebuild(m_older[size_t(i)], texts.first()));
    return texts;
}

namespace {

// A key's copy differs from the next in a character or two of a text that
// may be a megabyte long: the equal start and end are compared a block at a
// time, the last block character by character.
constexpr qsizetype kBlock = 256;

qsizetype commonStart(const QChar* a, const QChar* b, qsizetype length)
{
    qsizetype n = 0;
    while (n + kBlock <= length && std::memcmp(a + n, b + n, kBlock * sizeof(QChar)) == 0)
        n += kBlock;
    while (n < length && a[n] == b[n])
        ++n;
    return n;
}

// a and b point just past the ends compared.
qsizetype commonEnd(const QChar* a, const QChar* b, qsizetype length)
{
    qsizetype n = 0;
    while (n + kBlock <= length &&
           std::memcmp(a - n - kBlock, b - n - kBlock, kBlock * sizeof(QChar)) == 0)
        n += kBlock;
    while (n < length && a[-n - 1] == b[-n - 1])
        ++n;
    return n;
}

} // namespace

UndoTexts::Difference UndoTexts::difference(const QString& older, const QString& newer)
{
    if (older.isSharedWith(newer) || older == newer)
        return Difference{newer.size(), 0, QString()};
    const QChar* a = older.constData();
    const QChar* b = newer.constData();
    const qsizetype shorter = std::min(older.size(), newer.size());
    const qsizetype prefix = commonStart(a, b, shorter);
    // The suffix may use only what the prefix left, so the two never overlap: "aa" against "aaa"
    // gives prefix 2, suffix 0 and an empty middle.
    const qsizetype suffix = commonEnd(a + older.size(), b + newer.size(), shorter - prefix);
    return Difference{prefix, suffix, older.mid(prefix, older.size() - prefix - suffix)};
}

QString UndoTexts::rebuild(const Difference& d, const QString& newer)
{
    QString text;
    text.reserve(d.prefix + d.middle.size() + d.suffix);
    text += QStringView(newer).left(d.prefix);
    text += d.middle;
    text += QStringView(newer).right(d.suffix);
    return text;
}
