#pragma once
// Whose a folder is, as the user's own files need it judged: whether another user may write in a
// folder (its mode bits, its ACL, a group that is the user's alone), and the folder of this user's
// own below a freedesktop base folder, judged level by level on folders held open.

#include "files/own_place.h"
#include "files/saves.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace files::detail {

// An account as people name it: its name and number, "alice(1000)".
QString userName(uid_t uid);

// The accounts the system lists, each its number and primary group; nothing where they cannot
// all be listed.
using AccountList = std::optional<std::vector<std::pair<uid_t, gid_t>>>;
// Tests: when set, asked in place of the system's account database (and asked again after each
// setting, as the system's is listed once a run; the names looked up are looked up again too).
void setAccountListHook(std::function<AccountList()> hook);

// Tests: when set, asked in place of the system's account database for an account's home (bytes;
// nothing where it knows none).
void setAccountHomeHook(std::function<std::optional<QByteArray>(uid_t)> hook);
// The home of the account `uid` as the account database has it; empty where it knows none.
QByteArray accountHome(uid_t uid);
// Looks up the names of the accounts `owners` once a run, for accountName: a few one by one, many
// in one pass over the account list (where an account is not listed, its number stands for it).
void nameAccounts(const std::vector<uid_t>& owners);

// Who else may write in a folder, as its owner would take it away: the named entries of its ACL
// ("u:bob", "g:staff") and whether its group or other write bits (with an ACL, its mask) let them.
// `groupUnchecked`: the only writer is a group of the user's name that may be theirs alone, but
// the accounts could not all be listed (too many, or the listing failed) to tell.
struct OthersWrite {
    QStringList aclEntries;
    bool modeBits = false;
    bool groupUnchecked = false;
    bool any() const { return modeBits || !aclEntries.isEmpty(); }
};
// Who other than `me` (and root) may write in the folder `st`, open at `fd`: by its ACL where it
// has one (with one, the mode's group bits are its mask), else by its mode bits.
OthersWrite othersWrite(int fd, const struct stat& st, uid_t me);

// A path as a command line takes it: quoted where the shell would read it otherwise, its bytes
// that are no UTF-8 (a name the system holds in another code page) as printf makes them, so that
// any POSIX shell (and bash, the terminal's) names the very file.
QString shellWord(const QByteArray& path);
inline QString shellWord(const QString& path) { return shellWord(QFile::encodeName(path)); }

// Whether a user other than `me` (and root) may write in the folder `st`, open at `fd`.
inline bool othersMayWrite(int fd, const struct stat& st, uid_t me) { return othersWrite(fd, st, me).any(); }

// Whether the folder at `path` is this user's alone: theirs, and no other user may write in it.
bool theirsAlone(const QString& path, uid_t me);

// A folder of this user's own below a freedesktop base folder: `base` (an absolute
// $XDG_DATA_HOME or $XDG_CONFIG_HOME, else empty) or `fallback` in the home, then `below`. Judged
// level by level from the home (or the base folder when it lies outside the home) down on folders
// held open, and made where missing (a base folder not made yet where the nearest folder it stands
// in takes it); or why there is none. `baseSetting` names the variable the base folder comes
// from, for a refusal that blames it. Nothing is made where any level is refused, nor in a home
// that is not this user's. Without `make`, nothing is made at all: a level missing is `missing`
// (with a refusal), found before anything below it is judged.
struct OwnPath {
    Fd folder;
    QString shown; // where it is, or would be where refused, as a person finds it
    std::optional<OwnFolderRefusal> refusal;
    bool missing = false;
};
OwnPath judgeOwnPath(const QByteArray& homePath, uid_t me, const QByteArray& base, const char* baseSetting, const QList<QByteArray>& fallback,
                     const QList<QByteArray>& below, bool make = true);

} // namespace files::detail
