#pragma once
// Where the cover page and the session builder find their files: the data folder's tables and
// banks, and the record folder's files. Joined with one explicit separator whatever the
// folder values end with.

#include <QString>
#include <QStringList>

#include <optional>

namespace cover {

// dir & "/" & name, with any separators at the end of dir dropped first.
QString joinPath(const QString& dir, const QString& name);
// DataDir & name & ".mxy".
QString dataFile(const QString& name);
// AppPath & "/ksdata/" & name & ".mxy", where this user keeps it (files::ownPlace).
QString recordFile(const QString& name);
// The cover's announcement, "170100" of the installation's record folder: the installation's file,
// which only its owner's update writes.
QString announcementFile();
// Its first `n` lines (fewer where it has fewer), only when it is the installation's own file
// (files::isInstallationFile, the record folder's owner counting too); nothing when it cannot
// be read or is not, with `anothers` set when another user's file stands there, unread, or a folder
// on its way is one that others may rename in (files::openFoldersOnWay).
std::optional<QStringList> readAnnouncement(qsizetype n, bool* anothers = nullptr);
// The installed bank version, "288895" of the data folder: the list of the last whole update,
// which only the installation's owner's update writes.
QString bankVersionFile();
// Its first line (empty for an empty file), only when it is the installation's own file; nothing
// when it cannot be read or is not, with `anothers` set as for the announcement: in a data folder
// others may rename in, no version.
std::optional<QString> readBankVersion(bool* anothers = nullptr);
// The session file 2888NN of `number` (its last two digits). The files a session is built into
// (NN below 20, their question files 50 more) are this user's own; a unit's practice plays the
// unit's banks (NN 20 and more), which only the installation holds.
QString sessionFile(int number);
// NN as the file names write it: the last two decimal digits, with a leading zero.
QString twoDigits(int n);

} // namespace cover
