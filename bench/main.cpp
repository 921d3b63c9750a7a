// The benchmark: the real program, offscreen, on a generated database of
// 100,000 notes, once unencrypted and once encrypted. One line per measure
// on the standard output, tab-separated: name, median seconds, ratio to the
// measure's floor. The spread and the engine's counters (statements, pages
// read, commits) of each measure go to the standard error.

#include "NotesGenerator.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/StartUp.h"
#include "core/SupPrefs.h"
#include "framework/app/ModalTestHook.h"
#include "dialogs/FindWindow.h"
#include "dialogs/MoveToWindow.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"
#include "framework/platform/SelectFolderDialog.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"
#include "mainwindow/MainWindow.h"
#include "prefs/PrefsWindow.h"
#include "security/LogInWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

const QString kKey = QStringLiteral("bench password");
const QString kDatabaseName = QStringLiteral("Brindlewick Notes.db");
// A keystroke must be handled within one frame at 60 Hz.
constexpr double kFrameSeconds = 0.016;
constexpr double kMemoryGoalMb = 200.0;

struct Options {
    NotesGenerator generator;
    int repeat = 5;
    QString dataDir;
    QStringList variants{QStringLiteral("plain"), QStringLiteral("encrypted")};
    QStringList only; // measure names (without the variant suffix); empty: all
    // Also time the statements the find loop ran before it read the notes
    // once for all categories (one pass over every note per category).
    bool literal = false;
    // The size of the note printed, in MB.
    int printMb = 10;
    // For the processes the benchmark starts.
    QString child;
    QString variant;
    QString workDir;
    int bigRow = -1;
};

void usage()
{
    std::fputs("usage: brindlewick-bench [--notes N] [--seed S] [--repeat R] [--data DIR]\n"
               "                         [--variant plain|encrypted] [--measure NAME,...]\n"
               "                         [--literal] [--print-mb N]\n"
               "Generates the database once per size and seed (kept in DIR, by default\n"
               "bench-data beside the build's bin folder) and prints one line per measure:\n"
               "name, median seconds, ratio to its floor.\n"
               "--literal also times, once per variant, the statements of the find loop as\n"
               "it ran before it read the notes once for all categories (one pass over\n"
               "every note per category: slow), and prints each find measure's ratio to\n"
               "it on the standard error.\n"
               "--print-mb N prints a note of N MB (print-Nm) instead of 10.\n",
               stderr);
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        auto value = [&]() -> QString { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (arg == "--notes")
            o.generator.notes = value().toInt();
        else if (arg == "--seed")
            o.generator.seed = value().toUInt();
        else if (arg == "--repeat")
            o.repeat = qMax(1, value().toInt());
        else if (arg == "--data")
            o.dataDir = value();
        else if (arg == "--variant")
            o.variants = QStringList{value()};
        else if (arg == "--measure")
            o.only = value().split(',', Qt::SkipEmptyParts);
        else if (arg == "--literal")
            o.literal = true;
        else if (arg == "--print-mb")
            o.printMb = qMax(1, value().toInt());
        else if (arg == "--child")
            o.child = value();
        else if (arg == "--child-variant")
            o.variant = value();
        else if (arg == "--child-workdir")
            o.workDir = value();
        else if (arg == "--child-bigrow")
            o.bigRow = value().toInt();
        else
            return false;
    }
    return o.generator.notes > 0;
}

