#pragma once
// The files layer: every read and write of a file the program makes goes through here. Whole-file
// reads bounded by what such a file holds, saves and groups of saves with their journals and the
// start's recovery, the case-insensitive lookup of the installation's names, where a user's file
// goes (own_place.h), the single-instance lock and the value store. It stands on Qt Core and the
// GBK codec below it, and knows nothing of the program's windows or records.
//
// Text files of the installation: GBK with CR LF line ends, as the existing installations
// share them. And the case-insensitive name lookup that the installation's file names need.

#include "platform/gbk_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace files {

// The path of an existing file or folder whose name matches `path` with the case of each
// name part ignored ("data/9lX007.mxy" finds "data/9LX007.MXY"); the exact path is tried
// first. Where several names of a folder match, the exact one and then the others in plain
// order, but another user's only where none may stand for the installation's (installation_file.h:
// the running user's, root's or the installation's owner's): a file, folder or link another user
// made in other case beside the installation's, at any level, is never taken nor walked through.
// Where theirs is the only match it is found, and a reader that decides judges it (isInstallationFile).
// Returns `path` unchanged when nothing matches.
QString resolvePath(const QString& path);
// The same for a file about to be written: the parts that exist are matched as above, the rest
// keep their own spelling ("DATA/new.mxy" gives "data/new.mxy" when only the folder exists), so
// that a write replaces the existing file instead of putting a second one beside it.
QString resolvePathForWrite(const QString& path);
// The installation folder, as the program found it. A file missing from a folder spelled as asked
// is looked for in the other spellings of that folder and of the folders above it up to this one,
// never in another spelling of this folder or of one above it: a copy of the installation beside
// it in another case is another installation. Empty (the default): a few folders up.
void setLookupRoot(const QString& folder);

