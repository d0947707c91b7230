#include "files/own_judge.h"

#include "files/installation_file.h"
#include "files/saves.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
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

namespace {
// The length of the UTF-8 sequence at `at` in `bytes`, or 0 where none starts there.
qsizetype utf8Length(const QByteArray& bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = b(at);
    if (lead < 0x80)
        return 1;
    const qsizetype n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > bytes.size())
        return 0;
    for (qsizetype i = 1; i < n; ++i)
        if ((b(at + i) & 0xC0) != 0x80)
            return 0;
    // No overlong form, no surrogate, nothing past U+10FFFF.
    const unsigned char second = b(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return n;
}
} // namespace

QString shellWord(const QByteArray& path)
{
    const QString text = QString::fromUtf8(path);
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c != QChar::ReplacementCharacter && (c.isLetterOrNumber() || QStringView(u"/._-+:@%,=").contains(c));
    });
    if (plain && !path.isEmpty())
        return text;
    // Quoted text, and each run of bytes that is no UTF-8 made by printf in octal: never a line
    // feed, which a command substitution would drop at its end.
    QString word;
    QByteArray quoted;
    const auto closeQuoted = [&] {
        if (quoted.isEmpty())
            return;
        word += u'\'' + QString::fromUtf8(quoted).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
        quoted.clear();
    };
    for (qsizetype i = 0; i < path.size();) {
        const qsizetype n = utf8Length(path, i);
        if (n > 0) {
            quoted += path.mid(i, n);
            i += n;
            continue;
        }
        closeQuoted();
        QString octal;
        for (; i < path.size() && utf8Length(path, i) == 0; ++i)
            octal += QStringLiteral("\\%1").arg(uint(static_cast<unsigned char>(path[i])), 3, 8, QChar(u'0'));
        word += QStringLiteral("\"$(printf '") + octal + QStringLiteral("')\"");
    }
    closeQuoted();
    return path.isEmpty() ? QStringLiteral("''") : word;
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

// Whether an account other than `me` (and root) has `gid` as its primary group; nothing where the
// accounts cannot all be listed.
std::optional<bool> othersHavePrimaryGroup(gid_t gid, uid_t me)
{
    AccountsListed& l = accountsListed();
    const std::lock_guard lock(l.mutex);
    if (!l.listed) {
        l.accounts = l.hook ? l.hook() : listAccounts();
        l.listed = true;
    }
    if (!l.accounts)
        return std::nullopt;
    return std::any_of(l.accounts->begin(), l.accounts->end(), [&](const auto& a) { return a.second == gid && a.first != me && a.first != 0; });
}

// Whether the group `gid` is the user's alone: their own primary group, of their name, with no
// other member and no other account's primary group. Where every user has such a group the umask
// lets it write (002), and the folders they make are open to it; nobody else is in it. Unchecked
// where all that holds but the accounts could not all be listed to rule out another's.
enum class GroupIs { Private, Shared, Unchecked };
GroupIs groupOf(gid_t gid, uid_t me)
{
    const std::optional<detail::Account> user = detail::accountOf(me);
    if (!user || user->group != gid || user->name.isEmpty())
        return GroupIs::Shared;
    group entry {};
    group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->gr_name || user->name != found->gr_name)
        return GroupIs::Shared;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (user->name != *member)
            return GroupIs::Shared;
    const std::optional<bool> others = othersHavePrimaryGroup(gid, me);
    return !others ? GroupIs::Unchecked : *others ? GroupIs::Shared : GroupIs::Private;
}
bool isPrivateGroup(gid_t gid, uid_t me) { return groupOf(gid, me) == GroupIs::Private; }

QString groupName(gid_t gid)
{
    group entry {};
    group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return QFile::decodeName(found->gr_name);
    return QString::number(gid);
}