QStringList childArguments(const Options& o, const QString& kind, const QString& variant, const QString& workDir)
{
    QStringList args{"--child", kind, "--child-variant", variant, "--child-workdir", workDir,
                     "--repeat", QString::number(o.repeat), "--notes", QString::number(o.generator.notes),
                     "--child-bigrow", QString::number(o.bigRow)};
    if (!o.only.isEmpty())
        args << "--measure" << o.only.join(',');
    if (o.literal)
        args << "--literal";
    args << "--print-mb" << QString::number(o.printMb);
    return args;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Answers the median.
double report(const QString& name, const std::vector<double>& times, double floorSeconds,
              const QString& floorName, const SQLDatabase::Activity* activity = nullptr)
{
    const double m = median(times);
    std::printf("%s\t%.6f\t%.2f\n", qPrintable(name), m, floorSeconds > 0 ? m / floorSeconds : 0.0);
    std::fflush(stdout);
    QString details = QStringLiteral("# %1: %2 runs, %3..%4 s; floor (%5) %6 s")
                          .arg(name)
                          .arg(times.size())
                          .arg(*std::min_element(times.begin(), times.end()), 0, 'f', 6)
                          .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 6)
                          .arg(floorName)
                          .arg(floorSeconds, 0, 'f', 6);
    if (activity)
        details += QStringLiteral("; statements %1, pages read %2, commits %3")
                       .arg(activity->statements)
                       .arg(activity->pagesRead)
                       .arg(activity->commits);
    std::fprintf(stderr, "%s\n", qPrintable(details));
    return m;
}

template <class F> double seconds(F&& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e9;
}

SQLDatabase::Activity difference(const SQLDatabase::Activity& after, const SQLDatabase::Activity& before)
{
    return {after.statements - before.statements, after.pagesRead - before.pagesRead,
            after.commits - before.commits};
}

// Reads every row and every field of a SELECT, the way the program reads.
qint64 stepThrough(SQLDatabase& db, const QString& sql)
{
    qint64 bytes = 0;
    auto rows = db.SQLSelect(sql);
    for (; rows && !rows->EOF(); rows->MoveNext())
        for (int i = 1; i <= rows->FieldCount(); ++i)
            bytes += rows->IdxField(i).StringValue().size();
    return bytes;
}

QString fullScanSql()
{
    return QStringLiteral("SELECT * FROM Notes");
}

// The pages of a PDF file Qt wrote: its page tree, written last, counts them.
int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = file.readAll();
    const qsizetype at = pdf.lastIndexOf("/Count ");
    if (at < 0)
        return 0;
    qsizetype end = at + 7;
    while (end < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf[end])))
        ++end;
    return pdf.mid(at + 7, end - at - 7).toInt();
}

QPageLayout printPage()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36));
}

// What printing text takes with QPainter alone, the floor of the print
// measure: each line drawn as it stands, unwrapped, on as many pages.
void drawLinesOnPages(const QString& text, int pages, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(printPage());
    QPainter painter(&printer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    const QStringList lines = text.split('\n');
    const qsizetype perPage = (lines.size() + qMax(1, pages) - 1) / qMax(1, pages);
    const double lineHeight = QFontMetricsF(painter.font(), &printer).height();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && i % perPage == 0)
            printer.newPage();
        painter.drawText(QPointF(0, double(i % perPage + 1) * lineHeight), lines[i]);
    }
}

// --- the processes that run the program -----------------------------------------------------

// Points HOME and the XDG folders at a new folder, so that the program's
// preferences are the benchmark's own; the database stays in workDir.
void prepareEnvironment(const QTemporaryDir& home)
{
    const QString root = home.path();
    QDir().mkpath(root + "/config");
    QDir().mkpath(root + "/run");
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + "/run").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Starts the program's own start-up on the work copy, answering the master
// password prompt of an encrypted file.
MainWindow* startProgram(const Options& o)
{
    SupPrefs::PutPref(QStringLiteral("Location"), QDir(o.workDir).absolutePath() + "/");
    SupPrefs::PutPref(QStringLiteral("WordCount"), QStringLiteral("True"));
    SupPrefs::PutPref(QStringLiteral("CIdx"), QString::number(o.bigRow));
    SupPrefs::PutPref(QStringLiteral("NIdx"), QStringLiteral("0"));
    ModalTestHook::install([](Window* window) {
        std::fprintf(stderr, "# unexpected window \"%s\"\n", qPrintable(window->Title()));
        window->Hide();
    });
    if (o.variant == QLatin1String("encrypted"))
        ModalTestHook::expect([](Window* window) {
            if (auto* prompt = dynamic_cast<LogInWindow*>(window)) {
                prompt->edPassword()->setText(kKey);
                prompt->btnOk()->Push();
            }
        });
    Application::Start([] { StartUp(); });
    QApplication::processEvents();
    return MainWindow::instance();
}