// One version of a file: its identity (device and inode), its size and its modification and
// change times to the nanosecond. A rewrite in place, a copy over it or a replacement by
// rename gives another version, even with the same size within the same second.
struct FileVersion {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

// A symbolic link at a file's own name is followed by the readers below only when the running
// user made it, or the owner of the folder it stands in (the kernel's rule for sticky folders open
// to all, in every folder): anyone else who may write in the folder could point it at any file the
// program may read. Any other link there reads as no file at all. Links among the folders on the
// way are followed.

// The version of the file at `path` as the readers take it (no case-insensitive lookup); nothing
// when there is none.
std::optional<FileVersion> fileVersion(const QString& path);

// Whether anything stands at `path` (as spelled) for the readers: a file, a folder or anything
// else, a link followed by the rule above. A link that leads nowhere or is not followed stands
// for nothing.
bool existsToRead(const QString& path);

// When set, told the path of each link at a file's own name that a read did not follow, once a
// path (up to a bound), from whichever thread read it. Setting it starts the count afresh.
void setRefusedLinkObserver(std::function<void(const QString& path)> observer);

// Every reader splits lines by one rule: CR LF, a lone CR and a lone LF each end a line, and a
// line end at the end of the file makes no further, empty line.

// All lines of a GBK text file, or nothing when it cannot be read; as gbkLines, for a file of a
// known small size (readTextLines reads any text file).
std::optional<QStringList> readLines(const QString& path);

// Line n (1-based) of a GBK text file; a file shorter than n lines gives its last line, and so
// does n below 1; an empty or unreadable file gives nothing. The file is read, never mapped (a
// file cut short meanwhile gives a short read), and the starts of its lines are kept per file
// version, so that a line costs the same at any file size and any rewrite is read afresh.
std::optional<QString> readLineAt(const QString& path, int n);

// The number of lines of a GBK text file by the same rule; nothing when it cannot be read.
std::optional<int> lineCount(const QString& path);

// Whether a path holds U+0000, where the system would take it to end ("qt.conf", U+0000,
// "/x.mxy" names the installation's "qt.conf"): every file service here refuses such a path
// before it reaches the system, for reading and writing alike.
bool pathHoldsNul(QStringView path);

// What a read of a whole file came to.
enum class ReadStatus {
    Read,      // the bytes are the file's
    NotOpened, // no such file, no such folder, no permission, a link not followed
    NotAFile,  // a folder, a pipe, a device: refused at once, unread
    TooLarge,  // past the reader's bound: refused without being read whole
    Failed,    // the read failed part-way
};

struct WholeFile {
    ReadStatus status = ReadStatus::NotOpened;
    QByteArray bytes;                   // the file's, when read
    std::optional<FileVersion> version; // the file's as opened, when it was opened
    unsigned mode = 0;                  // its permission bits as opened
};

// The one read of a whole file that every reader of the installation's files goes through: the
// file at `path` as spelled (no lookup of the case) is taken only when it is a regular file,
// opened without waiting (a pipe's open would wait for a writer, and a device such as /dev/zero
// reached through a link never ends), and read only when it holds at most `maxBytes`. A link at
// its name is followed by the rule above; one that is not is NotOpened, as no file.
WholeFile readWholeFile(const QString& path, qint64 maxBytes);

// The bound of the text files (records, tables, step and question files), far above anything an
// installation holds or an update brings.
inline constexpr qint64 TextFileMaxBytes = qint64(64) * 1024 * 1024;

// The bytes of a file (looked up without regard to case), or nothing when it cannot be read
// whole within the bound of the text files.
std::optional<QByteArray> readBytes(const QString& path);

// Whether the file at `path` (looked up without regard to case) holds exactly `bytes`: read no
// further than their size, so that a large file costs no more than a small one.
bool holdsBytes(const QString& path, const QByteArray& bytes);

// A read that fails part-way counts as a failed read, never as a shorter file: a reader that
// took it for the whole file would have its caller rewrite the file from half of it.
enum class ReadFailure { None, AtOpen, PartWay };
// Tests: when set, every reader above asks it with the path it opens; AtOpen fails the open,
// PartWay lets the read start and fails it after some bytes, as a disk error would.
void setReadFailureHook(std::function<ReadFailure(const QString& path)> hook);

// Appends text, encoded as GBK, to a file (a new one made when missing, in its folder found
// whatever the case of the folder's name and held as a rewrite holds it). False on failure, and
// for anything but a regular file of the running user's own of that name alone: a link there is
// not followed (nor a dangling one created through), another user's file and a file with a
// second name elsewhere are refused, a pipe is refused without waiting for a reader.
bool appendText(const QString& path, const QString& text);

namespace detail {
class HeldFolder;
struct MadeFolder;
} // namespace detail

// One rewrite of a file whole: the new bytes go to a temporary file beside the target, each
// write checked (no buffer holds back an error), and replace the target only when every write,
// the sync to disk and the close have succeeded, so that a crash or a full disk never leaves half
// a file. A rewrite that fails or is dropped removes its temporary and leaves the target as it
// was. A target whose mode allows no writing is kept: the open fails, as a write in place would.
// A symbolic link in the target's place is replaced by the new file, never written through (what
// it points to stays as it was). Folders it made on the target's way are removed again, when
// empty, if it ends without its file.
//
// The target's folder is held open from the open to the rename, every name on its way below the
// installation judged as the readers judge a link at a file's name (made by the running user or
// by the owner of the folder it stands in): a folder or a link there that another user made is
// not written into, and a folder swapped for a link meanwhile changes nothing. The temporary is
// the running user's alone until it is complete, and is renamed into place only while it is the
// file written: another file renamed over it meanwhile fails the rewrite, and is neither put in
// the target's place nor read. The new file keeps the mode of the file it replaces only where that
// is a regular file of the running user's own with no second name (never its set-id or sticky
// bits); otherwise it has the mode and ACL of a file made plainly in its folder (the folder's
// default ACL, where it has one, in place of the umask), no more than the old file's mode where
// that is the running user's own with a second name; and it is readable by no one whom
// `maxMode`, the mode of the file its bytes came from, does not let read.
class FileRewrite {
public:
    explicit FileRewrite(const QString& target, unsigned maxMode = 0777);
    ~FileRewrite();
    FileRewrite(const FileRewrite&) = delete;
    FileRewrite& operator=(const FileRewrite&) = delete;