// A group that could not be checked counts as others: the folder is not known to be the user's
// alone. It stays told apart only where it is the one writer.
OthersWrite unchecked(OthersWrite who)
{
    if (who.groupUnchecked && (who.modeBits || !who.aclEntries.isEmpty()))
        who.groupUnchecked = false;
    if (who.groupUnchecked)
        who.modeBits = true;
    return who;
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
        else if (e.tag == AclEntry::GroupObj && groupOf(owningGroup, me) != GroupIs::Private)
            (groupOf(owningGroup, me) == GroupIs::Unchecked ? who.groupUnchecked : who.modeBits) = true;
        else if (e.tag == AclEntry::Other)
            who.modeBits = true;
    }
    return unchecked(who);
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
    const GroupIs group = st.st_mode & S_IWGRP ? groupOf(st.st_gid, me) : GroupIs::Private;
    who.modeBits = (st.st_mode & S_IWOTH) || group == GroupIs::Shared;
    who.groupUnchecked = group == GroupIs::Unchecked;
    return unchecked(who);
}

namespace {
std::mutex accountHomeMutex;
std::function<std::optional<QByteArray>(uid_t)>& accountHomeHook()
{
    static std::function<std::optional<QByteArray>(uid_t)> hook;
    return hook;
}
} // namespace

void setAccountHomeHook(std::function<std::optional<QByteArray>(uid_t)> hook)
{
    const std::lock_guard lock(accountHomeMutex);
    accountHomeHook() = std::move(hook);
}

QByteArray accountHome(uid_t uid)
{
    {
        const std::lock_guard lock(accountHomeMutex);
        if (accountHomeHook())
            return accountHomeHook()(uid).value_or(QByteArray());
    }
    const std::optional<Account> account = accountOf(uid);
    return account ? account->home : QByteArray();
}

namespace {

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

using Mender = OwnFolderRefusal::Mender;

QString shownAt(const QByteArray& at) { return QFile::decodeName(at); }

// The folder `at` stands in.
QByteArray parentOf(const QByteArray& at)
{
    const qsizetype slash = at.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : at.left(slash);
}

// `part` in the folder `at`, with one slash between.
QByteArray childOf(const QByteArray& at, const QByteArray& part) { return (at.endsWith('/') ? at : at + '/') + part; }

// This user as chown takes them, with their group: by name where the account database knows
// one, else by numbers (a bare "1000:" names no group).
QString ownerSpec(uid_t me)
{
    const std::optional<Account> account = accountOf(me);
    if (account && !account->name.isEmpty())
        return shellWord(account->name + ':');
    return QStringLiteral("%1:%2").arg(me).arg(::getegid());
}

// The judge of one walk: whose the walk is, from which home, and which data folder given leads
// where, which decides who mends a cause.
struct Judge {
    uid_t me;
    QByteArray home;     // as given, without the slashes that end it
    QByteArray base;     // the base folder given, where it lies outside the home; else empty
    QString baseSetting; // the variable the base folder comes from
    bool accountHome;    // the home is the one the account database gives this user, a person

    static OwnFolderRefusal systems(const QString& text) { return {text, Mender::System, {}, {}}; }

    bool inHome(const QByteArray& at) const { return !home.isEmpty() && home != "/" && at.startsWith(home + '/'); }

    // Whether `at` is the base folder given outside the home, or a folder on its way: the
    // setting, not the folder, is what leads the user's files there.
    bool onGivenBase(const QByteArray& at) const { return !base.isEmpty() && (at == base || at == "/" || base.startsWith(at + '/')); }

    // The home given is not this user's (root's HOME another user's, sudo -E; a folder all users
    // share): they run with their own, and nothing at `at` needs mending.
    OwnFolderRefusal notTheirHome(const QString& text, const QByteArray& at) const
    {
        return {text, Mender::OwnHome, shownAt(at), me == 0 ? QStringLiteral("sudo -H") : QString()};
    }

