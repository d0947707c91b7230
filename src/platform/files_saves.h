#pragma once
// What the whole-file rewrite, the groups of files, the append and the start's recovery share:
// the names made beside a target, the system calls of a save, the open of a file to append to,
// the journal of a group and its putting back. Private to the file helpers.

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>
#include <vector>

namespace platform::detail {

// The marks of the names made beside a target; each is followed by an id of IdLength characters.
inline constexpr char NewMark[] = ".talvesk-new-";
inline constexpr char OldMark[] = ".talvesk-old-";
inline constexpr char GroupMark[] = ".talvesk-group-";
inline constexpr qsizetype IdLength = 8;

bool isIdChar(char c);

// The target a name made beside it by `mark` belongs to, and its id; nothing when `name` is not
// such a name, or is one the program could not have made.
std::optional<std::pair<QByteArray, QByteArray>> splitMarked(const QByteArray& name, const char* mark);

// Creates an empty file under a free name `target` + `mark` + id, with the mode of a plain create
// (what the umask leaves of read and write for all). -1 when none can be made.
int createBeside(const QByteArray& target, const char* mark, QByteArray& name);

// Writes all of `left` bytes, each write checked; false when any fails.
bool writeAll(int fd, const char* d, qsizetype left);

// Opens the regular file at `path` to append to it, a link there not followed; -1 for anything
// else (a file with a second name too), without waiting for the other end of a pipe.
int openToAppend(const QByteArray& path);

// Whether anything (a link too) has the name `path`.
bool exists(const QByteArray& path);

// Names made, renamed or removed in a folder reach the disk with the folder's own sync.
bool syncFolder(const QByteArray& folder);

// One file of a group as its journal names it: its name in the group's folder, whether its old
// file is kept beside it, and the id of its temporary (none: the group removes the file). The
// other names follow from these, so that a journal can name nothing outside its folder.
struct JournalEntry {
    QByteArray name;
    bool kept = false;
    QByteArray newId;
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

// The entries of a whole journal; nothing when it is cut short or is not one.
std::optional<Journal> parseJournal(QByteArray text);

// Whether `text` is what the program's journal holds while it is being written: nothing yet, or
// the start of its head line and anything after that.
bool journalCutShort(const QByteArray& text);

// A journal is small: more than this is none of ours.
inline constexpr qint64 MaxJournalBytes = 1 << 20;

// Puts the files of a group back as they were before it, the last first: each kept old file
// takes its name again, a file the group made is removed, and the temporaries go. The names of
// the files that could not be put back.
QList<QByteArray> rollBack(const QByteArray& folder, const QByteArray& id, const std::vector<JournalEntry>& entries);

} // namespace platform::detail
