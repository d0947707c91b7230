// Whole-file rewrites on a real file system: a write that fails part-way (the file size limit of
// a child process, which fails a write with EFBIG as a full disk fails it with ENOSPC), a rename
// that fails, a read-only target. Every save of the program and the download's save keep the old
// file, its bytes and its mode, and leave no temporary behind.

#include <gtest/gtest.h>

#include "net/download.h"
#include "files/files.h"
#include "support/http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::LoopbackHttpServer;

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0640)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs `save` in a child process whose files may not grow past `limit` bytes; what it returned
// (nothing when the child did not end normally).
std::optional<bool> savedInChild(rlim_t limit, const std::function<bool()>& save)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit r {};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(save() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// Saves `group` in a child process that is killed just before the group's rename number `n`;
// whether it was.
bool killedBeforeRename(const std::vector<files::GroupFile>& group, int n)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int renames = 0;
        files::setGroupRenameHook([&](const QString&) {
            if (++renames == n)
                ::raise(SIGKILL);
        });
        files::saveGroup(group);
        ::_exit(0);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class FileRewriteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        files::setSaveCommitHook(nullptr);
        files::setGroupRenameHook(nullptr);
        files::setSaveNameHook(nullptr);
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name); }

    // Every whole-file save, each writing `bytes` to `target` (the several-file save writes a
    // small file "other.mxy" first). The server is told here what to serve: a save may run in a
    // child process, whose changes the server does not see.
    std::vector<std::pair<const char*, std::function<bool()>>> saves(const QString& target, const QByteArray& bytes)
    {
        server.route(QStringLiteral("/f.rar"), 200, bytes);
        return {
            {"saveText", [=] { return files::saveText(target, QString::fromLatin1(bytes)); }},
            {"saveBytes", [=] { return files::saveBytes(target, bytes); }},
            {"saveFiles", [=, this] { return files::saveFiles({{file("other.mxy"), "new other\r\n"}, {target, bytes}}); }},
            {"download", [=, this] { return static_cast<bool>(net::downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target, 1 << 20)); }},
        };
    }

    QTemporaryDir dir;
    LoopbackHttpServer server;
};

} // namespace

// The new bytes fit Qt's write buffer, so a save that left the write to a buffered flush would
// find out only when the file is closed.
TEST_F(FileRewriteTest, AWriteThatFailsPartWayKeepsTheOldFile)
{
    const QByteArray fresh = QByteArray("new line\r\n").repeated(1200); // 12,000 bytes
    const QString target = file("288893.mxy");
    for (const auto& [what, save] : saves(target, fresh)) {
        writeFile(target, "old\r\n", 0640);
        writeFile(file("other.mxy"), "old other\r\n", 0604);
        EXPECT_EQ(savedInChild(4096, save), false) << what;
        EXPECT_EQ(bytesOf(target), "old\r\n") << what;
        EXPECT_EQ(modeOf(target), 0640u) << what;
        EXPECT_EQ(bytesOf(file("other.mxy")), "old other\r\n") << what;
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("288893.mxy"), QStringLiteral("other.mxy")})) << what << ": no temporary is left";

        // Room enough: the same save replaces the file and keeps its mode.
        EXPECT_EQ(savedInChild(1 << 20, save), true) << what;
        EXPECT_EQ(bytesOf(target), fresh) << what;
        EXPECT_EQ(modeOf(target), 0640u) << what;
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("288893.mxy"), QStringLiteral("other.mxy")})) << what;
    }
}