    // The base folder given leads to `at`, no place for this user's own files: they give another
    // or none, and nothing at `at` needs mending.
    static OwnFolderRefusal givenBaseRefused(const QString& text, const QByteArray& at) { return {text, Mender::DataHome, shownAt(at), {}}; }

    // The home itself is no folder of this user's. The account's own home (the account database's)
    // an administrator gives them; any other is the HOME given.
    OwnFolderRefusal homeNotTheirs(const QString& text) const
    {
        if (accountHome)
            return {text, Mender::Administrator, shownAt(home), QStringLiteral("chown %1 %2").arg(ownerSpec(me), shellWord(home))};
        return notTheirHome(text, home);
    }

    // The administrator's command that gives `at` and what is below it to this user: only what is
    // not theirs yet with one name (a folder, or a file or link with no second name). A file of
    // root's with a second name there is a hard link this user made to a file elsewhere that they
    // may write (an installation opened with chmod -R 777), which chown -R would give them; run in
    // each folder it finds, so that no link this user puts on the way meanwhile leads elsewhere.
    QString givingBack(const QByteArray& at) const
    {
        return QStringLiteral("find %1 -xdev ! -user %2 \\( -type d -o -links 1 \\) -execdir chown -h %3 {} +")
            .arg(shellWord(at), QString::number(me), ownerSpec(me));
    }

    // A folder or link of another user's at `at`. Where a setting leads there (HOME, the base
    // folder given), the setting mends it. Root never needs another user's folder: met on root's
    // way, its HOME is another user's (sudo -E), and root's own mends it. In this user's home, an
    // administrator gives it back; elsewhere an administrator mends it by the README.
    OwnFolderRefusal anothers(const QString& text, const QByteArray& at) const
    {
        if (onGivenBase(at))
            return givenBaseRefused(text, at);
        if (at == home)
            return homeNotTheirs(text);
        if (me == 0)
            return notTheirHome(text, at);
        return {text, Mender::Administrator, shownAt(at), inHome(at) ? givingBack(at) : QString()};
    }

    // A file or link of this user's own at `at` where a folder goes: they mend it themselves.
    OwnFolderRefusal theirsInTheWay(const QString& text, const QByteArray& at, const QString& command) const
    {
        return {text, Mender::User, shownAt(at), command};
    }

    // A folder at `at` (of status `st`) that others may write as `who` says. A sticky folder that
    // is not the plain user's own (/tmp, /var/tmp, a lab's 1777 folder) is shared on purpose and
    // is never to be closed: reached as the home or the base folder given, the setting is the
    // remedy. Any other its owner closes.
    OwnFolderRefusal openToOthers(const QByteArray& at, const struct stat& st, const OthersWrite& who) const
    {
        const QString folder = QStringLiteral("文件夹 ") + shownAt(at) + QStringLiteral("（属于用户 ") + userName(st.st_uid) + QStringLiteral("）");
        if ((st.st_mode & S_ISVTX) && (st.st_uid != me || me == 0) && (at == home || onGivenBase(at))) {
            const QString text = folder + QStringLiteral("是多个用户共用的文件夹，别的用户也可以在其中建立文件，不能用来存放个人记录");
            return at == home ? notTheirHome(text, at) : givenBaseRefused(text, at);
        }
        const QString text = who.groupUnchecked ? folder + QStringLiteral("的组 ") + groupName(st.st_gid) +
                                                      QStringLiteral(" 可以写入。系统的账户太多或无法全部列出，不能确认这个组只有本用户一人")
                                                : folder + QStringLiteral("别的用户也可以写入");
        if (st.st_uid != me)
            return anothers(text, at);
        QStringList commands;
        if (!who.aclEntries.isEmpty())
            commands << QStringLiteral("setfacl -x ") + who.aclEntries.join(u',') + u' ' + shellWord(at);
        if (who.modeBits)
            commands << QStringLiteral("chmod go-w ") + shellWord(at);
        return {text, Mender::User, shownAt(at), commands.join(QStringLiteral(" && "))};
    }

