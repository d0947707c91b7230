#include <gtest/gtest.h>

#include "files/value_store.h"
#include "support/as_user.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using files::ValueStore;

namespace {

class ValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ValueStore::setFilePathOverride(dir.filePath(QStringLiteral("cfg/registry.ini")));
    }
    void TearDown() override { ValueStore::setFilePathOverride({}); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ValueStoreTest, KeepsRawBytesUnderTheirKeyPath)
{
    const QByteArray gbk("C:\\\xb2\xd9\xd7\xf7***", 11); // double-byte text, as stored
    const QByteArray withZero("a\0b", 3);
    ASSERT_TRUE(ValueStore::setValue(QStringLiteral("Software\\mivo"), QStringLiteral("ProPath07"), gbk));
    ASSERT_TRUE(ValueStore::setValue(QStringLiteral("Software\\mivo"), QStringLiteral("Bin"), withZero));
    ASSERT_TRUE(ValueStore::setValue(QStringLiteral("Software\\mivo"), QStringLiteral("Empty"), QByteArray()));

    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\mivo"), QStringLiteral("ProPath07")), gbk);
    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\mivo"), QStringLiteral("Bin")), withZero);
    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\mivo"), QStringLiteral("Empty")), QByteArray());
    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\mivo"), QStringLiteral("Missing")), std::nullopt);
    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\other"), QStringLiteral("ProPath07")), std::nullopt);
    EXPECT_TRUE(QFile::exists(ValueStore::filePath()));
}

TEST_F(ValueStoreTest, CreatesTheWholeKeyPathEvenWithoutValues)
{
    ASSERT_TRUE(ValueStore::createKey(QStringLiteral("Software\\Deep\\Er\\Est")));
    EXPECT_TRUE(ValueStore::keyExists(QStringLiteral("Software")));
    EXPECT_TRUE(ValueStore::keyExists(QStringLiteral("Software\\Deep")));
    EXPECT_TRUE(ValueStore::keyExists(QStringLiteral("Software\\Deep\\Er\\Est")));
    EXPECT_FALSE(ValueStore::keyExists(QStringLiteral("Software\\Other")));

    // Creating an existing key again changes nothing of its values.
    ASSERT_TRUE(ValueStore::setValue(QStringLiteral("Software\\Deep"), QStringLiteral("v"), "1"));
    ASSERT_TRUE(ValueStore::createKey(QStringLiteral("Software\\Deep")));
    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\Deep"), QStringLiteral("v")), QByteArray("1"));
}

TEST_F(ValueStoreTest, RefusesWhatItCannotStore)
{
    EXPECT_FALSE(ValueStore::setValue(QStringLiteral("Software"), QString(), "x"));
    EXPECT_FALSE(ValueStore::setValue(QStringLiteral("\\\\"), QStringLiteral("n"), "x"));
    EXPECT_FALSE(ValueStore::createKey(QString()));

    // A folder that cannot be made: the store's folder would be a file.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ValueStore::setFilePathOverride(dir.filePath(QStringLiteral("blocker/registry.ini")));
    EXPECT_FALSE(ValueStore::setValue(QStringLiteral("Software\\mivo"), QStringLiteral("n"), "x"));
    EXPECT_FALSE(ValueStore::createKey(QStringLiteral("Software\\mivo")));
}

