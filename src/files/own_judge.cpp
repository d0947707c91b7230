#include "files/own_judge.h"

#include "files/installation_file.h"
#include "files/saves.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <mutex>
#include <pwd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace files::detail {

QString userName(uid_t uid) { return QStringLiteral("%1(%2)").arg(accountName(uid)).arg(uid); }

QString shellWord(const QString& path)
{
    const bool plain = std::all_of(path.begin(), path.end(), [](QChar c) {
        return c.isLetterOrNumber() || QStringView(u"/._-+:@%,=").contains(c);
    });
    if (plain && !path.isEmpty())
        return path;
    QString quoted = path;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

namespace {

// The accounts' primary groups, listed once a run: a user's own group is theirs alone only when
// no other account has it as its primary group either (useradd -g alice bob).
constexpr std::size_t MostAccounts = 50000;

// The accounts as the system lists them are asked through one stream (setpwent, getpwent): one
// lock for every pass over it.
struct AccountsListed {
    std::mutex mutex;
    std::function<AccountList()> hook;
    bool listed = false;
    AccountList accounts;
    // The names looked up this run: a start names the owners of many files, often the same one
    // many times, and a lookup of the system's may scan the whole account list.
    std::unordered_map<uid_t, QString> names;
};
AccountsListed& accountsListed()
{
    static AccountsListed listed;
    return listed;
}

// The system's account database as it lists through its name services; nothing where the
// listing fails or holds more accounts than a lab's (a directory of a whole campus): the group is
// then not known to be anyone's alone.
AccountList listAccounts()
{
    std::vector<std::pair<uid_t, gid_t>> accounts;
    ::setpwent();
    bool whole = true;
    for (;;) {
        errno = 0;
        const passwd* entry = ::getpwent();
        if (!entry) {
            whole = errno == 0 || errno == ENOENT;
            break;
        }
        if (accounts.size() == MostAccounts) {
            whole = false;
            break;
        }
        accounts.emplace_back(entry->pw_uid, entry->pw_gid);
    }
    ::endpwent();
    return whole ? AccountList(std::move(accounts)) : std::nullopt;
}

// Whether an account other than `me` (and root) has `gid` as its primary group, or the accounts
// cannot be listed.
bool othersHavePrimaryGroup(gid_t gid, uid_t me)
{
    AccountsListed& l = accountsListed();
    const std::lock_guard lock(l.mutex);
    if (!l.listed) {
        l.accounts = l.hook ? l.hook() : listAccounts();
        l.listed = true;
    }
    if (!l.accounts)
        return true;
    return std::any_of(l.accounts->begin(), l.accounts->end(), [&](const auto& a) { return a.second == gid && a.first != me && a.first != 0; });
}

// Whether the group `gid` is the user's alone: their own primary group, of their name, with no
// other member and no other account's primary group. Where every user has such a group the umask
// lets it write (002), and the folders they make are open to it; nobody else is in it.
bool isPrivateGroup(gid_t gid, uid_t me)
{
    const std::optional<detail::Account> user = detail::accountOf(me);
    if (!user || user->group != gid || user->name.isEmpty())
        return false;
    group entry {};
    group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->gr_name || user->name != found->gr_name)
        return false;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (user->name != *member)
            return false;
    return !othersHavePrimaryGroup(gid, me);
}

QString groupName(gid_t gid)
{
    group entry {};
    group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return QFile::decodeName(found->gr_name);
    return QString::number(gid);
}

// Who other than `me` (and root) the access ACL `acl` lets write: a named user, the owning group
// `owningGroup` or a named group other than the user's own private group, each within the mask,
// or everyone else.
OthersWrite aclLetsOthersWrite(const std::vector<detail::AclEntry>& acl, gid_t owningGroup, uid_t me)
{
    using detail::AclEntry;
    constexpr quint16 Write = 0x02;
    quint16 mask = 0x07;
    for (const AclEntry& e : acl)
        if (e.tag == AclEntry::Mask)
            mask = e.perm;
    OthersWrite who;
    for (const AclEntry& e : acl) {
        const bool writes = (e.perm & (e.tag == AclEntry::Other ? 0x07 : mask) & Write) != 0;
        if (!writes)
            continue;
        if (e.tag == AclEntry::User && e.id != me && e.id != 0)
            who.aclEntries << QStringLiteral("u:") + accountName(e.id);
        else if (e.tag == AclEntry::Group && !isPrivateGroup(e.id, me))
            who.aclEntries << QStringLiteral("g:") + groupName(e.id);
        else if ((e.tag == AclEntry::GroupObj && !isPrivateGroup(owningGroup, me)) || e.tag == AclEntry::Other)
            who.modeBits = true;
    }
    return who;
}

// Names of more owners than this are taken from one pass over the account list, not one lookup
// each.
constexpr std::size_t FewOwners = 8;

} // namespace