    // Why the folder open at `fd` (at `at`) is no place for a folder of this user's to stand in:
    // another user's, or another user may write in it and, not sticky, rename what stands there.
    // Root's folders are the system's own.
    std::optional<OwnFolderRefusal> container(int fd, const QByteArray& at) const
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return systems(shownAt(at) + QStringLiteral(" 无法打开：") + errnoText());
        if (st.st_uid != me && st.st_uid != 0)
            return anothers(QStringLiteral("文件夹 ") + shownAt(at) + QStringLiteral(" 属于用户 ") + userName(st.st_uid), at);
        if (const OthersWrite who = othersWrite(fd, st, me); who.any() && !(st.st_mode & S_ISVTX))
            return openToOthers(at, st, who);
        return std::nullopt;
    }

    // Why the folder open at `fd`, which stands in the folder open at `parentFd`, is not one of
    // this user's own to keep files in: it is another user's, another user may write in it, or
    // in the folder it stands in, and rename it.
    std::optional<OwnFolderRefusal> folder(int fd, int parentFd, const QByteArray& at) const
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return systems(shownAt(at) + QStringLiteral(" 无法打开：") + errnoText());
        if (!S_ISDIR(st.st_mode))
            return anothers(shownAt(at) + QStringLiteral(" 不是文件夹"), at);
        if (st.st_uid != me && st.st_uid != 0)
            return anothers(QStringLiteral("文件夹 ") + shownAt(at) + QStringLiteral(" 属于用户 ") + userName(st.st_uid), at);
        if (const OthersWrite who = othersWrite(fd, st, me); who.any())
            return openToOthers(at, st, who);
        return container(parentFd, parentOf(at));
    }

    // Judges the folder open at `fd` (reached at `at`) with the folder it stands in.
    std::optional<OwnFolderRefusal> opened(int fd, const QByteArray& at) const
    {
        const Fd up(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (up.get() < 0)
            return systems(shownAt(at) + QStringLiteral(" 无法打开：") + errnoText());
        return folder(fd, up.get(), at);
    }

    // Why nothing could be made or opened in the judged folder `cur` (at `at`): a folder of
    // another user's or root's (an earlier run as root with this user's home) that this user may
    // not write in, or one of their own they took their writing from; anything else is the
    // system's.
    OwnFolderRefusal cannotMakeIn(int cur, const QByteArray& at, const QString& what) const
    {
        const int error = errno;
        struct stat st {};
        if ((error == EACCES || error == EPERM) && ::fstat(cur, &st) == 0 && st.st_uid != me)
            return anothers(QStringLiteral("文件夹 ") + shownAt(at) + QStringLiteral(" 属于用户 ") + userName(st.st_uid) + QStringLiteral("，本用户不能在其中建立文件"),
                            at);
        if (error == EACCES && ::fstat(cur, &st) == 0 && st.st_uid == me)
            return {QStringLiteral("文件夹 ") + shownAt(at) + QStringLiteral(" 是本用户自己的，但本用户没有在其中建立文件的权限"), Mender::User, shownAt(at),
                    QStringLiteral("chmod u+wx ") + shellWord(at)};
        return systems(what + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(error)));
    }

    // A link of this user's at `at` (its status `st`, in the folder `cur`) that leads to no
    // folder: pointing nowhere, or at something else.
    std::optional<OwnFolderRefusal> ownLinkLeadsNowhere(int cur, const QByteArray& part, const struct stat& st, const QByteArray& at, bool gone) const
    {
        struct stat now {};
        if (::fstatat(cur, part.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev)
            return std::nullopt; // replaced meanwhile: looked at again
        char target[PATH_MAX];
        const ssize_t n = ::readlinkat(cur, part.constData(), target, sizeof target);
        const QString to = n > 0 && n < ssize_t(sizeof target) ? QFile::decodeName(QByteArray(target, n)) : QString();
        const QString text = shownAt(at) + QStringLiteral(" 是本用户建立的链接，") +
                             (gone ? QStringLiteral("指向的 ") + to + QStringLiteral(" 不存在") : QStringLiteral("指向的 ") + to + QStringLiteral(" 不是文件夹"));
        return theirsInTheWay(text, at, QStringLiteral("rm ") + shellWord(at));
    }

    // The folder `part` in the judged folder `cur`, made readable by this user alone when
    // missing (with `missing` given, nothing is made: it is set instead), opened and judged. A
    // link at its name is followed as the system follows it when this user (or root) made it: a
    // data folder kept on another disk of theirs.
    std::optional<OwnFolderRefusal> stepInto(Fd& cur, const QByteArray& part, bool last, const QByteArray& at, bool* missing) const
    {
        const QByteArray curAt = parentOf(at);
        const QString shown = shownAt(at);
        for (int look = 0; look < 4; ++look) {
            struct stat st {};
            if (::fstatat(cur.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    return cannotMakeIn(cur.get(), curAt, shown + QStringLiteral(" 无法打开"));
                if (missing) {
                    *missing = true;
                    return systems(shown + QStringLiteral(" 不存在"));
                }
                if (::mkdirat(cur.get(), part.constData(), 0700) != 0 && errno != EEXIST)
                    return cannotMakeIn(cur.get(), curAt, shown + QStringLiteral(" 无法建立"));
                continue;
            }
            const bool link = S_ISLNK(st.st_mode);
            if (link && st.st_uid != me && st.st_uid != 0)
                return anothers(shown + QStringLiteral(" 是用户 ") + userName(st.st_uid) + QStringLiteral(" 建立的链接"), at);
            // A file of this user's where the folder goes: theirs to move away, no owner to change.
            if (!link && !S_ISDIR(st.st_mode) && st.st_uid == me)
                return theirsInTheWay(shown + QStringLiteral(" 是本用户自己的文件，不是文件夹，需要把它移走"), at,
                                      QStringLiteral("mv -i %1 %2").arg(shellWord(at), shellWord(at + ".old")));
            Fd next(::openat(cur.get(), part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW)));
            if (next.get() < 0) {
                const int error = errno;
                if ((error == ENOENT || error == ENOTDIR) && link && st.st_uid == me) {
                    if (auto why = ownLinkLeadsNowhere(cur.get(), part, st, at, error == ENOENT))
                        return why;
                    continue;
                }
                if (error == ENOENT)
                    continue; // gone meanwhile: looked at again
                if (error == ENOTDIR)
                    return anothers(shown + QStringLiteral(" 不是文件夹"), at);
                errno = error;
                return cannotMakeIn(cur.get(), curAt, shown + QStringLiteral(" 无法打开"));
            }
            // A folder reached by a link is judged where it stands; any other stands in `cur`.
            if (auto why = link ? opened(next.get(), at) : folder(next.get(), cur.get(), at))
                return why;
            struct stat own {};
            if (last && (::fstat(next.get(), &own) != 0 || own.st_uid != me))
                return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(own.st_uid), at);
            cur = std::move(next);
            return std::nullopt;
        }
        return systems(shown + QStringLiteral(" 无法打开"));
    }

    // Why the home, open at `fd`, is no home of this user's: another user's (root started with a
    // candidate's HOME, sudo -E).
    std::optional<OwnFolderRefusal> homeItself(int fd) const
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return systems(shownAt(home) + QStringLiteral(" 无法打开：") + errnoText());
        if (st.st_uid != me && st.st_uid != 0)
            return homeNotTheirs(QStringLiteral("主文件夹 ") + shownAt(home) + QStringLiteral(" 属于用户 ") + userName(st.st_uid) +
                                 QStringLiteral("，不是运行本软件的用户 ") + userName(me) + QStringLiteral(" 的"));
        return opened(fd, home);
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

