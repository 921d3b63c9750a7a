#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The editor's undo list of whole texts, kept compactly. Typing copies the
// whole note before every key, so 101 copies of a 1 MB note would hold
// 200 MB. Only the newest text is kept whole; each older one is kept as its
// difference from the next newer one (the common start and end, and the
// part between), and reads back exactly as it was appended.
//
// The newest entry is read at once; an older one is rebuilt from the newest
// down, so reading the whole list costs as much as keeping it whole would.
class UndoTexts {
public:
    UndoTexts() = default;
    UndoTexts(const QStringList& texts) { *this = texts; }
    UndoTexts& operator=(const QStringList& texts);

    qsizetype size() const { return m_hasNewest ? qsizetype(m_older.size()) + 1 : 0; }
    bool isEmpty() const { return !m_hasNewest; }
    void clear();
    void append(const QString& text);
    // Index 0 is the oldest entry.
    QString at(qsizetype index) const;
    QString first() const { return at(0); }
    QString last() const { return m_newest; }
    void removeFirst();
    void removeLast();

    QStringList toList() const;
    bool operator==(const QStringList& texts) const { return toList() == texts; }

private:
    // An older text: the newer text's first `prefix` characters, then
    // `middle`, then the newer text's last `suffix` characters.
    struct Difference {
        qsizetype prefix = 0;
        qsizetype suffix = 0;
        QString middle;
    };
    static Difference difference(const QString& older, const QString& newer);
    static QString rebuild(const Difference& d, const QString& newer);

    std::vector<Difference> m_older; // oldest first; each against the one after it
    QString m_newest;
    bool m_hasNewest = false;
};
