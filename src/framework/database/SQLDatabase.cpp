#include "framework/database/SQLDatabase.h"

#include "framework/database/FailureRecordingVfs.h"
#include "framework/database/SqliteConnection.h"
#include "framework/files/PendingFile.h"
#include "framework/files/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::function<bool()>& keyChangeHook()
{
    static std::function<bool()> hook;
    return hook;
}

std::function<bool()>& creationHook()
{
    static std::function<bool()> hook;
    return hook;
}

std::function<int(SQLDatabase::PlacingStep)>& placingHook()
{
    static std::function<int(SQLDatabase::PlacingStep)> hook;
    return hook;
}

int placingStep(SQLDatabase::PlacingStep step)
{
    return placingHook() ? placingHook()(step) : 0;
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The first keyword of a statement, past blanks and comments; where it
// starts goes to *at.
QString firstKeyword(const QString& sql, qsizetype* at = nullptr)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && sql.at(i).isSpace())
            ++i;
        if (sql.mid(i, 2) == u"--") {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (sql.mid(i, 2) == u"/*") {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    const qsizetype start = i;
    while (i < n && (sql.at(i).isLetter() || sql.at(i) == u'_'))
        ++i;
    if (at)
        *at = start;
    return sql.mid(start, i - start).toUpper();
}

bool changesData(const QString& sql)
{
    const QString keyword = firstKeyword(sql);
    return keyword == u"INSERT" || keyword == u"UPDATE" || keyword == u"DELETE" ||
           keyword == u"REPLACE";
}

// Binds text as text (never NULL, which an attached file's KEY would read
// as "use the main file's key").
int bindText(sqlite3_stmt* stmt, int index, const QByteArray& bytes)
{
    return sqlite3_bind_text(stmt, index, bytes.isNull() ? "" : bytes.constData(),
                             int(bytes.size()), SQLITE_TRANSIENT);
}

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    return bindText(stmt, index, value.toString().toUtf8());
}

QString errnoMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void syncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The files this library makes beside a database while it works: a new
// database (".name.new-XXXXXX") and the export of a key change
// (".name.newkey-XXXXXX"), each with the journal the engine gives it.
bool isOwnTemporary(const QString& entry, const QString& fileName)
{
    for (const QLatin1String kind : {QLatin1String(".new-"), QLatin1String(".newkey-")}) {
        const QString prefix = u'.' + fileName + kind;
        if (!entry.startsWith(prefix))
            continue;
        QStringView rest = QStringView(entry).mid(prefix.size());
        if (rest.endsWith(u"-journal"))
            rest.chop(8);
        // The six characters mkstemp puts in place of the X's.
        bool made = rest.size() == 6;
        for (const QChar c : rest)
            made = made && c.unicode() < 128 && c.isLetterOrNumber();
        if (made)
            return true;
    }
    return false;
}

// A process killed before its rename leaves such a file behind for good, and
// the export of a key removal leaves the notes beside the database in
// plaintext: whatever is found before connecting or exporting goes, unless
// another copy of the program (on another machine sharing the folder) is
// still writing it, or it is not a plain file of the user's. A journal goes
// only with its file, which the engine writes it for.
void removeStaleTemporaries(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList journals;
    for (const QString& entry : entries) {
        if (!isOwnTemporary(entry, info.fileName()))
            continue;
        if (entry.endsWith(u"-journal"))
            journals << entry;
        else
            TemporaryFiles::removeIfAbandoned(
                AT_FDCWD, QFile::encodeName(folder.filePath(entry)).constData());
    }
    for (const QString& journal : journals) {
        const QString file = folder.filePath(journal.chopped(8));
        if (!QFileInfo(file).isSymLink() && !QFileInfo::exists(file))
            TemporaryFiles::removeIfAbandoned(
                AT_FDCWD, QFile::encodeName(folder.filePath(journal)).constData());
    }
}

void removeWithJournal(const QByteArray& path)
{
    ::unlink(path.constData());
    ::unlink((path + "-journal").constData());
}

// A private new file in the folder of path, for a file that will replace
// or become path by rename (which cannot cross file systems). It is held
// open, marked as being written (see TemporaryFiles), until released: until
// then no other copy of the program takes it for a killed one's leftover.
class Temporary {
public:
    Temporary(const QString& path, QLatin1String kind)
    {
        const QFileInfo info(path);
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                                info.fileName() + kind + QStringLiteral("XXXXXX"));
            const int fd = ::mkstemp(name.data());
            if (fd < 0) {
                m_error = errno;
                return;
            }
            if (TemporaryFiles::markInUse(fd, AT_FDCWD, name.constData()) == 0) {
                ::fchmod(fd, 0600);
                m_fd = fd;
                m_path = name;
                return;
            }
            // Another copy's clean-up took it before the mark.
            ::close(fd);
        }
        m_error = EEXIST;
    }
    ~Temporary() { release(); }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Empty when it could not be made, with the error number in error().
    const QByteArray& path() const { return m_path; }
    int error() const { return m_error; }
    // Ends the mark. Due before a connection opens the file as the database:
    // closing any descriptor of a file drops the POSIX locks the process
    // holds on it, the engine's included.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
};

