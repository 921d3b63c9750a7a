/*
 * Gathers the column values of a new row in a list that is searched from the front, ignoring case,
 * for both setting and reading. A name that was never set reads as empty text or 0.
 */
#include "framework/database/DatabaseRecord.h"

#include "framework/text/TextFunctions.h"

void DatabaseRecord::Column(const QString& name, const QString& value)
{
    set(name, QVariant(value));
}

void DatabaseRecord::IntegerColumn(const QString& name, qint64 value)
{
    set(name, QVariant(value));
}

QString DatabaseRecord::Column(const QString& name) const
{
    const Entry* entry = find(name);
    return entry ? entry->value.toString() : QString();
}

qint64 DatabaseRecord::IntegerColumn(const QString& name) const
{
    const Entry* entry = find(name);
    if (!entry)
        return 0;
    if (entry->value.typeId() == QMetaType::LongLong)
        return entry->value.toLongLong();
    return ToInteger64(Val(entry->value.toString()));
}

void DatabaseRecord::set(const QString& name, const QVariant& value)
{
    for (Entry& entry : m_entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the value changes: setting "Title" and then "TITLE" leaves one entry, still
            // spelled "Title".
            entry.value = value;
            return;
        }
    }
    // Appending may move the entries, so a pointer from find must not be kept across a set.
    m_entries.push_back({name, value});
}

const DatabaseRecord::Entry* DatabaseRecord::find(const QString& name) const
{
    for (const Entry& entry : m_entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}
