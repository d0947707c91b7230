// The commands the README gives administrators, run as it writes them, as root, on a scratch
// installation: each removes or changes what it says and nothing else. The section's first block
// sets the names an administrator puts in (the installation, the candidate, their home, the
// teacher, the folder that keeps what a clearing takes out); the test sets them to its own and runs
// every other block after it, in sh and in bash.
#include <gtest/gtest.h>

#include "files/files.h"
#include "files/own_place.h"
#include "support/as_user.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TALVESK_README
#error "the README's tests need the path of the README"
#endif

namespace {

// The names the README's commands are written for, as its first block of the section sets them.
const QMap<QString, QString> Placeholders{{QStringLiteral("inst"), QStringLiteral("/opt/talvesk")},
                                          {QStringLiteral("user"), QStringLiteral("alice")},
                                          {QStringLiteral("home"), QStringLiteral("~alice")},
                                          {QStringLiteral("teacher"), QStringLiteral("teacher")},
                                          {QStringLiteral("keep"), QStringLiteral("/root/talvesk-leftovers")}};

// The indented command blocks of the section for administrators, as written.
QStringList adminBlocks()
{
    QFile readme(QStringLiteral(TALVESK_README));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    QStringList blocks;
    QString block;
    bool inSection = false;
    const auto flush = [&] {
        if (!block.isEmpty())
            blocks << block;
        block.clear();
    };
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("## "))) {
            flush();
            inSection = line.startsWith(QStringLiteral("## For administrators"));
        } else if (inSection && line.startsWith(QStringLiteral("    "))) {
            block += line.mid(4) + u'\n';
        } else {
            flush();
        }
    }
    flush();
    return blocks;
}

QString quoted(const QString& value) { return u'\'' + QString(value).replace(u'\'', QStringLiteral("'\\''")) + u'\''; }

// The block of names with the test's values in place of the README's, or why it cannot be: every
// word of it sets one of the names to the value the README documents.
QString setNames(const QString& block, const QMap<QString, QString>& values, QString* why)
{
    QStringList words;
    for (const QString& line : block.split(u'\n'))
        words << line.section(u'#', 0, 0).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList names;
    for (QString& word : words) {
        const QString name = word.section(u'=', 0, 0);
        if (!Placeholders.contains(name) || word.section(u'=', 1) != Placeholders[name]) {
            *why = QStringLiteral("not a documented name: ") + word;
            return {};
        }
        names << name;
        word = name + u'=' + quoted(values[name]);
    }
    names.sort();
    QStringList all = Placeholders.keys();
    all.sort();
    if (names != all)
        *why = QStringLiteral("the names set are ") + names.join(u' ');
    return words.join(u' ') + u'\n';
}

struct Ran {
    int code = -1;
    QString out;
    QString err;
};

Ran run(const QString& shell, const QString& script)
{
    QProcess p;
    p.start(shell, {QStringLiteral("-eu"), QStringLiteral("-c"), script});
    if (!p.waitForFinished(60000))
        p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
};
std::optional<Account> account(const char* name)
{
    const passwd* pw = ::getpwnam(name);
    if (!pw)
        return std::nullopt;
    return Account{pw->pw_uid, pw->pw_gid};
}

constexpr uid_t InstallationOwner = 65533;
constexpr uid_t Candidate = 65532;
constexpr uid_t AnotherCandidate = 65530;

void own(const QString& path, uid_t uid, gid_t gid)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
}
void mode(const QString& path, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0) << path.toStdString(); }

// A file holding its own name, owned by `uid`.
void put(const QString& path, uid_t uid)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(QFile::encodeName(QFileInfo(path).fileName()));
    f.close();
    own(path, uid, uid);
}

struct stat lstatOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_nlink = 0;
    return st;
}
bool there(const QString& path) { return lstatOf(path).st_nlink != 0; }

class ReadmeAdminTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!tsupport::AsUser::possible())
            GTEST_SKIP() << "the administrators' commands run as root";
        const auto nobody = account("nobody");
        const auto daemon = account("daemon");
        if (!nobody || !daemon)
            GTEST_SKIP() << "the commands that give folders to an account need the accounts nobody and daemon";
        user = *nobody;
        teacher = *daemon;
        blocks = adminBlocks();
        ASSERT_GE(blocks.size(), 2) << "the README's section for administrators has no command blocks";
    }
    void TearDown() override { files::setLookupRoot({}); }

    // A new scratch folder that other users may enter, with a space in its name as an
    // administrator's path may have; the keep folder of the blocks run on it is root's, beside it.
    QString scratch()
    {
        dir = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(dir->isValid());
        keep = dir->path() + QStringLiteral("/kept leftovers");
        const QString base = dir->path() + QStringLiteral("/lab rooms");
        QDir().mkpath(base);
        mode(dir->path(), 0755);
        mode(base, 0755);
        return base;
    }

    // The README's block run after its names set to `inst` and `home`, in `shell`; expected to
    // succeed unless told.
    Ran runBlock(const QString& shell, const QString& block, const QString& inst, const QString& home, bool succeeds = true)
    {
        QString why;
        const QString names = setNames(blocks.first(), {{QStringLiteral("inst"), inst},
                                                         {QStringLiteral("user"), QStringLiteral("nobody")},
                                                         {QStringLiteral("home"), home},
                                                         {QStringLiteral("teacher"), QStringLiteral("daemon")},
                                                         {QStringLiteral("keep"), keep}},
                                       &why);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        const Ran ran = run(shell, names + block);
        EXPECT_TRUE(!succeeds || ran.code == 0) << shell.toStdString() << ":\n" << block.toStdString() << ran.err.toStdString();
        return ran;
    }

    Account user, teacher;
    QStringList blocks;
    std::unique_ptr<QTemporaryDir> dir;
    QString keep;