// A rename that fails after others have replaced their files (a folder in the target's place
// refuses it, also to root) puts the replaced files back: every target keeps its old bytes.
TEST_F(FileRewriteTest, SeveralFilesWithALaterRenameFailingAllKeepTheirOldFiles)
{
    const char* names[] = {"a.mxy", "b.mxy", "c.mxy"};
    for (const int failing : {1, 2}) {
        for (const char* n : names) {
            QFile::remove(file(n));
            QDir(file(n)).removeRecursively();
        }
        writeFile(file("a.mxy"), "old a\r\n", 0600);
        writeFile(file("b.mxy"), "old b\r\n", 0644);
        writeFile(file("c.mxy"), "old c\r\n", 0644);
        // The failing target is a folder with a file in it.
        ASSERT_TRUE(QFile::remove(file(names[failing])));
        ASSERT_TRUE(QDir().mkpath(file(names[failing])));
        writeFile(file(names[failing]) + QStringLiteral("/keep"), "kept");
        const QStringList before = entries();

        EXPECT_FALSE(files::saveFiles({{file("a.mxy"), "new a\r\n"}, {file("b.mxy"), "new b\r\n"}, {file("c.mxy"), "new c\r\n"}})) << failing;
        for (int i = 0; i < 3; ++i) {
            if (i == failing)
                EXPECT_EQ(bytesOf(file(names[i]) + QStringLiteral("/keep")), "kept") << failing;
            else
                EXPECT_EQ(bytesOf(file(names[i])), QByteArray("old ") + char('a' + i) + "\r\n") << failing << " " << names[i];
        }
        EXPECT_EQ(modeOf(file("a.mxy")), 0600u) << failing;
        EXPECT_EQ(entries(), before) << failing << ": nothing left beside the files";
    }

    // A file that did not exist before is removed again.
    QDir(file("c.mxy")).removeRecursively();
    QFile::remove(file("a.mxy"));
    ASSERT_TRUE(QDir().mkpath(file("c.mxy")));
    EXPECT_FALSE(files::saveFiles({{file("a.mxy"), "new a\r\n"}, {file("b.mxy"), "new b\r\n"}, {file("c.mxy"), "new c\r\n"}}));
    EXPECT_FALSE(QFile::exists(file("a.mxy")));
    EXPECT_EQ(bytesOf(file("b.mxy")), "old b\r\n");
}

// A read-only file is kept by every save alike, also when root runs the program.
TEST_F(FileRewriteTest, AReadOnlyTargetIsKept)
{
    const QString target = file("288893.mxy");
    for (const auto& [what, save] : saves(target, "new\r\n")) {
        writeFile(target, "old\r\n", 0444);
        writeFile(file("other.mxy"), "old other\r\n", 0644);
        EXPECT_FALSE(save()) << what;
        EXPECT_EQ(bytesOf(target), "old\r\n") << what;
        EXPECT_EQ(modeOf(target), 0444u) << what;
        EXPECT_EQ(bytesOf(file("other.mxy")), "old other\r\n") << what;
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("288893.mxy"), QStringLiteral("other.mxy")})) << what;
    }
}

// A new file takes the mode a plain create gives: what the umask leaves of read and write.
TEST_F(FileRewriteTest, ANewFileTakesTheModeOfAPlainCreate)
{
    const mode_t mask = ::umask(027);
    EXPECT_TRUE(files::saveBytes(file("new.mxy"), "x"));
    ::umask(mask);
    EXPECT_EQ(modeOf(file("new.mxy")), 0640u);
}

// A symbolic link in a save's place, to a file outside or to none: every save replaces the link
// by a regular file with the new bytes and leaves what it pointed to as it was. A link among the
// folders on the way is followed.
TEST_F(FileRewriteTest, ASaveReplacesALinkInsteadOfWritingThroughIt)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString outsideFile = outside.filePath(QStringLiteral("kept.txt"));
    const QString missing = outside.filePath(QStringLiteral("missing.txt"));
    const QString target = file("288895.mxy");
    for (const QString& pointsTo : {outsideFile, missing}) {
        for (const auto& [what, save] : saves(target, "new\r\n")) {
            writeFile(outsideFile, "outside\r\n");
            QFile::remove(missing);
            QFile::remove(target);
            ASSERT_TRUE(QFile::link(pointsTo, target));
            writeFile(file("other.mxy"), "old other\r\n");
            EXPECT_TRUE(save()) << what;
            EXPECT_FALSE(QFileInfo(target).isSymLink()) << what;
            EXPECT_TRUE(QFileInfo(target).isFile()) << what;
            EXPECT_EQ(bytesOf(target), "new\r\n") << what;
            EXPECT_EQ(bytesOf(outsideFile), "outside\r\n") << what;
            EXPECT_FALSE(QFile::exists(missing)) << what;
            EXPECT_EQ(entries(), (QStringList{QStringLiteral("288895.mxy"), QStringLiteral("other.mxy")})) << what;
        }
    }

    // The record folder a link to a folder outside: the save lands there.
    ASSERT_TRUE(QFile::link(outside.path(), file("ksdata")));
    EXPECT_TRUE(files::saveFiles({{file("ksdata/a.mxy"), "a\r\n"}, {file("ksdata/b.mxy"), "b\r\n"}}));
    EXPECT_EQ(bytesOf(outside.filePath(QStringLiteral("a.mxy"))), "a\r\n");
    EXPECT_EQ(bytesOf(outside.filePath(QStringLiteral("b.mxy"))), "b\r\n");
    EXPECT_TRUE(QFileInfo(file("ksdata")).isSymLink());
}