int rowOfId(Listbox* list, qint64 id)
{
    for (int row = 0; row < list->ListCount(); ++row)
        if (list->Cell(row, 1).toLongLong() == id)
            return row;
    return -1;
}

qint64 idOf(SQLDatabase& db, const QString& sql)
{
    auto rows = db.SQLSelect(sql);
    return rows && !rows->EOF() ? rows->IdxField(1).StringValue().toLongLong() : -1;
}

class WarmRun {
public:
    WarmRun(const Options& o, MainWindow* window) : m_o(o), m_window(window), m_db(*App::instance()->DB())
    {
        m_suffix = o.variant == QLatin1String("encrypted") ? QStringLiteral("-encrypted") : QString();
    }

    bool wanted(const QString& name) const { return m_o.only.isEmpty() || m_o.only.contains(name); }

    // Runs op repeat times after one untimed run; before each run, prepare
    // (untimed). The floor runs side by side, once per run of op. Answers
    // the median time (0 when the measure is not wanted). An op that closes
    // and reopens the connection (reconnects) starts the engine's counters
    // again: its counters are then those of the new connection, all of them
    // op's own (nothing runs on the old one before the close).
    double measure(const QString& name, const std::function<void()>& prepare, const std::function<void()>& op,
                   const QString& floorName, const std::function<void()>& floor, bool reconnects = false)
    {
        if (!wanted(name))
            return 0;
        std::vector<double> times, floors;
        SQLDatabase::Activity activity;
        for (int run = 0; run <= m_o.repeat; ++run) {
            if (floor)
                floors.push_back(seconds(floor));
            if (prepare)
                prepare();
            const SQLDatabase::Activity before = m_db.activity();
            const double t = seconds([&] {
                op();
                QApplication::processEvents();
            });
            activity = reconnects ? m_db.activity() : difference(m_db.activity(), before);
            if (run > 0)
                times.push_back(t);
        }
        if (floors.size() > 1)
            floors.erase(floors.begin());
        return report(name + m_suffix, times, floor ? median(floors) : kFrameSeconds, floorName, &activity);
    }

    void measureFixedFloor(const QString& name, const std::function<void()>& prepare,
                           const std::function<void()>& op, const QString& floorName)
    {
        measure(name, prepare, op, floorName, {});
    }

