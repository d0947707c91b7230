#include "files/installation_file.h"

#include "files/saves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace files {

std::optional<uid_t> installationOwner()
{
    const QString root = detail::installationRoot();
    if (root.isEmpty())
        return ::geteuid();
    struct stat st {};
    if (::stat(QFile::encodeName(root).constData(), &st) != 0)
        return std::nullopt;
    return st.st_uid;
}

namespace detail {
std::optional<Account> accountOf(uid_t uid)
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return Account{found->pw_name ? QByteArray(found->pw_name) : QByteArray(), found->pw_dir ? QByteArray(found->pw_dir) : QByteArray(),
                   found->pw_gid};
}
} // namespace detail

QString accountName(uid_t uid)
{
    const std::optional<detail::Account> account = detail::accountOf(uid);
    return account && !account->name.isEmpty() ? QFile::decodeName(account->name) : QString::number(uid);
}

QString installationOwnerName()
{
    const std::optional<uid_t> owner = installationOwner();
    return owner ? accountName(*owner) : QString();
}

namespace {

// The one rule of who may have made what the installation holds, asked of every folder, link and
// file from the installation folder down: root, the installation's owner, and `also`.
detail::EntryTrust installationTrust(std::optional<uid_t> also)
{
    return [owner = installationOwner(), also](const struct stat& entry, int) {
        return entry.st_uid == 0 || entry.st_uid == owner || entry.st_uid == also;
    };
}

// The owner of the folder the absolute `path` names directly below the installation folder, or
// outside it the folder the file is named in, as it stands (a link there is its maker's).
std::optional<uid_t> firstFolderOwner(const QString& path)
{
    const QString root = detail::installationRoot();
    QString folder = QFileInfo(path).path();
    if (!root.isEmpty() && root != u'/' && path.startsWith(root + u'/'))
        folder = root + u'/' + path.mid(root.size() + 1).section(u'/', 0, 0);
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return std::nullopt;
    return st.st_uid;
}

} // namespace

bool isInstallationFile(const QString& path) { return installationFileVersion(path).has_value(); }

std::optional<FileVersion> installationFileVersion(const QString& path)
{
    const WholeFile opened = readInstallationFile(path, -1);
    return opened.status == ReadStatus::Read ? opened.version : std::nullopt;
}

WholeFile readInstallationFile(const QString& path, qint64 maxBytes, bool* anothers, AlsoMadeBy also)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<uid_t> alsoUid = also == AlsoMadeBy::FirstFolderOwner ? firstFolderOwner(absolute) : std::nullopt;
    return detail::readJudgedFile(absolute, maxBytes, installationTrust(alsoUid), anothers);
}

namespace detail {

bool mayStandForInstallation(uid_t owner)
{
    // Root's first: most of an installation is, and the running user's asks the system.
    if (owner == 0 || owner == ::geteuid())
        return true;
    const std::optional<uid_t> installation = installationOwner();
    return installation && owner == *installation;
}

} // namespace detail

} // namespace files
