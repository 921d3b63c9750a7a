#pragma once

#include <QString>

// A kind of document file: its MIME-style name, its extensions (with their
// dots, separated by ";") and its classic Mac type and creator codes.
class FileType {
public:
    QString Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString Extensions() const { return m_extensions; }
    void setExtensions(const QString& extensions) { m_extensions = extensions; }
    QString MacType() const { return m_macType; }
    void setMacType(const QString& code) { m_macType = code; }
    QString MacCreator() const { return m_macCreator; }
    void setMacCreator(const QString& code) { m_macCreator = code; }

    // True when the file name ends in one of the extensions, in any letter
    // case. Type and creator codes play no part: Linux files have none.
    bool Matches(const QString& fileName) const;

private:
    QString m_name;
    QString m_extensions;
    QString m_macType;
    QString m_macCreator;
};