// A group of three files whose process is killed between its second and its third rename: the
// next start puts every file back (a new one removed again) and leaves nothing beside them. A
// group that ends leaves no journal or old copy.
TEST_F(FileRewriteTest, AGroupKilledBetweenItsRenamesIsPutBackAtTheNextStart)
{
    const QString a = file("288891.mxy"), b = file("182420.mxy"), c = file("182421.mxy"), d = file("182422.mxy");
    const std::vector<files::GroupFile> group{{a, "new a\r\n"}, {b, "new b\r\n"}, {c, "new c\r\n"}, {d, std::nullopt}};
    for (const bool cExists : {true, false}) {
        writeFile(a, "old a\r\n");
        writeFile(b, "old b\r\n", 0600);
        QFile::remove(c);
        if (cExists)
            writeFile(c, "old c\r\n");
        writeFile(d, "old d\r\n");
        const QStringList before = entries();

        ASSERT_TRUE(killedBeforeRename(group, 3)) << cExists;
        ASSERT_EQ(bytesOf(a), "new a\r\n") << "killed after the second rename";
        ASSERT_EQ(bytesOf(b), "new b\r\n");

        EXPECT_EQ(files::recoverSaves({dir.path()}), QStringList()) << cExists;
        EXPECT_EQ(bytesOf(a), "old a\r\n") << cExists;
        EXPECT_EQ(bytesOf(b), "old b\r\n") << cExists;
        EXPECT_EQ(modeOf(b), 0600u) << cExists;
        EXPECT_EQ(bytesOf(c), cExists ? QByteArray("old c\r\n") : QByteArray("<missing>")) << cExists;
        EXPECT_EQ(bytesOf(d), "old d\r\n") << cExists;
        EXPECT_EQ(entries(), before) << cExists << ": nothing left beside the files";

        EXPECT_EQ(files::saveGroup(group), files::GroupSave::Saved) << cExists;
        EXPECT_EQ(bytesOf(c), "new c\r\n") << cExists;
        EXPECT_FALSE(QFile::exists(d)) << cExists;
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("182420.mxy"), QStringLiteral("182421.mxy"), QStringLiteral("288891.mxy")})) << cExists;
    }
}

// Whoever may write in the record folder can put a pipe in the place of a group's journal while
// the group is saved: the save neither waits for a reader of it nor writes into it, and ends with
// its new files and nothing left beside them. An alarm ends a save that would wait for good.
TEST_F(FileRewriteTest, APipeInTheJournalsPlaceDoesNotHoldTheSave)
{
    const QString a = file("288891.mxy"), b = file("182420.mxy");
    writeFile(a, "old a\r\n");
    writeFile(b, "old b\r\n");
    const std::optional<bool> saved = savedInChild(RLIM_INFINITY, [&] {
        ::alarm(10);
        files::setGroupRenameHook([&](const QString&) {
            for (const QString& journal : entries().filter(QStringLiteral(".talvesk-group-")))
                if (QFile::remove(dir.filePath(journal)))
                    ::mkfifo(QFile::encodeName(dir.filePath(journal)).constData(), 0666);
        });
        return files::saveGroup({{a, "new a\r\n"}, {b, "new b\r\n"}}) == files::GroupSave::Saved;
    });
    ASSERT_TRUE(saved.has_value()) << "the save did not end";
    EXPECT_TRUE(*saved);
    EXPECT_EQ(bytesOf(a), "new a\r\n");
    EXPECT_EQ(bytesOf(b), "new b\r\n");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("182420.mxy"), QStringLiteral("288891.mxy")}));
}

