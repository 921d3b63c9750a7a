/*
 * Fills a new database file with random categories and notes for the benchmark. write() first
 * settles every category's size and name and the category of each note in memory, then creates the
 * file and inserts the categories before the notes, which need the categories' row IDs. The random
 * choices, here and in the Text helper, draw from one generator started from seed, so adding,
 * removing or reordering a draw changes what follows it. Failure is reported as false, with a
 * message when error is not null.
 */
#include "NotesGenerator.h"

#include "framework/database/DatabaseRecord.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Neither commonTerm() nor rareTerm() is in this list, so they reach a note only through body()'s
// extra words. Adding either here would change how many notes a search finds.
const char* const kWords[] = {
    "the", "of", "and", "to", "in", "is", "that", "for", "it", "as", "was", "with", "be", "by",
    "on", "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "have", "an",
    "had", "they", "you", "were", "their", "one", "all", "we", "can", "her", "has", "there",
    "been", "if", "more", "when", "will", "would", "who", "so", "no", "garden", "letter",
    "invoice", "budget", "holiday", "recipe", "flour", "butter", "train", "ticket", "doctor",
    "appointment", "password", "account", "printer", "kitchen", "window", "paint", "school",
    "report", "chapter", "draft", "review", "deadline", "client", "project", "phone", "address",
    "birthday", "present", "weekend", "market", "river", "bicycle", "repair", "insurance",
    "contract", "neighbour", "library", "concert", "museum", "summer", "winter", "autumn",
    "spring", "coffee", "lemon", "onion", "pepper", "salt", "minutes", "oven", "bake"};
constexpr int kWordCount = int(sizeof kWords / sizeof kWords[0]);

// Sunday is first because QDate::dayOfWeek() runs from 1 for Monday to 7 for Sunday, and stamp()
// takes it modulo 7.
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Keeps a reference to the caller's generator, not a copy, so its draws and write()'s advance the
// same sequence. The generator must outlive it.
class Text {
public:
    explicit Text(std::mt19937& random) : m_random(random) {}

    QString word()
    {
        return QString::fromLatin1(kWords[std::uniform_int_distribution<int>(0, kWordCount - 1)(m_random)]);
    }

    // count must be at least 1, as the first word is capitalised without a check.
    QString words(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << word();
        list[0][0] = list[0][0].toUpper();
        return list.join(QLatin1Char(' '));
    }

    // Lines of about 80 characters up to the given length; extra words
    // go into the first line.
    QString body(int length, const QStringList& extra)
    {
        QString text;
        text.reserve(length + 100);
        QString line = extra.join(QLatin1Char(' '));
        while (text.size() < length) {
            // A line stops growing at 76 characters or more. The longest word has 11, so 75
            // characters plus a space and that word give the longest line, 87.
            while (line.size() < 76)
                line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word();
            text += line;
            text += QLatin1Char('\n');
            line.clear();
        }
        // The loop overshoots by up to a line; the cut makes the length exact and may end the text
        // inside a word, without a newline.
        text.truncate(length);
        return text;
    }

    QString stamp()
    {
        // Day 0 is 1 January 2008 and day 5000 is 9 September 2021.
        const int day = std::uniform_int_distribution<int>(0, 5000)(m_random);
        const QDate date = QDate(2008, 1, 1).addDays(day);
        const int seconds = std::uniform_int_distribution<int>(0, 86399)(m_random);
        // The numbers are not zero-padded: 3725 seconds gives 1:2:5.
        return QStringLiteral("%1 %2 %3 %4 @ %5:%6:%7")
            .arg(QString::fromLatin1(kDays[date.dayOfWeek() % 7]))
            .arg(date.day())
            .arg(QString::fromLatin1(kMonths[date.month() - 1]))
            .arg(date.year())
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60)
            .arg(seconds % 60);
    }

private:
    std::mt19937& m_random;
};

} // namespace

int NotesGenerator::categoryCount() const
{
    // 15,000 notes give 30 categories. The minimum of 24 keeps the fixed indices 0 to 21 valid in
    // write() and leaves at least two categories to share the remainder.
    return notes >= 20000 ? 200 : qMax(24, notes / 500);
}

