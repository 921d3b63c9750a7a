#pragma once

#include "framework/files/FolderItem.h"
#include "framework/text/UndefEof.h"

#include <QString>
#include <memory>

// Reads a UTF-8 text file. Lines may end in "\n", "\r\n" or "\r", whichever
// program wrote them; ReadLine answers a line without its end.
class TextInputStream {
public:
    // Nil when the file cannot be opened and read.
    static std::unique_ptr<TextInputStream> Open(const FolderItem& file);

    QString ReadLine();
    // The rest of the file from the current place, line ends as they are.
    QString ReadAll();
    bool EOF() const;
    void Close();

private:
    explicit TextInputStream(QString text) : m_text(std::move(text)) {}

    QString m_text;
    qsizetype m_pos = 0;
};