OwnPath judgeOwnPath(const QByteArray& homeGiven, uid_t me, const QByteArray& baseGiven, const char* baseSetting, const QList<QByteArray>& fallback,
                     const QList<QByteArray>& below, bool make)
{
    OwnPath result;
    const QByteArray homePath = withoutTrailingSlashes(homeGiven);
    const QByteArray base = withoutTrailingSlashes(baseGiven);
    QByteArray start = homePath;
    QList<QByteArray> parts = fallback;
    // A relative base folder is ignored, as the freedesktop rules say.
    const bool baseGivenAbsolute = base.startsWith('/');
    if (baseGivenAbsolute) {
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
    const QString setting = QString::fromLatin1(baseSetting);
    // Only a person's account (the first such number useradd gives, 1000) has a home to give: a
    // system account's (daemon's /usr/sbin) is the system's, and never to be given away.
    constexpr uid_t FirstPersonsAccount = 1000;
    const bool personsHome = me >= FirstPersonsAccount && !homePath.isEmpty() && withoutTrailingSlashes(accountHome(me)) == homePath;
    const Judge judge{me, homePath, start != homePath ? start : QByteArray(), setting, personsHome};
    QByteArray at = start;
    for (const QByteArray& part : parts)
        at = childOf(at, part);
    result.shown = shownAt(at);
    const auto hasDotDot = [](const QByteArray& path) { return path.split('/').contains(QByteArray("..")); };
    if (baseGivenAbsolute && hasDotDot(base)) {
        result.refusal = Judge::givenBaseRefused(QStringLiteral("环境变量 ") + setting + QStringLiteral(" 的值 ") + shownAt(base) + QStringLiteral(" 含有“..”"), base);
        return result;
    }
    if (!homePath.isEmpty() && hasDotDot(homePath) && start == homePath) {
        result.refusal = judge.notTheirHome(QStringLiteral("环境变量 HOME 的值 ") + shownAt(homePath) + QStringLiteral(" 含有“..”"), homePath);
        return result;
    }
    if (start.isEmpty() || !start.startsWith('/')) {
        result.refusal = OwnFolderRefusal{QStringLiteral("找不到用户的主文件夹"), Mender::OwnHome, {}, {}};
        return result;
    }
    // A base folder outside the home that is not made yet: from the nearest folder it stands in,
    // which must take a folder of this user's, each missing level made as the rest.
    Fd cur(::open(start.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (cur.get() < 0 && errno == ENOENT && !make) {
        result.missing = true;
        result.refusal = Judge::systems(shownAt(start) + QStringLiteral(" 不存在"));
        return result;
    }
    while (cur.get() < 0 && errno == ENOENT && start != homePath && start.count('/') > 1) {
        const qsizetype slash = start.lastIndexOf('/');
        parts.prepend(start.mid(slash + 1));
        start = start.left(slash);
        cur = Fd(::open(start.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (cur.get() < 0) {
        // A home that is not there is no fault of the disk: the HOME given, or the account, names
        // no folder.
        if (errno == ENOENT && start == homePath)
            result.refusal = OwnFolderRefusal{QStringLiteral("主文件夹 ") + shownAt(start) + QStringLiteral(" 不存在"), Mender::OwnHome, shownAt(start), {}};
        else
            result.refusal = Judge::systems(shownAt(start) + QStringLiteral(" 无法打开：") + errnoText());
        return result;
    }
    const bool judgedAsContainer = start != homePath && start != base;
    if (auto why = judgedAsContainer ? judge.container(cur.get(), start) : start == homePath ? judge.homeItself(cur.get()) : judge.opened(cur.get(), start)) {
        result.refusal = why;
        return result;
    }
    at = start;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        at = childOf(at, parts[i]);
        if (auto why = judge.stepInto(cur, parts[i], i + 1 == parts.size(), at, make ? nullptr : &result.missing)) {
            result.refusal = why;
            return result;
        }
    }
    result.folder = std::move(cur);
    result.shown = shownAt(at);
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
