#include "files/run_folder.h"

#include "files/own_judge.h"
#include "files/own_place.h"
#include "files/saves.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using detail::Fd;

namespace {

// The file each run folder holds from its making: a folder a killed run left is emptied only
// with it, as one of this program's. A folder of the user's that another user renamed to such a
// name (where they could) holds none, and no other user can put one in a folder private to its
// owner.
constexpr char Marker[] = ".talvesk-run";

// Whether the folder open at `fd` may hold this user's run folder: theirs or root's, and no other
// user may rename what stands in it (no one else may write there, or it is sticky).
bool takesRunFolders(int fd, uid_t me)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_uid == me || st.st_uid == 0) &&
           ((st.st_mode & S_ISVTX) || !detail::othersMayWrite(fd, st, me));
}

// Whether the folder open at `fd` is one this user's run made: a folder of theirs, private, with
// the marker of theirs in it.
bool isRunFolder(int fd, uid_t me)
{
    struct stat st {}, marker {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me && (st.st_mode & 07777) == 0700 &&
           ::fstatat(fd, Marker, &marker, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(marker.st_mode) && marker.st_uid == me;
}

// The private folder of this run where a user with no own folder keeps the session files: made
// 0700 with a name no other holds, checked as opened to be the one made, held open and locked for
// the run, its files and itself removed at the run's end. The lock tells a folder a killed run
// left (free to take) from one a running program of the same user holds.
class ScratchFolder {
public:
    explicit ScratchFolder(uid_t uid) : uid_(uid), prefix_("talvesk-" + QByteArray::number(uid) + '-')
    {
        const QByteArray given = qgetenv("TMPDIR");
        QList<QByteArray> bases;
        if (given.startsWith('/'))
            bases << given;
        bases << "/tmp";
        for (const QByteArray& base : bases) {
            parent_ = Fd(::open(base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (parent_.get() >= 0 && takesRunFolders(parent_.get(), uid_) && make()) {
                // One slash between, however many the variable ends with.
                QByteArray folder = base;
                while (folder.endsWith('/'))
                    folder.chop(1);
                shown_ = QFile::decodeName(folder + '/' + name_);
                return;
            }
        }
        parent_ = Fd();
    }
    ~ScratchFolder()
    {
        if (fd_.get() >= 0)
            removeFolder(name_, fd_.get());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return fd_.get() < 0 ? QString() : QStringLiteral("/proc/self/fd/") + QString::number(fd_.get()); }
    QString shown() const { return shown_; }

    // The folders of this user's that runs killed before their end left beside this one.
    void removeLeftBehind() const
    {
        if (fd_.get() < 0)
            return;
        for (const QByteArray& name : detail::namesIn(parent_.get())) {
            if (!name.startsWith(prefix_) || name == name_)
                continue;
            const Fd left(::openat(parent_.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (left.get() >= 0 && isRunFolder(left.get(), uid_) && ::flock(left.get(), LOCK_EX | LOCK_NB) == 0)
                removeFolder(name, left.get());
        }
    }

private:
    // A folder of a name no other holds, made in the judged parent and checked as opened: a
    // folder of this user's, private.
    bool make()
    {
        static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = prefix_;
            for (int i = 0; i < 6; ++i)
                name += Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
            if (::mkdirat(parent_.get(), name.constData(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                return false;
            }
            Fd made(::openat(parent_.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {};
            if (made.get() < 0 || ::fstat(made.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid_ || (st.st_mode & 07777) != 0700)
                return false;
            // Locked before its marker is written: a start of this user's that looks at it in
            // between finds a folder without a marker, or a marker in a folder held, and never
            // takes it for one a killed run left. Without its marker the folder serves this run
            // all the same; only a start after a kill leaves it where it is.
            ::flock(made.get(), LOCK_EX | LOCK_NB);
            const Fd marker(::openat(made.get(), Marker, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            name_ = name;
            fd_ = std::move(made);
            return true;
        }
        return false;
    }

    // The files of this program's in the folder `name` open at `fd` (the session files and the
    // saves' own, regular files of this user's, never a folder nor what a link names), its marker
    // last, then the folder itself where nothing else is left.
    void removeFolder(const QByteArray& name, int fd) const
    {
        const auto removeFile = [this, fd](const QByteArray& file) {
            struct stat st {};
            if (::fstatat(fd, file.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == uid_)
                ::unlinkat(fd, file.constData(), 0);
        };
        for (const QByteArray& file : detail::namesIn(fd))
            if (file != Marker && isOwnDataFolderName(QFile::decodeName(file)))
                removeFile(file);
        removeFile(Marker);
        ::unlinkat(parent_.get(), name.constData(), AT_REMOVEDIR);
    }

    uid_t uid_;
    QByteArray prefix_;
    Fd parent_;
    QByteArray name_;
    Fd fd_;
    QString shown_;
};

std::mutex mutex;
// One folder a user and a $TMPDIR: a test that switches either gets its own.
std::map<std::pair<uid_t, QByteArray>, std::unique_ptr<ScratchFolder>>& made()
{
    static std::map<std::pair<uid_t, QByteArray>, std::unique_ptr<ScratchFolder>> folders;
    return folders;
}

} // namespace

QString runScratchFolder()
{
    const std::lock_guard lock(mutex);
    auto& folder = made()[{::geteuid(), qgetenv("TMPDIR")}];
    if (!folder) {
        folder = std::make_unique<ScratchFolder>(::geteuid());
        folder->removeLeftBehind();
    }
    return folder->path();
}

namespace detail {
std::pair<QString, QString> runScratchFolderMade()
{
    const std::lock_guard lock(mutex);
    const auto it = made().find({::geteuid(), qgetenv("TMPDIR")});
    if (it == made().end() || !it->second)
        return {};
    return {it->second->path(), it->second->shown()};
}
} // namespace detail

} // namespace files
