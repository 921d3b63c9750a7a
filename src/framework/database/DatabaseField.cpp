/*
 * Reads one column of a record set's current row as text, integer or raw bytes, and hands new
 * values back to the set. Nothing is cached: each read asks the set again, so it follows edits and
 * moves. Without a set, reads give empty values or 0 and writes do nothing.
 */
#include "framework/database/DatabaseField.h"

#include "framework/database/RecordSet.h"
#include "framework/text/TextFunctions.h"

QString DatabaseField::Name() const
{
    return m_set ? m_set->columnName(m_column) : QString();
}

QString DatabaseField::StringValue() const
{
    const QVariant value = Value();
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return Str(value.toDouble());
    // What QVariant's own conversion gives, without its look-up by type.
    if (value.typeId() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    return value.toString();
}

qint64 DatabaseField::IntegerValue() const
{
    const QVariant value = Value();
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return ToInteger64(value.toDouble());
    case QMetaType::QString:
        return ToInteger64(Val(value.toString()));
    default:
        // NULL arrives here as an invalid QVariant and reads as 0.
        return 0;
    }
}

QVariant DatabaseField::Value() const
{
    return m_set ? m_set->columnValue(m_column) : QVariant();
}

std::optional<QByteArrayView> DatabaseField::Utf8Bytes() const
{
    // An empty view means there is no text; std::nullopt would instead send the caller to
    // StringValue.
    if (!m_set)
        return QByteArrayView();
    return m_set->columnUtf8(m_column);
}

void DatabaseField::setStringValue(const QString& value)
{
    if (m_set)
        m_set->setColumnValue(m_column, QVariant(value));
}

void DatabaseField::setIntegerValue(qint64 value)
{
    if (m_set)
        m_set->setColumnValue(m_column, QVariant(value));
}
