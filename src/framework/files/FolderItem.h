#pragma once

#include <QString>
#include <functional>
#include <memory>

// A file or folder on the local disk, named by its absolute path; the class
// library's folder item. A default-made item is "nil" (isNull). Operations
// that change the disk leave the system's error number in LastErrorCode
// (0 on success).
class FolderItem {
public:
    // Who may enter a folder made by CreateAsFolder: Standard follows the
    // umask; OwnerOnly (0700) is for folders that hold the user's data.
    enum class Access { Standard, OwnerOnly };

    FolderItem() = default;
    explicit FolderItem(const QString& absolutePath);

    bool isNull() const { return m_path.isEmpty(); }

    // The absolute path; a folder's ends with "/".
    QString AbsolutePath() const;
    QString Name() const;
    // The item called name inside this folder; nil for a name that would
    // leave the folder ("", ".", "..", or one holding "/").
    FolderItem Child(const QString& name) const;
    // Nil above the root.
    FolderItem Parent() const;

    bool Exists() const;
    bool Directory() const;

    // Makes this item as a folder. A folder that already exists is left as
    // it is (its mode included) and counts as success.
    bool CreateAsFolder(Access access = Access::Standard);
    // Deletes a file, or an empty folder.
    bool Delete();
    // Copies this file to dest (a folder to copy into, or the new file's
    // path). Never overwrites: an existing target fails with EEXIST. The copy
    // keeps the source's mode, so a private file stays private.
    bool CopyFileTo(const FolderItem& dest);
    // Moves this item to dest (a folder to move into, or the new path),
    // never over an existing item; across file systems a file is copied
    // and the source removed only once the copy is complete. On success this
    // item names the new place.
    bool MoveFileTo(const FolderItem& dest);

    // The first half of replacing a file safely: a complete copy of this
    // file in folder, private to the user (0600) and flushed to disk, that
    // has no name there until RenameTo gives it one (where the file system
    // cannot make nameless files, it has a hidden temporary name instead;
    // AbsolutePath reads it either way). Answers the copy, or a nil item
    // with the error in this item's LastErrorCode (nothing is left behind
    // then). Delete discards a copy that was never renamed, and removes
    // one that was.
    // The answer, nil or not, keeps this file open until Delete discards
    // the copy or the last item that shares it goes away, also after
    // RenameTo: SQLite's locks are POSIX locks, which closing any descriptor
    // of the file in this process would drop, so a caller that holds a
    // database's lock while it copies the file, and after, keeps it as long
    // as it keeps the answer (and no longer).
    FolderItem CopyToTemporaryFileIn(const FolderItem& folder);
    // The second half: renames this file to target in one step, so that
    // target is either what it was or this file, never missing or partly
    // written. An existing target is replaced only when replaceExisting is
    // true; otherwise it fails with EEXIST. The folder's entry is flushed
    // to disk before it answers; when only that flush fails, this item
    // names target all the same, and the flush's error is the answer.
    bool RenameTo(const FolderItem& target, bool replaceExisting);
    // Whether RenameTo gave this copy the target's name, also when it then
    // failed because the folder could not be flushed. A caller must not take
    // such a failure for "nothing placed": the copy is the target then, and
    // may have replaced the file that was there.
    bool Placed() const;
    // After RenameTo placed a copy: whether its path still opens the very
    // file placed (device and inode) and that file still holds what was
    // copied into it, which a removed folder, an unplugged disk, another
    // file put there since, or the file emptied or written over where it
    // stands does not. Reading, it reads the whole file. Without reading,
    // the file's size and its times of change (which every write and every
    // change of its entry move on) must be as they were just after it was
    // placed: the same answer at no cost, but for a write made within the
    // clock tick of the placing, which only a reading check can tell.
    enum class PlacedCheck { WithoutReading, Reading };
    bool StillPlaced(PlacedCheck check = PlacedCheck::Reading) const;
    // For a caller that deleted the file this copy was made from and then
    // found the copy gone: writes the file's bytes, which the copy still
    // holds open, under its old name again (a new file, 0600, flushed;
    // never over a file that has the name meanwhile, and only when they are
    // still what was copied). Answers success; the error is in LastErrorCode.
    bool PutSourceBack();
    // The same, for a caller that cannot have the old name back (its folder
    // may not be written, or another file took the name): the bytes go to
    // file instead, under the same rules.
    bool PutSourceAt(const FolderItem& file);
    // Runs hook as StillPlaced begins, the last moment before a caller acts
    // on its answer, so that a test can change the disk there (an empty
    // function ends it).
    static void setPlacedCheckHookForTesting(std::function<void()> hook);
    // Runs hook as each Delete of a file or folder on the disk begins, so
    // that a test can change the disk there; an answer other than 0 makes
    // the Delete fail with that error, as a failing disk or an append-only
    // folder would. An empty function ends it.
    static void setDeleteHookForTesting(std::function<int()> hook);

    int LastErrorCode() const { return m_lastError; }

    // True when both name the same existing file (device and inode), however
    // the paths are spelt.
    bool SameFileAs(const FolderItem& other) const;

    bool operator==(const FolderItem& other) const { return m_path == other.m_path; }

private:
    QString targetFor(const FolderItem& dest) const;
    bool fail(int error);
    bool succeed();

    QString m_path; // cleaned, without a trailing separator (except "/")
    int m_lastError = 0;
    // A copy CopyToTemporaryFileIn made, until it is renamed or deleted,
    // with the source it keeps open; shared by the items copied from it.
    struct PendingCopy;
    std::shared_ptr<PendingCopy> m_copy;
};
