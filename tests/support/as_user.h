#pragma once
// The program's code run as another user, in this process: for the guard's life the effective
// user and group (and the supplementary groups) are theirs, so that the system judges every
// access as theirs and every file made is theirs, and their home is the one given. Only a test
// that runs as root can change users; the others skip (GTEST_SKIP unless AsUser::possible()).

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace tsupport {

class AsUser {
public:
    static bool possible() { return ::geteuid() == 0; }

    AsUser(uid_t uid, gid_t gid, const QString& home, std::vector<gid_t> groups = {})
        : home_(qgetenv("HOME")), dataHome_(qgetenv("XDG_DATA_HOME"))
    {
        saved_.resize(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
        saved_.resize(static_cast<std::size_t>(std::max(0, ::getgroups(static_cast<int>(saved_.size()), saved_.data()))));
        groups.push_back(gid);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        ok_ = ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(-1, gid, -1) == 0 && ::setresuid(-1, uid, -1) == 0;
    }
    ~AsUser()
    {
        [[maybe_unused]] const bool back =
            ::setresuid(-1, 0, -1) == 0 && ::setresgid(-1, 0, -1) == 0 && ::setgroups(saved_.size(), saved_.data()) == 0;
        qputenv("HOME", home_);
        qputenv("XDG_DATA_HOME", dataHome_);
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

    bool ok() const { return ok_; }

private:
    QByteArray home_;
    QByteArray dataHome_;
    std::vector<gid_t> saved_;
    bool ok_ = false;
};

// Where a path through a folder held open (/proc/self/fd/N/...) lies, as the system names it.
inline QString shownPath(const QString& path)
{
    const QString prefix = QStringLiteral("/proc/self/fd/");
    if (!path.startsWith(prefix))
        return path;
    const qsizetype end = path.indexOf(u'/', prefix.size());
    const QString link = end < 0 ? path : path.left(end);
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
    if (n <= 0)
        return path;
    return QFile::decodeName(QByteArray(target, n)) + (end < 0 ? QString() : path.mid(end));
}

// A folder as a package installs it: every folder in it 755, every file 644, all root's.
inline void installAsRoot(const QString& root)
{
    ::chmod(QFile::encodeName(root).constData(), 0755);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = QFile::encodeName(it.next());
        if (!it.fileInfo().isSymLink())
            ::chmod(path.constData(), it.fileInfo().isDir() ? 0755 : 0644);
        ::lchown(path.constData(), 0, 0);
    }
}

// A home of `uid`'s own in `folder` (which others may enter), as the system makes one: 0700.
inline QString makeHome(const QString& folder, uid_t uid, gid_t gid)
{
    const QString home = folder + QStringLiteral("/home%1").arg(uid);
    QDir().mkpath(home);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chown(QFile::encodeName(home).constData(), uid, gid);
    ::chmod(QFile::encodeName(home).constData(), 0700);
    return home;
}

} // namespace tsupport
