#pragma once
// What the whole-file rewrite, the groups of files, the append and the start's recovery share:
// the folder a write is made in, held open; the names made beside a target; the system calls of
// a save; the open of a file to append to; the journal of a group and its putting back. Private
// to the file helpers.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "files/files.h"

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace files::detail {

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(-1); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Fd& operator=(int fd)
    {
        reset(fd);
        return *this;
    }
    void reset(int fd);
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// `path` split into the folder it names a file in and that file's name ("." for a path that ends
// in a slash, which names a folder).
std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path);

// A folder held open by a descriptor, into which a write is made from its judgement to its
// rename: nothing is looked up again by its path in between, so a folder on the way swapped for
// a link meanwhile changes nothing.
class HeldFolder {
public:
    HeldFolder() = default;
    HeldFolder(int fd, QByteArray path) : fd_(fd), path_(std::move(path)) {}

    bool isOpen() const { return fd_.get() >= 0; }
    int fd() const { return fd_.get(); }
    // The folder as it was asked for, for the names of the files in it that hooks and logs see.
    const QByteArray& path() const { return path_; }
    // Its names made, renamed or removed reach the disk.
    bool sync() const;

private:
    Fd fd_;
    QByteArray path_;
};

// The system's own bound on a chain of links.
inline constexpr int MaxLinks = 40;

// Who may have put an entry (a folder, a link, a file) of status `entry` in the folder held by
// `folder`: the one place each walk and read states whose names it follows.
using EntryTrust = std::function<bool(const struct stat& entry, int folder)>;
// The readers' rule for a link at a file's name: made by the running user or by the folder's owner.
bool madeForReaders(const struct stat& entry, int folder);
// On a write's way: that, or anything in a folder that vouches for what stands in it (see holdFolder).
bool madeOnWritesWay(const struct stat& entry, int folder);

// What stands at `name` in the folder `dir`, looked at as a symbolic link: judged by `trusted`
// and read through one descriptor of its own, so that a link swapped in between is never the one
// read. Followed gives its target.
enum class LinkLook { Followed, NotALink, Refused, Gone };
LinkLook readLinkAt(int dir, const QByteArray& name, QByteArray& target, const EntryTrust& trusted = madeForReaders);

