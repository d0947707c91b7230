#pragma once
// Whose each file is, and where this user's own files lie. A file of the installation's tree is
// either the installation's (what it ships and the owner's update brings) or one of the running
// user's own (records, session files, run logs, journals, the first-run flag, the input-method
// option, the lock). The user's own files lie in place for the user who owns the folder of the
// installation they lie in, where no other user may write in it; anyone else, and the owner of a
// folder others may write in, keeps them in a folder of their own for that
// installation, below the freedesktop data folder, used only when every folder on its way is
// theirs or root's and no other user may write or rename there: no other user can read, replace
// or lock it, and nobody needs a folder of the installation that others may write.
// Which file at a name is the installation's own (root's, its owner's, its folder's owner's),
// and not another user's, is judged in installation_file.h.

#include <QString>
#include <QStringList>

#include <functional>

namespace files {

// The name of the lock file among a user's records (see InstanceLock).
inline constexpr char LockFileName[] = "talvesk.lock";
// The name of the file among a user's records that remembers which leftovers their starts took
// and could not remove (carry_over.h): theirs, never carried nor taken for a record.
inline constexpr char TakenFileName[] = "talvesk.taken";

// Which names are the user's own, as the program above names its records and session files. The
// records layer knows them and hands them down once at start (setOwnFileNames); each rule is
// asked with the name's ASCII letters in lower case, and nothing else changed (a letter that only
// folds to one of them, the Kelvin sign to "k", is another name).
struct OwnFileNames {
    // Directly in the record folder ("ksdata"): the records, wrong lists, run logs.
    std::function<bool(const QString& lower)> recordFolder;
    // Directly in the data folder: the session files and the first-run flag.
    std::function<bool(const QString& lower)> dataFolder;
    // The first-run flag among those: copied into a user's own folder, never moved, as the
    // installation keeps one for every other user.
    std::function<bool(const QString& lower)> firstRunFlag;
    // Of a record, a name its group shares with the records the program saves together with it
    // (a list and its flags); empty for one saved alone. Such a group is carried whole or not at
    // all.
    std::function<QString(const QString& lower)> savedTogether;
    // Of the record folder's, the names a save of a record writes (not the run logs, which a run
    // only appends to and nothing reads).
    std::function<bool(const QString& lower)> savedRecord;
    // The most a record may hold as its reader reads it: a larger file is none of the records,
    // and is not carried.
    qint64 recordMaxBytes = 0;
};
void setOwnFileNames(OwnFileNames names);

// Whether a file named so, directly in the record folder, is one of the user's own: by the names
// handed down, the lock, the memory of what was taken, or a journal or temporary of a save. Whole
// names only.
bool isOwnRecordFolderName(const QString& fileName);
// Whether a file named so, directly in the data folder, is one of the user's own: by the names
// handed down, or a journal or temporary of a save.
bool isOwnDataFolderName(const QString& fileName);
// Whether a file named so, directly in the record folder, is one a save of a record writes.
bool isSavedRecordName(const QString& fileName);
// Whether a file named so, in the data folder, is the first-run flag.
bool isFirstRunFlagName(const QString& fileName);
// The group of the record named so (OwnFileNames::savedTogether), or the name itself, in lower case.
QString recordGroupOf(const QString& fileName);
// The bound of a record as handed down (OwnFileNames::recordMaxBytes); the text files' bound
// until then.
qint64 recordMaxBytes();
// Whether `path`, a file of the installation, is one of the user's own by its folder and name;
// `dataDir` is the module's data folder.
bool isOwnFile(const QString& path, const QString& dataDir);

// The path at which this user writes, and reads back, what the program keeps at `path` in the
// installation (setLookupRoot). The first folder below the installation on the path's way decides,
// or the installation folder for a name directly inside it (a folder still missing counts as the
// installation's): for the user who owns it, `path` itself, untouched; for anyone else the same
// relative path in this user's own folder for the installation, reached through the folder held
// open when it was judged. Where this user has no own folder, a path at which nothing can be read
// or written: every save there fails and is told. A path outside the installation, or with no
// installation known, is its own place.
QString ownPlace(const QString& path);

// Where a file of the installation lies for this user: ownPlace for one of the user's own files,
// `path` itself for the installation's; a session file of a user with no own folder in this run's
// scratch folder.
QString placeFor(const QString& path, const QString& dataDir);

// For a file that the installation may bring and this user may have written a copy of: this user's
// copy when there is one, otherwise `path` in the installation.
QString ownPlaceToRead(const QString& path);

// This user's own folder for the installation, as a path through the folder held open for the
// run: below the freedesktop data folder (an absolute $XDG_DATA_HOME, else ~/.local/share),
// "talvesk/" and a name from the installation's canonical path (a readable tail of it and a digest
// of the whole, so that two installations never share one); the folders missing on its way made
// readable and writable by this user alone. Empty when no installation is known or it cannot be
// used (ownFolderRefusal says why).
QString ownFolder();

// This user's configuration folder for the program: "talvesk" in $XDG_CONFIG_HOME when that is
// an absolute path, else in ~/.config, judged, made and reached through the folder held open
// exactly as the own folder is. Where the home is not this user's (root started with another
// user's HOME) or a folder on the way is another user's, a path at which nothing can be read or
// written.
QString ownConfigFolder();

// Why this user has no own folder for the installation, and who mends it how.
struct OwnFolderRefusal {
    enum class Mender {
        System,        // a full disk, a fault of the disk
        Administrator, // another user's folder or link, or a folder of another user's that others may
                       // write; the account's own home that is not the account's
        User,          // a folder of the user's own that others may write, or they may not write in; a
                       // file or a link of theirs where a folder goes: they mend it themselves
        OwnHome,       // the home given is not the user's (root started with another user's HOME), is
                       // a folder all users share (HOME=/tmp) or does not exist: they run with their
                       // own, and nothing needs deleting or closing
        DataHome,      // the data folder given ($XDG_DATA_HOME) is another user's, a folder all users
                       // share, in a folder of root's or spelled with "..": they set it to one of
                       // their own or leave it unset, and nothing needs deleting or closing
    };
    QString text;   // names the folder (where it was judged) and whose it is
    Mender mender = Mender::System;
    QString folder; // the folder to mend, as a person finds it; empty when none
    // The command that mends it, with real paths ("chmod go-w /home/alice", "setfacl -x u:bob
    // /home/alice", "find /home/alice/.local ... -execdir chown -h alice: {} +", "chmod u+wx /home/alice/.local",
    // "mv -i /home/alice/.local/share/talvesk /home/alice/.local/share/talvesk.old"; "sudo -H"
    // for root with another user's HOME); empty where the administrator's ways in the README
    // apply, or a setting is the remedy.
    QString command;
    bool isEmpty() const { return text.isEmpty(); }
};
// Empty when they have one, or need none: they keep the record folder and the data folder
// `dataDir` in place. Nothing is made for a user who needs none.
OwnFolderRefusal ownFolderRefusal(const QString& dataDir);

// `path` as a person finds it: a path through this user's own folder held open
// (/proc/self/fd/N/...) at the folder where it was judged.
QString shownPath(const QString& path);

// Whether this user owns the installation folder; true when no installation is known.
bool ownsInstallation();

namespace detail {
// This user's own folder for the installation once a path has been placed in it, else empty: the
// case-insensitive lookup looks no further up than it, as it looks no further up than the
// installation.
QString ownFolderAsMade();

// Whether this user keeps their records in the installation's record folder (true with no
// installation known).
bool recordsInPlace();
// The installation's record folder as the installation spells it; empty with no installation.
QString installedRecordFolder();
// This user's own folder for the installation as it stands, as a path through a folder held open
// (shownPath names it): the one ownFolder gives where it was made this run, otherwise looked for
// without making anything (a user in place gets nothing made in their home). Empty where there is
// none, or it is no folder of theirs alone.
QString existingOwnFolder();

// The installation's folders (the record folder, and the data folder `dataDir` where it stands
// directly in the installation) whose own files this user keeps in their own folder, as the
// installation spells them.
QStringList installedFoldersKeptElsewhere(const QString& dataDir);
} // namespace detail

} // namespace files