// The files the engine keeps beside a database under its name: the rollback
// journal, and a WAL with its index.
constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};

// The unix file layer's locks: on the database file, the pending byte at
// 1 GiB, the reserved byte after it and the shared range after that; on a
// WAL's index, its eight locks from byte 120 and the byte every connection
// holds while it has the index open.
constexpr off_t kDatabaseLocksStart = 0x40000000;
constexpr off_t kDatabaseLocksLength = 512;
constexpr off_t kIndexLocksStart = 120;
constexpr off_t kIndexLocksLength = 9;

// Whether another process holds any lock of the engine's on the file at
// path (this process's own locks are no conflict for F_GETLK). Opened only
// to ask: this process holds no lock of the engine's on a file it is about
// to replace, and closing the descriptor would drop them.
bool lockedByAnotherProcess(const QByteArray& path, off_t start, off_t length)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY |
                                                O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

bool pathExists(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// Renames from to a name nothing has, never over anything.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: a link never replaces either.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// The engine's files beside a file that is about to be replaced are moved
// out of its way, so that they can come back if the file stays. Their
// hidden names say where they belong and to which file: the side file's own
// name, and the inode of the file that had the target's name when they
// were set aside (0: none had it), as ".NAME-journal.INODE.aside-XXXXXX".
// A process killed between the setting aside and the copy's taking the
// name leaves a file that still needs them (a hot journal is its only way
// back to its last commit; a log holds commits of its own); killed after,
// side files that must never reach the copy. The inode tells which. They
// are never of the shape other temporaries are cleaned up by, so nothing
// removes them before that is known.
constexpr const char* kAsideMark = ".aside-";
constexpr int kAsideRandomLength = 6;

QByteArray asidePrefix(const QByteArray& name, const char* suffix)
{
    return '.' + name + suffix + '.';
}

QByteArray asideName(const QByteArray& folder, const QByteArray& name, const char* suffix,
                     ino_t inode)
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray path = folder + '/' + asidePrefix(name, suffix) +
                      QByteArray::number(quint64(inode)) + kAsideMark;
    for (int i = 0; i < kAsideRandomLength; ++i)
        path += chars[QRandomGenerator::global()->bounded(int(sizeof chars - 1))];
    return path;
}