// The store lies in the user's configuration folder: an absolute $XDG_CONFIG_HOME, else ~/.config
// (a relative one is ignored), found by the home's bytes, so that a home named in GBK bytes keeps
// it and nothing is made beside it. Nothing is made in a home that is not the running user's
// (root started with another user's HOME): the store is not kept then.
TEST_F(ValueStoreTest, TheStoreLiesInTheUsersOwnConfigurationFolder)
{
    ValueStore::setFilePathOverride({});
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    const QByteArray base = QFile::encodeName(homes.path());
    const struct {
        const char* what;
        QByteArray home;
        QByteArray configHome;
        uid_t owner;
        QByteArray lands; // where the store lands; empty: nowhere
    } cases[] = {
        {"the home's .config", base + "/a", {}, ::geteuid(), base + "/a/.config/talvesk/registry.ini"},
        {"a relative folder ignored", base + "/b", "cfg", ::geteuid(), base + "/b/.config/talvesk/registry.ini"},
        {"an absolute folder", base + "/c", base + "/c/elsewhere", ::geteuid(), base + "/c/elsewhere/talvesk/registry.ini"},
        {"a home named in GBK bytes", base + "/\xd5\xc5\xc8\xfd", {}, ::geteuid(), base + "/\xd5\xc5\xc8\xfd/.config/talvesk/registry.ini"},
        {"another user's home", base + "/e", {}, ::geteuid() + 1, {}},
    };
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(homes.path()));
    for (const auto& c : cases) {
        ASSERT_EQ(::mkdir(c.home.constData(), 0700), 0) << c.what;
        if (c.configHome.startsWith('/')) {
            ASSERT_EQ(::mkdir(c.configHome.constData(), 0700), 0) << c.what;
        }
        if (c.owner != ::geteuid() && ::chown(c.home.constData(), c.owner, c.owner) != 0)
            continue; // only root can give a folder away
        qputenv("HOME", c.home);
        qputenv("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(ValueStore::setValue(QStringLiteral("Software\\mivo"), QStringLiteral("ProPath07"), "v"), !c.lands.isEmpty()) << c.what;
        struct stat st {};
        if (!c.lands.isEmpty()) {
            EXPECT_EQ(::stat(c.lands.constData(), &st), 0) << c.what;
        } else {
            EXPECT_NE(::stat((c.home + "/.config").constData(), &st), 0) << c.what << ": nothing made in it";
        }
    }
    ASSERT_TRUE(QDir::setCurrent(cwd));
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    // Beside the homes only the homes: no folder by a name the GBK one would become as text.
    EXPECT_EQ(QDir(homes.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
    EXPECT_FALSE(QFileInfo::exists(homes.filePath(QFile::decodeName(base + "/\xd5\xc5\xc8\xfd").section(u'/', -1))));
    // The toolkit cannot remove a name that is no valid UTF-8.
    std::filesystem::remove_all(base.constData());
}

// The configuration folder is judged and reached as the own folder for an installation is: an
// absolute $XDG_CONFIG_HOME not made yet is made (each level 0700) where the folder it stands in
// takes a folder of the user's, and a "talvesk" that is a link another user put there (while the
// folder was open to all) receives nothing.
TEST_F(ValueStoreTest, TheConfigurationFolderIsJudgedAsTheOwnFolderIs)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can act as other users";
    constexpr uid_t Candidate = 65533, Other = 65532;
    ValueStore::setFilePathOverride({});
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    const QString home = tsupport::makeHome(homes.path(), Candidate, Candidate);
    const QString shared = homes.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString elsewhere = homes.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chown(QFile::encodeName(elsewhere).constData(), Other, Other), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0777), 0);
    const QString planted = shared + QStringLiteral("/planted/talvesk");
    ASSERT_TRUE(QDir().mkpath(planted + QStringLiteral("-target")));
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const struct {
        const char* what;
        QString configHome;
        std::function<void()> plant;
        QString lands; // empty: nowhere
    } cases[] = {
        {"not made yet, in a folder open to all and sticky", shared + QStringLiteral("/cand/config"), [] {},
         shared + QStringLiteral("/cand/config/talvesk/registry.ini")},
        {"not made yet, in another user's folder", elsewhere + QStringLiteral("/cand/config"), [] {}, {}},
        {"its talvesk another user's link",
         shared + QStringLiteral("/planted"),
         [&] {
             const QString config = shared + QStringLiteral("/planted");
             ASSERT_EQ(::chown(QFile::encodeName(config).constData(), Candidate, Candidate), 0);
             ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 0700), 0); // closed again after the link came
             ASSERT_EQ(::chown(QFile::encodeName(planted + QStringLiteral("-target")).constData(), Other, Other), 0);
             ASSERT_TRUE(QFile::link(planted + QStringLiteral("-target"), planted));
             ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), Other, Other), 0);
         },
         {}},
    };
    for (const auto& c : cases) {
        c.plant();
        const tsupport::AsUser user(Candidate, Candidate, home);
        ASSERT_TRUE(user.ok());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(c.configHome));
        EXPECT_EQ(ValueStore::setValue(QStringLiteral("Software\\mivo"), QStringLiteral("ProPath07"), "v"), !c.lands.isEmpty()) << c.what;
        if (!c.lands.isEmpty()) {
            struct stat st {};
            for (const QString& level : {shared + QStringLiteral("/cand"), c.configHome, c.configHome + QStringLiteral("/talvesk")}) {
                ASSERT_EQ(::stat(QFile::encodeName(level).constData(), &st), 0) << c.what;
                EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what << ' ' << level.toStdString();
            }
            EXPECT_TRUE(QFileInfo::exists(c.lands)) << c.what;
        }
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/cand"))) << "nothing made in another user's folder";
    EXPECT_EQ(QDir(planted + QStringLiteral("-target")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "nothing through the link";
}

namespace {

// Values with every byte, and the characters the INI form quotes or escapes.
std::vector<std::pair<QString, QByteArray>> awkwardValues()
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    return {
        {QStringLiteral("Software/mivo/ProPath07"), QByteArray("C:\\\xb2\xd9\xd7\xf7***", 11)},
        {QStringLiteral("Software/mivo/Bytes"), everyByte},
        {QStringLiteral("Software/mivo/Digits"), QByteArray("\0" "12\x01" "f\x7f" "a", 7)},
        {QStringLiteral("Software/mivo/Spaces"), QByteArray("  lead, and trail; = \"q\"  ")},
        {QStringLiteral("Software/mivo/.key"), QByteArray()},
        {QStringLiteral("Software/Deep/Er/v"), QByteArray("1")},
        {QStringLiteral("General/x"), QByteArray("g")},
        {QStringLiteral("Soft ware/名字 %/v"), QByteArray("named")},
    };
}

} // namespace