// One entry of a folder's ACL as the kernel keeps it in the folder's extended attribute: a tag, the
// permissions (read 4, write 2, run 1) and the id of a named user or group.
struct AclEntry {
    enum Tag : quint16 { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
    quint16 tag;
    quint16 perm;
    quint32 id;
};
// The access or the default ACL of the folder held at `fd` (a path descriptor will do), read
// here rather than through a library: the file helpers need only its entries. Nothing where the
// folder has none, the file system keeps none or it is in a layout this reader does not know.
enum class AclKind { Access, Default };
std::optional<std::vector<AclEntry>> folderAcl(int fd, AclKind kind);

// Whether `st` is of a regular file of the running user's own. Whoever else may write in a shared
// folder can plant files under the names the program uses: only the running user's are acted on.
bool isOwnRegularFile(const struct stat& st);
// The same for the entry at `name` in `dir`, a link not followed.
bool isOwnRegularFile(int dir, const QByteArray& name);
// Whether `st` is of a regular file of the running user's own with no second name: a hard link
// elsewhere, put in the file's place by another user, could be any file of the running user's.
bool isOwnSingleFile(const struct stat& st);

// The whole file at `path` (absolute, as spelled) as readWholeFile reads it, taken only when
// `trusted` accepts the file as opened and every folder and link on its way from the installation
// folder down, the links at its name included (holdFileFolder): anything else is NotOpened,
// unread, with `refused` set. A negative bound opens and judges the file and reads nothing of it.
WholeFile readJudgedFile(const QString& path, qint64 maxBytes, const EntryTrust& trusted, bool* refused = nullptr);

// An account as the system's user database has it: its name and home as bytes, its group.
struct Account {
    QByteArray name;
    QByteArray home;
    gid_t group = 0;
};
// The account of `uid`; nothing when the database knows none.
std::optional<Account> accountOf(uid_t uid);

// The real path of the folder (or file) held at `fd`, as the system names it now; empty when it
// cannot tell.
QString heldFolderPath(int fd);

// The names in the folder `dir`, "." and ".." left out; none when it cannot be listed.
QList<QByteArray> namesIn(int dir);

// The installation folder as setLookupRoot set it (clean and absolute), or empty.
QString installationRoot();

// Why a folder could not be held.
enum class HoldFailure { None, Missing, Refused, Failed };

// Holds the folder `folder` (an absolute path, as spelled) for writing into. Below the
// installation folder (setLookupRoot) every name on the way is judged as the readers judge a
// link at a file's name: a folder or a link there must be the running user's or the owner's of
// the folder it stands in, as whoever else may write in a shared folder could put there a folder
// or a link of theirs that leads anywhere; or the folder it stands in vouches for it, when no one
// but its owner (and root) may write there: what stands in it was put there by them. A link so
// made is followed with every name on the way to its target judged alike; a folder or link of
// anyone else is Refused. With `make`, a missing folder below the installation is made, as the
// running user's. Above the installation, and for a folder outside it, the folders are taken as
// the system finds them.
// Folders so made are given in `made` (when asked); a hold that fails removes those it made.
struct MadeFolder {
    Fd parent; // the folder it was made in
    QByteArray name;
    quint64 device = 0;
    quint64 inode = 0;
};
// `trusted` takes the place of the writes' rule where a reader holds a folder by a rule of its own.
HeldFolder holdFolder(const QByteArray& folder, bool make, HoldFailure* why = nullptr, std::vector<MadeFolder>* made = nullptr,
                      const EntryTrust& trusted = madeOnWritesWay);
// Holds the folder that the file at `path` (absolute, as spelled) stands in once the links at its
// name are followed, and gives that file's name in it: the folders held as holdFolder holds them
// by `trusted`, and each link at the file's name followed only where `trusted` accepts it, the
// folders on the way to its target judged alike.
HeldFolder holdFileFolder(const QByteArray& path, const EntryTrust& trusted, QByteArray& name, HoldFailure* why = nullptr);
// Removes the folders of `made` that are still the ones made and empty, the last made first: a
// write that did not end with its file leaves no folder it made for it. `made` is emptied.
void removeMadeFolders(std::vector<MadeFolder>& made);

// What a save would do at the name `name` in the held folder `dir`, by one rule for the save
// itself and for the start's question whether the saves can be made.
// With `ownReadOnlyReplaced`, a file of the running user's own that allows no writing is
// Replaceable: the rename needs only the folder.
enum class SaveTarget {
    Replaceable, // nothing there, a link (replaced, never written through), or a file this user may replace
    KeptByDesign, // a regular file that allows no writing at all: kept, the save fails
    Blocked,      // a folder, a pipe or a device; a file this user may not write; in a sticky folder, another user's
};
SaveTarget judgeSaveTarget(int dir, const QByteArray& name, bool ownReadOnlyReplaced = false);

// The permission bits a file made plainly in the folder `dir` gets: what the folder's default ACL
// leaves of read and write for all where it has one (the system then ignores the umask), otherwise
// what the umask leaves.
mode_t newFileMode(int dir);
// The permission bits of a file written over `old` (the entry at its name in `dir`, when there is
// one): the old file's where it is a regular file of the running user's own with no second name,
// never its set-id or sticky bits; otherwise those of a new file in `dir`, and no more than the
// old file's where that is the running user's own with a second name. And readable by no one
// whom `cap` does not let read: a file is no more readable than the file its bytes came from.
// Writable by its owner alone.
mode_t writtenMode(int dir, const struct stat* old, mode_t cap);

// The marks of the names made beside a target; each is followed by an id of IdLength characters.
inline constexpr char NewMark[] = ".talvesk-new-";
inline constexpr char OldMark[] = ".talvesk-old-";
inline constexpr char GroupMark[] = ".talvesk-group-";
inline constexpr qsizetype IdLength = 8;
static_assert(sizeof(NewMark) - 1 + IdLength == SaveNameExtraBytes && sizeof(OldMark) - 1 + IdLength == SaveNameExtraBytes);

bool isIdChar(char c);

// The target a name made beside it by `mark` belongs to, and its id; nothing when `name` is not
// such a name, or is one the program could not have made.
std::optional<std::pair<QByteArray, QByteArray>> splitMarked(const QByteArray& name, const char* mark);

// Creates an empty file in `dir` under a free name `target` + `mark` + id, readable and writable
// by the running user alone until it is given its final mode. -1 when none can be made.
int createBeside(int dir, const QByteArray& target, const char* mark, QByteArray& name);

// Gives the file `target` in `dir` a second name `target` + OldMark + id, the id fresh for each
// name taken meanwhile. False when none can be made; `name` is then the last one tried.
bool linkBeside(int dir, const QByteArray& target, QByteArray& name);

// Writes all of `left` bytes, each write checked; false when any fails.
bool writeAll(int fd, const char* d, qsizetype left);

// Opens the regular file `name` in `dir` to append to it when it is the running user's own and
// has no second name, a link there not followed; -1 for anything else, without waiting for the
// other end of a pipe.
int openToAppend(int dir, const QByteArray& name);

// Whether anything (a link too) has the name `name` in `dir`.
bool exists(int dir, const QByteArray& name);

// Whether the name `name` in `dir` (a link not followed) stands for the file of that identity.
bool sameFile(int dir, const QByteArray& name, quint64 device, quint64 inode);

// What a group put at a name: the identity of its new file and the time its bytes were last
// written, which a rename keeps; an inode freed and given to a later file has another time.
struct PlacedFile {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    bool operator==(const PlacedFile&) const = default;
};
PlacedFile placedFile(const struct stat& st);

// One file of a group as its journal names it: its name in the group's folder, the id of its old
// file's copy beside it (none: no old file was kept), the id of its temporary (none: the group
// removes the file) and what the group put at the name. The other names follow from these, so
// that a journal can name nothing outside its folder. Journals of earlier versions say nothing of
// what was put in place: their groups are put back whatever stands at the names.
struct JournalEntry {
    QByteArray name;
    QByteArray keptId;
    QByteArray newId;
    bool identified = false;
    PlacedFile placed; // when identified and the group does not remove the file
};

inline constexpr char JournalHead[] = "talvesk file group";
inline constexpr char JournalEnd[] = "end";
// Added once every file of the group is replaced: the old copies are then to go, not to come back.
inline constexpr char JournalDone[] = "done\n";

QByteArray journalText(const std::vector<JournalEntry>& entries);

struct Journal {
    std::vector<JournalEntry> entries;
    bool done = false;
};

// The entries of a whole journal whose own id is `id`; nothing when it is cut short or is not one.
std::optional<Journal> parseJournal(QByteArray text, const QByteArray& id);

// Whether `text` is what the program's journal holds while it is being written: nothing yet, or
// the start of its head line and anything after that.
bool journalCutShort(const QByteArray& text);

// A journal is small: more than this is none of ours.
inline constexpr qint64 MaxJournalBytes = 1 << 20;

// Puts the files of a group in the held folder back as they were before it, the last first: each
// kept old file takes its name again, a file the group made is removed, and the temporaries go. A
// name that holds neither what the group put there nor its old file keeps a later file of the
// running user's (its old copy goes), and another user's where the group kept no old file. The
// paths of the files that could not be put back.
QList<QByteArray> rollBack(const HeldFolder& folder, const std::vector<JournalEntry>& entries);

} // namespace files::detail