// Whether entry is a side file set aside from name's suffix; its inode to
// *inode.
bool isAsideOf(const QByteArray& entry, const QByteArray& name, const char* suffix, quint64* inode)
{
    const QByteArray prefix = asidePrefix(name, suffix);
    if (!entry.startsWith(prefix))
        return false;
    const QByteArray rest = entry.mid(prefix.size());
    const qsizetype mark = rest.indexOf(kAsideMark);
    if (mark <= 0 || rest.size() != mark + qsizetype(std::strlen(kAsideMark)) + kAsideRandomLength)
        return false;
    bool number = false;
    const QByteArray digits = rest.left(mark);
    *inode = digits.toULongLong(&number);
    if (!number ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::all_of(rest.end() - kAsideRandomLength, rest.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The inode the file at path has now, 0 when there is none.
ino_t inodeAt(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 ? info.st_ino : 0;
}

bool sameFile(const QByteArray& path, int fd)
{
    struct stat a {}, b {};
    return ::lstat(path.constData(), &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Puts side files that a placing set aside beside target back where their
// file stayed, and removes those whose file was replaced (or, set aside
// from beside no file, whose name a file took since). Only files nobody
// holds the mark of (see TemporaryFiles): a placing still at work keeps
// its own. A side file whose name was taken again meanwhile stays aside:
// the engine has already opened the file without it, and it is no longer
// this program's to remove.
void recoverSideFiles(const QString& target)
{
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray path = folder + '/' + name;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    struct Found {
        QByteArray entry;
        const char* suffix;
        quint64 inode;
    };
    std::vector<Found> found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        for (const char* suffix : kSideFileSuffixes) {
            quint64 inode = 0;
            if (isAsideOf(entryName, name, suffix, &inode))
                found.push_back({entryName, suffix, inode});
        }
    }
    ::closedir(dir);
    if (found.empty())
        return;

    const ino_t now = inodeAt(path);
    bool changed = false;
    for (const Found& aside : found) {
        const QByteArray asidePath = folder + '/' + aside.entry;
        const int fd = ::open(asidePath.constData(),
                              O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct flock mark {};
        mark.l_type = F_WRLCK;
        mark.l_whence = SEEK_SET;
        mark.l_len = 1;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::geteuid() || ::fcntl(fd, F_OFD_SETLK, &mark) != 0 ||
            !sameFile(asidePath, fd)) {
            ::close(fd);
            continue;
        }
        const bool fileStayed = aside.inode == 0 ? now == 0 : quint64(now) == aside.inode;
        const QByteArray home = path + aside.suffix;
        if (!fileStayed) {
            changed = ::unlink(asidePath.constData()) == 0 || changed;
        } else if (const int error = renameNoReplace(asidePath, home); error == 0) {
            changed = true;
        } else if (error == EEXIST && sameFile(home, fd)) {
            // A rename by link that was cut off between its two steps.
            changed = ::unlink(asidePath.constData()) == 0 || changed;
        }
        ::close(fd);
    }
    if (changed)
        syncFolder(QFile::decodeName(folder));
}

// The side files of a file about to be replaced, set aside for the
// placing, and marked as being worked on (see TemporaryFiles) while they
// stand there.
class SideFilesAside {
public:
    ~SideFilesAside()
    {
        for (const Entry& entry : m_entries)
            if (entry.fd >= 0)
                ::close(entry.fd);
    }

    // Answers 0 or the error number of a side file that could not be moved
    // (those moved already are back then, or left for recoverSideFiles).
    int setAside(const QString& target)
    {
        const QFileInfo info(target);
        const QByteArray folder = QFile::encodeName(info.absolutePath());
        const QByteArray name = QFile::encodeName(info.fileName());
        const QByteArray path = folder + '/' + name;
        const ino_t inode = inodeAt(path);
        for (const char* suffix : kSideFileSuffixes) {
            const QByteArray sidePath = path + suffix;
            if (!pathExists(sidePath))
                continue;
            int error = placingStep(SQLDatabase::PlacingStep::SettingAside);
            QByteArray aside;
            if (!error) {
                error = EEXIST;
                for (int attempt = 0; attempt < 10 && error == EEXIST; ++attempt) {
                    aside = asideName(folder, name, suffix, inode);
                    error = renameNoReplace(sidePath, aside);
                }
            }
            if (error) {
                putBack();
                return error;
            }
            const int fd = ::open(aside.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                TemporaryFiles::markInUse(fd);
            m_entries.push_back({sidePath, aside, fd});
        }
        return 0;
    }
    // Answers 0 or the first error; what could not go back stays aside,
    // under a name that recoverSideFiles puts it back by.
    int putBack()
    {
        int first = 0;
        for (const Entry& entry : m_entries) {
            int error = placingStep(SQLDatabase::PlacingStep::PuttingBack);
            if (!error)
                error = renameNoReplace(entry.aside, entry.path);
            if (error && !first)
                first = error;
        }
        release();
        return first;
    }
    // Answers 0 or the first error; what could not be removed stays aside,
    // under a name that recoverSideFiles removes it by.
    int remove()
    {
        int first = 0;
        for (const Entry& entry : m_entries) {
            int error = placingStep(SQLDatabase::PlacingStep::Removing);
            if (!error && ::unlink(entry.aside.constData()) != 0)
                error = errno;
            if (error && !first)
                first = error;
        }
        release();
        return first;
    }

private:
    void release()
    {
        for (const Entry& entry : m_entries)
            if (entry.fd >= 0)
                ::close(entry.fd);
        m_entries.clear();
    }

    struct Entry {
        QByteArray path;
        QByteArray aside;
        int fd;
    };
    std::vector<Entry> m_entries;
};

// The one way a file takes a database file's name (a copy, a new database,
// a key change's new file), with the rules that go with it: side files a
// killed placing set aside go back first; a target another process has in
// use is refused (EBUSY), for it is that process's, side files and all;
// the target's side files go out of the way before the new file takes the
// name (from then on the engine would take them for the new file's own,
// also after a crash in between), and are removed once it has, or put
// back. rename gives the file the name and answers 0 or the error number;
// tookName tells whether it has the name (also after an error of the
// folder's flush). Answers 0 or the first error.
int placeAt(const QString& target, const std::function<int()>& rename,
            const std::function<bool()>& tookName)
{
    recoverSideFiles(target);
    if (SQLDatabase::InUseByAnotherProcess(FolderItem(target)))
        return EBUSY;
    SideFilesAside aside;
    if (const int error = aside.setAside(target))
        return error;
    int error = placingStep(SQLDatabase::PlacingStep::Placing);
    if (!error)
        error = rename();
    if (tookName()) {
        const int removed = aside.remove();
        return error ? error : removed;
    }
    aside.putBack();
    return error;
}

const QString keyNotChangedMessage =
    QStringLiteral("The encryption key could not be changed; the database keeps its old key.");

} // namespace

SQLDatabase::SQLDatabase() : m_connection(std::make_unique<SqliteConnection>()) {}

SQLDatabase::~SQLDatabase()
{
    Close();
}

bool SQLDatabase::isConnected() const
{
    return m_connection->isOpen();
}

SQLDatabase::Activity SQLDatabase::activity() const
{
    if (!m_connection->isOpen())
        return {};
    return Activity{m_connection->statementsRun(), m_connection->pagesRead(),
                    m_connection->commits()};
}

qint64 SQLDatabase::dataVersion() const
{
    if (!m_connection->isOpen())
        return -1;
    return m_connection->possibleWrites();
}

bool SQLDatabase::record(int rc)
{
    rc &= 0xff;
    m_inUseElsewhere = false;
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) {
        m_errorCode = 0;
        m_errorMessage.clear();
        return true;
    }
    m_errorCode = rc;
    sqlite3* db = m_connection->handle();
    m_errorMessage =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

bool SQLDatabase::failWith(int code, const QString& message)
{
    m_errorCode = code & 0xff;
    m_errorMessage = message;
    m_inUseElsewhere = false;
    return false;
}

bool SQLDatabase::failInUse(const QString& message)
{
    failWith(SQLITE_BUSY, message);
    m_inUseElsewhere = true;
    return false;
}

bool SQLDatabase::notConnected()
{
    return failWith(SQLITE_MISUSE, QStringLiteral("The database is not connected."));
}

bool SQLDatabase::connectTo(const QString& path, const QString& key)
{
    const int rc = m_connection->open(path, key.toUtf8());
    // Busy: another connection is in a transaction, or keeps the file in
    // WAL mode.
    if (rc == SQLITE_BUSY)
        return failInUse(m_connection->message());
    if (rc != SQLITE_OK)
        return failWith(rc, m_connection->message());
    return record(SQLITE_OK);
}

bool SQLDatabase::Connect()
{
    Close();
    if (m_file.isNull())
        return failWith(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    recoverSideFiles(m_file.AbsolutePath());
    removeStaleTemporaries(m_file.AbsolutePath());
    return connectTo(m_file.AbsolutePath(), m_key);
}

bool SQLDatabase::CreateDatabaseFile(const QStringList& schema)
{
    if (m_file.isNull())
        return failWith(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    if (m_file.Exists())
        return Connect();
    Close();
    if (!m_key.isEmpty() && !SqliteConnection::cipherAvailable())
        return failWith(SQLITE_ERROR, SqliteConnection::noCipherMessage());

    // The file is made complete under a name of its own and only then takes
    // its real one: a process killed part-way leaves no database that lacks
    // its tables. Made here rather than by SQLite so that it is private from
    // the first byte; SQLite gives its journal the same mode.
    const QString path = m_file.AbsolutePath();
    removeStaleTemporaries(path);
    Temporary made(path, QLatin1String(".new-"));
    const QByteArray temp = made.path();
    if (temp.isEmpty())
        return failWith(SQLITE_CANTOPEN, errnoMessage(made.error()));
    {
        SqliteConnection maker;
        if (const int rc = maker.open(QFile::decodeName(temp), m_key.toUtf8()); rc != SQLITE_OK) {
            removeWithJournal(temp);
            return failWith(rc, maker.message());
        }
        for (const QString& statement : schema) {
            const int rc = SqliteConnection::exec(maker.handle(), statement.toUtf8().constData());
            if (rc != SQLITE_OK) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(maker.handle()));
                maker.close();
                removeWithJournal(temp);
                return failWith(rc, message);
            }
        }
    }
    if (creationHook() && !creationHook()()) {
        removeWithJournal(temp);
        return failWith(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    }

    // Placed as every file that takes a database's name is: a journal or
    // log that a file of this name left behind would be played into the new
    // one. A link never replaces: a file that appeared at the path meanwhile
    // is kept and connected to, its own side files with it. Folders without
    // links get the rename.
    const QByteArray native = QFile::encodeName(path);
    bool placed = false;
    bool appeared = false;
    const int placeError = placeAt(
        path,
        [&] {
            if (::link(temp.constData(), native.constData()) == 0) {
                placed = true;
                ::unlink(temp.constData());
                return 0;
            }
            if (errno == EEXIST) {
                appeared = true;
                return EEXIST;
            }
            if (::rename(temp.constData(), native.constData()) != 0)
                return errno;
            placed = true;
            return 0;
        },
        [&] { return placed; });
    if (!placed) {
        removeWithJournal(temp);
        if (appeared)
            return Connect();
        if (placeError == EBUSY)
            return failInUse(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
        return failWith(SQLITE_CANTOPEN, errnoMessage(placeError));
    }
    syncFolder(QFileInfo(path).absolutePath());
    made.release();
    if (!connectTo(path, m_key)) {
        // Nothing but the new tables is lost, and the next start makes them
        // again.
        ::unlink(native.constData());
        return false;
    }
    return true;
}

void SQLDatabase::Close()
{
    closeRecordSets();
    m_connection->close();
}

void SQLDatabase::closeRecordSets()
{
    const std::set<RecordSet*> sets = m_recordSets;
    m_recordSets.clear();
    for (RecordSet* set : sets)
        set->detach();
}

bool SQLDatabase::beginIfNeeded()
{
    sqlite3* db = m_connection->handle();
    if (!sqlite3_get_autocommit(db))
        return true;
    return record(SqliteConnection::exec(db, "BEGIN"));
}

bool SQLDatabase::SQLExecute(const QString& statement)
{
    if (!isConnected())
        return notConnected();
    if (changesData(statement) && !beginIfNeeded())
        return false;
    return record(SqliteConnection::exec(m_connection->handle(), statement.toUtf8().constData()));
}

std::unique_ptr<RecordSet> SQLDatabase::SQLSelect(const QString& statement)
{
    if (!isConnected()) {
        notConnected();
        return nullptr;
    }
    sqlite3* db = m_connection->handle();
    sqlite3_stmt* stmt = nullptr;
    bool hasRowId = false;

    // To write an edited row back, the set needs the row's rowid: ask for it
    // as a hidden first column. Only a SELECT whose every column comes from
    // one table keeps it; anything else (joins, aggregates, compounds) either
    // fails to prepare this way or is run as written.
    qsizetype at = 0;
    if (firstKeyword(statement, &at) == u"SELECT") {
        const QString withRowId =
            statement.left(at + 6) + QStringLiteral(" _rowid_,") + statement.mid(at + 6);
        if (sqlite3_prepare_v2(db, withRowId.toUtf8().constData(), -1, &stmt, nullptr) ==
                SQLITE_OK &&
            stmt) {
            const int count = sqlite3_column_count(stmt);
            const char* table = sqlite3_column_table_name(stmt, 0);
            const char* schema = sqlite3_column_database_name(stmt, 0);
            bool oneTable = table && schema && count > 1;
            for (int i = 1; oneTable && i < count; ++i) {
                const char* t = sqlite3_column_table_name(stmt, i);
                const char* s = sqlite3_column_database_name(stmt, i);
                oneTable = t && s && std::strcmp(t, table) == 0 && std::strcmp(s, schema) == 0;
            }
            if (oneTable) {
                hasRowId = true;
            } else {
                sqlite3_finalize(stmt);
                stmt = nullptr;
            }
        } else {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
    }
    if (!stmt) {
        const int rc = sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            record(rc);
            sqlite3_finalize(stmt);
            return nullptr;
        }
        if (!stmt) {
            failWith(SQLITE_MISUSE, QStringLiteral("The text holds no SQL statement."));
            return nullptr;
        }
    }

    std::unique_ptr<RecordSet> set(new RecordSet(this, stmt, statement, hasRowId));
    m_recordSets.insert(set.get());
    if (!set->start())
        return nullptr;
    record(SQLITE_OK);
    return set;
}

std::unique_ptr<RecordSet> SQLDatabase::FieldSchema(const QString& table)
{
    if (!isConnected()) {
        notConnected();
        return nullptr;
    }
    sqlite3* db = m_connection->handle();
    struct Column {
        QByteArray name, type;
        qint64 primary, notNull;
    };
    QVector<Column> columns;
    {
        sqlite3_stmt* info = nullptr;
        const QByteArray sql = "PRAGMA table_info(" + quoteIdentifier(table).toUtf8() + ")";
        int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &info, nullptr);
        // For a table that does not exist the pragma compiles to nothing.
        if (rc == SQLITE_OK && !info)
            rc = SQLITE_DONE;
        while (rc == SQLITE_OK && (rc = sqlite3_step(info)) == SQLITE_ROW) {
            columns.push_back(
                {QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))),
                 QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(info, 2))),
                 sqlite3_column_int64(info, 5) != 0 ? 1 : 0, sqlite3_column_int64(info, 3)});
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE) {
            record(rc);
            sqlite3_finalize(info);
            return nullptr;
        }
        sqlite3_finalize(info);
    }

    // PRAGMA table_info puts the name second; callers want it first. This
    // engine has no table-valued pragmas, so the rows are handed back through
    // a SELECT of bound values.
    QStringList rows;
    for (int i = 0; i < columns.size(); ++i)
        rows << (i == 0 ? QStringLiteral("SELECT ? AS \"ColumnName\", ? AS \"FieldType\", "
                                         "? AS \"IsPrimary\", ? AS \"NotNull\"")
                        : QStringLiteral("SELECT ?, ?, ?, ?"));
    // NOTNULL is a keyword: the names are quoted.
    const QString sql =
        rows.isEmpty() ? QStringLiteral("SELECT NULL AS \"ColumnName\", NULL AS \"FieldType\", "
                                        "NULL AS \"IsPrimary\", NULL AS \"NotNull\" WHERE 0")
                       : rows.join(QStringLiteral(" UNION ALL "));
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        record(rc);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    std::unique_ptr<RecordSet> set(new RecordSet(this, stmt, sql, false));
    for (const Column& column : columns) {
        set->m_bindings << QString::fromUtf8(column.name) << QString::fromUtf8(column.type)
                        << QVariant(column.primary) << QVariant(column.notNull);
    }
    for (int i = 0; i < set->m_bindings.size(); ++i)
        bindValue(stmt, i + 1, set->m_bindings[i]);
    m_recordSets.insert(set.get());
    if (!set->start())
        return nullptr;
    record(SQLITE_OK);
    return set;
}