    void run()
    {
        Listbox* cats = m_window->CatList();
        const qint64 bigId = idOf(m_db, "SELECT ID FROM Categories WHERE Category = '" + NotesGenerator::bigCategory() + "'");
        const qint64 thousandId = idOf(m_db, "SELECT ID FROM Categories WHERE Category = '" + NotesGenerator::thousandCategory() + "'");
        const qint64 tenId = idOf(m_db, "SELECT ID FROM Categories WHERE Category = '" + NotesGenerator::tenCategory() + "'");
        const int bigRow = rowOfId(cats, bigId);
        const int thousandRow = rowOfId(cats, thousandId);
        const int tenRow = rowOfId(cats, tenId);
        // The start-up runs remember the big category by its row.
        QFile rowFile(m_o.workDir + "/bigrow");
        if (rowFile.open(QIODevice::WriteOnly))
            rowFile.write(QByteArray::number(bigRow));
        rowFile.close();

        auto fullScan = [this] { stepThrough(m_db, fullScanSql()); };
        auto select = [cats](int row) { return [cats, row] { cats->setListIndex(row); }; };
        const QString big = QString::number(m_o.generator.bigCount());
        const QString thousand = QString::number(m_o.generator.thousandCount());

        // The list of the big category against the same SELECT alone.
        cats->setListIndex(bigRow);
        const QString listSql = QStringLiteral(
            "SELECT N.ID, N.Description, N.CategoryID, C.ID, N.SecureCode FROM Notes N, "
            "Categories C WHERE N.CategoryID = C.ID");
        const QString bigIdText = QString::number(bigId);
        measure("list-" + big, {}, [this] { m_window->LoadNotes(0, false); }, "the list's SELECT stepped through",
                [this, listSql, bigIdText] {
                    auto rows = m_db.SQLSelect(listSql);
                    qint64 bytes = 0;
                    for (; rows && !rows->EOF(); rows->MoveNext()) {
                        if (rows->IdxField(3).StringValue() != bigIdText)
                            continue;
                        for (int i : {1, 2, 5})
                            bytes += rows->IdxField(i).StringValue().size();
                    }
                });

        measure("switch-10", select(thousandRow), select(tenRow), "a full scan", fullScan);
        measure("switch-" + thousand, select(tenRow), select(thousandRow), "a full scan", fullScan);
        measure("switch-" + big, select(tenRow), select(bigRow), "a full scan", fullScan);

        // Showing a note, as a click on its row does.
        cats->setListIndex(thousandRow);
        Listbox* notes = m_window->NoteList();
        auto noteRow = [&](const QString& description) {
            return rowOfId(notes, idOf(m_db, "SELECT ID FROM Notes WHERE Description = '" + description + "'"));
        };
        const int row1k = noteRow(NotesGenerator::note1k());
        const int row100k = noteRow(NotesGenerator::note100k());
        const int row1m = noteRow(NotesGenerator::note1m());
        const qint64 id1m = notes->Cell(row1m, 1).toLongLong();
        auto show = [this](int row) { return [this, row] { m_window->DisplayNote(row, false); }; };
        auto readNote = [this, notes](int row) {
            return [this, notes, row] {
                stepThrough(m_db, "SELECT * FROM Notes WHERE ID = '" + notes->Cell(row, 1) + "'");
            };
        };
        measure("show-1k", show(row100k), show(row1k), "reading the note", readNote(row1k));
        measure("show-100k", show(row1k), show(row100k), "reading the note", readNote(row100k));
        measure("show-1m", show(row1k), show(row1m), "reading the note", readNote(row1m));

        // Typing in the 1 MB note with the word count on.
        m_window->DisplayNote(row1m, false);
        QWidget* editor = m_window->edNote()->widget();
        editor->setFocus();
        measureFixedFloor("key-1m", {}, [editor] { QTest::keyClick(editor, Qt::Key_A); }, "one frame");
        measureFixedFloor("key-ctrl-c-1m", {}, [editor] { QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier); },
                          "one frame");
        measure("save-1m", [editor] { QTest::keyClick(editor, Qt::Key_B); }, [this] { m_window->SaveNote(); },
                "writing the row through a record set", [this, id1m] {
                    auto rows = m_db.SQLSelect("SELECT * FROM Notes WHERE ID = '" + QString::number(id1m) + "'");
                    if (!rows || rows->EOF())
                        return;
                    rows->Edit();
                    rows->Field("Note").setStringValue(rows->Field("Note").StringValue());
                    rows->Update();
                    m_db.Commit();
                });

