#pragma once
// Whose a file of the installation is. The installation's own files are what it ships and what its
// owner's update brings (banks, tables, pictures, help, the announcement, the version): a regular
// file of root's, of the installation folder's owner's, or of the owner of the folder it stands
// in (a teacher's record folder in root's installation). A file anyone else made, where an
// administrator let others write, is another user's: it never stands for the installation's file
// nor takes the installation's update.

#include "files/files.h"

#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// The account that owns the installation folder (setLookupRoot): the running user's when no
// installation is known; nothing when the folder cannot be looked at.
std::optional<uid_t> installationOwner();

// The name of the account `uid` as the system knows it, else its number.
QString accountName(uid_t uid);
// The name of the installation's owner so; empty when there is none.
QString installationOwnerName();

// Whether the file of status `file`, standing in the folder of status `folder`, is the
// installation's own: a regular file of root's, the installation's owner's or the folder's owner's.
bool isInstallationFile(const struct stat& file, const struct stat& folder);

// The same for what the readers take for the file at `path` as spelled (a link at its name
// followed only by their rule; the folder judged is the one it leads to), judged on the file as
// opened and on its folder held open.
bool isInstallationFile(const QString& path);

// Its version, when the file at `path` is the installation's own (judged as above).
std::optional<FileVersion> installationFileVersion(const QString& path);

// The whole file at `path` as readWholeFile reads it, only when it is the installation's own,
// judged on the descriptor read: another's is NotOpened, unread, with `anothers` set.
WholeFile readInstallationFile(const QString& path, qint64 maxBytes, bool* anothers = nullptr);

namespace detail {
// Whether the entry at `path` (a link not followed), owned by `owner`, may stand for the
// installation's file of its name where several names differ only in case: the running user's,
// root's, the installation's owner's, or the owner's of the folder it stands in.
bool mayStandForInstallation(const QString& path, uid_t owner);
} // namespace detail

} // namespace platform
