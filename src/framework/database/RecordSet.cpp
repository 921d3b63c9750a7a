/*
 * Walks the rows of a prepared SELECT and writes changes to the current row back to its table. The
 * set owns the statement, and reads take their values straight from the row it stands on, except
 * where m_edits holds a newer value. Edit opens the row for writing and Update turns the collected
 * edits into one UPDATE by rowid; stepping to another row drops them. Engine results and misuse
 * are reported to the SQLDatabase, and after detach the calls that need it answer false or -1.
 */
#include "framework/database/RecordSet.h"

#include "framework/database/SQLDatabase.h"
#include "framework/database/SqliteConnection.h"

#include <algorithm>

namespace {

// Inner quotes are doubled, so a"b becomes "a""b" and remains one identifier.
QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong)
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    const QByteArray text = value.toString().toUtf8();
    // A null pointer would bind SQL NULL, so empty text is bound as "". SQLITE_TRANSIENT makes
    // SQLite copy the bytes, which are gone when this function returns.
    return sqlite3_bind_text(stmt, index, text.isNull() ? "" : text.constData(), int(text.size()),
                             SQLITE_TRANSIENT);
}

QString columnText(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// With hasRowId, column 0 of the statement is the rowid. It is kept out of the names, and m_offset
// shifts visible column 0 to statement column 1.
RecordSet::RecordSet(SQLDatabase* db, sqlite3_stmt* stmt, const QString& sql, bool hasRowId)
    : m_db(db), m_stmt(stmt), m_sql(sql), m_offset(hasRowId ? 1 : 0), m_editable(hasRowId)
{
    const int count = sqlite3_column_count(stmt);
    for (int i = m_offset; i < count; ++i) {
        m_names << columnText(sqlite3_column_name(stmt, i));
        // An expression has no origin column; its empty entry keeps both lists in step by index.
        m_originNames << columnText(sqlite3_column_origin_name(stmt, i));
    }
    if (m_editable) {
        m_schema = columnText(sqlite3_column_database_name(stmt, 0));
        m_table = columnText(sqlite3_column_table_name(stmt, 0));
    }
}

RecordSet::~RecordSet()
{
    if (m_db)
        m_db->forget(this);
    // Finalizing null does nothing, so this also works after Close.
    sqlite3_finalize(m_stmt);
}

bool RecordSet::start()
{
    return step();
}

// Answers false only for an engine error. Running out of rows is a success, with m_eof set.
bool RecordSet::step()
{
    m_edits.clear();
    m_editing = false;
    if (!m_stmt) {
        m_eof = true;
        return true;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return true;
    }
    m_eof = true;
    if (rc == SQLITE_DONE) {
        // Finished statements hold no lock and do not count as "in
        // progress" for VACUUM or a key change.
        sqlite3_reset(m_stmt);
        return true;
    }
    if (m_db)
        m_db->record(rc);
    sqlite3_reset(m_stmt);
    return false;
}

void RecordSet::MoveNext()
{
    // At the end the statement has been reset, so another step would start again at the first row.
    if (!m_eof)
        step();
}

void RecordSet::Close()
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_eof = true;
    m_edits.clear();
    m_editing = false;
}

// Unlike Close, also cuts the link to the database, so the destructor no longer calls it.
void RecordSet::detach()
{
    Close();
    m_db = nullptr;
}

// Counts from 1: with three fields, IdxField(3) is column 2, while 0 and 4 give a nil field.
DatabaseField RecordSet::IdxField(int index)
{
    if (index < 1 || index > FieldCount())
        return {};
    return DatabaseField(this, index - 1);
}

// When two columns share a name, the first one wins.
DatabaseField RecordSet::Field(const QString& name)
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return DatabaseField(this, i);
    }
    return {};
}

QString RecordSet::columnName(int column) const
{
    return m_names.value(column);
}

QVariant RecordSet::columnValue(int column) const
{
    // Edits come first, so a new value can be read back before Update has written it.
    if (const auto edited = m_edits.constFind(column); edited != m_edits.constEnd())
        return *edited;
    if (m_eof || !m_stmt || column < 0 || column >= FieldCount())
        return {};
    const int i = column + m_offset;
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // Note bodies are blobs holding UTF-8 text.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QVariant(QString::fromUtf8(bytes, sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        return {};
    }
}