void nameAccounts(const std::vector<uid_t>& owners)
{
    AccountsListed& l = accountsListed();
    const std::lock_guard lock(l.mutex);
    std::unordered_set<uid_t> wanted;
    for (const uid_t uid : owners)
        if (!l.names.contains(uid))
            wanted.insert(uid);
    if (wanted.size() > FewOwners) {
        ::setpwent();
        for (;;) {
            errno = 0;
            const passwd* entry = ::getpwent();
            if (!entry)
                break;
            // The first entry of a number is its name, as a lookup by number finds it.
            if (wanted.erase(entry->pw_uid))
                l.names.emplace(entry->pw_uid, entry->pw_name && *entry->pw_name ? QFile::decodeName(entry->pw_name) : QString::number(entry->pw_uid));
            if (wanted.empty())
                break;
        }
        const bool whole = errno == 0 || errno == ENOENT;
        ::endpwent();
        // An account the whole list does not hold has no name: its number stands for it. Where
        // the list could not be read whole, each is looked up.
        if (whole) {
            for (const uid_t uid : wanted)
                l.names.emplace(uid, QString::number(uid));
            return;
        }
    }
    for (const uid_t uid : wanted) {
        const std::optional<Account> account = accountOf(uid);
        l.names.emplace(uid, account && !account->name.isEmpty() ? QFile::decodeName(account->name) : QString::number(uid));
    }
}

void setAccountListHook(std::function<AccountList()> hook)
{
    AccountsListed& l = accountsListed();
    const std::lock_guard lock(l.mutex);
    l.hook = std::move(hook);
    l.listed = false;
    l.names.clear();
}

OthersWrite othersWrite(int fd, const struct stat& st, uid_t me)
{
    if (const std::optional<std::vector<detail::AclEntry>> acl = detail::folderAcl(fd, detail::AclKind::Access))
        return aclLetsOthersWrite(*acl, st.st_gid, me);
    OthersWrite who;
    who.modeBits = (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !isPrivateGroup(st.st_gid, me));
    return who;
}

namespace {

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

using Mender = OwnFolderRefusal::Mender;


// The judge of one walk: whose the walk is and from which home, which decides who mends a cause.
struct Judge {
    uid_t me;
    QString home; // as shown

    static OwnFolderRefusal systems(const QString& text) { return {text, Mender::System, {}, {}}; }

    // The home given is not this user's (root's HOME another user's, sudo -E): they run with
    // their own, and nothing at `folder` needs mending.
    OwnFolderRefusal notTheirHome(const QString& text, const QString& folder) const
    {
        return {text, Mender::OwnHome, folder, me == 0 ? QStringLiteral("sudo -H") : QString()};
    }

    // A folder or link of another user's at `folder`. Root never needs another user's folder:
    // met on root's way, its HOME (or data folder) is another user's (sudo -E), and root's own
    // mends it. In this user's home, an administrator gives it back; elsewhere an administrator
    // mends it by the README.
    OwnFolderRefusal anothers(const QString& text, const QString& folder) const
    {
        if (me == 0)
            return notTheirHome(text, folder);
        const bool inHome = !home.isEmpty() && home != u'/' && folder.startsWith(home + u'/');
        return {text, Mender::Administrator, folder,
                inHome ? QStringLiteral("chown -R -h %1: %2").arg(accountName(me), shellWord(folder)) : QString()};
    }

    // A folder at `folder` owned by `owner` that others may write as `who` says: its owner closes it.
    OwnFolderRefusal openToOthers(const QString& folder, uid_t owner, const OthersWrite& who) const
    {
        const QString text = QStringLiteral("文件夹 ") + folder + QStringLiteral("（属于用户 ") + userName(owner) + QStringLiteral("）别的用户也可以写入");
        if (owner != me)
            return anothers(text, folder);
        QStringList commands;
        if (!who.aclEntries.isEmpty())
            commands << QStringLiteral("setfacl -x ") + who.aclEntries.join(u',') + u' ' + shellWord(folder);
        if (who.modeBits)
            commands << QStringLiteral("chmod go-w ") + shellWord(folder);
        return {text, Mender::User, folder, commands.join(QStringLiteral(" && "))};
    }

