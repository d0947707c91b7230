#pragma once
// Where this user's writes go. A folder of the installation is written in place only by the user
// who owns it; anyone else who runs the program keeps what it writes there (records, session
// files, logs) in a folder of their own for that installation, under the same names, below the
// freedesktop data folder: no other user can read, replace or lock it, and nobody needs a folder
// of the installation that others may write.

#include <QString>

namespace platform {

// The path at which this user writes, and reads back, what the program keeps at `path` in the
// installation (setLookupRoot). The first folder below the installation on the path's way decides,
// or the installation folder for a name directly inside it (a folder still missing counts as the
// installation's): for the user who owns it, `path` itself, untouched; for anyone else the same
// relative path in this user's own folder for the installation. Each folder's owner is asked once
// a run; the first time a folder of this user's own is made, the regular files of theirs in the
// installation's folder (no links, nothing another user owns) are copied into it. A path outside
// the installation, or with no installation known, is its own place.
QString ownPlace(const QString& path);

// For a file that the installation may bring and this user may have written a copy of: this user's
// copy when there is one, otherwise `path` in the installation.
QString ownPlaceToRead(const QString& path);

// This user's own folder for the installation: below the freedesktop data folder, "talvesk/" and a
// name from the installation's canonical path (a readable tail of it and a digest of the whole, so
// that two installations never share one), made readable and writable by this user alone when
// it is missing. Empty when no installation is known or the folder cannot be made.
QString ownFolder();

// Whether this user owns the installation folder; true when no installation is known.
bool ownsInstallation();

namespace detail {
// This user's own folder for the installation once a path has been placed in it (made or not),
// else empty: the case-insensitive lookup looks no further up than it, as it looks no further up
// than the installation.
QString ownFolderAsMade();
} // namespace detail

} // namespace platform