    // Creates the temporary file. False when it cannot be made or the target is read-only. With
    // `makeFolders`, missing folders below the installation are made on the way.
    bool open(bool makeFolders = false);
    // Whether the open failed on a folder or link on the target's way that another user made.
    bool placeRefused() const { return placeRefused_; }
    // Appends to the temporary file: the size of `bytes`, or -1 once any write has failed.
    qint64 write(QByteArrayView bytes);
    // Drops the rewrite: the temporary goes, the target stays as it was.
    void cancelWriting();
    // Replaces the target by the temporary file. False (and the target as it was) on failure.
    bool commit();

private:
    friend class FileGroup;
    FileRewrite(std::shared_ptr<const detail::HeldFolder> folder, const QByteArray& target, const QByteArray& name, unsigned maxMode,
                bool replaceOwnReadOnly);
    // The temporary file complete on disk, given its mode and closed, ready to replace the target.
    bool complete();
    bool replaceTarget();

    QByteArray target_; // as asked, for the hooks
    std::shared_ptr<const detail::HeldFolder> folder_;
    QByteArray name_;   // the target's name in its folder
    QByteArray temp_;   // the temporary's name in the folder
    unsigned maxMode_ = 0777;
    bool replaceOwnReadOnly_ = false;
    int fd_ = -1;
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
    } written_;
    bool failed_ = false;
    bool placeRefused_ = false;
    std::vector<detail::MadeFolder> made_; // on the target's way, by open
};

// The files the program makes beside a target while it saves: "<target>.talvesk-new-<id>" (a
// temporary with the new bytes), "<target>.talvesk-old-<id>" (the old file kept while a group is
// saved) and "<target>.talvesk-group-<id>" (a group's journal), the id eight of [0-9a-z] and
// fresh for each name: one that another user took first is passed over for another. The program
// makes no other file so named; one left at a start is a leftover of a save cut off.

// The bytes a rewrite's temporary (and a group's old copy) adds to the target's name: a name of
// more than the system's 255 bytes less these can be read but never saved.
inline constexpr int SaveNameExtraBytes = 21;

// Whether a file name holds one of the marks above, in any case and whatever follows it: such a
// name is the program's own, and a file that comes from elsewhere never takes one.
bool holdsSaveMark(const QString& name);

// Tests: when set, every whole-file rewrite asks it after the temporary file is complete and
// before the rename; false stops the rewrite there, as a crash at that moment would.
void setSaveCommitHook(std::function<bool(const QString& path)> hook);
// Tests: when set, told the name of each file a save makes beside a target (a temporary, an old
// copy, a journal) as soon as it stands in the folder, as anyone watching the folder sees it.
void setSaveNameHook(std::function<void(const QString& name)> hook);
// Tests: when set, a group of several files calls it before each of its renames (and removals),
// with the target, once the group's journal is on disk; a test ends the process there.
void setGroupRenameHook(std::function<void(const QString& path)> hook);

// Rewrites a file whole with the given text in GBK (a FileRewrite). False on failure.
bool saveText(const QString& path, const QString& text);
// Rewrites a file whole with the given bytes (a FileRewrite). False on failure.
bool saveBytes(const QString& path, const QByteArray& bytes);

// One file of a group: its new bytes, or nothing when the group removes it; and the mode of the
// file its bytes came from, which bounds who may read it.
// With `replaceOwnReadOnly`, a file of the running user's own at the name that allows no writing
// is replaced as any other: for files the program builds anew each time (a session's files),
// which nobody keeps read-only by choice; any other such file is kept and fails the save.
struct GroupFile {
    QString path;
    std::optional<QByteArray> bytes;
    unsigned maxMode = 0777;
    bool replaceOwnReadOnly = false;
};
// How the save of a group ended: every file changed; none changed (each has its old bytes); or
// a rename failed and not every file could be put back at once: the group's journal stays, and
// the next recoverSaves puts the rest back.
enum class GroupSave { Saved, NotSaved, Unfinished };

// Changes several files as one group, all or none, also across a crash: every file's new bytes
// are complete on disk first (the commit hook is asked once per file); then each old file gets a
// second name beside it and a journal naming the files, their old copies and the new files put in
// their place is written and synced; only then are the files replaced (or removed) in the order
// given. Then the journal is marked done, the old copies go, and the journal's removal ends the
// group. A failed rename puts the files already replaced back; a crash leaves the journal, from
// which recoverSaves puts every file back (or, once it is marked done, removes the old copies).
// Each path is found whatever the case of its folders and name, as the readers find it: the
// installation's spelling is kept.
GroupSave saveGroup(const std::vector<GroupFile>& files);
// saveGroup of files that are all rewritten; true when the group was saved.
bool saveFiles(const QList<std::pair<QString, QByteArray>>& files);

