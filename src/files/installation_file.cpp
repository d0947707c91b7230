#include "files/installation_file.h"

#include "files/saves.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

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

bool isInstallationFile(const struct stat& file, const struct stat& folder)
{
    if (!S_ISREG(file.st_mode))
        return false;
    if (file.st_uid == 0 || file.st_uid == folder.st_uid)
        return true;
    const std::optional<uid_t> owner = installationOwner();
    return owner && file.st_uid == *owner;
}

namespace {
bool judged(const struct stat& file, const struct stat& folder) { return isInstallationFile(file, folder); }
} // namespace

bool isInstallationFile(const QString& path) { return installationFileVersion(path).has_value(); }

std::optional<FileVersion> installationFileVersion(const QString& path)
{
    const WholeFile opened = detail::readJudgedFile(path, -1, judged);
    return opened.status == ReadStatus::Read ? opened.version : std::nullopt;
}

WholeFile readInstallationFile(const QString& path, qint64 maxBytes, bool* anothers)
{
    return detail::readJudgedFile(path, maxBytes, judged, anothers);
}

namespace detail {

bool mayStandForInstallation(const QString& path, uid_t owner)
{
    // Root's first: most of an installation is, and the running user's asks the system.
    if (owner == 0 || owner == ::geteuid())
        return true;
    struct stat folder {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(splitPath(native).first.constData(), &folder) == 0 && folder.st_uid == owner)
        return true;
    const std::optional<uid_t> installation = installationOwner();
    return installation && owner == *installation;
}

} // namespace detail

} // namespace platform