bool NotesGenerator::write(const QString& path, QString* error) const
{
    std::mt19937 random(seed);
    Text text(random);

    // Category sizes: one of half the notes, twenty of about 1%, one of ten,
    // the rest share what is left.
    const int categories = categoryCount();
    std::vector<int> sizes(categories, 0);
    sizes[0] = bigCount();
    sizes[1] = thousandCount();
    // Each size varies by up to 5% around thousandCount(): 950 to 1,050 for 100,000 notes.
    for (int i = 2; i < 21; ++i)
        sizes[i] = qMax(1, thousandCount() + std::uniform_int_distribution<int>(-50, 50)(random) *
                                                 thousandCount() / 1000);
    sizes[21] = 10;
    int left = notes;
    for (int i = 0; i < 22; ++i)
        left -= sizes[i];
    const int small = categories - 22;
    // Each remaining category must get at least one note. This is checked before the file is
    // created, so a refusal leaves nothing on disk.
    if (left < small) {
        if (error)
            *error = QStringLiteral("Too few notes for the categories: ask for at least 4,000.");
        return false;
    }
    // The remainder goes one note each to the first categories: 29,990 notes over 178 categories
    // give 169 to the first 86 and 168 to the others. The sizes then add up to exactly notes.
    for (int i = 22; i < categories; ++i)
        sizes[i] = left / small + (i - 22 < left % small ? 1 : 0);

    QStringList names;
    names << bigCategory() << thousandCategory();
    // The index at the end keeps the random names distinct even when the same two words are drawn
    // twice.
    for (int i = 2; i < categories; ++i)
        names << (i == 21 ? tenCategory() : text.words(2) + QStringLiteral(" %1").arg(i));

    // Which category each note falls in, spread through the file.
    std::vector<int> owner;
    owner.reserve(notes);
    // One entry per note, holding its category's index; the shuffle then mixes them without
    // changing any category's size.
    for (int i = 0; i < categories; ++i)
        owner.insert(owner.end(), sizes[i], i);
    std::shuffle(owner.begin(), owner.end(), random);

    // Lengths: log-normal with a median of 1 KB, kept below 64 KB; 1% of
    // 100 KB; the three named notes in the 1% category.
    std::lognormal_distribution<double> lengths(std::log(1024.0), 0.75);
    std::uniform_real_distribution<double> chance(0.0, 1.0);

    SQLDatabase db;
    db.setDatabaseFile(FolderItem(path));
    // Reads ErrorMessage() at the moment of failure and returns false, so each step can end with
    // return fail(...).
    auto fail = [&](const QString& what) {
        if (error)
            *error = what + QStringLiteral(": ") + db.ErrorMessage();
        return false;
    };
    if (!db.CreateDatabaseFile())
        return fail(QStringLiteral("creating the file"));
    // The program's own schema.
    if (!db.SQLExecute(QStringLiteral(
            "create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)")) ||
        !db.SQLExecute(QStringLiteral(
            "create table Notes (Description varchar, Note blob, Created varchar, Modified varchar, "
            "SecureCode varchar, ID integer NOT NULL PRIMARY KEY, CategoryID integer)")))
        return fail(QStringLiteral("making the tables"));

    // Maps a category's index to the ID the database gave its row, read back right after each
    // insert; the notes store that ID, not the index.
    std::vector<qint64> ids(categories);
    for (int i = 0; i < categories; ++i) {
        DatabaseRecord record;
        record.Column(QStringLiteral("Category"), names[i]);
        if (!db.InsertRecord(QStringLiteral("Categories"), record))
            return fail(QStringLiteral("adding a category"));
        ids[i] = db.LastRowID();
    }

    // With a chance of 24 in notes per note, about 24 would be picked, so the cap of 12 is
    // normally reached around the middle of the file.
    int rareLeft = 12;
    bool placed1k = false, placed100k = false, placed1m = false;
    for (int n = 0; n < notes; ++n) {
        const int category = owner[n];
        QString description = text.words(std::uniform_int_distribution<int>(2, 5)(random));
        int length = int(std::min(lengths(random), 65535.0));
        if (chance(random) < 0.01)
            length = 100 * 1024;
        // The first three notes of category 1 in shuffled order become the named ones, replacing
        // the description and length drawn above. All three appear only if that category holds at
        // least three notes, so from 300 notes up.
        if (category == 1 && !placed1k) {
            description = note1k();
            length = 1024;
            placed1k = true;
        } else if (category == 1 && !placed100k) {
            description = note100k();
            length = 100 * 1024;
            placed100k = true;
        } else if (category == 1 && !placed1m) {
            description = note1m();
            length = 1024 * 1024;
            placed1m = true;
        }
        QStringList extra;
        if (chance(random) < 0.6)
            extra << commonTerm();
        if (rareLeft > 0 && chance(random) < 24.0 / notes) {
            extra << rareTerm();
            --rareLeft;
        }
        // No word in kWords is "bench", so the prefix matches just the three named notes, which
        // keep an empty SecureCode.
        const bool locked = chance(random) < 0.05 && !description.startsWith(QLatin1String("Bench"));

        DatabaseRecord record;
        record.Column(QStringLiteral("Description"), description);
        record.Column(QStringLiteral("Note"), text.body(length, extra));
        record.Column(QStringLiteral("Created"), text.stamp());
        record.Column(QStringLiteral("Modified"), text.stamp());
        record.Column(QStringLiteral("SecureCode"),
                      locked ? QString::number(std::uniform_int_distribution<int>(1000, 9999)(random))
                             : QString());
        record.IntegerColumn(QStringLiteral("CategoryID"), ids[category]);
        if (!db.InsertRecord(QStringLiteral("Notes"), record))
            return fail(QStringLiteral("adding a note"));
    }
    if (!db.Commit())
        return fail(QStringLiteral("committing"));
    // Closed before returning, as ensureDatabases() renames the file straight after a success.
    db.Close();
    return true;
}
