#include "controls/UndoTexts.h"

#include <algorithm>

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
    m_newest = rebuild(m_older.back(), m_newest);
    m_older.pop_back();
}

QStringList UndoTexts::toList() const
{
    QStringList texts;
    if (!m_hasNewest)
        return texts;
    texts.prepend(m_newest);
    for (qsizetype i = qsizetype(m_older.size()) - 1; i >= 0; --i)
        texts.prepend(rebuild(m_older[size_t(i)], texts.first()));
    return texts;
}

UndoTexts::Difference UndoTexts::difference(const QString& older, const QString& newer)
{
    if (older.isSharedWith(newer) || older == newer)
        return Difference{newer.size(), 0, QString()};
    const QChar* a = older.constData();
    const QChar* b = newer.constData();
    const qsizetype shorter = std::min(older.size(), newer.size());
    qsizetype prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && a[older.size() - 1 - suffix] == b[newer.size() - 1 - suffix])
        ++suffix;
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