public:
    // The checks, each for the block holding its command.
    void records(const QString& shell, const QString& block);
    void look(const QString& shell, const QString& block);
    void clearing(const QString& shell, const QString& block);
    void clearingStops(const QString& shell, const QString& block);
    void clearingNamesAnothersRecordFolder(const QString& shell, const QString& block);
    void others(const QString& shell, const QString& block);
    void giveBack(const QString& shell, const QString& block);
    void teacherFolder(const QString& shell, const QString& block);
    void mending(const QString& shell, const QString& block);
};

const QStringList Shells{QStringLiteral("/bin/sh"), QStringLiteral("/bin/bash")};

// Each block names the installation, the candidate and the teacher only by the names the first
// block sets, so that what an administrator sets there is what every command takes.
TEST_F(ReadmeAdminTest, EveryCommandTakesTheNamesSetFirst)
{
    QString why;
    setNames(blocks.first(), {}, &why);
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    for (const QString& block : blocks.mid(1)) {
        for (const QString& word : {QStringLiteral("/opt/talvesk"), QStringLiteral("alice"), QStringLiteral("/root")})
            EXPECT_FALSE(block.contains(word)) << block.toStdString();
        // A home by its shorthand (~alice, ~/); a backup's name (*.~1~) is none.
        EXPECT_FALSE(block.contains(QRegularExpression(QStringLiteral("(^|[\\s=:\"'])~")))) << block.toStdString();
    }
}


void ReadmeAdminTest::records(const QString& shell, const QString& block)
{
    struct Case {
        const char* what;
        QString inst;       // below the scratch folder
        QString givenAs;    // as the administrator sets it, when not the installation's own path
        bool linkAtFolder = false; // the candidate put a link to another folder at the folder's name
        bool removed = false;      // the installation is gone already
        bool linkAbove = false;    // the candidate put a link to another candidate's folders at "talvesk"
        bool parentGone = false;   // the folder the installation stood in is gone too
        bool linkGone = false;     // the link the administrator names it by is gone too
    };
    // Every path holds a space (the scratch folder's name).
    const QList<Case> cases{
        {"a short path", QStringLiteral("talvesk"), {}},
        {"a path longer than 48 characters", QStringLiteral("the computer room on the second floor/exam/talvesk"), {}},
        {"a link to the installation", QStringLiteral("talvesk"), QStringLiteral("the link")},
        {"a link at the folder's name", QStringLiteral("talvesk"), {}, true},
        {"an installation removed already", QStringLiteral("talvesk"), {}, false, true},
        {"a link above the folder to another candidate's", QStringLiteral("talvesk"), {}, false, false, true},
        {"an installation gone with the folder it stood in", QStringLiteral("lab room/talvesk"), {}, false, true, false, true},
        {"a link left to an installation gone with its folder", QStringLiteral("lab room/talvesk"), QStringLiteral("the link"), false, true,
         false, true},
        {"a link to the installation gone with it", QStringLiteral("lab room/talvesk"), QStringLiteral("the link"), false, true, false,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = scratch();
        const QString inst = base + u'/' + c.inst;
        const QString word = inst + QStringLiteral("-word");
        for (const QString& i : {inst, word}) {
            QDir().mkpath(i + QStringLiteral("/ksdata"));
            own(i, InstallationOwner, InstallationOwner);
            own(i + QStringLiteral("/ksdata"), InstallationOwner, InstallationOwner);
        }
        const QString home = tsupport::makeHome(base, user.uid, user.gid);
        put(home + QStringLiteral("/.config/talvesk/registry.ini"), user.uid);
        QMap<QString, QString> folders;
        for (const QString& i : {inst, word}) {
            tsupport::AsUser as(user.uid, user.gid, home);
            ASSERT_TRUE(as.ok());
            files::setLookupRoot(i);
            const QString folder = files::ownFolder();
            ASSERT_FALSE(folder.isEmpty()) << files::ownFolderRefusal(QString()).text.toStdString();
            ASSERT_TRUE(files::saveText(files::ownPlace(i + QStringLiteral("/ksdata/288893.mxy")), QStringLiteral("mine\r\n")));
            folders[i] = tsupport::shownPath(folder);
            files::setLookupRoot({});
        }
        ASSERT_TRUE(folders[inst].startsWith(home + QStringLiteral("/.local/share/talvesk/")));
        const QString elsewhere = base + QStringLiteral("/another folder");
        if (c.linkAtFolder) {
            put(elsewhere + QStringLiteral("/288893.mxy"), 0);
            ASSERT_TRUE(QDir(folders[inst]).removeRecursively());
            ASSERT_TRUE(QFile::link(elsewhere, folders[inst]));
        }
        const QString anothers = base + QStringLiteral("/another home/talvesk/") + QFileInfo(folders[inst]).fileName() + QStringLiteral("/ksdata/288893.mxy");
        if (c.linkAbove) {
            put(anothers, AnotherCandidate);
            for (QString up = QFileInfo(anothers).path(); up != base; up = QFileInfo(up).path())
                own(up, AnotherCandidate, AnotherCandidate);
            const QString top = QFileInfo(folders[inst]).path();
            ASSERT_TRUE(QDir(top).removeRecursively());
            ASSERT_TRUE(QFile::link(base + QStringLiteral("/another home/talvesk"), top));
            own(top, user.uid, user.gid);
        }
        QString given = inst;
        if (!c.givenAs.isEmpty()) {
            given = base + u'/' + c.givenAs;
            ASSERT_TRUE(QFile::link(inst, given));
        }
        if (c.removed) {
            ASSERT_TRUE(QDir(inst).removeRecursively());
        }
        if (c.parentGone) {
            ASSERT_TRUE(QDir(QFileInfo(inst).path()).removeRecursively());
        }
        if (c.linkGone) {
            ASSERT_TRUE(QFile::remove(given));
            // Named by a link that is gone, it finds nothing, says so and removes nothing; named by
            // the path the installation ran from, it removes that installation's folder.
            const Ran ran = runBlock(shell, block, given, home, false);
            EXPECT_NE(ran.code, 0);
            EXPECT_TRUE(ran.err.contains(given)) << ran.err.toStdString();
            EXPECT_TRUE(there(folders[inst] + QStringLiteral("/ksdata/288893.mxy")));
            given = inst;
        }
        if (c.linkAbove) {
            runBlock(shell, block, given, home, false); // refused where the link leads
            EXPECT_TRUE(there(anothers)) << "another candidate's records stay";
            continue;
        }
        runBlock(shell, block, given, home);
        EXPECT_FALSE(there(folders[inst])) << folders[inst].toStdString();
        EXPECT_TRUE(there(folders[word] + QStringLiteral("/ksdata/288893.mxy"))) << "another installation's records stay";
        if (c.linkAtFolder) {
            EXPECT_TRUE(there(elsewhere + QStringLiteral("/288893.mxy"))) << "the link goes, not what it leads to";
        }
    }
}

// Every file below `folder`, each as "<path below it> <owner>:<group> <mode> <time> <bytes>".
QStringList filesBelow(const QString& folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const struct stat st = lstatOf(path);
        if (S_ISDIR(st.st_mode))
            continue;
        QFile f(path);
        // Only a regular file is opened: a pipe would hold the test.
        const QString bytes = !S_ISREG(st.st_mode)                ? QStringLiteral("(not a file)")
                              : f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll())
                                                            : QStringLiteral("(unread)");
        all << QStringLiteral("%1 %2:%3 %4 %5 %6")
                   .arg(path.mid(folder.size() + 1))
                   .arg(st.st_uid)
                   .arg(st.st_gid)
                   .arg(st.st_mode & 07777, 0, 8)
                   .arg(qint64(st.st_mtim.tv_sec))
                   .arg(bytes);
    }
    all.sort();
    return all;
}