bool SQLDatabase::InsertRecord(const QString& table, const DatabaseRecord& record)
{
    if (!isConnected())
        return notConnected();
    QString sql = QStringLiteral("INSERT INTO ") + quoteIdentifier(table);
    const auto& entries = record.entries();
    if (entries.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList names, marks;
        for (const auto& entry : entries) {
            names << quoteIdentifier(entry.name);
            marks << QStringLiteral("?");
        }
        sql += QStringLiteral(" (") + names.join(u", ") + QStringLiteral(") VALUES (") +
               marks.join(u", ") + u')';
    }
    if (!beginIfNeeded())
        return false;
    sqlite3* db = m_connection->handle();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    for (int i = 0; rc == SQLITE_OK && i < entries.size(); ++i)
        rc = bindValue(stmt, i + 1, entries[i].value);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    const bool ok = this->record(rc);
    sqlite3_finalize(stmt);
    return ok;
}

qint64 SQLDatabase::LastRowID() const
{
    sqlite3* db = m_connection->handle();
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

bool SQLDatabase::Commit()
{
    if (!isConnected())
        return notConnected();
    sqlite3* db = m_connection->handle();
    if (sqlite3_get_autocommit(db))
        return !Error();
    if (!record(SqliteConnection::exec(db, "COMMIT")))
        return false;
    m_connection->countCommit();
    return true;
}

bool SQLDatabase::Rollback()
{
    sqlite3* db = m_connection->handle();
    if (!db || sqlite3_get_autocommit(db))
        return !Error();
    return record(SqliteConnection::exec(db, "ROLLBACK"));
}

bool SQLDatabase::EnsureSoleUse()
{
    return takeSoleUse(false);
}

// With hold, the exclusive lock stays until releaseHold or the connection
// closes, and no other connection can begin anything on the file meanwhile.
bool SQLDatabase::takeSoleUse(bool hold)
{
    if (!isConnected())
        return notConnected();
    sqlite3* db = m_connection->handle();
    if (!sqlite3_get_autocommit(db))
        return failWith(SQLITE_ERROR,
                        QStringLiteral("The database file cannot be copied or changed as a whole "
                                       "while changes are waiting to be committed."));
    // The connection learns of a switch to WAL mode only at its next read.
    // Leaving WAL mode writes the log into the file, and succeeds only where
    // no other connection has the file open in WAL mode. The exclusive lock
    // (which the engine waits for no longer than any other) is had only
    // while no other connection is in a transaction.
    int rc = SqliteConnection::exec(db, "SELECT count(*) FROM sqlite_master");
    if (rc == SQLITE_OK)
        rc = SqliteConnection::useRollbackJournal(db);
    if (rc == SQLITE_OK && hold)
        rc = SqliteConnection::exec(db, "PRAGMA main.locking_mode = EXCLUSIVE");
    if (rc == SQLITE_OK)
        rc = SqliteConnection::exec(db, "BEGIN EXCLUSIVE");
    if (rc == SQLITE_OK)
        rc = SqliteConnection::exec(db, "COMMIT");
    if (rc == SQLITE_OK)
        return record(SQLITE_OK);
    const QString message = sqlite3_errcode(db) != SQLITE_OK
                                ? QString::fromUtf8(sqlite3_errmsg(db))
                                : QString::fromUtf8(sqlite3_errstr(rc));
    if (!sqlite3_get_autocommit(db))
        SqliteConnection::exec(db, "ROLLBACK");
    if (hold)
        releaseHold();
    return rc == SQLITE_BUSY ? failInUse(message) : failWith(rc, message);
}

void SQLDatabase::releaseHold()
{
    sqlite3* db = m_connection->handle();
    if (!db)
        return;
    // The engine lets the lock go at the next access in normal mode.
    SqliteConnection::exec(db, "PRAGMA main.locking_mode = NORMAL");
    SqliteConnection::exec(db, "SELECT count(*) FROM sqlite_master");
}

std::unique_ptr<FileTransaction> SQLDatabase::BeginReadTransaction(const FolderItem& file)
{
    return beginFileTransaction(file, false);
}

std::unique_ptr<FileTransaction> SQLDatabase::BeginWriteTransaction(const FolderItem& file)
{
    return beginFileTransaction(file, true);
}

std::unique_ptr<FileTransaction> SQLDatabase::beginFileTransaction(const FolderItem& file,
                                                                   bool write)
{
    if (file.isNull()) {
        failWith(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
        return nullptr;
    }
    std::unique_ptr<FileTransaction> transaction(new FileTransaction);
    if (const int rc = transaction->begin(file.AbsolutePath(), m_key.toUtf8(), write);
        rc != SQLITE_OK) {
        if (rc == SQLITE_BUSY)
            failInUse(transaction->message());
        else
            failWith(rc, transaction->message());
        return nullptr;
    }
    record(SQLITE_OK);
    return transaction;
}

bool SQLDatabase::ChangeKey(const QString& newKey)
{
    if (!isConnected())
        return notConnected();
    if (!sqlite3_get_autocommit(m_connection->handle()))
        return failWith(SQLITE_ERROR,
                        QStringLiteral("The encryption key cannot be changed while changes are "
                                       "waiting to be committed."));
    if (newKey == m_key)
        return record(SQLITE_OK);
    if (!newKey.isEmpty() && !SqliteConnection::cipherAvailable())
        return failWith(SQLITE_ERROR, SqliteConnection::noCipherMessage());
    closeRecordSets();
    // Held alone from here until the connection is reopened on the changed
    // file: another program that switched the file to WAL mode meanwhile
    // would have part of the change in its log, or its log played into the
    // new file, and the file would open with neither key.
    if (!takeSoleUse(true))
        return false;
    // sqlite3_rekey only re-enciphers: on a plaintext file it answers OK and
    // leaves it plaintext, and with an empty key it does nothing. Setting or
    // removing a key needs a new file.
    if (!m_key.isEmpty() && !newKey.isEmpty())
        return rekeyInPlace(newKey);
    return exportWithKey(newKey);
}

// The file the connection has open, even if DatabaseFile was pointed
// elsewhere since.
QString SQLDatabase::connectedPath() const
{
    return QFile::decodeName(sqlite3_db_filename(m_connection->handle(), "main"));
}

bool SQLDatabase::rekeyInPlace(const QString& newKey)
{
    sqlite3* db = m_connection->handle();
    const QString path = connectedPath();

    // sqlite3_rekey answers OK even when it could not rewrite the file (say,
    // another connection holds a lock), and leaves this connection writing
    // with the new key. So: the file is held alone before it starts (see
    // ChangeKey), and its outcome judged by opening the file afresh.
    if (keyChangeHook() && !keyChangeHook()()) {
        releaseHold();
        return failWith(SQLITE_ERROR, keyNotChangedMessage);
    }

    // The rekey answers OK whatever became of its page rewrite and its
    // commit; the cause of a failure is what the engine met on the way.
    const QByteArray key = newKey.toUtf8();
    FailureRecordingVfs::startRecording();
    const int rc = sqlite3_rekey(db, key.constData(), int(key.size()));
    int failure = FailureRecordingVfs::stopRecording();
    if (failure == SQLITE_OK)
        failure = rc;
    m_connection->close();
    const int reopened = m_connection->open(path, key);
    if (reopened == SQLITE_OK) {
        m_key = newKey;
        return record(SQLITE_OK);
    }
    const QString reopenMessage = m_connection->message();
    // The rekey rolled back: the file still holds the old key.
    if (!connectTo(path, m_key)) {
        // Neither key opens it. A file that the new key deciphered but that
        // could not be used for another reason (it opened only for reading,
        // say) holds the new key: going on with the old one, the program
        // would never open its own file again.
        if (m_errorCode == SQLITE_NOTADB && reopened != SQLITE_NOTADB) {
            m_key = newKey;
            failWith(reopened, reopenMessage.isEmpty()
                                   ? QString::fromUtf8(sqlite3_errstr(reopened))
                                   : reopenMessage);
        }
        return false;
    }
    if (failure != SQLITE_OK)
        return failWith(failure, QString::fromUtf8(sqlite3_errstr(failure)));
    return failWith(SQLITE_ERROR, keyNotChangedMessage);
}

// Writes what the connection reads into the new file temp, enciphered
// with key (none when empty), and checks that it opens with that key.
bool SQLDatabase::exportInto(const QByteArray& temp, const QByteArray& key)
{
    sqlite3* db = m_connection->handle();
    // Path and key are bound, never spelt into the statement.
    sqlite3_stmt* attach = nullptr;
    int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS bw_export KEY ?2", -1, &attach, nullptr);
    if (rc == SQLITE_OK)
        rc = bindText(attach, 1, temp);
    if (rc == SQLITE_OK)
        rc = bindText(attach, 2, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(attach);
    record(rc);
    sqlite3_finalize(attach);
    if (Error())
        return false;
    rc = SQLITE_OK;
    if (!key.isEmpty())
        rc = SqliteConnection::applyCipherSettings(db, "bw_export");
    if (rc == SQLITE_OK) {
        // The export runs its statements with the connection's trace hook
        // called the pre-v2 way, which crashes on a v2 hook.
        m_connection->setCounting(false);
        rc = SqliteConnection::exec(db, "SELECT sqlcipher_export('bw_export')");
        m_connection->setCounting(true);
    }
    record(rc);
    const int errorCode = m_errorCode;
    const QString errorMessage = m_errorMessage;
    SqliteConnection::exec(db, "DETACH DATABASE bw_export");
    if (errorCode != 0)
        return failWith(errorCode, errorMessage);
    SqliteConnection check;
    if (const int checked = check.open(QFile::decodeName(temp), key); checked != SQLITE_OK)
        return failWith(checked, check.message());
    return true;
}

bool SQLDatabase::exportWithKey(const QString& newKey)
{
    const QString path = connectedPath();
    const QFileInfo info(path);
    const QByteArray key = newKey.toUtf8();

    // The new file is made private before anything is written to it. An
    // earlier change killed before its rename left its file behind, which
    // goes first: it may hold the notes without a key.
    removeStaleTemporaries(path);
    Temporary made(path, QLatin1String(".newkey-"));
    const QByteArray temp = made.path();
    if (temp.isEmpty())
        return failWith(SQLITE_CANTOPEN, errnoMessage(made.error()));
    // What fails before the new file takes the name leaves the old one as it
    // was, and no longer held.
    const auto discard = [this, &temp] {
        removeWithJournal(temp);
        releaseHold();
    };

    if (!exportInto(temp, key)) {
        discard();
        return false;
    }
    if (keyChangeHook() && !keyChangeHook()()) {
        discard();
        return failWith(SQLITE_ERROR, keyNotChangedMessage);
    }

    // Reopened below on the new file: a connection left on the old one
    // would write into an unlinked file and lose every change.
    m_connection->close();
    bool placed = false;
    const int error = placeAt(
        path,
        [&] {
            if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
                return errno;
            placed = true;
            syncFolder(info.absolutePath());
            return 0;
        },
        [&] { return placed; });
    if (!placed) {
        removeWithJournal(temp);
        if (!connectTo(path, m_key))
            return false;
        if (error == EBUSY)
            return failInUse(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
        return failWith(SQLITE_IOERR, errnoMessage(error));
    }
    made.release();
    // The file now holds the new key, whatever happens next.
    m_key = newKey;
    return connectTo(path, newKey);
}

bool SQLDatabase::ExportTo(const FolderItem& file)
{
    if (!isConnected())
        return notConnected();
    if (file.isNull())
        return failWith(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    const QString path = file.AbsolutePath();
    const QByteArray key = m_key.toUtf8();

    // Written under a name of the creation's kind, so that what a process
    // killed part-way leaves goes with the other leftovers.
    Temporary made(path, QLatin1String(".new-"));
    const QByteArray temp = made.path();
    if (temp.isEmpty())
        return failWith(SQLITE_CANTOPEN, errnoMessage(made.error()));
    const auto discard = [&temp] { removeWithJournal(temp); };

    if (!exportInto(temp, key)) {
        discard();
        return false;
    }
    // Placed as every database file is, so that side files lying beside the
    // free name are never taken for its own; a link never replaces: a file
    // that took the name meanwhile is kept.
    bool placed = false;
    const int error = placeAt(
        path,
        [&] {
            if (::link(temp.constData(), QFile::encodeName(path).constData()) != 0)
                return errno;
            placed = true;
            ::unlink(temp.constData());
            syncFolder(QFileInfo(path).absolutePath());
            return 0;
        },
        [&] { return placed; });
    if (!placed) {
        discard();
        return failWith(SQLITE_CANTOPEN, errnoMessage(error));
    }
    if (error)
        return failWith(SQLITE_IOERR, errnoMessage(error));
    return record(SQLITE_OK);
}

bool SQLDatabase::HasSideFiles(const FolderItem& file)
{
    if (file.isNull())
        return false;
    for (const char* suffix : kSideFileSuffixes)
        if (pathExists(QFile::encodeName(file.AbsolutePath()) + suffix))
            return true;
    return false;
}

bool SQLDatabase::InUseByAnotherProcess(const FolderItem& file)
{
    if (file.isNull())
        return false;
    const QByteArray path = QFile::encodeName(file.AbsolutePath());
    return lockedByAnotherProcess(path, kDatabaseLocksStart, kDatabaseLocksLength) ||
           lockedByAnotherProcess(path + "-shm", kIndexLocksStart, kIndexLocksLength);
}

int SQLDatabase::PlaceCopy(FolderItem& copy, const FolderItem& target, bool replaceExisting)
{
    if (copy.isNull() || target.isNull())
        return ENOENT;
    return placeAt(
        target.AbsolutePath(),
        [&] { return copy.RenameTo(target, replaceExisting) ? 0 : copy.LastErrorCode(); },
        [&] { return copy.Placed(); });
}

bool SQLDatabase::DeleteDatabaseFile(FolderItem& file)
{
    if (file.isNull())
        return file.Delete();
    // The side files first: left behind a deleted file they could only be
    // played into the next file of its name (the file itself still holds
    // every commit, a journal at most the pages of a write that never
    // finished).
    const QByteArray path = QFile::encodeName(file.AbsolutePath());
    for (const char* suffix : kSideFileSuffixes)
        ::unlink((path + suffix).constData());
    return file.Delete();
}

void SQLDatabase::setKeyChangeHookForTesting(std::function<bool()> hook)
{
    keyChangeHook() = std::move(hook);
}

void SQLDatabase::setReadWriteOpenFailureForTesting(std::function<bool(const QString& path)> fails)
{
    if (!fails) {
        FailureRecordingVfs::setReadWriteOpenFailureForTesting({});
        return;
    }
    FailureRecordingVfs::setReadWriteOpenFailureForTesting(
        [fails = std::move(fails)](const char* path) { return fails(QFile::decodeName(path)); });
}

void SQLDatabase::setCreationHookForTesting(std::function<bool()> hook)
{
    creationHook() = std::move(hook);
}

void SQLDatabase::setPlacingHookForTesting(std::function<int(PlacingStep)> hook)
{
    placingHook() = std::move(hook);
}
