#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <sys/types.h>

// A new file written in a folder under no name there, which takes its name
// in one step once it is complete (Linux's O_TMPFILE): a process killed
// while it writes leaves nothing behind. Where the file system cannot make
// a nameless file, the file is written under a hidden temporary name
// instead. Such names, and the one a replacing Place passes through for an
// instant, have one shape (".name.part-XXXXXX", name being the target's);
// what a killed process left of that shape for a name is removed the next
// time a PendingFile for that name is made in that folder, and only what no
// running process is writing (see TemporaryFiles).
class PendingFile {
public:
    // The moments a test can stop the process at.
    enum class Step { Opened, Wrote, Flushed, Linked, Renaming };

    // A new empty file in folder, for a file that will be called name
    // there, made with mode as narrowed by the umask. Nil with the error
    // number in *error when it cannot be made.
    static std::unique_ptr<PendingFile> Create(const QString& folder, const QString& name,
                                               mode_t mode, int* error);
    // A new file to take the place of the file at path, or to be made
    // there. A link at path is followed: the file it names is replaced, and
    // the link stays. A folder, or a file that may not be written, is not
    // replaced (nil, with EISDIR or EACCES in *error). *target is where Place
    // is to put the file, and *mode what Flush is to give it: the replaced
    // file's mode (the new file stays private until then), or -1 for a new
    // file, made as the umask says.
    static std::unique_ptr<PendingFile> CreateFor(const QString& path, QString* target, int* mode,
                                                  int* error);
    // Discards the file unless Place gave it its name.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Each answers 0 or the error number.
    int Write(const char* data, qint64 size);
    // Gives the file exactly mode (when not negative) and flushes it to disk.
    int Flush(int mode = -1);
    // Gives the file the name target, in the folder it was made in, and
    // flushes the folder: target is either what it was or this whole file.
    // An existing target is replaced only when replaceExisting is true;
    // otherwise it fails with EEXIST. On failure the file is as it was, and
    // Place can be asked again; except when only the flush of the folder
    // fails: the file has its name then (Placed), but a power cut may still
    // take it away, and the flush's error is the answer.
    int Place(const QString& target, bool replaceExisting);
    // Whether Place gave the file its name.
    bool Placed() const { return m_placed; }

    // Where the file can be read before Place: its descriptor's entry in
    // /proc while it has no name, else its temporary name.
    QString Path() const;

    // Runs hook at each step of every file from now on (an empty function
    // ends it), so that a test can kill the process there.
    static void setStepHookForTesting(std::function<void(Step)> hook);
    // Makes every nameless open fail with error, as a file system without
    // them does; 0 ends it.
    static void setUnnamedErrorForTesting(int error);

    // A hidden name of the temporaries' shape for target, free when asked,
    // for a file that stands aside for a moment while target is replaced:
    // what a killed process leaves under it goes with the other temporaries.
    static QString TemporaryNameFor(const QString& target);

    // Flushes to disk the folder that holds path, so that an entry just
    // made, renamed or removed there lasts. Answers 0 or the error number.
    static int FlushFolderOf(const QString& path);
    // Makes every flush of a folder fail with error, as a failing disk
    // would; 0 ends it.
    static void setFolderFlushErrorForTesting(int error);

private:
    PendingFile(int fd, QByteArray temporary);
    // Closes the file once it has its name, and flushes the folder.
    int placedAs(const QByteArray& target);

    int m_fd = -1;
    bool m_placed = false;
    QByteArray m_temporary; // the native path of its temporary name, if it has one
};