std::optional<QByteArrayView> RecordSet::columnUtf8(int column) const
{
    if (m_edits.contains(column))
        return std::nullopt;
    if (m_eof || !m_stmt || column < 0 || column >= FieldCount())
        return QByteArrayView();
    const int i = column + m_offset;
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL:
        return QByteArrayView();
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QByteArrayView(bytes, sqlite3_column_bytes(m_stmt, i));
    }
    default:
        return std::nullopt;
    }
}

void RecordSet::setColumnValue(int column, const QVariant& value)
{
    if (!m_eof && column >= 0 && column < FieldCount())
        m_edits.insert(column, value);
}

// Runs the query a second time inside a count, so the set's own position does not change. Any
// failure answers -1.
int RecordSet::RecordCount()
{
    if (!m_db)
        return -1;
    sqlite3* db = m_db->m_connection->handle();
    QString inner = m_sql.trimmed();
    // A semicolon inside the parentheses would end the statement early; "SELECT a FROM t; ;" is
    // cut to "SELECT a FROM t".
    while (inner.endsWith(u';'))
        inner = inner.chopped(1).trimmed();
    // The line break keeps a closing "--" comment in the query from swallowing the parenthesis.
    const QByteArray sql = "SELECT count(*) FROM (" + inner.toUtf8() + "\n)";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    // The count needs the same parameter values as the query; SQLite numbers parameters from 1,
    // the list from 0.
    for (int i = 0; rc == SQLITE_OK && i < m_bindings.size(); ++i)
        rc = bindValue(stmt, i + 1, m_bindings[i]);
    int count = -1;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            count = int(sqlite3_column_int64(stmt, 0));
    }
    m_db->record(rc);
    sqlite3_finalize(stmt);
    return count;
}

bool RecordSet::Edit()
{
    if (!m_db)
        return false;
    if (m_eof)
        return m_db->failWith(SQLITE_MISUSE, QStringLiteral("There is no current record to edit."));
    if (!m_editable)
        return m_db->failWith(
            SQLITE_MISUSE, QStringLiteral("Only the rows of a SELECT on one table can be edited."));
    m_editing = true;
    return m_db->record(SQLITE_OK);
}

bool RecordSet::Update()
{
    if (!m_db)
        return false;
    if (!m_editing || m_eof)
        return m_db->failWith(SQLITE_MISUSE,
                              QStringLiteral("Edit must be called before the record is updated."));
    // Without edits the SET list would be empty, which is not valid SQL, so nothing is run and no
    // transaction is asked for.
    if (m_edits.isEmpty()) {
        m_editing = false;
        return m_db->record(SQLITE_OK);
    }
    QStringList assignments;
    // One sorted list drives both the SET text and the binding. Edits to columns 2 and 0 give
    // parameter 1 to column 0, parameter 2 to column 2 and parameter 3 to the rowid.
    QList<int> columns = m_edits.keys();
    std::sort(columns.begin(), columns.end());
    // The table knows only the origin name: for SELECT title AS t, the assignment must name
    // "title".
    for (int column : columns)
        assignments << quoteIdentifier(m_originNames.value(column)) + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE ") + quoteIdentifier(m_schema) + u'.' +
                        quoteIdentifier(m_table) + QStringLiteral(" SET ") +
                        assignments.join(u", ") + QStringLiteral(" WHERE rowid = ?");

    if (!m_db->beginIfNeeded())
        return false;
    sqlite3* db = m_db->m_connection->handle();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    int index = 1;
    for (int column : columns) {
        if (rc != SQLITE_OK)
            break;
        rc = bindValue(stmt, index++, m_edits[column]);
    }
    // After the loop, index is one past the last edited column, the place of the rowid. The rowid
    // comes from m_stmt, which must still stand on the row being edited.
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(stmt, index, sqlite3_column_int64(m_stmt, 0));
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    const bool ok = m_db->record(rc);
    sqlite3_finalize(stmt);
    m_editing = false;
    // What was written stays visible in this row; what failed is dropped.
    if (!ok)
        m_edits.clear();
    return ok;
}