// At a start, before any of the files is read and while no other run of the program can save:
// in each folder (found whatever its case), every group whose journal is left is put back from
// its old copies (a journal cut short names a group that had not begun its renames; one that had
// ended has its old copies removed), but a later save's file at a name stays (the old copy goes
// without a word), and so does another user's at a name the group was making. Then every
// leftover of a save that was cut off is removed: a temporary, and an old copy of a group whose
// journal was there. Only regular files under the names above go, and only those of the user the
// program runs as: another user's journal is neither obeyed nor told, and another user's
// leftovers stay (that user's own start deals with them); the files an obeyed journal names are
// put back whoever owns them. In `trees` the temporaries of downloads cut off go as well in every
// folder below (no links followed, a bounded depth). The targets that could not be put back;
// their journal stays for the next start.
QStringList recoverSaves(const QStringList& folders, const QStringList& trees = {});

// The lines of GBK text (CR LF, LF or CR ends; a final line end makes no extra line). Every line
// becomes a string of its own: for text of a known small size; TextLines holds any text.
QStringList gbkLines(const QByteArray& bytes);

// Where the lines of some bytes start, kept sparsely: the start of every Stride-th line, so
// that the index of a file of bare line ends costs half its bytes, not eight times them. A line
// is found from its mark by skipping fewer than Stride line ends.
struct LineMarks {
    static constexpr qint64 Stride = 16;
    std::vector<qint64> marks;
    qint64 count = 0; // lines
    qint64 size = 0;  // bytes
};

// The lines of GBK text by the same rule, each decoded only when asked for: a reader that
// copies a few lines of a large file decodes those alone, and holds little more than the bytes.
// Each line decodes on its own, as gbkLines gives it.
class TextLines {
public:
    explicit TextLines(QByteArray bytes = {});
    qsizetype size() const { return static_cast<qsizetype>(marks_.count); }
    // Line i (0 <= i < size()), without its line end.
    QString line(qsizetype i);
    // The lines from `from` on that there are, at most n of them.
    QStringList lines(qsizetype from, qsizetype n);

private:
    QByteArray bytes_;
    LineMarks marks_;
    platform::GbkDecoder dec_;
    // The line after the one last asked for and where it starts: lines read in order are each
    // scanned once.
    qsizetype nextLine_ = -1;
    qint64 nextStart_ = 0;
};

// The lines of a GBK text file as one read gives them, or nothing when it cannot be read.
std::optional<TextLines> readTextLines(const QString& path);
// The first `n` lines of a GBK text file (fewer where it has fewer), none after them decoded; or
// nothing when it cannot be read.
std::optional<QStringList> readFirstLines(const QString& path, qsizetype n);

// GBK conversions.
QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

// Whether this user's saves can be made in `folder` as it is spelled (no lookup of the case): the
// folder is one a save writes into, a file made there takes a byte (one without a name, which
// never shows in the folder and goes with its close; where the file system makes no such file,
// the folder's permissions and the room left answer), and the file at each of the saves' `names`
// (found whatever its case, as a save finds it) is one a save replaces by its own rule: nothing,
// a link, or a file this user may replace; a file that allows no writing at all excepted (the
// rewrite keeps it).
bool savesCanBeMadeIn(const QString& folder, const QStringList& names);

// What keeps every write of the file `target` from succeeding however often it is tried, in a few
// words: a folder, a pipe or a device at its name, a file that allows no writing, another user's
// file in a sticky folder, a folder this user may not write into or a read-only file system.
// Another user's is told with whose it is and the real path of the folder it stands in. Nothing
// when none is seen (a full disk or a failing device pass, and may mend).
std::optional<QString> lastingWriteObstacle(const QString& target);

// Where a write of `target` below the installation is refused on its way (a folder or link of
// another user's in a folder others may write in): that name's real path, whose it is and whose its
// folder is, in a few words; nothing where no such name is seen.
std::optional<QString> anothersOnWay(const QString& target);

} // namespace files
