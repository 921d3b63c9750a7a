// Another copy of the program at work on the same files, as one running on
// a second machine that shares the home folder would be. It does what its
// arguments say, one step per line read from its standard input, and prints
// one line per step:
//
//   other_copy write FOLDER NAME    writes FOLDER/NAME under a temporary
//                                   name: "ready PATH" halfway, with the
//                                   temporary's path; then, given a line,
//                                   ends the file and puts it in place:
//                                   "placed ERRNO"
//   other_copy create FILE          makes a new database at FILE: "ready"
//                                   once its tables are in the new file,
//                                   before it takes its name; then, given a
//                                   line, goes on: "created CODE"
//   other_copy sql FILE [KEY]       "connected CODE", then runs each line
//                                   read as one statement: "CODE"
//   other_copy engine FILE [KEY]    the same, but as another SQLite program
//                                   would: straight on the engine, in the
//                                   journal mode the file has, keyed with
//                                   the program's cipher settings; a line
//                                   may hold several statements, and a
//                                   SELECT's rows come before its code, one
//                                   line each, columns joined by "|"
//   other_copy prefs                stores preferences in the program's
//                                   file, one command a line:
//     put KEY=VALUE                 stores it: "waiting" first when another
//                                   writer holds the file, then "stored OK"
//     hold KEY=VALUE                stores it, but stops once the file is
//                                   read: "read", and goes on given a line
//     many PREFIX COUNT             stores PREFIX1=1 to PREFIXCOUNT=COUNT,
//                                   one write each: "stored N", N the
//                                   number of writes that said they stored
//
// CODE is SQLite's result code, 0 on success; OK is 1 when PutPref answered
// true, else 0.

#include "core/SupPrefs.h"
#include "framework/app/ProductInfo.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FileLock.h"
#include "framework/files/FolderItem.h"
#include "framework/files/PendingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <sqlcipher/sqlite3.h>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

bool waitForLine(std::string* line = nullptr)
{
    std::string read;
    const bool got = static_cast<bool>(std::getline(std::cin, read));
    if (line)
        *line = read;
    return got;
}

int write(const QString& folder, const QString& name)
{
    // Named while written, as where the file system makes no nameless files.
    PendingFile::setUnnamedErrorForTesting(EOPNOTSUPP);
    int error = 0;
    auto file = PendingFile::Create(folder, name, 0600, &error);
    if (!file) {
        say(QStringLiteral("placed %1").arg(error));
        return 1;
    }
    const QByteArray half(64 * 1024, 'o');
    error = file->Write(half.constData(), half.size());
    say(QStringLiteral("ready ") + file->Path());
    waitForLine();
    if (!error)
        error = file->Write(half.constData(), half.size());
    if (!error)
        error = file->Flush();
    if (!error)
        error = file->Place(folder + u'/' + name, true);
    say(QStringLiteral("placed %1").arg(error));
    return error ? 1 : 0;
}

int create(const QString& path)
{
    SQLDatabase::setCreationHookForTesting([] {
        say(QStringLiteral("ready"));
        return waitForLine();
    });
    SQLDatabase db;
    db.setDatabaseFile(FolderItem(QFileInfo(path).absoluteFilePath()));
    db.CreateDatabaseFile({QStringLiteral("CREATE TABLE Theirs (ID INTEGER PRIMARY KEY)")});
    say(QStringLiteral("created %1").arg(db.ErrorCode()));
    return db.Error() ? 1 : 0;
}

int sql(const QString& path, const QString& key)
{
    SQLDatabase db;
    db.setDatabaseFile(FolderItem(QFileInfo(path).absoluteFilePath()));
    db.setEncryptionKey(key);
    db.Connect();
    say(QStringLiteral("connected %1").arg(db.ErrorCode()));
    std::string line;
    while (waitForLine(&line)) {
        db.SQLExecute(QString::fromStdString(line));
        say(QString::number(db.ErrorCode()));
    }
    return 0;
}

int engine(const QString& path, const QByteArray& key)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                             nullptr);
    const auto run = [&](const QByteArray& sql) {
        if (rc != SQLITE_OK)
            return;
        rc = sqlite3_exec(
            db, sql.constData(),
            [](void*, int count, char** values, char**) {
                QStringList row;
                for (int i = 0; i < count; ++i)
                    row << QString::fromUtf8(values[i] ? values[i] : "");
                say(row.join(u'|'));
                return 0;
            },
            nullptr, nullptr);
    };
    if (!key.isEmpty()) {
        if (rc == SQLITE_OK)
            rc = sqlite3_key(db, key.constData(), int(key.size()));
        run("PRAGMA kdf_iter = 256000");
        run("PRAGMA cipher_page_size = 4096");
    }
    // Reads the schema, so that a wrong key shows at once.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    say(QStringLiteral("connected %1").arg(rc & 0xff));
    std::string line;
    while (waitForLine(&line)) {
        rc = SQLITE_OK;
        run(QByteArray::fromStdString(line));
        say(QString::number(rc & 0xff));
    }
    sqlite3_close(db);
    return 0;
}

int prefs()
{
    // The file is named after the program, whatever this tool is called.
    ProductInfo::setExecutablePathForTesting(QStringLiteral("/opt/bin/brindlewick-notes"));
    std::string read;
    while (waitForLine(&read)) {
        const QString line = QString::fromStdString(read);
        const QString command = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1);
        const QString key = rest.section(u'=', 0, 0);
        const QString value = rest.section(u'=', 1);
        if (command == u"put") {
            FileLock::setWaitHookForTesting([] { say(QStringLiteral("waiting")); });
            const bool stored = SupPrefs::PutPref(key, value);
            FileLock::setWaitHookForTesting({});
            say(QStringLiteral("stored %1").arg(int(stored)));
        } else if (command == u"hold") {
            SupPrefs::setReadHookForTesting([] {
                say(QStringLiteral("read"));
                waitForLine();
            });
            const bool stored = SupPrefs::PutPref(key, value);
            SupPrefs::setReadHookForTesting({});
            say(QStringLiteral("stored %1").arg(int(stored)));
        } else if (command == u"many") {
            const QString prefix = rest.section(u' ', 0, 0);
            const int count = rest.section(u' ', 1, 1).toInt();
            int stored = 0;
            for (int i = 1; i <= count; ++i)
                stored += int(SupPrefs::PutPref(prefix + QString::number(i), QString::number(i)));
            say(QStringLiteral("stored %1").arg(stored));
        } else {
            say(QStringLiteral("unknown"));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"write" && argc == 4)
        return write(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (mode == u"create" && argc == 3)
        return create(QString::fromLocal8Bit(argv[2]));
    if (mode == u"sql" && (argc == 3 || argc == 4))
        return sql(QString::fromLocal8Bit(argv[2]),
                   argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    if (mode == u"engine" && (argc == 3 || argc == 4))
        return engine(QString::fromLocal8Bit(argv[2]), argc == 4 ? QByteArray(argv[3]) : QByteArray());
    if (mode == u"prefs" && argc == 2)
        return prefs();
    std::fputs("usage: other_copy write FOLDER NAME | create FILE | sql FILE [KEY] | "
               "engine FILE [KEY] | prefs\n",
               stderr);
    return 2;
}