// The owner, group and mode of an entry, as a word, to see that nothing changed them.
QString standing(const QString& path)
{
    const struct stat st = lstatOf(path);
    return QStringLiteral("%1:%2 %3").arg(st.st_uid).arg(st.st_gid).arg(st.st_mode, 0, 8);
}

// A file of root's that only root may read, and a candidate's link to it at `link`.
void linkToRoots(const QString& target, const QString& link)
{
    if (!there(target)) {
        put(target, 0);
        mode(target, 0600);
    }
    ASSERT_TRUE(QFile::link(target, link));
    own(link, Candidate, Candidate);
}

// The entries of other kinds a candidate may leave in a record or data folder open to them: a
// pipe, a folder, a link to a file of root's and a file with a second name outside the
// installation. Each is made in `inst`.
struct OddLeftovers {
    QString pipe, folder, link, secondName, otherName, secret;
    QStringList all() const { return {pipe, folder, link, secondName}; }
};
OddLeftovers leaveOdd(const QString& base, const QString& inst)
{
    OddLeftovers odd{inst + QStringLiteral("/ksdata/288899.mxy"), inst + QStringLiteral("/data/288830.mxy"),
                     inst + QStringLiteral("/ksdata/288873.mxy"), inst + QStringLiteral("/ksdata/288872.mxy"),
                     base + QStringLiteral("/elsewhere.mxy"), base + QStringLiteral("/root's secret")};
    EXPECT_EQ(::mkfifo(QFile::encodeName(odd.pipe).constData(), 0666), 0);
    own(odd.pipe, Candidate, Candidate);
    put(odd.folder + QStringLiteral("/288830.mxy"), Candidate);
    own(odd.folder, Candidate, Candidate);
    linkToRoots(odd.secret, odd.link);
    put(odd.otherName, Candidate);
    EXPECT_EQ(::link(QFile::encodeName(odd.otherName).constData(), QFile::encodeName(odd.secondName).constData()), 0);
    return odd;
}

// The paths of `among` that a line of `out` ends with (a link's followed by where it leads).
QStringList named(const QString& out, const QStringList& among, const QString& inst)
{
    QStringList listed;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        for (const QString& path : among)
            if (line.contains(QRegularExpression(QRegularExpression::escape(path.mid(inst.size())) + QStringLiteral("( -> .*)?$"))))
                listed << path;
    listed.removeDuplicates();
    listed.sort();
    return listed;
}

