#include "notes/PlainNoteSearch.h"

#include "framework/text/TextFunctions.h"

#include <QtEndian>
#include <bit>
#include <cstring>

namespace {

// Byte i of the text is byte i of the word from the low end, as the
// candidates' places are counted, on any machine.
quint64 load(const char* bytes)
{
    return qFromLittleEndian<quint64>(bytes);
}

} // namespace

PlainNoteSearch::PlainNoteSearch(const QString& term, bool matchCase, bool wholeWord)
    : m_wholeWord(wholeWord)
{
    m_usable = isAscii(term);
    if (!m_usable)
        return; // no plain body can hold it; the answer is simply No
    m_term = term.toLatin1();
    for (int b = 0; b < 256; ++b)
        m_fold[b] = matchCase ? char(b) : (b >= 'a' && b <= 'z' ? char(b - 32) : char(b));
    if (!m_term.isEmpty()) {
        m_first = Probe(m_term.front(), matchCase);
        m_last = Probe(m_term.back(), matchCase);
    }
}

std::optional<bool> PlainNoteSearch::matches(QByteArrayView body) const
{
    if (!plain(body))
        return std::nullopt;
    if (!m_usable)
        return false;
    if (m_term.isEmpty())
        return !m_wholeWord;
    if (m_wholeWord && m_term.contains(' '))
        return false;
    const qsizetype length = m_term.size();
    const char* text = body.data();
    const qsizetype size = body.size();
    for (qsizetype at = find(text, size, 0); at >= 0; at = find(text, size, at + 1))
        if (!m_wholeWord || isWholeField(text, size, at, length))
            return true;
    return false;
}

bool PlainNoteSearch::plain(QByteArrayView body)
{
    // Eight bytes at a time: a byte with its top bit set, or one equal
    // to CR (found as a zero byte of the word XOR eight CRs).
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 tops = 0x8080808080808080ULL;
    constexpr quint64 crs = 0x0D0D0D0D0D0D0D0DULL;
    const char* bytes = body.data();
    const qsizetype size = body.size();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        const quint64 cr = word ^ crs;
        if ((word | ((cr - ones) & ~cr)) & tops)
            return false;
    }
    for (; i < size; ++i)
        if ((bytes[i] & 0x80) || bytes[i] == '\r')
            return false;
    return true;
}

// The first place at or after from where the term starts; -1 if none.
// Eight places are looked at together: those whose first and last
// bytes fold to the term's first and last characters are candidates,
// and only they are compared in full.
qsizetype PlainNoteSearch::find(const char* text, qsizetype size, qsizetype from) const
{
    const qsizetype length = m_term.size();
    const qsizetype lastOffset = length - 1;
    qsizetype at = from;
    for (; at + lastOffset + 8 <= size; at += 8) {
        quint64 mask =
            m_first.zeroBytes(load(text + at)) & m_last.zeroBytes(load(text + at + lastOffset));
        while (mask) {
            const qsizetype candidate = at + std::countr_zero(mask) / 8;
            if (equalAt(text + candidate))
                return candidate;
            mask &= mask - 1;
        }
    }
    for (; at + length <= size; ++at)
        if (equalAt(text + at))
            return at;
    return -1;
}

bool PlainNoteSearch::equalAt(const char* text) const
{
    for (qsizetype i = 0; i < m_term.size(); ++i)
        if (m_fold[static_cast<unsigned char>(text[i])] != m_term[i])
            return false;
    return true;
}

PlainNoteSearch::Probe::Probe(char c, bool matchCase)
{
    const bool letter = !matchCase && c >= 'A' && c <= 'Z';
    // Setting bit 5 makes an upper-case letter its lower case and
    // leaves the lower case as it is; no other byte becomes a
    // lower-case letter that way except from its own upper case.
    fold = letter ? 0x2020202020202020ULL : 0;
    pattern =
        quint64(static_cast<unsigned char>(letter ? char(c | 0x20) : c)) * 0x0101010101010101ULL;
}
