#pragma once
// Carrying a user's own records over to where they now keep them, both ways.

#include <QString>

#include <functional>
#include <sys/types.h>
#include <vector>

namespace files {

// One file a start's carry-over met, and what became of it; the paths as a person finds them
// (shownPath).
struct CarriedFile {
    enum class What {
        Moved,    // its bytes stand at `to`, and it is gone from `from`
        Copied,   // saved at `to`, and it stays at `from`: the first-run flag (`why` None), which the
                  // installation keeps for the others; a file with a second name (SecondName), which
                  // is not the program's to judge, or a record saved together with one (WithItsGroup)
        Replaced, // moved to `to`, newer than the file that stood there, which is kept at `aside`
        SetAside, // another user's file at a record's name in this user's own folder, renamed to
                  // `aside` for its owner's start to carry; NotAFile: a link, a folder or a pipe,
                  // which no start carries
        Stays,    // stays at `from` for `why`; `to` is the file at its name the user goes on with,
                  // or where its bytes stand, when there is one; `aside` where the file that stood
                  // at `to` was kept aside for them
        NotKept,  // could not be saved at `to`: stays at `from`, nothing is written at `to` for
                  // the rest of the run (detail::heldBackAt), and the next start tries again
    };
    enum class Why {
        None,
        SecondName,    // a hard link: the file may be any file of theirs, or an administrator's backup
        AnothersFile,  // not this user's (`owner`)
        NotAFile,      // a link, a folder, a pipe
        TooLarge,      // more than a record's bound
        NotRemovable,  // its bytes stand at `to`, but this user may not remove it from its folder
        DifferentFile, // another, newer file of theirs stands at its name at `to`
        WithItsGroup,  // a record saved together with it cannot be carried
        PartOfAPair,   // the records saved together with it stand whole at `to`'s, and it is only part of them
        TakenBefore,   // an earlier start took its bytes and could not remove it; it has not changed
                       // since, and is never taken again
        Unreadable,    // NotKept: this user may not read it (its mode), or it changed while read
        DatedAhead,    // dated ahead of the clock, so its time says nothing against the file that
                       // stands at its name at `to`, which the user goes on with
    };
    What what = What::Moved;
    Why why = Why::None;
    QString from;
    QString to;
    QString aside;
    uid_t owner = 0;
    bool ownFolder = false; // where it stays (`from`) is this user's own folder
};

struct CarryOver {
    std::vector<CarriedFile> files;
    // Whether every record the carry-over met is kept somewhere this user goes on with it.
    bool allKept() const;
};

// Told of each file a start's carry-over meets, as it goes: a start among many leftovers can show
// that it is working.
void setCarryOverWatcher(std::function<void()> watcher);

// Where this user keeps records in place: the record folder in the own folder they kept records in
// before (one that stands: nothing is made), which the carry-over empties into the installation's;
// empty where there is none.
QString recordFolderToCarryBack();

namespace detail {
// Whether nothing may be written at the name `name` in the folder held at `dir` for the rest of
// the run: the carry-over could not save this user's record left elsewhere at that name (a full
// home), and a record the run wrote there would stand above it, newer, at every start after. The
// whole-file rewrite every save and group opens refuses such a name (a group before any of its
// files is replaced); the next carry-over decides anew.
bool heldBackAt(int dir, const QByteArray& name);
} // namespace detail

// Carries this user's records to where they keep them now that their place is decided: from the
// installation's record folder into their own folder where they do not keep them in place, and
// from their own folder (where one stands: nothing is made) back into the installation's where
// they do. Only the records (the record folder's files); of the data folder, the first-run flag is
// copied into the own folder, never removed. Each a regular file of theirs within the records'
// bound (recordMaxBytes), read through the descriptor it was judged by, one group at a time; the
// records saved together (OwnFileNames::savedTogether, the names compared without regard to case)
// are carried as one group, all or none. A file is removed from where it was only once a file with
// its very bytes stands at its name in the decided place; one with a second name (a backup's hard
// link) is copied and stays. What is taken and stays where it was is remembered in the decided
// place (TakenFileName: its place, identity, size, time and digest), and is not taken again while
// it has not changed, whatever its time says. Where a different file stands there, the newer of
// the two is the one the user goes on with there (a leftover dated ahead of the clock never is; a
// file there dated so counts as now; but a file there that the memory beside the leftover holds as
// the one it was taken from, unchanged since, is older whatever its time), and the other is kept (where it stands, or beside it as
// "<name>.older-<time>"). Where they keep records in place, another user's file at a record's name
// is set aside beside it as "<record>.of-<account>-<uid>.<tag>", the tag one no one can guess; a
// file of theirs that another's start set aside is carried like a record; and their own files
// there that others may write are made theirs alone to write.
CarryOver carryOverOwnFiles(const QString& dataDir);

} // namespace files
