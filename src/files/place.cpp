// Where a write lands: its folder held open from its judgement to its rename, the rule by which a
// name in it may be replaced, and the mode a written file gets.

#include "files/files.h"
#include "files/saves.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace files::detail {

namespace {

constexpr int PathFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// Swaps seen between a look at a name and its open before the hold gives up.
constexpr int MaxLooks = 4;

// Who may have put `st` in the folder `folder`: by the readers' rule for a link at a file's name,
// the running user or the folder's owner. On a write's way also anyone, where the folder vouches
// for what stands in it: no one but its owner (and root) may write there, as the kernel's
// protected-symlinks rule takes a folder that is not open to others; a teacher's record folder
// in root's installation is root's doing.
bool madeByTrusted(const struct stat& st, int folder, bool onWritesWay)
{
    if (st.st_uid == ::geteuid())
        return true;
    struct stat here {};
    return ::fstat(folder, &here) == 0 && (st.st_uid == here.st_uid || (onWritesWay && (here.st_mode & (S_IWGRP | S_IWOTH)) == 0));
}

HoldFailure failureOf(int error) { return error == ENOENT || error == ENOTDIR ? HoldFailure::Missing : HoldFailure::Failed; }

HoldFailure walk(Fd& cur, const QByteArray& path, bool make, int& links, std::vector<MadeFolder>* made, const EntryTrust& trusted);

// Steps from the folder `cur` to its name `part`, judged by `trusted`; `links` counts the links
// followed. A folder made is noted in `made`.
HoldFailure step(Fd& cur, const QByteArray& part, bool make, int& links, std::vector<MadeFolder>* made, const EntryTrust& trusted)
{
    for (int look = 0; look < MaxLooks; ++look) {
        struct stat st {};
        if (::fstatat(cur.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !make)
                return failureOf(errno);
            if (::mkdirat(cur.get(), part.constData(), 0777) != 0) {
                if (errno != EEXIST)
                    return HoldFailure::Failed;
                continue;
            }
            struct stat madeNow {};
            if (made && ::fstatat(cur.get(), part.constData(), &madeNow, AT_SYMLINK_NOFOLLOW) == 0)
                made->push_back({Fd(::fcntl(cur.get(), F_DUPFD_CLOEXEC, 0)), part, static_cast<quint64>(madeNow.st_dev),
                                 static_cast<quint64>(madeNow.st_ino)});
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            QByteArray target;
            switch (readLinkAt(cur.get(), part, target, trusted)) {
            case LinkLook::NotALink: // replaced meanwhile: looked at again
            case LinkLook::Gone:
                continue;
            case LinkLook::Refused:
                return HoldFailure::Refused;
            case LinkLook::Followed:
                break;
            }
            if (++links > MaxLinks)
                return HoldFailure::Failed;
            // A trusted link may lead through names that are not: another user's link on the way
            // to its target leads wherever they like. Each is judged as this one was.
            return walk(cur, target, false, links, nullptr, trusted);
        }
        if (!S_ISDIR(st.st_mode))
            return HoldFailure::Failed;
        if (!trusted(st, cur.get()))
            return HoldFailure::Refused;
        Fd next(::openat(cur.get(), part.constData(), PathFlags | O_NOFOLLOW));
        struct stat opened {};
        // Another folder or a link put in its place since the look: looked at again.
        if (next.get() < 0 || ::fstat(next.get(), &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
            continue;
        cur.reset(next.release());
        return HoldFailure::None;
    }
    return HoldFailure::Failed;
}

// Walks `path` from the folder `cur` (from the system's root where it is absolute), each name
// judged by step. A ".." leads back to a folder already judged, or above where the walk began.
HoldFailure walk(Fd& cur, const QByteArray& path, bool make, int& links, std::vector<MadeFolder>* made, const EntryTrust& trusted)
{
    if (path.startsWith('/'))
        cur.reset(::open("/", PathFlags));
    for (const QByteArray& part : path.split('/')) {
        if (cur.get() < 0)
            return failureOf(errno);
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            cur.reset(::openat(cur.get(), "..", PathFlags));
            continue;
        }
        if (const HoldFailure failure = step(cur, part, make, links, made, trusted); failure != HoldFailure::None)
            return failure;
    }
    return cur.get() < 0 ? failureOf(errno) : HoldFailure::None;
}

mode_t readUmask()
{
    // The umask can be read without changing it only from the process's status.
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The mode bits that the default ACL of the folder `dir` gives a file made in it: its owner's, its
// mask's (its group's where it has none) and its others' entries. Nothing where it has none.
std::optional<mode_t> defaultAclMode(int dir)
{
    const std::optional<std::vector<AclEntry>> acl = folderAcl(dir, AclKind::Default);
    if (!acl)
        return std::nullopt;
    std::optional<mode_t> user, group, mask, other;
    for (const AclEntry& e : *acl) {
        const mode_t perm = e.perm & 07;
        switch (e.tag) {
        case AclEntry::UserObj: user = perm; break;
        case AclEntry::GroupObj: group = perm; break;
        case AclEntry::Mask: mask = perm; break;
        case AclEntry::Other: other = perm; break;
        default: break; // a named user's or group's entry, which the mask bounds
        }
    }
    if (!user || !group || !other)
        return std::nullopt;
    return *user << 6 | (mask ? *mask : *group) << 3 | *other;
}

} // namespace

std::optional<std::vector<AclEntry>> folderAcl(int fd, AclKind kind)
{
    // A held folder may be a path descriptor, which the attribute calls do not take; its link in
    // /proc leads to the folder itself, whatever its path has become.
    const QByteArray at = "/proc/self/fd/" + QByteArray::number(fd);
    const char* name = kind == AclKind::Access ? "system.posix_acl_access" : "system.posix_acl_default";
    // Version 2: a word of version, then entries of eight bytes. An attribute is at most 64 KiB.
    constexpr quint32 Version = 2;
    constexpr qsizetype Header = 4, EntrySize = 8, Largest = 1 << 16;
    QByteArray acl;
    for (int look = 0; look < 3 && acl.isEmpty(); ++look) {
        const ssize_t size = ::getxattr(at.constData(), name, nullptr, 0);
        if (size < Header || size > Largest)
            return std::nullopt;
        acl.resize(size);
        const ssize_t got = ::getxattr(at.constData(), name, acl.data(), size_t(acl.size()));
        if (got < 0 && errno != ERANGE) // ERANGE: it grew in between, so ask its size again
            return std::nullopt;
        acl.resize(std::max<ssize_t>(got, 0));
    }
    const auto* bytes = reinterpret_cast<const uchar*>(acl.constData());
    if (acl.size() < Header || (acl.size() - Header) % EntrySize != 0 || qFromLittleEndian<quint32>(bytes) != Version)
        return std::nullopt;
    std::vector<AclEntry> entries;
    for (qsizetype e = Header; e < acl.size(); e += EntrySize)
        entries.push_back({qFromLittleEndian<quint16>(bytes + e), qFromLittleEndian<quint16>(bytes + e + 2), qFromLittleEndian<quint32>(bytes + e + 4)});
    return entries;
}

bool madeForReaders(const struct stat& entry, int folder) { return madeByTrusted(entry, folder, false); }

bool madeOnWritesWay(const struct stat& entry, int folder) { return madeByTrusted(entry, folder, true); }

LinkLook readLinkAt(int dir, const QByteArray& name, QByteArray& target, const EntryTrust& trusted)
{
    const Fd link(::openat(dir, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (link.get() < 0 || ::fstatat(link.get(), "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
        return LinkLook::Gone;
    if (!S_ISLNK(st.st_mode))
        return LinkLook::NotALink;
    if (!trusted(st, dir))
        return LinkLook::Refused;
    char read[PATH_MAX];
    const ssize_t n = ::readlinkat(link.get(), "", read, sizeof read);
    if (n <= 0 || n >= ssize_t(sizeof read))
        return LinkLook::Gone;
    target = QByteArray(read, n);
    return LinkLook::Followed;
}

bool isOwnRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

bool isOwnRegularFile(int dir, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && isOwnRegularFile(st);
}

bool isOwnSingleFile(const struct stat& st) { return isOwnRegularFile(st) && st.st_nlink <= 1; }

QString heldFolderPath(int fd)
{
    char target[PATH_MAX];
    const QByteArray at = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(at.constData(), target, sizeof target);
    return n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
}

QList<QByteArray> namesIn(int dir)
{
    QList<QByteArray> out;
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!listing) {
        if (fd >= 0)
            ::close(fd);
        return out;
    }
    while (const dirent* e = ::readdir(listing))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            out << QByteArray(e->d_name);
    ::closedir(listing);
    return out;
}

void Fd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    QByteArray name = path.mid(slash + 1);
    return {std::move(folder), name.isEmpty() ? QByteArray(".") : std::move(name)};
}

bool HeldFolder::sync() const
{
    const Fd folder(isOpen() ? ::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    return folder.get() >= 0 && ::fsync(folder.get()) == 0;
}

void removeMadeFolders(std::vector<MadeFolder>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        struct stat st {};
        // Another folder put at its name meanwhile is not the write's to remove; a folder that
        // holds anything is kept (the system removes only an empty one).
        if (it->parent.get() >= 0 && ::fstatat(it->parent.get(), it->name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            quint64(st.st_dev) == it->device && quint64(st.st_ino) == it->inode)
            ::unlinkat(it->parent.get(), it->name.constData(), AT_REMOVEDIR);
    }
    made.clear();
}

HeldFolder holdFolder(const QByteArray& asked, bool make, HoldFailure* why, std::vector<MadeFolder>* made, const EntryTrust& trusted)
{
    // Compared with the installation folder as that is kept: clean.
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(QFile::decodeName(asked)));
    HoldFailure failure = HoldFailure::None;
    const auto held = [&](Fd& fd) {
        if (why)
            *why = failure;
        return failure == HoldFailure::None ? HeldFolder(fd.release(), folder) : HeldFolder();
    };
    const QByteArray root = QFile::encodeName(installationRoot());
    const bool below = !root.isEmpty() && root != "/" && folder.startsWith(root) && (folder.size() == root.size() || folder[root.size()] == '/');
    Fd cur(::open((below ? root : folder).constData(), PathFlags));
    // Outside the installation a missing folder is made as the system makes it.
    if (cur.get() < 0 && errno == ENOENT && make && !below && QDir().mkpath(QFile::decodeName(folder)))
        cur.reset(::open(folder.constData(), PathFlags));
    if (cur.get() < 0) {
        failure = failureOf(errno);
        return held(cur);
    }
    int links = 0;
    // A clean path, relative to the installation: no "." or ".." on the way.
    std::vector<MadeFolder> madeNow;
    if (below)
        failure = walk(cur, folder.mid(root.size() + 1), make, links, &madeNow, trusted);
    if (failure != HoldFailure::None)
        removeMadeFolders(madeNow);
    else if (made)
        *made = std::move(madeNow);
    return held(cur);
}

HeldFolder holdFileFolder(const QByteArray& path, const EntryTrust& trusted, QByteArray& name, HoldFailure* why)
{
    auto [folder, own] = splitPath(path);
    HoldFailure failure = HoldFailure::None;
    HeldFolder held = holdFolder(folder, false, &failure, nullptr, trusted);
    name = std::move(own);
    Fd cur(held.isOpen() ? ::fcntl(held.fd(), F_DUPFD_CLOEXEC, 0) : -1);
    for (int links = 0; failure == HoldFailure::None;) {
        QByteArray target;
        const LinkLook look = readLinkAt(cur.get(), name, target, trusted);
        if (look == LinkLook::NotALink || look == LinkLook::Gone)
            break; // the file itself, or nothing: its open tells which
        if (look == LinkLook::Refused || ++links > MaxLinks) {
            failure = look == LinkLook::Refused ? HoldFailure::Refused : HoldFailure::Failed;
            break;
        }
        auto [to, toName] = splitPath(target);
        failure = walk(cur, to, false, links, nullptr, trusted);
        name = std::move(toName);
    }
    if (why)
        *why = failure;
    return failure == HoldFailure::None ? HeldFolder(cur.release(), folder) : HeldFolder();
}

SaveTarget judgeSaveTarget(int dir, const QByteArray& name, bool ownReadOnlyReplaced)
{
    struct stat st {}, folder {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? SaveTarget::Replaceable : SaveTarget::Blocked;
    const uid_t me = ::geteuid();
    // A sticky folder lets only the file's or the folder's owner replace a name in it.
    if (::fstat(dir, &folder) != 0 || ((folder.st_mode & S_ISVTX) && folder.st_uid != me && st.st_uid != me && me != 0))
        return SaveTarget::Blocked;
    if (S_ISLNK(st.st_mode))
        return SaveTarget::Replaceable;
    if (!S_ISREG(st.st_mode))
        return SaveTarget::Blocked;
    // A read-only file is the candidate's (or the installer's) choice: it is kept, whoever runs
    // the program; a rename alone would replace it. Unless the caller builds that file anew each
    // time and nobody keeps it read-only by choice.
    if ((st.st_mode & 0222) == 0)
        return ownReadOnlyReplaced && st.st_uid == me ? SaveTarget::Replaceable : SaveTarget::KeptByDesign;
    return ::faccessat(dir, name.constData(), W_OK, AT_EACCESS) == 0 ? SaveTarget::Replaceable : SaveTarget::Blocked;
}

mode_t newFileMode(int dir)
{
    if (const auto acl = defaultAclMode(dir))
        return 0666 & *acl;
    return 0666 & ~readUmask();
}

mode_t writtenMode(int dir, const struct stat* old, mode_t cap)
{
    // Another user's file at the name (planted where anyone may write) hands nothing on: its mode
    // would let that user write what the program wrote. A file of the user's own with a second
    // name hands on no more than it allows: its mode is that of whatever file the other name is,
    // so a new file's mode goes no further than it, as the bytes read from it may be its own.
    mode_t mode = newFileMode(dir);
    if (old && isOwnRegularFile(*old))
        mode = isOwnSingleFile(*old) ? old->st_mode & 0777 : mode & old->st_mode;
    // Only who may read is taken from the source: a session built from banks installed read-only
    // is written again at the next exam of the paper. And whatever the umask, the folder's group
    // or its default ACL would give, the user alone writes what the program writes for them: with
    // an ACL the group bits are its mask, which then lets none of its entries write.
    return mode & ~(0444 & ~cap) & ~mode_t(S_IWGRP | S_IWOTH);
}

bool exists(int dir, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool sameFile(int dir, const QByteArray& name, quint64 device, quint64 inode)
{
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && quint64(st.st_dev) == device && quint64(st.st_ino) == inode;
}

} // namespace files::detail
