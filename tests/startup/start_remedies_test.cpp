// The start's remedies for a user with no own folder: each cause names who mends it, and the
// command it gives mends it when that person runs it; where a setting (HOME, XDG_DATA_HOME) leads
// the user's files to the wrong place, the setting mends it and no folder is to be closed, deleted
// or given away.
#include <gtest/gtest.h>

#include "files/files.h"
#include "files/own_judge.h"
#include "files/own_place.h"
#include "startup/start_values.h"
#include "support/as_user.h"
#include "support/events.h"
#include "support/text_files.h"

#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Mender = files::OwnFolderRefusal::Mender;

constexpr uid_t InstallationOwner = 65534;
constexpr uid_t Candidate = 65533;
constexpr uid_t Other = 65532;
constexpr uid_t SystemAccount = 2;

QByteArray makeDir(const QByteArray& path, uid_t owner, mode_t mode)
{
    EXPECT_EQ(::mkdir(path.constData(), 0700), 0) << path.constData();
    EXPECT_EQ(::lchown(path.constData(), owner, owner), 0) << path.constData();
    EXPECT_EQ(::chmod(path.constData(), mode), 0) << path.constData();
    return path;
}

// A home of the candidate's with .local/share made, all theirs.
QByteArray candidatesHome(const QByteArray& path)
{
    makeDir(path, Candidate, 0700);
    makeDir(path + "/.local", Candidate, 0700);
    makeDir(path + "/.local/share", Candidate, 0700);
    return path;
}

// `command` run by /bin/sh as `uid` (with its own group), as the person who mends it would run
// it; its exit status.
int runAs(const QString& command, uid_t uid)
{
    QProcess p;
    if (uid != 0)
        p.setChildProcessModifier([uid] {
            const gid_t group = uid;
            if (::setgroups(1, &group) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
                ::_exit(126);
        });
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!p.waitForFinished(30000))
        p.kill();
    p.waitForFinished();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// What a row sets: HOME and XDG_DATA_HOME (unset when empty) as the user starts the program, and
// the home of theirs that the setting's remedy gives.
struct Env {
    QByteArray home, dataHome, ownHome;
};

class StartRemediesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!tsupport::AsUser::possible())
            GTEST_SKIP() << "only root can start the program as other users";
        ASSERT_TRUE(folders.isValid());
        ::chmod(QFile::encodeName(folders.path()).constData(), 0755);
        // An installation of another user's: everyone keeps their records in a folder of their own.
        const QString record = install.writeLines(QStringLiteral("ksdata/288893.mxy"), {QStringLiteral("installed")});
        for (const QString& path : {install.root(), install.path(QStringLiteral("ksdata")), record})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), InstallationOwner, InstallationOwner), 0);
        ::chmod(QFile::encodeName(install.root()).constData(), 0755);
        savedHome = qgetenv("HOME");
        savedDataHome = qgetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        // By bytes: a name that is no UTF-8 is another name to QDir.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(folders.path()).toStdString(), ignored);
        files::detail::setAccountHomeHook({});
        files::setLookupRoot({});
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedDataHome);
    }

    // The own folder judged afresh, as at the next start, as `uid` with `env`'s HOME and
    // XDG_DATA_HOME.
    files::OwnFolderRefusal judged(uid_t uid, const QByteArray& home, const QByteArray& dataHome, QString* cause = nullptr)
    {
        std::optional<tsupport::AsUser> user;
        if (uid != 0) {
            user.emplace(uid, uid, QFile::decodeName(home));
            EXPECT_TRUE(user->ok());
        }
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", dataHome);
        files::setLookupRoot({});
        files::ownFolderRefusal({});
        files::setLookupRoot(install.root());
        const files::OwnFolderRefusal why = files::ownFolderRefusal({});
        if (cause)
            *cause = recordsRefusalCause(install.root(), {});
        if (why.isEmpty()) {
            EXPECT_FALSE(files::ownFolder().isEmpty());
        }
        return why;
    }

    QTemporaryDir folders;
    tsupport::TempInstall install;
    QByteArray savedHome, savedDataHome;
};