        // Typing at the end of the 100 KB and the 1 MB note with their lines
        // joined into one, as a paste without line ends leaves them: the
        // editor lays out a whole paragraph after every change to it. Each
        // note is stored so, shown again, typed into and put back.
        for (const auto& [name, row] : {std::pair{QStringLiteral("key-100k-line"), row100k},
                                        std::pair{QStringLiteral("key-1m-line"), row1m}}) {
            if (!wanted(name))
                continue;
            undoEditFieldClass* note = m_window->edNote();
            m_window->DisplayNote(row, false);
            const QString original = note->Text();
            note->setText(QString(original).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            m_window->DisplayNote(row1k, false);
            m_window->DisplayNote(row, false);
            note->setSelStart(int(original.size()));
            editor->setFocus();
            measureFixedFloor(
                name, {}, [editor] { QTest::keyClick(editor, Qt::Key_A); }, "one frame");
            note->setText(original);
            m_window->SaveNote();
        }

        measurePrint();

        // A new note in the big category.
        cats->setListIndex(bigRow);
        measure("new-note-" + big, {}, [this] { m_window->NewNote(); }, "a full scan", fullScan);

        // A step back and forward through the history: the big category and
        // the 1% one were visited last.
        cats->setListIndex(thousandRow);
        m_window->DisplayNote(row1k, false);
        measure("back", [this] { m_window->GoForward(); }, [this] { m_window->GoBack(); }, "a full scan", fullScan);
        measure("forward", [this] { m_window->GoBack(); }, [this] { m_window->GoForward(); }, "a full scan", fullScan);

        // Find over every note, a rare and a common term, whole word and not.
        FindWindow* find = FindWindow::instance();
        for (const QString& term : {NotesGenerator::rareTerm(), NotesGenerator::commonTerm()}) {
            for (bool whole : {false, true}) {
                const QString name = QStringLiteral("find-%1%2")
                                         .arg(term == NotesGenerator::rareTerm() ? "rare" : "common")
                                         .arg(whole ? "-whole" : "");
                const double m = measure(name,
                                         [find, term, whole] {
                                             find->edFind()->setText(term);
                                             find->cbWhole()->setValue(whole);
                                         },
                                         [find] { find->btnFind()->Push(); }, "a full scan", fullScan);
                if (!wanted(name))
                    continue;
                std::fprintf(stderr, "# %s: %d rows found\n", qPrintable(name), find->Listbox1()->ListCount());
                if (m_o.literal) {
                    // The same statements whatever the term: timed once.
                    if (m_literalFind < 0)
                        m_literalFind = seconds([this] { literalFind(); });
                    std::fprintf(stderr, "# %s%s: literal statements %.3f s; ratio of the measure to it %.4f\n",
                                 qPrintable(name), qPrintable(m_suffix), m_literalFind,
                                 m_literalFind > 0 ? m / m_literalFind : 0.0);
                }
            }
        }

        // Backing the file up into another folder and compacting it, through
        // the preferences window's buttons; the folder chooser and the
        // closing message are answered as the user would.
        const QString backupDir = m_o.workDir + "/backup";
        QDir().mkpath(backupDir);
        auto answerMessage = [] { ModalTestHook::expect([](Window* window) { window->Hide(); }); };
        PrefsWindow* prefs = PrefsWindow::instance();
        measure(
            "backup",
            [this, backupDir] {
                FolderItem(backupDir).Child(m_db.DatabaseFile().Name()).Delete();
                setSelectFolderAnswerForTesting([backupDir](const QString&) { return FolderItem(backupDir); });
            },
            [prefs, answerMessage] {
                answerMessage();
                prefs->btnBackup_Action(nullptr);
            },
            "a full scan", fullScan);
        measure(
            "compaction", {},
            [prefs, answerMessage] {
                answerMessage();
                prefs->btnVacuum_Action(nullptr);
            },
            "a full scan", fullScan);

        // Moving the file to another folder through the ".." button, which
        // copies it, reconnects and reloads both lists. The runs alternate
        // between the work folder and one inside it, so that each really
        // moves the file; the start-ups that follow look for it in the work
        // folder, where one more, untimed, move brings it back when the
        // number of runs left it elsewhere.
        const QString workFolder = FolderItem(m_o.workDir).AbsolutePath();
        const QString movedFolder = m_o.workDir + "/moved";
        QDir().mkpath(movedFolder);
        auto inWorkFolder = [this] { return QFile::exists(m_o.workDir + "/" + kDatabaseName); };
        auto chooseOtherFolder = [inWorkFolder, workFolder, movedFolder] {
            const QString folder = inWorkFolder() ? movedFolder : workFolder;
            setSelectFolderAnswerForTesting([folder](const QString&) { return FolderItem(folder); });
        };
        auto moveFile = [prefs] { prefs->btnBrowse_Action(nullptr); };
        // The reload selects the rows the program started with; this process
        // started with none remembered, the start-ups with the big category.
        App::instance()->setCidx(bigRow);
        App::instance()->setNIdx(0);
        measure("move", chooseOtherFolder, moveFile, "a full scan", fullScan, true);
        if (!inWorkFolder()) {
            chooseOtherFolder();
            moveFile();
        }
        if (!inWorkFolder() || !m_db.isConnected())
            std::fputs("# move: the database did not come back to the work folder\n", stderr);
        setSelectFolderAnswerForTesting(nullptr);
        prefs->Close();

        // Last, as they take notes out of the big category: deleting the
        // first 1, 100 and 1,000 notes of its list (one commit each), and
        // moving 1,000 to the small category through the Move to window.
        SupPrefs::PutPref(QStringLiteral("ConfirmDelete"), QStringLiteral("False"));
        auto selectFirst = [this, cats, notes, bigRow](int count) {
            return [this, cats, notes, bigRow, count] {
                if (cats->ListIndex() != bigRow)
                    cats->setListIndex(bigRow);
                notes->setListIndex(0);
                for (int row = 1; row < count && row < notes->ListCount(); ++row)
                    notes->setSelected(row, true);
                QApplication::processEvents();
            };
        };
        cats->setListIndex(bigRow);
        const int needed = (m_o.repeat + 1) * (1 + 100 + 1000 + 1000);
        if (notes->ListCount() < needed) {
            std::fprintf(stderr, "# delete and move: the big category needs %d notes for %d runs\n", needed,
                         m_o.repeat + 1);
            return;
        }
        for (int count : {1, 100, 1000})
            measure(QStringLiteral("delete-%1").arg(count), selectFirst(count), [this] { m_window->DeleteNote(); },
                    "a full scan", fullScan);
        const QString tenIdText = QString::number(tenId);
        measure(
            "move-1000", selectFirst(1000),
            [this, tenIdText] {
                ModalTestHook::expect([tenIdText](Window* window) {
                    auto* move = dynamic_cast<MoveToWindow*>(window);
                    if (!move)
                        return;
                    Listbox* targets = move->Listbox1();
                    for (int row = 0; row < targets->ListCount(); ++row)
                        if (targets->Cell(row, 1) == tenIdText)
                            targets->setListIndex(row);
                    move->btnOk()->Push();
                });
                m_window->MoveNote();
            },
            "a full scan", fullScan);
    }

