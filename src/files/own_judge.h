#pragma once
// Whose a folder is, as the user's own files need it judged: whether another user may write in a
// folder (its mode bits, its ACL, a group that is the user's alone), and the folder of this user's
// own below a freedesktop base folder, judged level by level on folders held open.

#include "files/own_place.h"
#include "files/saves.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace files::detail {

// An account as people name it: its name and number, "alice(1000)".
QString userName(uid_t uid);

// Whether a user other than `me` (and root) may write in the folder `st`, open at `fd`: by its ACL
// where it has one (with one, the mode's group bits are its mask), else by its mode bits.
bool othersMayWrite(int fd, const struct stat& st, uid_t me);

// Whether the folder at `path` is this user's alone: theirs, and no other user may write in it.
bool theirsAlone(const QString& path, uid_t me);

// A folder of this user's own below a freedesktop base folder: `base` (an absolute
// $XDG_DATA_HOME or $XDG_CONFIG_HOME, else empty) or `fallback` in the home, then `below`. Judged
// level by level from the home (or the base folder when it lies outside the home) down on folders
// held open, and made where missing (a base folder not made yet where the nearest folder it stands
// in takes it); or why there is none. Nothing is made where any level is refused, nor in a home
// that is not this user's. Without `make`, nothing is made at all: a level missing is `missing`
// (with a refusal), found before anything below it is judged.
struct OwnPath {
    Fd folder;
    QString shown;
    std::optional<OwnFolderRefusal> refusal;
    bool missing = false;
};
OwnPath judgeOwnPath(const QByteArray& homePath, uid_t me, const QByteArray& base, const QList<QByteArray>& fallback, const QList<QByteArray>& below,
                     bool make = true);

} // namespace files::detail