void ReadmeAdminTest::clearing(const QString& shell, const QString& block)
{
    struct Case {
        const char* what;
        uid_t owner;       // of the installation and its banks
        uid_t recordOwner; // of ksdata and the records in it
        uid_t dataOwner;   // of the data folder
        bool throughLink = false; // the administrator names it by a link of root's
        bool groupFolder = false; // ksdata is the teacher's group folder (2775), not open to all
    };
    const QList<Case> cases{
        {"root's installation", 0, 0, 0},
        {"a service account's installation", InstallationOwner, InstallationOwner, InstallationOwner},
        {"a teacher's record folder in a service account's installation", InstallationOwner, teacher.uid, InstallationOwner},
        {"a teacher's record folder in root's installation", 0, teacher.uid, 0},
        {"a service account's installation named by a link, its data folder root's", InstallationOwner, teacher.uid, 0, true},
        {"a teacher's group folder in root's installation", 0, teacher.uid, 0, false, true},
    };
    // The candidates' leftovers, each with an owner, a mode and a time of its own.
    struct Leftover {
        const char* path; // in the installation, and below the keep folder
        uid_t uid;
        gid_t gid;
        mode_t mode;
    };
    const QList<Leftover> leftovers{
        {"data/288821.mxy", Candidate, Candidate, 0600},
        {"data/288892.mxy", user.uid, user.gid, 0644},
        {"ksdata/288863.mxy", Candidate, AnotherCandidate, 0640},
        {"ksdata/20240105093000.txt", AnotherCandidate, AnotherCandidate, 0600},
        {"ksdata/talvesk.lock", AnotherCandidate, AnotherCandidate, 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = scratch();
        const QString inst = base + QStringLiteral("/talvesk");
        const auto at = [&](const char* relative) { return inst + u'/' + QLatin1String(relative); };
        QDir().mkpath(at("data"));
        QDir().mkpath(at("ksdata"));
        QDir().mkpath(at("examdata"));
        own(inst, c.owner, c.owner);
        own(at("data"), c.dataOwner, c.dataOwner);
        own(at("ksdata"), c.recordOwner, c.recordOwner);
        // A lab opened with chmod -R 777: the installation folder too.
        const auto openFolders = [&] {
            mode(inst, 0777);
            // Beside the group's folder, one set-group-ID and shared with no one, which stays so.
            mode(at("examdata"), c.groupFolder ? 02755 : 0777);
            mode(at("data"), 0777);
            mode(at("ksdata"), c.groupFolder ? 02775 : 0777);
        };
        openFolders();
        const QStringList kept{at("ver.txt"), at("data/288801.mxy"), at("data/288851.mxy"), at("data/288895.mxy"),
                               at("data/288890.mxy"), at("ksdata/170100.mxy"), at("ksdata/288893.mxy"),
                               at("ksdata/288862.mxy"), at("ksdata/288872.mxy"), at("ksdata/old/288863.mxy")};
        for (const char* f : {"ver.txt", "data/288801.mxy", "data/288851.mxy", "data/288895.mxy", "ksdata/170100.mxy"})
            put(at(f), c.owner);
        put(at("data/288890.mxy"), 0);
        for (const char* f : {"ksdata/288893.mxy", "ksdata/288862.mxy"})
            put(at(f), c.recordOwner);
        put(at("ksdata/old/288863.mxy"), Candidate);
        // A candidate's pipe, folder, link (to a file of root's only root may read) and file with a
        // second name outside the installation, which the clearing neither opens nor follows, and
        // leaves where they are.
        const OddLeftovers odd = leaveOdd(base, inst);
        const QString elsewhere = odd.otherName;
        const auto othersStay = [&] {
            EXPECT_TRUE(S_ISFIFO(lstatOf(odd.pipe).st_mode));
            EXPECT_TRUE(there(odd.folder + QStringLiteral("/288830.mxy")));
            EXPECT_EQ(QFile::symLinkTarget(odd.link), odd.secret);
            EXPECT_EQ(standing(odd.secret), QStringLiteral("0:0 100600"));
            EXPECT_EQ(lstatOf(odd.secondName).st_nlink, 2u);
        };
        // The leftovers of clearing `n`, each put in the installation and described as it must
        // then stand below the keep folder.
        const auto leave = [&](int n) {
            QStringList described;
            for (int i = 0; i < leftovers.size(); ++i) {
                const Leftover& l = leftovers[i];
                const QString path = at(l.path);
                put(path, 0);
                QFile f(path);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
                f.write(" of clearing " + QByteArray::number(n));
                f.close();
                own(path, l.uid, l.gid);
                mode(path, l.mode);
                const timespec times[2]{{1700000000 + 1000 * n + i, 0}, {1700000000 + 1000 * n + i, 0}};
                EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
                described << filesBelow(inst).filter(QRegularExpression(u'^' + QRegularExpression::escape(QLatin1String(l.path)) + u' '));
            }
            described.sort();
            return described;
        };
        const QStringList first = leave(1);
        const QStringList taken{at("data/288821.mxy"), at("data/288892.mxy"), at("ksdata/288863.mxy"),
                                at("ksdata/20240105093000.txt"), at("ksdata/talvesk.lock")};

        const auto contents = [&] {
            QStringList all;
            for (const QString& path : kept + QStringList{elsewhere}) {
                QFile f(path);
                all << path + u'=' + (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("(gone)"));
            }
            return all.join(u'\n').toStdString();
        };
        const std::string before = contents();
        const QString given = c.throughLink ? base + QStringLiteral("/the link") : inst;
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(inst, given));
        }
        const Ran ran = runBlock(shell, block, given, base + QStringLiteral("/nohome"));
        EXPECT_EQ(contents(), before);
        for (const QString& path : taken)
            EXPECT_FALSE(there(path)) << "taken out: " << path.toStdString();
        // They stand below the keep folder, bytes, owner, mode and time as they were, and nothing else does.
        EXPECT_EQ(filesBelow(keep).join(u'\n').toStdString(), first.join(u'\n').toStdString());
        const struct stat keptSt = lstatOf(keep);
        EXPECT_EQ(keptSt.st_uid, 0u);
        EXPECT_EQ(keptSt.st_mode & 07777, 0700u);
        // It names what it left of other users' entries, and nothing else.
        QStringList expected = odd.all();
        expected.sort();
        EXPECT_EQ(named(ran.out, taken + kept + odd.all(), inst).join(u'\n').toStdString(), expected.join(u'\n').toStdString())
            << ran.out.toStdString();
        othersStay();
        // The installation folder and the data folder closed; the record folder too, but a
        // group's, which keeps its group and is made sticky, and says so.
        for (const QString& path : {inst, at("data")})
            EXPECT_EQ(lstatOf(path).st_mode & 07777, 0755u) << path.toStdString();
        EXPECT_EQ(lstatOf(at("examdata")).st_mode & 07777, c.groupFolder ? 02755u : 0755u);
        EXPECT_EQ(lstatOf(at("ksdata")).st_mode & 07777, c.groupFolder ? 03775u : 0755u);
        EXPECT_EQ(ran.out.count(QStringLiteral("group")), c.groupFolder ? 1 : 0) << ran.out.toStdString();

        // A second clearing, another day, of leftovers of the same names keeps the first ones too.
        openFolders();
        const QStringList second = leave(2);
        runBlock(shell, block, given, base + QStringLiteral("/nohome"));
        othersStay();
        QStringList both = second;
        for (const QString& line : first)
            both << line.section(u' ', 0, 0) + QStringLiteral(".~1~ ") + line.section(u' ', 1);
        both.sort();
        EXPECT_EQ(filesBelow(keep).join(u'\n').toStdString(), both.join(u'\n').toStdString());
        EXPECT_EQ(contents(), before);

        // With nothing left to take it takes nothing and fails not.
        runBlock(shell, block, given, base + QStringLiteral("/nohome"));
        EXPECT_EQ(filesBelow(keep).join(u'\n').toStdString(), both.join(u'\n').toStdString());
        EXPECT_EQ(contents(), before);
    }
}

