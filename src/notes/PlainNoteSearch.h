#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

// Whether the term found at `at`, length characters long, is a whole field:
// a space or an end of the text on either side. text is a QString or the
// bytes of a plain body; size is its length. Find's two searches decide it
// here alike.
template <class Text>
bool isWholeField(const Text& text, qsizetype size, qsizetype at, qsizetype length)
{
    return (at == 0 || text[at - 1] == u' ') && (at + length == size || text[at + length] == u' ');
}

// The search of one term in note bodies that are plain ASCII with no
// carriage return, straight in the bytes the engine holds. Such a body is
// its own editor text, and upper-casing it maps only the 26 letters, so
// comparing each byte's upper case with the upper-cased term answers what
// FindWindow::CheckMatch answers, without making a string of 230 MB of notes
// and another of their upper case. Any other body is left to CheckMatch.
class PlainNoteSearch {
public:
    // term as CheckMatch takes it: already upper-cased unless matchCase.
    // With wholeWord, only a run between single spaces (or the ends of the
    // body) counts.
    PlainNoteSearch(const QString& term, bool matchCase, bool wholeWord);

    // Nothing when the body is not plain ASCII without a carriage return.
    std::optional<bool> matches(QByteArrayView body) const;

private:
    static bool plain(QByteArrayView body);
    qsizetype find(const char* text, qsizetype size, qsizetype from) const;
    bool equalAt(const char* text) const;

    // One character of the term, compared with eight bytes at once.
    struct Probe {
        quint64 pattern = 0;
        quint64 fold = 0; // bits set in every byte before comparing

        Probe() = default;
        Probe(char c, bool matchCase);
        // The top bit of each byte that equals the character (and maybe of
        // a byte above one that does: candidates are checked in full).
        quint64 zeroBytes(quint64 word) const
        {
            const quint64 x = (word | fold) ^ pattern;
            return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
        }
    };

    bool m_wholeWord;
    bool m_usable = false;
    QByteArray m_term;
    char m_fold[256] = {};
    Probe m_first;
    Probe m_last;
};