    // Printing the shown note, made printMb MB long by repeating its text
    // (unsaved, as an edit leaves it), to a PDF file through the print
    // command, on A4 in 12-point DejaVu Sans: seconds per 1,000 pages.
    // Printing reads nothing of the file: the plain variant only.
    void measurePrint()
    {
        const QString name = QStringLiteral("print-%1m").arg(m_o.printMb);
        if (!wanted(name) || !m_suffix.isEmpty())
            return;
        TextArea* editor = m_window->edNote();
        const QString shown = editor->Text();
        const QString font = editor->TextFont();
        const double size = editor->TextSize();
        QString text;
        while (text.size() < qsizetype(m_o.printMb) * 1024 * 1024)
            text += shown + '\n';
        const QString pdf = m_o.workDir + "/print.pdf";
        setPageSetupAnswerForTesting([](QPageLayout& page) {
            page = printPage();
            return true;
        });
        setPrintDialogAnswerForTesting([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        editor->setTextFont(QStringLiteral("DejaVu Sans"));
        editor->setTextSize(12);
        editor->setText(text);
        // A note this long takes a while to print: fewer runs.
        std::vector<double> times, floors;
        int pages = 0;
        for (int run = 0; run <= qMin(m_o.repeat, 3); ++run) {
            QFile::remove(pdf);
            const double t = seconds([this] {
                m_window->HandlePrint();
                QApplication::processEvents();
            });
            pages = qMax(1, pdfPageCount(pdf));
            const double floor = seconds([&] { drawLinesOnPages(text, pages, m_o.workDir + "/floor.pdf"); });
            if (run == 0)
                continue;
            times.push_back(t * 1000 / pages);
            floors.push_back(floor * 1000 / pages);
        }
        setPageSetupAnswerForTesting(nullptr);
        setPrintDialogAnswerForTesting(nullptr);
        editor->setText(shown);
        editor->setTextFont(font);
        editor->setTextSize(size);
        m_window->setModified(false);
        QFile::remove(pdf);
        QFile::remove(m_o.workDir + "/floor.pdf");
        report(name, times, median(floors), "each line drawn by QPainter alone on as many pages");
        std::fprintf(stderr, "# %s: seconds per 1,000 pages; %d pages of %.1f MB of text\n", qPrintable(name),
                     pages, double(text.size()) / 1048576.0);
    }

private:
    // The statements the find loop ran before it read the notes once for
    // all categories: the first row of every note (does the file hold any),
    // the categories, then for each category every note with every field.
    void literalFind()
    {
        { auto first = m_db.SQLSelect(QStringLiteral("SELECT * FROM Notes")); }
        auto categories = m_db.SQLSelect(QStringLiteral("SELECT ID, Category FROM Categories"));
        for (; categories && !categories->EOF(); categories->MoveNext()) {
            categories->IdxField(1).StringValue();
            categories->IdxField(2).StringValue();
            stepThrough(m_db, QStringLiteral("SELECT ID, CategoryID, Description, Note, Created, Modified FROM Notes"));
        }
    }

    const Options& m_o;
    MainWindow* m_window;
    SQLDatabase& m_db;
    QString m_suffix;
    double m_literalFind = -1;
};

int runChild(int argc, char** argv, const Options& o)
{
    QTemporaryDir home;
    prepareEnvironment(home);
    // The offscreen platform cannot raise windows and says so each time the
    // program shows its window; everything else is still reported.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QLatin1String("does not support raise()")))
            previous(type, context, message);
    });
    QApplication qtApplication(argc, argv);
    if (o.child == QLatin1String("startup")) {
        // Start-up to filled lists, the big category remembered.
        QElapsedTimer timer;
        timer.start();
        MainWindow* window = startProgram(o);
        const double t = double(timer.nsecsElapsed()) / 1e9;
        const SQLDatabase::Activity activity = App::instance()->DB()->activity();
        std::printf("%.6f %lld %lld %lld %d\n", t, activity.statements, activity.pagesRead, activity.commits,
                    window->NoteList()->ListCount());
        std::fflush(stdout);
        ::_exit(0);
    }
    MainWindow* window = startProgram(o);
    if (!window || !App::instance()->DB() || !App::instance()->DB()->isConnected()) {
        std::fputs("# the program did not open the database\n", stderr);
        ::_exit(1);
    }
    if (o.child == QLatin1String("memory")) {
        // 150 keys typed into the 1 MB note: the undo list keeps its whole
        // text after each.
        Listbox* cats = window->CatList();
        SQLDatabase& db = *App::instance()->DB();
        cats->setListIndex(rowOfId(cats, idOf(db, "SELECT ID FROM Categories WHERE Category = '" +
                                                      NotesGenerator::thousandCategory() + "'")));
        window->DisplayNote(rowOfId(window->NoteList(), idOf(db, "SELECT ID FROM Notes WHERE Description = '" +
                                                                   NotesGenerator::note1m() + "'")),
                            false);
        QWidget* editor = window->edNote()->widget();
        editor->setFocus();
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(editor, Qt::Key(Qt::Key_A + i % 26));
            QApplication::processEvents();
        }
        struct rusage usage = {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.1f\n", double(usage.ru_maxrss) / 1024.0);
        std::fflush(stdout);
        ::_exit(0);
    }
    WarmRun(o, window).run();
    std::fflush(stdout);
    // The measures changed the work copy; nothing of it is kept.
    ::_exit(0);
}