void ReadmeAdminTest::look(const QString& shell, const QString& block)
{
    const QString base = scratch();
    const QString inst = base + QStringLiteral("/talvesk");
    const auto at = [&](const char* relative) { return inst + u'/' + QLatin1String(relative); };
    QDir().mkpath(at("data"));
    QDir().mkpath(at("ksdata"));
    own(inst, InstallationOwner, InstallationOwner);
    own(at("data"), InstallationOwner, InstallationOwner);
    own(at("ksdata"), teacher.uid, teacher.gid);
    for (const QString& folder : {inst, at("data"), at("ksdata")})
        mode(folder, 0777);
    const QStringList ours{at("data/288801.mxy"), at("data/288890.mxy"), at("ksdata/288893.mxy")};
    put(ours[0], InstallationOwner);
    put(ours[1], 0);
    put(ours[2], teacher.uid);
    put(at("ksdata/288863.mxy"), Candidate);
    put(at("data/288821.mxy"), user.uid);
    const OddLeftovers odd = leaveOdd(base, inst);
    QStringList theirs = odd.all() + QStringList{at("ksdata/288863.mxy"), at("data/288821.mxy")};
    theirs.sort();
    const QStringList files = filesBelow(inst);
    const QStringList folders{standing(inst), standing(at("data")), standing(at("ksdata"))};
    const Ran ran = runBlock(shell, block, inst, base + QStringLiteral("/nohome"));
    // Every other user's entry, of every kind, and nothing of the installation's or the teacher's.
    EXPECT_EQ(named(ran.out, theirs + ours, inst).join(u'\n').toStdString(), theirs.join(u'\n').toStdString()) << ran.out.toStdString();
    // Looking changes nothing.
    EXPECT_EQ(filesBelow(inst), files);
    EXPECT_EQ((QStringList{standing(inst), standing(at("data")), standing(at("ksdata"))}), folders);
}