// A journal that cannot be read at a start (a disk error, no permission) is no journal cut short:
// it and the old copies of its group stay, and it is told, so that a later start puts the group
// back.
TEST_F(FileRewriteTest, AJournalThatCannotBeReadKeepsItsGroupForTheNextStart)
{
    const QString a = file("288891.mxy"), b = file("182420.mxy");
    const std::vector<files::GroupFile> group{{a, "new a\r\n"}, {b, "new b\r\n"}};
    for (const files::ReadFailure failure : {files::ReadFailure::AtOpen, files::ReadFailure::PartWay}) {
        writeFile(a, "old a\r\n");
        writeFile(b, "old b\r\n");
        const QStringList before = entries();
        ASSERT_TRUE(killedBeforeRename(group, 2));
        ASSERT_EQ(bytesOf(a), "new a\r\n") << "killed after the first rename";

        files::setReadFailureHook([failure](const QString& p) { return p.contains(QStringLiteral(".talvesk-group-")) ? failure : files::ReadFailure::None; });
        const QStringList told = files::recoverSaves({dir.path()});
        files::setReadFailureHook(nullptr);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("288891.mxy.talvesk-group-"))) << told[0].toStdString();
        EXPECT_EQ(entries().filter(QStringLiteral(".talvesk-old-")).size(), 2) << "the old copies stay";

        EXPECT_EQ(files::recoverSaves({dir.path()}), QStringList());
        EXPECT_EQ(bytesOf(a), "old a\r\n");
        EXPECT_EQ(bytesOf(b), "old b\r\n");
        EXPECT_EQ(entries(), before);
    }
}

// At a start, the program's own leftovers go: temporaries of saves and downloads cut off, and
// journals cut short while they were written with the old copies of their groups (each old copy
// under an id of its own is a second name of its file). Names that only look alike stay: another
// form of id, an old copy whose group is unknown, a journal that is not one of the program's, a
// link or a folder.
TEST_F(FileRewriteTest, TheStartRemovesOnlyTheProgramsOwnLeftovers)
{
    const std::pair<const char*, QByteArray> leftovers[] = {
        {"288862.mxy.talvesk-new-0a1b2c3d", "x"},
        {"288821.mxy.talvesk-new-zzzzzzzz", "x"},
        // Journals cut short (their groups had not begun their renames) and their old copies.
        {"288891.mxy.talvesk-group-00000000", "talvesk file group\n288891.mxy old ab"},
        {"288891.mxy.talvesk-old-00000000", "x"},
        {"182420.mxy.talvesk-old-00000000", "x"},
        {"288893.mxy.talvesk-group-11111111", ""},
        {"288893.mxy.talvesk-old-11111111", "x"},
    };
    const std::pair<const char*, QByteArray> others[] = {
        {"288862.mxy", "mine"}, {"288862.mxy.6g4ta", "mine"}, {"288862.mxy.old", "mine"},
        {"288862.mxy.talvesk-new-0A1B2C3D", "mine"}, {"288862.mxy.talvesk-new-0a1b2c3", "mine"},
        {"288862.mxy.talvesk-new-0a1b2c3de", "mine"}, {".talvesk-new-0a1b2c3d", "mine"},
        {"288862.mxy.talvesk-tmp-0a1b2c3d", "mine"}, {"notes.talvesk-old-0a1b2c3d.txt", "mine"},
        {"mynotes.txt.talvesk-old-12345678", "mine"}, {"288862.mxy.talvesk-old-0a1b2c3d", "mine"},
        {"notes.txt.talvesk-group-22222222", "mine"},
        {"notes.txt.talvesk-old-22222222", "mine"},
    };
    for (const auto& [name, bytes] : leftovers)
        writeFile(file(name), bytes);
    for (const auto& [name, bytes] : others)
        writeFile(file(name), bytes);
    ASSERT_EQ(::link(QFile::encodeName(file("288862.mxy")).constData(), QFile::encodeName(file("288862.mxy.talvesk-old-9x8y7z6w")).constData()), 0);
    // A folder or a link under such a name is none of ours.
    ASSERT_TRUE(QDir().mkpath(file("288863.mxy.talvesk-new-0a1b2c3d")));
    ASSERT_EQ(::symlink("288862.mxy", QFile::encodeName(file("288864.mxy.talvesk-new-0a1b2c3d")).constData()), 0);
    QStringList kept{QStringLiteral("288863.mxy.talvesk-new-0a1b2c3d"), QStringLiteral("288864.mxy.talvesk-new-0a1b2c3d")};
    for (const auto& other : others)
        kept << QString::fromLatin1(other.first);
    kept.sort();

    EXPECT_EQ(files::recoverSaves({dir.path(), file("missing")}), QStringList());
    EXPECT_EQ(entries(), kept);
    for (const auto& [name, bytes] : others)
        EXPECT_EQ(bytesOf(file(name)), bytes) << name;
}