    // Why the folder open at `fd` (shown at `shown`) is no place for a folder of this user's to
    // stand in: another user's, or another user may write in it and, not sticky, rename what
    // stands there. Root's folders are the system's own.
    std::optional<OwnFolderRefusal> container(int fd, const QString& shown) const
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return systems(shown + QStringLiteral(" 无法打开：") + errnoText());
        if (st.st_uid != me && st.st_uid != 0)
            return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(st.st_uid), shown);
        if (const OthersWrite who = othersWrite(fd, st, me); who.any() && !(st.st_mode & S_ISVTX))
            return openToOthers(shown, st.st_uid, who);
        return std::nullopt;
    }

    // Why the folder open at `fd`, which stands in the folder open at `parentFd`, is not one of
    // this user's own to keep files in: it is another user's, another user may write in it, or
    // in the folder it stands in, and rename it.
    std::optional<OwnFolderRefusal> folder(int fd, int parentFd, const QString& shown) const
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return systems(shown + QStringLiteral(" 无法打开：") + errnoText());
        if (!S_ISDIR(st.st_mode))
            return anothers(shown + QStringLiteral(" 不是文件夹"), shown);
        if (st.st_uid != me && st.st_uid != 0)
            return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(st.st_uid), shown);
        if (const OthersWrite who = othersWrite(fd, st, me); who.any())
            return openToOthers(shown, st.st_uid, who);
        return container(parentFd, QFileInfo(shown).path());
    }

    // Judges the folder open at `fd` (reached at `shown`) with the folder it stands in.
    std::optional<OwnFolderRefusal> opened(int fd, const QString& shown) const
    {
        const Fd up(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (up.get() < 0)
            return systems(shown + QStringLiteral(" 无法打开：") + errnoText());
        return folder(fd, up.get(), shown);
    }

    // Why nothing could be made or opened in the judged folder `cur` (shown at `shown`): a folder
    // of root's (an earlier run as root with this user's home) that this user may not write in
    // is known; anything else is the system's.
    OwnFolderRefusal cannotMakeIn(int cur, const QString& shown, const QString& what) const
    {
        const int error = errno;
        struct stat st {};
        if ((error == EACCES || error == EPERM) && ::fstat(cur, &st) == 0 && st.st_uid != me) {
            const QString text = QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(st.st_uid) + QStringLiteral("，本用户不能在其中建立文件");
            // The home itself is no folder to give back: it is the HOME given that is not theirs.
            if (shown == home)
                return notTheirHome(text, shown);
            return anothers(text, shown);
        }
        return systems(what + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(error)));
    }

    // The folder `part` in the judged folder `cur`, made readable by this user alone when
    // missing (with `missing` given, nothing is made: it is set instead), opened and judged. A
    // link at its name is followed as the system follows it when this user (or root) made it: a
    // data folder kept on another disk of theirs.
    std::optional<OwnFolderRefusal> stepInto(Fd& cur, const QByteArray& part, bool last, const QString& shown, bool* missing) const
    {
        const QString curShown = QFileInfo(shown).path();
        for (int look = 0; look < 4; ++look) {
            struct stat st {};
            if (::fstatat(cur.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    return cannotMakeIn(cur.get(), curShown, shown + QStringLiteral(" 无法打开"));
                if (missing) {
                    *missing = true;
                    return systems(shown + QStringLiteral(" 不存在"));
                }
                if (::mkdirat(cur.get(), part.constData(), 0700) != 0 && errno != EEXIST)
                    return cannotMakeIn(cur.get(), curShown, shown + QStringLiteral(" 无法建立"));
                continue;
            }
            const bool link = S_ISLNK(st.st_mode);
            if (link && st.st_uid != me && st.st_uid != 0)
                return anothers(shown + QStringLiteral(" 是用户 ") + userName(st.st_uid) + QStringLiteral(" 建立的链接"), shown);
            Fd next(::openat(cur.get(), part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW)));
            if (next.get() < 0) {
                if (errno == ENOENT)
                    continue; // gone meanwhile: looked at again
                if (errno == ENOTDIR)
                    return anothers(shown + QStringLiteral(" 不是文件夹"), shown);
                return cannotMakeIn(cur.get(), curShown, shown + QStringLiteral(" 无法打开"));
            }
            // A folder reached by a link is judged where it stands; any other stands in `cur`.
            if (auto why = link ? opened(next.get(), shown) : folder(next.get(), cur.get(), shown))
                return why;
            struct stat own {};
            if (last && (::fstat(next.get(), &own) != 0 || own.st_uid != me))
                return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(own.st_uid), shown);
            cur = std::move(next);
            return std::nullopt;
        }
        return systems(shown + QStringLiteral(" 无法打开"));
    }

    // Why the home at `shown`, open at `fd`, is no home of this user's: another user's (root
    // started with a candidate's HOME, sudo -E). Nothing in it is to be deleted or given back.
    std::optional<OwnFolderRefusal> homeItself(int fd, const QString& shown) const
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return systems(shown + QStringLiteral(" 无法打开：") + errnoText());
        if (st.st_uid != me && st.st_uid != 0)
            return notTheirHome(QStringLiteral("主文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(st.st_uid) +
                                    QStringLiteral("，不是运行本软件的用户 ") + userName(me) + QStringLiteral(" 的"),
                                shown);
        return opened(fd, shown);
    }
};

