#pragma once
// Whose a file of the installation is. The installation's own files are what it ships and what its
// owner's update brings (banks, tables, pictures, help, the announcement, the version): a regular
// file that is, with every folder and link between it and the installation folder, root's or the
// installation folder's owner's (for the announcement, the record folder's owner's too: a
// teacher's record folder in root's installation), in folders where no one else may rename an
// entry. Anything another user made, where an administrator let others write, and anything in a
// folder they made, is theirs: it never stands for the installation's file nor takes the
// installation's update. And so is nothing in a folder on the way that others may write without
// the sticky bit: there anyone may rename one of the installation's own files onto another's name
// (an old bank version onto the version's), so who owns the file no longer says what it is.

#include "files/files.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace files {

// The account that owns the installation folder (setLookupRoot): the running user's when no
// installation is known; nothing when the folder cannot be looked at.
std::optional<uid_t> installationOwner();

// The name of the account `uid` as the system knows it, else its number.
QString accountName(uid_t uid);
// The name of the installation's owner so; empty when there is none.
QString installationOwnerName();

// Who besides root and the installation's owner may have made a file and the folders on its way.
enum class AlsoMadeBy {
    Nobody,
    // The owner of the folder the path names directly below the installation folder (the record
    // folder, for the announcement); outside a known installation, of the folder the file is
    // named in.
    FirstFolderOwner,
};

// Whether what the readers take for the file at `path` as spelled is the installation's own:
// judged on the file as opened and on each folder held open from the installation folder down (the
// installation folder included), a link on the way followed only where root or the installation's
// owner made it, and no folder on the way one that a user besides root and its owner may write in
// (by its mode or its ACL) unless it is sticky. Above the installation, and for a file outside it,
// the folders are taken as the system finds them, the file's own folder judged alike.
bool isInstallationFile(const QString& path);

// Its version, when the file at `path` is the installation's own (judged as above).
std::optional<FileVersion> installationFileVersion(const QString& path);

// The whole file at `path` as readWholeFile reads it, only when it is the installation's own,
// judged on the descriptors read: another's, or one on another's way, or one in a folder others may
// rename in (openFoldersOnWay names it), is NotOpened, unread, with `anothers` set.
WholeFile readInstallationFile(const QString& path, qint64 maxBytes, bool* anothers = nullptr, AlsoMadeBy also = AlsoMadeBy::Nobody);

// Every folder from the installation folder down to `path` (itself, where it is a folder) that a
// user besides root and its owner may write in without the sticky bit, in order from the top, each
// as its real path: nothing of the installation's is taken from any of them. Empty when there is
// none, or `path` lies outside the installation.
QStringList openFoldersOnWay(const QString& path);
// The command by which an administrator closes such a folder to others, the path quoted for a
// shell where it needs it: "chmod go-w /opt/talvesk/data".
QString closingCommand(const QString& folder);
// The command that lets the owner of `file` read it.
QString readableCommand(const QString& file);
// What the program says of such a folder, in the run log and to the installation's owner: the
// folder, what its being open changes by what it holds (`dataDir` is the module's data folder:
// the installation folder, the data folder with the bank version, the record folder with the
// announcement, any other folder of listed files), the command that fits it (a group's record
// folder is made sticky, which keeps it the group's; any other is closed) and what makes the
// files another user may have changed meanwhile the installation's again.
QString openFolderText(const QString& folder, const QString& dataDir);

// What stands at `path` (found whatever its case) where a file of the installation belongs and
// that is no file nor a link, and whose it is: "用户 mallory(1001) 的文件夹", "... 的管道或设备";
// nothing where nothing stands there or it is a file or a link.
std::optional<QString> notAFileAt(const QString& path);

namespace detail {
// Whether an entry owned by `owner` may stand for the installation's file or folder of its name
// where several names differ only in case: the running user's, root's or the installation's
// owner's.
bool mayStandForInstallation(uid_t owner);
} // namespace detail

} // namespace files