// Whoever else may write in a shared record folder can plant files under the names of the
// program's leftovers: a journal that would remove a record, one that would put a file of theirs
// in a record's place, a temporary, an old copy of a group the program had begun. Another user's
// are left as they are and not told, also below the folders the updater writes in; the running
// user's own are dealt with.
TEST_F(FileRewriteTest, TheStartActsOnlyOnTheRunningUsersLeftovers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to another user needs root";
    const std::pair<const char*, QByteArray> planted[] = {
        {"288893.mxy.talvesk-group-abcdefgh", "talvesk file group\n288893.mxy none remove\nend\n"},
        {"100000.mxy.talvesk-group-bcdefghi", "talvesk file group\n100000.mxy old remove\nend\n"},
        {"100000.mxy.talvesk-old-bcdefghi", "planted"},
        {"288862.mxy.talvesk-new-0a1b2c3d", "x"},
        {"data/p1.mxy.talvesk-new-0a1b2c3d", "x"},
        // Named after a group of the program's own whose journal was cut short.
        {"182420.mxy.talvesk-old-k3j9x2aa", "x"},
    };
    ASSERT_TRUE(QDir().mkpath(file("data")));
    for (const bool own : {false, true}) {
        writeFile(file("288893.mxy"), "progress");
        writeFile(file("100000.mxy"), "announcement");
        writeFile(file("182420.mxy.talvesk-group-k3j9x2aa"), "talvesk file group\n");
        const uid_t owner = own ? ::geteuid() : 65534;
        for (const auto& [name, bytes] : planted) {
            writeFile(file(name), bytes);
            ASSERT_EQ(::lchown(QFile::encodeName(file(name)).constData(), owner, owner), 0) << name;
        }

        EXPECT_EQ(files::recoverSaves({dir.path()}, {file("data")}), QStringList()) << own;
        EXPECT_EQ(bytesOf(file("288893.mxy")), own ? QByteArray("<missing>") : QByteArray("progress")) << own;
        EXPECT_EQ(bytesOf(file("100000.mxy")), own ? QByteArray("planted") : QByteArray("announcement")) << own;
        EXPECT_FALSE(QFile::exists(file("182420.mxy.talvesk-group-k3j9x2aa"))) << own;
        for (const auto& [name, bytes] : planted)
            EXPECT_EQ(bytesOf(file(name)), own ? QByteArray("<missing>") : bytes) << own << name;
        for (const auto& [name, bytes] : planted)
            QFile::remove(file(name));
    }
}