TEST_F(StartRemediesTest, EachCauseNamesWhoMendsItAndItsRemedyMendsIt)
{
    const struct {
        const char* what;
        uid_t runAs;
        std::function<Env(const QByteArray& dir)> plant; // in a folder of root's, 0755
        Mender mender;
        QString remedy;     // in the start's box
        bool commandMends;  // the command given, run by who mends it, mends it; else the setting does
        bool closes;  // the folder is one its owner closes (chmod go-w)
    } rows[] = {
        {"root with HOME a folder all users share", 0,
         [](const QByteArray& dir) {
             return Env{makeDir(dir + "/shared", 0, 01777), {}, makeDir(dir + "/root", 0, 0700)};
         },
         Mender::OwnHome, QStringLiteral("sudo -H"), false, false},
        {"a candidate with HOME a folder all users share", Candidate,
         [](const QByteArray& dir) {
             return Env{makeDir(dir + "/shared", 0, 01777), {}, candidatesHome(dir + "/home")};
         },
         Mender::OwnHome, QStringLiteral("检查环境变量 HOME"), false, false},
        {"root with XDG_DATA_HOME a folder all users share", 0,
         [](const QByteArray& dir) {
             const QByteArray home = makeDir(dir + "/root", 0, 0700);
             return Env{home, makeDir(dir + "/shared", 0, 01777), home};
         },
         Mender::DataHome, QStringLiteral("XDG_DATA_HOME"), false, false},
        {"a candidate with XDG_DATA_HOME another user's folder", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = candidatesHome(dir + "/home");
             return Env{home, makeDir(dir + "/other", Other, 0755), home};
         },
         Mender::DataHome, QStringLiteral("XDG_DATA_HOME"), false, false},
        {"a candidate with XDG_DATA_HOME missing below a folder of root's", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = candidatesHome(dir + "/home");
             return Env{home, makeDir(dir + "/srv", 0, 0755) + "/cand/share", home};
         },
         Mender::DataHome, QStringLiteral("XDG_DATA_HOME"), false, false},
        {"a candidate with a \"..\" in XDG_DATA_HOME", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = candidatesHome(dir + "/home");
             return Env{home, home + "/../home/.local/share", home};
         },
         Mender::DataHome, QStringLiteral("XDG_DATA_HOME"), false, false},
        {"the account's own home owned by root", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = makeDir(dir + "/home", 0, 0755);
             files::detail::setAccountHomeHook([home](uid_t uid) { return uid == Candidate ? std::optional<QByteArray>(home) : std::nullopt; });
             return Env{home, {}, home};
         },
         Mender::Administrator, QStringLiteral("管理员"), true, false},
        // A system account's home (daemon's /usr/sbin) is the system's: never given away.
        {"a system account's own home owned by root", SystemAccount,
         [](const QByteArray& dir) {
             const QByteArray home = makeDir(dir + "/home", 0, 0755);
             files::detail::setAccountHomeHook([home](uid_t uid) { return uid == SystemAccount ? std::optional<QByteArray>(home) : std::nullopt; });
             return Env{home, {}, makeDir(dir + "/own", SystemAccount, 0700)};
         },
         Mender::OwnHome, QStringLiteral("检查环境变量 HOME"), false, false},
        {"a file of the candidate's own at the folder's name", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = candidatesHome(dir + "/home");
             tsupport::writeBytes(QFile::decodeName(home + "/.local/share/talvesk"), "notes");
             EXPECT_EQ(::lchown((home + "/.local/share/talvesk").constData(), Candidate, Candidate), 0);
             return Env{home, {}, home};
         },
         Mender::User, QStringLiteral("你可以自己处理"), true, false},
        {"a link of the candidate's there pointing nowhere", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = candidatesHome(dir + "/home");
             EXPECT_EQ(::symlink((home + "/gone").constData(), (home + "/.local/share/talvesk").constData()), 0);
             EXPECT_EQ(::lchown((home + "/.local/share/talvesk").constData(), Candidate, Candidate), 0);
             return Env{home, {}, home};
         },
         Mender::User, QStringLiteral("指向的"), true, false},
        {"a base folder of their own they may not write in", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = candidatesHome(dir + "/home");
             EXPECT_EQ(::chmod((home + "/.local/share").constData(), 0500), 0);
             return Env{home, {}, home};
         },
         Mender::User, QStringLiteral("chmod u+wx"), true, false},
        {"a file of theirs at the folder's name in a home whose name is no UTF-8", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = candidatesHome(dir + "/\xc8\xed\xbc\xfe"); // 软件 in GBK
             EXPECT_EQ(::close(::open((home + "/.local/share/talvesk").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)), 0);
             EXPECT_EQ(::lchown((home + "/.local/share/talvesk").constData(), Candidate, Candidate), 0);
             return Env{home, {}, home};
         },
         Mender::User, QStringLiteral("printf"), true, false},
        {"a home of their own open to all, not sticky", Candidate,
         [](const QByteArray& dir) {
             const QByteArray home = candidatesHome(dir + "/home");
             EXPECT_EQ(::chmod(home.constData(), 0777), 0);
             return Env{home, {}, home};
         },
         Mender::User, QStringLiteral("chmod go-w"), true, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        const QByteArray dir = makeDir(QFile::encodeName(folders.path()) + '/' + QByteArray::number(n++), 0, 0755);
        const Env env = row.plant(dir);
        QString cause;
        const files::OwnFolderRefusal why = judged(row.runAs, env.home, env.dataHome, &cause);
        ASSERT_FALSE(why.isEmpty()) << row.what;
        EXPECT_EQ(why.mender, row.mender) << row.what << ": " << why.text.toStdString();
        EXPECT_FALSE(why.folder.isEmpty()) << row.what;
        EXPECT_TRUE(why.text.contains(why.folder)) << row.what << ": " << why.text.toStdString();
        EXPECT_TRUE(cause.contains(why.text) && cause.contains(row.remedy)) << row.what << ": " << cause.toStdString();
        EXPECT_EQ(cause.contains(QStringLiteral("go-w")), row.closes) << row.what << ": " << cause.toStdString();
        if (row.commandMends) {
            ASSERT_FALSE(why.command.isEmpty()) << row.what;
            EXPECT_TRUE(cause.contains(why.command)) << row.what << ": " << cause.toStdString();
            EXPECT_EQ(runAs(why.command, row.mender == Mender::Administrator ? 0 : row.runAs), 0) << row.what << ": " << why.command.toStdString();
            const files::OwnFolderRefusal after = judged(row.runAs, env.home, env.dataHome);
            EXPECT_TRUE(after.isEmpty()) << row.what << ": after " << why.command.toStdString() << ": " << after.text.toStdString();
        } else {
            // Only the setting: nothing to run on any folder (root is told to keep its own home).
            EXPECT_EQ(why.command, row.runAs == 0 && row.mender == Mender::OwnHome ? QStringLiteral("sudo -H") : QString()) << row.what;
            const files::OwnFolderRefusal after = judged(row.runAs, env.ownHome, {});
            EXPECT_TRUE(after.isEmpty()) << row.what << ": with the setting mended: " << after.text.toStdString();
        }
    }
}

} // namespace