// --- the process that runs the others -------------------------------------------------------------

QString runChildProcess(const QStringList& args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    return QString::fromLocal8Bit(child.readAllStandardOutput());
}

bool ensureDatabases(const Options& o, QString* plain, QString* encrypted)
{
    const QString tag = QStringLiteral("%1-%2").arg(o.generator.notes).arg(o.generator.seed);
    *plain = o.dataDir + "/plain-" + tag + "/" + kDatabaseName;
    *encrypted = o.dataDir + "/encrypted-" + tag + "/" + kDatabaseName;
    QString error;
    if (!QFile::exists(*plain)) {
        std::fprintf(stderr, "# generating %d notes (seed %u)\n", o.generator.notes, o.generator.seed);
        QDir().mkpath(QFileInfo(*plain).absolutePath());
        const QString partial = *plain + ".partial";
        QFile::remove(partial);
        if (!o.generator.write(partial, &error) || !QFile::rename(partial, *plain)) {
            std::fprintf(stderr, "# could not generate the database: %s\n", qPrintable(error));
            return false;
        }
    }
    if (!QFile::exists(*encrypted)) {
        std::fputs("# encrypting a copy with the program's cipher settings\n", stderr);
        QDir().mkpath(QFileInfo(*encrypted).absolutePath());
        const QString partial = *encrypted + ".partial";
        QFile::remove(partial);
        QFile::copy(*plain, partial);
        SQLDatabase db;
        db.setDatabaseFile(FolderItem(partial));
        if (!db.Connect() || !db.Encrypt(kKey)) {
            std::fprintf(stderr, "# could not encrypt: %s\n", qPrintable(db.ErrorMessage()));
            return false;
        }
        db.Close();
        if (!QFile::rename(partial, *encrypted))
            return false;
    }
    return true;
}