// A journal under a name the program never makes (not UTF-8, an id of another form) is none of
// its own: it stays and is not told, so that no start tells it again and again.
TEST_F(FileRewriteTest, AJournalUnderANameTheProgramNeverMakesIsLeftAlone)
{
    writeFile(file("288893.mxy"), "progress");
    for (const QByteArray& name : {QByteArray("\xff\xfe.mxy.talvesk-group-abcdefgh"), QByteArray("288893.mxy.talvesk-group-ABCDEFGH")}) {
        const QByteArray journal = QFile::encodeName(dir.path()) + '/' + name;
        const QByteArray text = "talvesk file group\n288893.mxy none remove\nend\n";
        const int fd = ::open(journal.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.constData(), text.size()), text.size());
        ::close(fd);

        EXPECT_EQ(files::recoverSaves({dir.path()}), QStringList()) << name.toHex().constData();
        EXPECT_EQ(bytesOf(file("288893.mxy")), "progress");
        struct stat st {};
        EXPECT_EQ(::lstat(journal.constData(), &st), 0) << "left in its place";
    }
}

// A group killed after every rename, once its journal says it is done, while its old copies
// go: the next start removes the rest of them and keeps the new files.
TEST_F(FileRewriteTest, AGroupKilledAfterItEndedKeepsItsNewFiles)
{
    writeFile(file("288891.mxy"), "new a\r\n");
    writeFile(file("182420.mxy"), "new b\r\n");
    writeFile(file("182421.mxy"), "new c\r\n");
    writeFile(file("182420.mxy.talvesk-old-k3j9x2aa"), "old b\r\n");
    writeFile(file("288891.mxy.talvesk-group-k3j9x2aa"),
              "talvesk file group\n288891.mxy old abcdefgh\n182420.mxy old abcdefgi\n182421.mxy none abcdefgj\nend\ndone\n");
    EXPECT_EQ(files::recoverSaves({dir.path()}), QStringList());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("182420.mxy"), QStringLiteral("182421.mxy"), QStringLiteral("288891.mxy")}));
    EXPECT_EQ(bytesOf(file("288891.mxy")), "new a\r\n");
    EXPECT_EQ(bytesOf(file("182420.mxy")), "new b\r\n");
    EXPECT_EQ(bytesOf(file("182421.mxy")), "new c\r\n");
}

// A group cut off between its renames, by a kill or (as root can give a folder away) by another
// user's folder at a name it was creating, may leave its journal; the candidate then saves the
// same files again, and the next start keeps those newer files: a journal undoes only what its
// own group wrote, and ends without a word, its old copies gone.
TEST_F(FileRewriteTest, ALeftJournalNeverUndoesALaterSaveOfItsFiles)
{
    const QString a = file("288891.mxy"), b = file("182420.mxy"), c = file("182421.mxy"), d = file("182422.mxy");
    const std::vector<files::GroupFile> group{{a, "new a\r\n"}, {b, "new b\r\n"}, {c, "new c\r\n"}, {d, std::nullopt}};
    const std::vector<files::GroupFile> later{{a, "later a\r\n"}, {b, "later b\r\n"}, {c, "later c\r\n"}, {d, "later d\r\n"}};
    for (const bool killed : {true, false}) {
        if (!killed && ::geteuid() != 0)
            continue;
        writeFile(a, "old a\r\n");
        writeFile(b, "old b\r\n");
        QFile::remove(c);
        writeFile(d, "old d\r\n");
        if (killed) {
            ASSERT_TRUE(killedBeforeRename(group, 3));
        } else {
            files::setGroupRenameHook([&](const QString& path) {
                if (path == c && QDir().mkdir(c)) {
                    ASSERT_EQ(::lchown(QFile::encodeName(c).constData(), 65534, 65534), 0);
                }
            });
            EXPECT_NE(files::saveGroup(group), files::GroupSave::Saved);
            files::setGroupRenameHook(nullptr);
            ASSERT_TRUE(QDir().rmdir(c)) << "the other user takes their folder away";
        }

        ASSERT_EQ(files::saveGroup(later), files::GroupSave::Saved) << killed;
        EXPECT_EQ(files::recoverSaves({dir.path()}), QStringList()) << killed;
        for (const files::GroupFile& f : later)
            EXPECT_EQ(bytesOf(f.path), *f.bytes) << killed << " " << f.path.toStdString();
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("182420.mxy"), QStringLiteral("182421.mxy"), QStringLiteral("182422.mxy"), QStringLiteral("288891.mxy")})) << killed;
    }
}