// The stores written before, by Qt's settings class, read the same; and what the store writes
// reads the same there.
TEST_F(ValueStoreTest, ReadsAndWritesTheFilesOfQtsSettingsClass)
{
    {
        QSettings qt(ValueStore::filePath(), QSettings::IniFormat);
        for (const auto& [key, bytes] : awkwardValues())
            qt.setValue(key, bytes);
        qt.sync();
        ASSERT_EQ(qt.status(), QSettings::NoError);
    }
    for (const auto& [key, bytes] : awkwardValues()) {
        const QString group = key.section(u'/', 0, -2), name = key.section(u'/', -1);
        EXPECT_EQ(ValueStore::value(group, name), bytes) << key.toStdString();
    }

    QFile::remove(ValueStore::filePath());
    for (const auto& [key, bytes] : awkwardValues())
        ASSERT_TRUE(ValueStore::setValue(key.section(u'/', 0, -2), key.section(u'/', -1), bytes)) << key.toStdString();
    QSettings qt(ValueStore::filePath(), QSettings::IniFormat);
    for (const auto& [key, bytes] : awkwardValues())
        EXPECT_EQ(qt.value(key).toByteArray(), bytes) << key.toStdString();
    EXPECT_EQ(qt.allKeys().size(), static_cast<qsizetype>(awkwardValues().size()));
}

// A save that fails part-way (the file size limit of a child process, which fails a write as a
// full disk does) keeps the old file whole, and says that it failed.
TEST_F(ValueStoreTest, ASaveThatFailsPartWayKeepsTheOldFile)
{
    ASSERT_TRUE(ValueStore::setValue(QStringLiteral("Software\\mivo"), QStringLiteral("ProPath07"), "C:\\old"));
    QFile f(ValueStore::filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit r {};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(ValueStore::setValue(QStringLiteral("Software\\mivo"), QStringLiteral("Big"), QByteArray(20000, 'x')) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child survived the failed write";
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the failed save is told";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(QFileInfo(f).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("registry.ini")});
    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\mivo"), QStringLiteral("ProPath07")), QByteArray("C:\\old"));
}

// A store of many keys in many sections, or of one value continued over many lines, is read
// and written in time in proportion to its size: the start reads it before any window shows.
TEST_F(ValueStoreTest, AStoreOfManyKeysOrContinuedLinesIsReadInOnePass)
{
    QDir().mkpath(QFileInfo(ValueStore::filePath()).absolutePath());
    QByteArray text;
    for (int k = 0; k < 100000; ++k)
        text += "[S" + QByteArray::number(k) + "]\nk" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\n";
    text += "[Last]\nlong=a";
    for (int k = 0; k < 100000; ++k)
        text += "\\\nb";
    text += '\n';
    {
        QFile f(ValueStore::filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(ValueStore::value(QStringLiteral("S99999"), QStringLiteral("k99999")), QByteArray("99999"));
    EXPECT_EQ(ValueStore::value(QStringLiteral("Last"), QStringLiteral("long"))->size(), 100001);
    ASSERT_TRUE(ValueStore::setValue(QStringLiteral("S0"), QStringLiteral("k0"), "new"));
    EXPECT_EQ(ValueStore::value(QStringLiteral("S0"), QStringLiteral("k0")), QByteArray("new"));
    EXPECT_EQ(ValueStore::value(QStringLiteral("S50000"), QStringLiteral("k50000")), QByteArray("50000"));
    // Each takes well under a second (some 10 s in all under the sanitizers, three times that on
    // a loaded machine); the quadratic reads took many minutes.
    EXPECT_LT(timer.elapsed(), 180'000);
}
