#include <gtest/gtest.h>

#include "files/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using files::InstanceLock;

namespace {

// Another process that takes the lock of `file` (as the user `uid` when the test may change
// users) and holds it until it is killed.
class OtherProgram {
public:
    OtherProgram(const QString& file, uid_t uid)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (::geteuid() == 0 && uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
                ::_exit(2);
            InstanceLock lock(file);
            const char got = lock.acquire() == InstanceLock::Result::Acquired ? 'y' : 'n';
            if (::write(ready[1], &got, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char got = 0;
        locked_ = pid_ > 0 && ::read(ready[0], &got, 1) == 1 && got == 'y';
        ::close(ready[0]);
    }
    ~OtherProgram() { kill(); }
    bool locked() const { return locked_; }
    // Ends it as a crash would, without any clean-up of its own.
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

} // namespace

TEST(InstanceLock, SecondInstanceIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("records/talvesk.lock"));
    {
        InstanceLock first(file);
        ASSERT_EQ(first.acquire(), InstanceLock::Result::Acquired);
        EXPECT_EQ(first.acquire(), InstanceLock::Result::Acquired); // already ours
        InstanceLock second(file);
        EXPECT_EQ(second.acquire(), InstanceLock::Result::HeldByAnother);
        EXPECT_FALSE(second.isLocked());
        EXPECT_TRUE(first.isLocked());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << "only its user may open it";
    }
    InstanceLock later(file);
    EXPECT_EQ(later.acquire(), InstanceLock::Result::Acquired);
}

// Another process of the same user's refuses this one, also where the file is reached by another
// path; it ends by a kill, as in a crash, and leaves nothing that refuses anyone. Another file is
// another lock.
TEST(InstanceLock, AnotherProgramRefusesUntilItEnds)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    const QString byLink = elsewhere.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(dir.path(), byLink));

    OtherProgram other(dir.filePath(QStringLiteral("lock")), 0);
    ASSERT_TRUE(other.locked());
    for (const QString& path : {dir.filePath(QStringLiteral("lock")), byLink + QStringLiteral("/lock")}) {
        InstanceLock lock(path);
        EXPECT_EQ(lock.acquire(), InstanceLock::Result::HeldByAnother) << path.toStdString();
    }
    InstanceLock another(elsewhere.filePath(QStringLiteral("lock")));
    EXPECT_EQ(another.acquire(), InstanceLock::Result::Acquired);

    other.kill();
    InstanceLock after(dir.filePath(QStringLiteral("lock")));
    EXPECT_EQ(after.acquire(), InstanceLock::Result::Acquired);
}

// No other user can hold a user's lock: the file is theirs alone to open. A file of another
// user's, or a link, at its name is no lock: where the folder is the user's they put their own in
// its place, elsewhere they go without one.
TEST(InstanceLock, AnotherUserCanNeitherHoldNorPlantIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a program as another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString file = dir.filePath(QStringLiteral("lock"));
    {
        InstanceLock mine(file);
        ASSERT_EQ(mine.acquire(), InstanceLock::Result::Acquired);
    }
    OtherProgram intruder(file, 65534);
    EXPECT_FALSE(intruder.locked()) << "another user cannot open it";

    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 01777), 0);
    const QString planted = open.filePath(QStringLiteral("lock"));
    OtherProgram planter(planted, 65534); // their file, which they hold
    ASSERT_TRUE(planter.locked());
    // Root owns the folder: their file goes, and root's own takes its place.
    InstanceLock owners(planted);
    EXPECT_EQ(owners.acquire(), InstanceLock::Result::Acquired);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(planted).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);

    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), 65533, 65533), 0);
    InstanceLock throughLink(link);
    EXPECT_EQ(throughLink.acquire(), InstanceLock::Result::Unavailable) << "a link is never locked through";
}

// A read-only folder with the lock file in it locks alike. A folder that cannot be made at all is
// not mistaken for another program.
TEST(InstanceLock, AReadOnlyFolderLocksAndAMissingOneIsUnavailable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("lock"));
    {
        InstanceLock made(file);
        ASSERT_EQ(made.acquire(), InstanceLock::Result::Acquired);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    InstanceLock first(file);
    EXPECT_EQ(first.acquire(), InstanceLock::Result::Acquired);
    InstanceLock second(file);
    EXPECT_EQ(second.acquire(), InstanceLock::Result::HeldByAnother);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);

    InstanceLock missing(QStringLiteral("/dev/null/no/such/lock"));
    EXPECT_EQ(missing.acquire(), InstanceLock::Result::Unavailable);
    InstanceLock none{QString()};
    EXPECT_EQ(none.acquire(), InstanceLock::Result::Unavailable);
}