// Another user who may write in the record folder (open to all, sticky) sees each name a group
// makes beside its files as soon as it is made, and takes at once every name of that id beside
// each file of the group. The group is saved all the same, their files stay as they are, and
// nothing of the group's is left beside its files, also after the next start.
TEST_F(FileRewriteTest, AGroupIsSavedWhateverNamesAnotherUserTakesBesideItsFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to another user needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString a = file("288891.mxy"), b = file("182420.mxy"), c = file("182421.mxy"), d = file("182422.mxy");
    writeFile(a, "old a\r\n");
    writeFile(b, "old b\r\n");
    writeFile(d, "old d\r\n");
    QStringList taken;
    files::setSaveNameHook([&](const QString& name) {
        const QString id = name.right(8);
        for (const QString& target : {a, b, c, d})
            for (const char* mark : {".talvesk-new-", ".talvesk-old-", ".talvesk-group-"}) {
                const QString theirs = target + QLatin1String(mark) + id;
                if (QFile::exists(theirs))
                    continue;
                writeFile(theirs, "theirs");
                ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
                taken << QFileInfo(theirs).fileName();
            }
    });
    const files::GroupSave saved = files::saveGroup({{a, "new a\r\n"}, {b, "new b\r\n"}, {c, "new c\r\n"}, {d, std::nullopt}});
    files::setSaveNameHook(nullptr);

    EXPECT_EQ(saved, files::GroupSave::Saved);
    EXPECT_EQ(bytesOf(a), "new a\r\n");
    EXPECT_EQ(bytesOf(b), "new b\r\n");
    EXPECT_EQ(bytesOf(c), "new c\r\n");
    EXPECT_FALSE(QFile::exists(d));
    EXPECT_EQ(files::recoverSaves({dir.path()}), QStringList());
    QStringList expected = taken + QStringList{QStringLiteral("182420.mxy"), QStringLiteral("182421.mxy"), QStringLiteral("288891.mxy")};
    expected.sort();
    EXPECT_EQ(entries(), expected);
    for (const QString& name : taken)
        EXPECT_EQ(bytesOf(dir.filePath(name)), "theirs") << name.toStdString();
}

// A download killed before its file took the place of the old one leaves its temporary in the
// folder it wrote, also below the folders the updater writes in: the next start finds those
// folders whatever their case and removes the temporary there; a link to a folder elsewhere is
// not followed, and another folder of the installation is not searched.
TEST_F(FileRewriteTest, TheStartRemovesATemporaryLeftBelowTheFoldersTheUpdateWritesIn)
{
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("x.mxy.talvesk-new-0a1b2c3d")), "theirs");
    ASSERT_TRUE(QDir().mkpath(file("EXAMDATA/Sub/deep")));
    ASSERT_TRUE(QDir().mkpath(file("other")));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(file("EXAMDATA/link")).constData()), 0);
    writeFile(file("other/x.mxy.talvesk-new-0a1b2c3d"), "kept");
    const QString target = file("EXAMDATA/Sub/deep/p1.mxy");
    server.route(QStringLiteral("/p1.mxy"), 200, QByteArray(64 * 1024, 'p'));
    const pid_t pid = ::fork();
    if (pid == 0) {
        files::setSaveCommitHook([](const QString&) {
            ::raise(SIGKILL);
            return false;
        });
        net::downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/p1.mxy")), target, 1 << 20);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_TRUE(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status));
    const QStringList left = QDir(file("EXAMDATA/Sub/deep")).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(left[0].startsWith(QStringLiteral("p1.mxy.talvesk-new-"))) << left[0].toStdString();

    EXPECT_EQ(files::recoverSaves({dir.path()}, {file("data"), file("ksdata"), file("examdata")}), QStringList());
    EXPECT_EQ(QDir(file("EXAMDATA/Sub/deep")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(bytesOf(file("other/x.mxy.talvesk-new-0a1b2c3d")), "kept");
    EXPECT_EQ(bytesOf(elsewhere.filePath(QStringLiteral("x.mxy.talvesk-new-0a1b2c3d"))), "theirs");
}