// Where ksdata or the data folder is a candidate's link, or the data folder is no folder of the
// installation's, the clearing stops: only the installation folder is closed, nothing is moved
// and nothing changes through the link.
void ReadmeAdminTest::clearingStops(const QString& shell, const QString& block)
{
    struct Case {
        const char* what;
        QString linked; // the folder a candidate's link stands at
        bool candidatesData = false;
    };
    const QList<Case> cases{
        {"a candidate's link at ksdata to a file of root's", QStringLiteral("ksdata")},
        {"a candidate's link at the data folder to a folder of root's", QStringLiteral("data")},
        {"a candidate's link at examdata to a folder of root's", QStringLiteral("examdata")},
        {"a data folder of a candidate's", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = scratch();
        const QString inst = base + QStringLiteral("/talvesk");
        QDir().mkpath(inst);
        mode(inst, 0777);
        const QString rootsFile = base + QStringLiteral("/root's file");
        const QString rootsFolder = base + QStringLiteral("/root's folder");
        put(rootsFolder + QStringLiteral("/288893.mxy"), 0);
        put(rootsFolder + QStringLiteral("/288821.mxy"), Candidate);
        mode(rootsFolder, 0700);
        QStringList entries{rootsFolder};
        for (const QString& name : {QStringLiteral("ksdata"), QStringLiteral("data"), QStringLiteral("examdata")}) {
            const QString path = inst + u'/' + name;
            entries << path;
            if (name == c.linked) {
                linkToRoots(name == u"ksdata" ? rootsFile : rootsFolder, path);
            } else {
                put(path + QStringLiteral("/288863.mxy"), Candidate);
                mode(path, 0777);
            }
        }
        if (c.candidatesData)
            own(inst + QStringLiteral("/data"), Candidate, Candidate);
        QStringList before;
        for (const QString& path : entries)
            before << standing(path);
        const QStringList files = filesBelow(base);
        const Ran ran = runBlock(shell, block, inst, base + QStringLiteral("/nohome"), false);
        EXPECT_NE(ran.code, 0);
        EXPECT_TRUE(ran.err.contains(QStringLiteral("stopped"))) << ran.err.toStdString();
        if (c.candidatesData) {
            EXPECT_TRUE(ran.err.contains(QStringLiteral("chown -h"))) << ran.err.toStdString();
        }
        QStringList after;
        for (const QString& path : entries)
            after << standing(path);
        EXPECT_EQ(after, before);
        EXPECT_EQ(filesBelow(base), files) << "nothing moved, no file's owner or mode changed";
        EXPECT_EQ(lstatOf(inst).st_mode & 07777, 0755u) << "the installation folder closed first";
        if (c.candidatesData) {
            // The command it prints gives the folder to the installation's owner when run.
            const QString command = ran.err.mid(ran.err.indexOf(QStringLiteral("chown -h"))).section(u'\n', 0, 0);
            EXPECT_EQ(run(shell, command).code, 0) << command.toStdString();
            EXPECT_EQ(standing(inst + QStringLiteral("/data")), QStringLiteral("0:0 40777"));
        }
    }
}

// A record folder of another user's is kept as a teacher's, and named with its owner: in a lab
// opened to all, a candidate may have put a folder of their own at ksdata, whose announcement the
// cover would show to everyone. The command it prints gives it back, and a clearing then takes
// their files out as any candidate's.
void ReadmeAdminTest::clearingNamesAnothersRecordFolder(const QString& shell, const QString& block)
{
    const QString base = scratch();
    const QString inst = base + QStringLiteral("/talvesk");
    for (const char* name : {"data", "examdata", "ksdata.installed"})
        QDir().mkpath(inst + u'/' + QLatin1String(name));
    put(inst + QStringLiteral("/ksdata.installed/170100.mxy"), 0);
    const QString theirs = inst + QStringLiteral("/ksdata/170100.mxy");
    put(theirs, Candidate);
    own(inst + QStringLiteral("/ksdata"), Candidate, Candidate);
    mode(inst, 0777);
    const Ran ran = runBlock(shell, block, inst, base + QStringLiteral("/nohome"));
    const QString command = QStringLiteral("chown -h 0:0 '%1/ksdata'").arg(inst);
    ASSERT_TRUE(ran.out.contains(command)) << ran.out.toStdString();
    EXPECT_TRUE(ran.out.contains(inst + QStringLiteral("/ksdata is user "))) << ran.out.toStdString();
    EXPECT_TRUE(there(theirs)) << "kept until it is given back";

    EXPECT_EQ(run(shell, command).code, 0);
    const Ran again = runBlock(shell, block, inst, base + QStringLiteral("/nohome"));
    EXPECT_FALSE(again.out.contains(QStringLiteral("chown"))) << again.out.toStdString();
    EXPECT_FALSE(there(theirs));
    EXPECT_EQ(lstatOf(keep + QStringLiteral("/ksdata/170100.mxy")).st_uid, Candidate);
    EXPECT_EQ(standing(inst + QStringLiteral("/ksdata")), QStringLiteral("0:0 40755"));
}

// What the clearing left, moved into the keep folder unopened; only once the folders are closed.
void ReadmeAdminTest::others(const QString& shell, const QString& block)
{
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "after the clearing" : "before the clearing, ksdata open to all");
        const QString base = scratch();
        const QString inst = base + QStringLiteral("/talvesk");
        QDir().mkpath(inst + QStringLiteral("/ksdata"));
        QDir().mkpath(inst + QStringLiteral("/data"));
        const QStringList ours{inst + QStringLiteral("/data/288801.mxy"), inst + QStringLiteral("/ksdata/288893.mxy")};
        for (const QString& path : ours)
            put(path, 0);
        if (!closed)
            mode(inst + QStringLiteral("/ksdata"), 0777);
        const OddLeftovers odd = leaveOdd(base, inst);
        const QStringList files = filesBelow(inst);
        const Ran ran = runBlock(shell, block, inst, base + QStringLiteral("/nohome"), closed);
        if (!closed) {
            EXPECT_NE(ran.code, 0);
            EXPECT_EQ(filesBelow(inst), files);
            EXPECT_TRUE(filesBelow(keep).isEmpty());
            continue;
        }
        for (const QString& path : odd.all())
            EXPECT_FALSE(there(path)) << path.toStdString();
        for (const QString& path : ours)
            EXPECT_TRUE(there(path)) << path.toStdString();
        const auto kept = [&](const QString& path) {
            return keep + QStringLiteral("/other/") + QFileInfo(path).dir().dirName() + u'/' + QFileInfo(path).fileName();
        };
        const struct stat pipe = lstatOf(kept(odd.pipe));
        EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
        EXPECT_EQ(pipe.st_uid, Candidate);
        EXPECT_TRUE(there(kept(odd.folder) + QStringLiteral("/288830.mxy")));
        EXPECT_EQ(QFile::symLinkTarget(kept(odd.link)), odd.secret);
        EXPECT_EQ(standing(odd.secret), QStringLiteral("0:0 100600"));
        EXPECT_EQ(lstatOf(kept(odd.secondName)).st_nlink, 2u);
        EXPECT_TRUE(there(odd.otherName));
        EXPECT_EQ(lstatOf(keep + QStringLiteral("/other")).st_mode & 07777, 0700u);
    }
}