bool wantedMeasure(const Options& o, const QString& name)
{
    return o.only.isEmpty() || o.only.contains(name);
}

int runAll(int argc, char** argv, Options o)
{
    QCoreApplication core(argc, argv);
    if (o.dataDir.isEmpty())
        o.dataDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../bench-data");
    QString plain, encrypted;
    if (!ensureDatabases(o, &plain, &encrypted))
        return 1;
    std::fprintf(stderr, "# database: %.0f MB, %d notes\n", QFileInfo(plain).size() / 1048576.0, o.generator.notes);

    for (const QString& variant : o.variants) {
        const QString source = variant == QLatin1String("encrypted") ? encrypted : plain;
        const QString suffix = variant == QLatin1String("encrypted") ? QStringLiteral("-encrypted") : QString();
        QTemporaryDir work(o.dataDir + "/work-XXXXXX");
        if (!QFile::copy(source, work.path() + "/" + kDatabaseName))
            return 1;
        // Warm measures in one process, which also finds the big category's
        // row for the start-ups.
        o.bigRow = -1;
        std::fputs(qPrintable(runChildProcess(childArguments(o, "warm", variant, work.path()))), stdout);
        std::fflush(stdout);
        QFile rowFile(work.path() + "/bigrow");
        if (rowFile.open(QIODevice::ReadOnly))
            o.bigRow = rowFile.readAll().toInt();

        if (wantedMeasure(o, "startup")) {
            // A fresh process each time; the floor opens the file (the key
            // derivation, for a keyed file) and reads every page once.
            std::vector<double> times, floors;
            QString counters;
            for (int run = 0; run <= o.repeat; ++run) {
                const QStringList fields =
                    runChildProcess(childArguments(o, "startup", variant, work.path())).split(' ');
                const double floor = seconds([&] {
                    SQLDatabase db;
                    db.setDatabaseFile(FolderItem(work.path() + "/" + kDatabaseName));
                    db.setEncryptionKey(suffix.isEmpty() ? QString() : kKey);
                    if (db.Connect())
                        stepThrough(db, fullScanSql());
                });
                if (run == 0 || fields.size() < 5)
                    continue;
                times.push_back(fields[0].toDouble());
                floors.push_back(floor);
                counters = fields.mid(1).join(' ');
            }
            if (!times.empty()) {
                const QStringList c = counters.split(' ');
                SQLDatabase::Activity activity{c.value(0).toLongLong(), c.value(1).toLongLong(),
                                               c.value(2).toLongLong()};
                report("startup" + suffix, times, median(floors), "opening and a full scan", &activity);
            }
        }
        if (wantedMeasure(o, "memory-150-keys-1m")) {
            const double mb = runChildProcess(childArguments(o, "memory", variant, work.path())).trimmed().toDouble();
            // Megabytes, not seconds; the ratio is to the goal.
            std::printf("%s\t%.1f\t%.2f\n", qPrintable("memory-150-keys-1m" + suffix), mb, mb / kMemoryGoalMb);
            std::fprintf(stderr, "# memory-150-keys-1m%s: peak resident MB after 150 keys in the 1 MB note; goal %.0f MB\n",
                         qPrintable(suffix), kMemoryGoalMb);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    if (!o.child.isEmpty())
        return runChild(argc, argv, o);
    return runAll(argc, argv, o);
}