// A path given by the environment without the slashes that end it ("/x/y/" is "/x/y").
QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

OwnPath judgeOwnPath(const QByteArray& homeGiven, uid_t me, const QByteArray& baseGiven, const QList<QByteArray>& fallback, const QList<QByteArray>& below,
                     bool make)
{
    OwnPath result;
    const QByteArray homePath = withoutTrailingSlashes(homeGiven);
    const QByteArray base = withoutTrailingSlashes(baseGiven);
    const Judge judge{me, QFile::decodeName(homePath)};
    QByteArray start = homePath;
    QList<QByteArray> parts = fallback;
    // A relative base folder is ignored, as the freedesktop rules say.
    if (base.startsWith('/')) {
        if (!homePath.isEmpty() && (base == homePath || base.startsWith(homePath + '/'))) {
            parts = base.mid(homePath.size()).split('/');
        } else {
            start = base;
            parts.clear();
        }
    }
    parts.removeAll(QByteArray());
    parts.removeAll(QByteArray("."));
    parts += below;
    result.shown = QFile::decodeName(start);
    for (const QByteArray& part : parts)
        result.shown += u'/' + QFile::decodeName(part);
    if (start.isEmpty() || !start.startsWith('/') || parts.contains(QByteArray("..")) || start.split('/').contains(QByteArray(".."))) {
        result.refusal = OwnFolderRefusal{QStringLiteral("找不到用户的主文件夹"), Mender::OwnHome, {}, {}};
        return result;
    }
    // A base folder outside the home that is not made yet: from the nearest folder it stands in,
    // which must take a folder of this user's, each missing level made as the rest.
    Fd cur(::open(start.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (cur.get() < 0 && errno == ENOENT && !make) {
        result.missing = true;
        result.refusal = Judge::systems(QFile::decodeName(start) + QStringLiteral(" 不存在"));
        return result;
    }
    while (cur.get() < 0 && errno == ENOENT && start != homePath && start.count('/') > 1) {
        const qsizetype slash = start.lastIndexOf('/');
        parts.prepend(start.mid(slash + 1));
        start = start.left(slash);
        cur = Fd(::open(start.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    QString shown = QFile::decodeName(start);
    if (cur.get() < 0) {
        // A home that is not there is no fault of the disk: the HOME given, or the account, names
        // no folder.
        if (errno == ENOENT && start == homePath)
            result.refusal = OwnFolderRefusal{QStringLiteral("主文件夹 ") + shown + QStringLiteral(" 不存在"), Mender::OwnHome, shown, {}};
        else
            result.refusal = Judge::systems(shown + QStringLiteral(" 无法打开：") + errnoText());
        return result;
    }
    const bool judgedAsContainer = start != homePath && start != base;
    if (auto why = judgedAsContainer ? judge.container(cur.get(), shown) : start == homePath ? judge.homeItself(cur.get(), shown) : judge.opened(cur.get(), shown)) {
        result.refusal = why;
        return result;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        shown += u'/' + QFile::decodeName(parts[i]);
        if (auto why = judge.stepInto(cur, parts[i], i + 1 == parts.size(), shown, make ? nullptr : &result.missing)) {
            result.refusal = why;
            return result;
        }
    }
    result.folder = std::move(cur);
    result.shown = shown;
    return result;
}


// Whether the folder at `path` is this user's alone: theirs, and no other user may write in it.
bool theirsAlone(const QString& path, uid_t me)
{
    const Fd fd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && st.st_uid == me && !othersMayWrite(fd.get(), st, me);
}


} // namespace files::detail

namespace files {

QString accountName(uid_t uid)
{
    detail::nameAccounts({uid});
    detail::AccountsListed& l = detail::accountsListed();
    const std::lock_guard lock(l.mutex);
    const auto known = l.names.find(uid);
    return known != l.names.end() ? known->second : QString::number(uid);
}

} // namespace files