// A late candidate's records, copied from the keep folder into their own folder as theirs, made
// where it is missing under the name the program gives it.
void ReadmeAdminTest::giveBack(const QString& shell, const QString& block)
{
    struct Case {
        const char* what;
        bool started;     // the candidate started once since the clearing
        bool recordSince; // and saved a record of a name the keep folder holds
    };
    const QList<Case> cases{
        {"a candidate who has not started since", false, false},
        {"a candidate who started once since", true, false},
        {"a candidate who saved a record since", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = scratch();
        // Longer than the 48 characters the folder's name keeps of it, Chinese among them.
        const QString inst = base + QStringLiteral("/机房 二楼/talvesk");
        QDir().mkpath(inst + QStringLiteral("/ksdata"));
        QDir().mkpath(inst + QStringLiteral("/data"));
        const QString home = tsupport::makeHome(base, user.uid, user.gid);
        const auto ownFolder = [&](bool save) {
            tsupport::AsUser as(user.uid, user.gid, home);
            EXPECT_TRUE(as.ok());
            files::setLookupRoot(inst);
            const QString folder = tsupport::shownPath(files::ownFolder());
            if (save) {
                EXPECT_TRUE(files::saveText(files::ownPlace(inst + QStringLiteral("/ksdata/288893.mxy")), QStringLiteral("since\r\n")));
            }
            files::setLookupRoot({});
            return folder;
        };
        if (c.started) {
            ASSERT_FALSE(ownFolder(c.recordSince).isEmpty());
        }
        // What the clearing kept: theirs, an older copy of theirs, and another candidate's.
        const QList<std::pair<QString, uid_t>> kept{{QStringLiteral("ksdata/288893.mxy"), user.uid},
                                                    {QStringLiteral("ksdata/288893.mxy.~1~"), user.uid},
                                                    {QStringLiteral("ksdata/288862.mxy"), AnotherCandidate},
                                                    {QStringLiteral("data/288892.mxy"), user.uid}};
        for (int i = 0; i < kept.size(); ++i) {
            const QString path = keep + u'/' + kept[i].first;
            put(path, kept[i].second);
            mode(path, i == 3 ? 0644 : 0600);
            const timespec times[2]{{1700000000 + i, 0}, {1700000000 + i, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
        for (const QString& f : {keep, keep + QStringLiteral("/ksdata"), keep + QStringLiteral("/data")})
            mode(f, 0700);
        const QStringList inKeep = filesBelow(keep);
        const Ran ran = runBlock(shell, block, inst, home, !c.recordSince);
        EXPECT_EQ(filesBelow(keep), inKeep) << "the keep folder as it was";
        // The folder the program takes for its own, and nothing else made beside it.
        const QString folder = ownFolder(false);
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(QDir(QFileInfo(folder).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        EXPECT_EQ(lstatOf(folder).st_mode & 07777, 0700u);
        // Theirs as they were kept: bytes, owner, mode and time.
        QStringList expected;
        for (const QString& line : inKeep)
            if (line.startsWith(QStringLiteral("data/288892.mxy ")) || (!c.recordSince && line.startsWith(QStringLiteral("ksdata/288893.mxy "))))
                expected << line;
        QStringList given = filesBelow(folder).filter(QRegularExpression(QStringLiteral("^(ksdata|data)/2888")));
        if (c.recordSince) {
            EXPECT_NE(ran.code, 0);
            EXPECT_TRUE(ran.err.contains(QStringLiteral("ksdata/288893.mxy"))) << ran.err.toStdString();
            QFile since(folder + QStringLiteral("/ksdata/288893.mxy"));
            ASSERT_TRUE(since.open(QIODevice::ReadOnly));
            EXPECT_EQ(since.readAll(), QByteArray("since\r\n"));
            given = given.filter(QRegularExpression(QStringLiteral("^data/")));
        }
        EXPECT_EQ(given.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

void ReadmeAdminTest::teacherFolder(const QString& shell, const QString& block)
{
    const QString base = scratch();
    const QString inst = base + QStringLiteral("/talvesk");
    QDir().mkpath(inst + QStringLiteral("/ksdata"));
    mode(inst + QStringLiteral("/ksdata"), 0777);
    runBlock(shell, block, inst, base + QStringLiteral("/nohome"));
    const struct stat st = lstatOf(inst + QStringLiteral("/ksdata"));
    EXPECT_EQ(st.st_uid, teacher.uid);
    EXPECT_EQ(st.st_gid, teacher.gid);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    // A candidate's link at ksdata, put while the installation folder was open to all: the block
    // closes that folder, stops, and gives nothing away through the link.
    const QString lab = scratch() + QStringLiteral("/talvesk");
    QDir().mkpath(lab);
    mode(lab, 0777);
    const QString rootsFile = QFileInfo(lab).path() + QStringLiteral("/root's file");
    linkToRoots(rootsFile, lab + QStringLiteral("/ksdata"));
    const Ran ran = runBlock(shell, block, lab, QFileInfo(lab).path() + QStringLiteral("/nohome"), false);
    EXPECT_NE(ran.code, 0);
    EXPECT_TRUE(ran.err.contains(QStringLiteral("stopped"))) << ran.err.toStdString();
    EXPECT_EQ(standing(rootsFile), QStringLiteral("0:0 100600"));
    EXPECT_EQ(lstatOf(lab).st_mode & 07777, 0755u);
}

void ReadmeAdminTest::mending(const QString& shell, const QString& block)
{
    const QString base = scratch();
    const QString home = tsupport::makeHome(base, user.uid, user.gid);
    // What a root run left: root's folders and files in the candidate's home, and a link of root's
    // there to a file of root's elsewhere, which stays root's.
    const QString rootsFile = base + QStringLiteral("/root's file");
    put(rootsFile, 0);
    put(home + QStringLiteral("/.local/share/talvesk/x-0123456789abcdef/ksdata/288893.mxy"), 0);
    put(home + QStringLiteral("/.config/talvesk/registry.ini"), 0);
    ASSERT_TRUE(QFile::link(rootsFile, home + QStringLiteral("/.local/share/talvesk/link")));
    // A candidate's hard link to a file of root's elsewhere that they may write (an installation
    // opened with chmod -R 777), in a folder of their own there.
    const QString installed = base + QStringLiteral("/installed talvesk");
    put(installed, 0);
    mode(installed, 0777);
    const QString secondName = home + QStringLiteral("/.local/share/mine/talvesk");
    QDir().mkpath(QFileInfo(secondName).path());
    own(QFileInfo(secondName).path(), user.uid, user.gid);
    ASSERT_EQ(::link(QFile::encodeName(installed).constData(), QFile::encodeName(secondName).constData()), 0);
    runBlock(shell, block, base + QStringLiteral("/talvesk"), home);
    EXPECT_EQ(lstatOf(installed).st_uid, 0u) << "a file with a second name in the home is not given away";
    for (const QString& top : {QStringLiteral("/.local"), QStringLiteral("/.config")}) {
        EXPECT_EQ(lstatOf(home + top).st_uid, user.uid);
        QDirIterator it(home + top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path == secondName)
                continue;
            EXPECT_EQ(lstatOf(path).st_uid, user.uid) << path.toStdString();
            EXPECT_EQ(lstatOf(path).st_gid, user.gid) << path.toStdString();
        }
    }
    EXPECT_EQ(lstatOf(rootsFile).st_uid, 0u) << "a link's target outside the home is not given away";
}

// Every command block of the section, run as written on a fixture of its own: the first block
// sets the names, every other one is known here by the command that changes something.
TEST_F(ReadmeAdminTest, EachCommandChangesWhatItSaysAndNothingElse)
{
    struct Check {
        const char* command; // the block's own command
        std::function<void(ReadmeAdminTest&, const QString&, const QString&)> check;
        int found = 0;
    };
    QList<Check> checks{
        {"rm -r", &ReadmeAdminTest::records},
        {"-ls)", &ReadmeAdminTest::look},
        {"-type f -links 1 \"$@\" -exec mv",
         [](ReadmeAdminTest& t, const QString& shell, const QString& block) {
             t.clearing(shell, block);
             t.clearingStops(shell, block);
             t.clearingNamesAnothersRecordFolder(shell, block);
         }},
        {"/other/", &ReadmeAdminTest::others},
        {"tar -x", &ReadmeAdminTest::giveBack},
        {"\"$teacher\":", &ReadmeAdminTest::teacherFolder},
        {"-execdir chown", &ReadmeAdminTest::mending},
    };
    for (const QString& block : blocks.mid(1)) {
        QList<Check*> matches;
        for (Check& c : checks)
            if (block.contains(QLatin1String(c.command)))
                matches << &c;
        ASSERT_EQ(matches.size(), 1) << "a block no check here knows, or more than one does:\n" << block.toStdString();
        Check* match = matches.first();
        ++match->found;
        for (const QString& shell : Shells) {
            SCOPED_TRACE(shell.toStdString() + ":\n" + block.toStdString());
            match->check(*this, shell, block);
        }
    }
    for (const Check& c : checks)
        EXPECT_EQ(c.found, 1) << "the README's block with " << c.command;
}

} // namespace
