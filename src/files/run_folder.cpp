#include "files/run_folder.h"

#include "files/saves.h"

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

// The private folder of this run where a user with no own folder keeps the session files: made
// with mkdtemp (0700), held open and locked for the run, its files and itself removed at the
// run's end. The lock tells a folder a killed run left (free to take) from one a running program
// of the same user holds.
class ScratchFolder {
public:
    explicit ScratchFolder(uid_t uid) : prefix_("talvesk-" + QByteArray::number(uid) + '-')
    {
        QByteArray base = qgetenv("TMPDIR");
        if (!base.startsWith('/'))
            base = "/tmp";
        parent_ = Fd(::open(base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (parent_.get() < 0)
            return;
        QByteArray path = base + '/' + prefix_ + "XXXXXX";
        if (!::mkdtemp(path.data()))
            return;
        name_ = path.mid(path.lastIndexOf('/') + 1);
        fd_ = Fd(::openat(parent_.get(), name_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd_.get() >= 0)
            ::flock(fd_.get(), LOCK_EX | LOCK_NB);
    }
    ~ScratchFolder()
    {
        if (fd_.get() >= 0)
            removeFolder(parent_.get(), name_, fd_.get());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return fd_.get() < 0 ? QString() : QStringLiteral("/proc/self/fd/") + QString::number(fd_.get()); }

    // The folders of this user's that runs killed before their end left beside this one.
    void removeLeftBehind() const
    {
        if (parent_.get() < 0)
            return;
        for (const QByteArray& name : detail::namesIn(parent_.get())) {
            if (!name.startsWith(prefix_) || name == name_)
                continue;
            const Fd left(::openat(parent_.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {};
            if (left.get() >= 0 && ::fstat(left.get(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700 &&
                ::flock(left.get(), LOCK_EX | LOCK_NB) == 0)
                removeFolder(parent_.get(), name, left.get());
        }
    }

private:
    // The files in the folder open at `fd` (it holds no folders), then the folder itself.
    static void removeFolder(int parent, const QByteArray& name, int fd)
    {
        for (const QByteArray& file : detail::namesIn(fd))
            ::unlinkat(fd, file.constData(), 0);
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
    }

    QByteArray prefix_;
    Fd parent_;
    QByteArray name_;
    Fd fd_;
};

} // namespace

QString runScratchFolder()
{
    static std::mutex mutex;
    static std::map<uid_t, std::unique_ptr<ScratchFolder>> made;
    const std::lock_guard lock(mutex);
    auto& folder = made[::geteuid()];
    if (!folder) {
        folder = std::make_unique<ScratchFolder>(::geteuid());
        folder->removeLeftBehind();
    }
    return folder->path();
}

} // namespace files
