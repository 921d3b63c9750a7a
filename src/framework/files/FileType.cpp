/*
 * Tests a file name against the extension list, which is split and normalised afresh on each call.
 */
#include "framework/files/FileType.h"

#include <QStringList>

bool FileType::Matches(const QString& fileName) const
{
    const QStringList extensions = m_extensions.split(u';', Qt::SkipEmptyParts);
    for (QString extension : extensions) {
        extension = extension.trimmed();
        if (!extension.startsWith(u'.'))
            extension.prepend(u'.');
        // Strictly longer, so a file named just ".txt" does not match "txt".
        if (fileName.size() > extension.size() && fileName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
