// An installation that root owns and nobody else may write, shared by several users: each
// candidate's records and session files lie in a folder of their own for it, which the others
// cannot read; the owner of a folder that is theirs alone writes in place, and the owner of one
// others may write in (a lab set up the old way, a teacher's group folder) keeps their files in a
// folder of their own as everyone else; a record of a user's own already in the installation
// comes with them once, root's included; a home that takes no folder keeps no records, but
// sessions are still built.
#include "cover_fixture.h"

#include "controls/frm_qvmsgbox.h"
#include "cover/cover_files.h"
#include "cover/frm_fengmian.h"
#include "cover/list_practice.h"
#include "cover/random_papers.h"
#include "cover/session_builder.h"
#include "files/carry_over.h"
#include "files/installation_file.h"
#include "files/own_place.h"
#include "forms/msgbox.h"
#include "session/frm_chengji.h"
#include "session/frm_end1.h"
#include "session/frm_logon.h"
#include "session/frm_tm.h"
#include "session/record_files.h"
#include "startup/start_values.h"
#include "support/as_user.h"
#include "support/events.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>
#include <fcntl.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace covertest;

namespace {

constexpr uid_t CandidateA = 65534;
constexpr uid_t CandidateB = 65533;
constexpr uid_t Teacher = 65532;
constexpr gid_t Class = 65531;

class SharedInstallationTest : public InstallationTest {
protected:
    void SetUp() override
    {
        if (!tsupport::AsUser::possible())
            GTEST_SKIP() << "only root can run the program as other users";
        InstallationTest::SetUp();
        ASSERT_TRUE(homes.isValid());
        writePapersAndUnits();
        S().RunLogPath.clear(); // the fixture's lies in the installation
        tsupport::installAsRoot(app.path());
        files::setLookupRoot(app.path());
    }
    void TearDown() override
    {
        files::setLookupRoot({});
        InstallationTest::TearDown();
    }

    QString home(uid_t uid) const { return tsupport::makeHome(homes.path(), uid, uid); }
    QString recordOf(const QString& number) const { return records::recordPath(S().AppPath, number); }

    // Every file of the installation with its bytes.
    std::map<QString, QByteArray> installation() const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(app.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path] = fileBytes(path);
        }
        return files;
    }

    // What a candidate does in one sitting, each step as the cover starts it: marks a favourite,
    // sits the first fixed paper (its session built and launched, its wrong list and the wrong
    // questions kept), practises the favourites and the wrong questions, and generates a random
    // paper. The folder their records went to.
    QString sitting(const QString& mark)
    {
        SessionState& s = S();
        EXPECT_TRUE(recordsCanBeKept(s.AppPath)) << "the start would say nothing";
        EXPECT_TRUE(records::writeRecords({{recordOf(records::FavouriteList), mark}, {recordOf(records::FavouriteFlags), QStringLiteral("F")}}));

        s.SessionKind = 0;
        s.SetIndex = 0;
        EXPECT_TRUE(cover::InitShiTi(papers::paddedPaper(papers::paperLine(0).value_or(QString())), 0)) << "the exam's files";
        EXPECT_TRUE(cover::prepareLaunch(s));
        EXPECT_EQ(s.QuestionCount, 40);
        EXPECT_TRUE(records::writeRecords({{records::paperWrongListPath(s.AppPath, 1), mark}, {recordOf(records::WrongList), mark}}));

        for (const cover::QuestionList list : {cover::QuestionList::Favourites, cover::QuestionList::Wrong}) {
            const cover::ListPractice plan = cover::planListPractice(list, cover::NotReviewedBit | cover::ReviewedBit,
                                                                     records::readListLine(recordOf(cover::listFileName(list))),
                                                                     records::readListLine(recordOf(cover::flagFileName(list))));
            EXPECT_EQ(plan.ids, mark);
            EXPECT_TRUE(cover::InitShiTi(plan.ids, 19));
            s.SessionKind = plan.sessionKind;
            s.SetIndex = plan.setIndex;
            EXPECT_TRUE(cover::prepareLaunch(s));
            EXPECT_EQ(s.QuestionCount, 1);
        }

        std::uint32_t state = 7;
        const papers::Uniform random = [&state] {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) / static_cast<double>(1u << 24);
        };
        const papers::Change paper = papers::planGeneration(std::vector<int>{15, 15, 15}, random, 0, QStringLiteral("now"));
        EXPECT_TRUE(paper.done && papers::applyChange(paper) == papers::Applied::Written) << "a random paper";
        EXPECT_EQ(papers::paperLine(20), paper.paper);
        return QFileInfo(recordOf(records::FavouriteList)).path();
    }

    QTemporaryDir homes;
};

// Two candidates one after the other: each keeps what they did in their own folder, which the
// other cannot read, and starts from their own records, not the other's; the installation stays
// as root installed it.
TEST_F(SharedInstallationTest, TwoCandidatesKeepTheirOwnRecordsThatTheOtherCannotRead)
{
    const auto installed = installation();
    const struct {
        uid_t uid;
        const char* mark;
    } candidates[] = {{CandidateA, "0101"}, {CandidateB, "0202"}};
    std::map<uid_t, QString> folders;
    for (const auto& c : candidates) {
        const QString own = home(c.uid);
        const tsupport::AsUser user(c.uid, c.uid, own);
        ASSERT_TRUE(user.ok());
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QString()) << "nothing of the other's";
        folders[c.uid] = tsupport::shownPath(sitting(QString::fromLatin1(c.mark)));
        EXPECT_TRUE(folders[c.uid].startsWith(own + u'/')) << folders[c.uid].toStdString();
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(QFileInfo(folders[c.uid]).path()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << "their folder for the installation";
        EXPECT_TRUE(tsupport::shownPath(S().StepFilePath).startsWith(QFileInfo(folders[c.uid]).path() + u'/')) << S().StepFilePath.toStdString();
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QString::fromLatin1(c.mark));
    }
    {
        const tsupport::AsUser user(CandidateB, CandidateB, home(CandidateB));
        QFile other(folders[CandidateA] + QStringLiteral("/288862.mxy"));
        EXPECT_FALSE(other.open(QIODevice::ReadOnly)) << "A's mark is not B's to read";
    }
    EXPECT_EQ(installation(), installed);
}

// Who writes in the record folder in place: nobody, once others may write in it (a teacher's
// record folder that is the class's, 2775, the teacher's own records included); the session files
// follow the data folder's owner, whose folder it is alone.
TEST_F(SharedInstallationTest, TheOwnerOfAFolderWritesInPlaceAndEveryoneElseInTheirOwn)
{
    const QString ksdata = app.filePath(QStringLiteral("ksdata"));
    ASSERT_EQ(::chown(QFile::encodeName(ksdata).constData(), Teacher, Class), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ksdata).constData(), 02775), 0);
    const struct {
        const char* who;
        uid_t uid;
        bool recordsInPlace;
        bool sessionsInPlace;
    } cases[] = {
        {"the teacher", Teacher, false, false},
        {"a candidate of the class", CandidateA, false, false},
        {"root", 0, false, true},
    };
    for (const auto& c : cases) {
        const tsupport::AsUser user(c.uid, c.uid, home(c.uid), {Class});
        ASSERT_TRUE(user.ok());
        const QString folder = sitting(QString::fromLatin1("0303"));
        EXPECT_EQ(folder == ksdata, c.recordsInPlace) << c.who << ' ' << folder.toStdString();
        EXPECT_EQ(S().StepFilePath.startsWith(app.path() + u'/'), c.sessionsInPlace) << c.who << ' ' << S().StepFilePath.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(app.filePath(QStringLiteral("ksdata/288862.mxy")))) << "nobody's records in the class's folder";
}

// At each start, a candidate's own files left in the installation's record and data folders (a
// lab's, open to all) move into their own folder and leave the installation: nothing of another
// user's, no link of their own, no file of a kind that is not theirs. One already in their own
// folder is never replaced (the installation's copy stays); one that could not be saved stays
// for the next start; a folder the administrator removed is not filled again.
TEST_F(SharedInstallationTest, ACandidatesOwnFilesInTheInstallationMoveIntoTheirFolder)
{
    for (const char* folder : {"ksdata", "excel"})
        ASSERT_EQ(::chmod(QFile::encodeName(app.filePath(QString::fromLatin1(folder))).constData(), 01777), 0);
    const auto put = [&](const QString& name, const QByteArray& bytes, uid_t owner) {
        const QString path = app.filePath(name);
        tsupport::writeBytes(path, bytes);
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
        return path;
    };
    const QString mine = put(QStringLiteral("ksdata/288862.mxy"), "0101\r\n", CandidateA);
    // A session file is built anew before it is used: not carried.
    const QString session = put(QStringLiteral("excel/288801.mxy"), "0101\r\n", CandidateA);
    const QString others = put(QStringLiteral("ksdata/288863.mxy"), "0909\r\n", CandidateB);
    const QString notOwnKind = put(QStringLiteral("excel/288830.mxy"), "bank\r\n", CandidateA);
    const QString link = app.filePath(QStringLiteral("ksdata/288893.mxy"));
    ASSERT_TRUE(QFile::link(others, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), CandidateA, CandidateA), 0);
    const QString own = home(CandidateA);
    const auto nextStart = [&] {
        files::setLookupRoot({});
        files::setLookupRoot(app.path());
        return carryOverOwnRecords(S().DataDir);
    };

    {
        const tsupport::AsUser user(CandidateA, CandidateA, own);
        // A home that takes no byte: nothing is lost, and the start says so.
        files::setSaveCommitHook([](const QString&) { return false; });
        EXPECT_FALSE(nextStart());
        files::setSaveCommitHook({});
        EXPECT_EQ(fileBytes(mine), "0101\r\n");
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QString());

        EXPECT_TRUE(nextStart()) << "with room";
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0101"));
        EXPECT_TRUE(tsupport::shownPath(recordOf(records::FavouriteList)).startsWith(own + u'/'));
        EXPECT_FALSE(QFileInfo::exists(cover::sessionFile(1)));
        EXPECT_FALSE(QFileInfo::exists(mine));
        EXPECT_EQ(records::readListLine(recordOf(records::WrongList)), QString()) << "B's wrong questions";
        EXPECT_FALSE(QFileInfo::exists(recordOf(records::UnitProgress))) << "a link is not carried";
        for (const QString& stays : {others, notOwnKind, link, session})
            EXPECT_TRUE(QFileInfo(stays).isSymLink() || QFileInfo::exists(stays)) << stays.toStdString();

        // An older build wrote it again, after theirs: they go on with the newer, and theirs is
        // kept beside it.
        put(QStringLiteral("ksdata/288862.mxy"), "0707\r\n", CandidateA);
        EXPECT_TRUE(nextStart());
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0707"));
        EXPECT_FALSE(QFileInfo::exists(mine));
        const QStringList older = QDir(QFileInfo(recordOf(records::FavouriteList)).path()).entryList({QStringLiteral("288862.mxy.older-*")});
        ASSERT_EQ(older.size(), 1);
        EXPECT_EQ(fileBytes(QFileInfo(recordOf(records::FavouriteList)).path() + u'/' + older[0]), "0101\r\n");
        // A start ended between a move's save and its removal: the next one finishes it.
        put(QStringLiteral("ksdata/288862.mxy"), "0707\r\n", CandidateA);
        EXPECT_TRUE(nextStart());
        EXPECT_FALSE(QFileInfo::exists(mine));
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0707"));
    }
    // The administrator removes their folder: what was moved is gone for good.
    ASSERT_TRUE(QDir(own + QStringLiteral("/.local/share/talvesk")).removeRecursively());
    {
        const tsupport::AsUser user(CandidateA, CandidateA, own);
        EXPECT_TRUE(nextStart());
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QString());
        EXPECT_FALSE(QFileInfo::exists(cover::sessionFile(1)));
    }
}

// A home in which no folder can be made: the start's question says the records will not be kept,
// a save fails, and nothing goes into the installation in their stead; a session's files go to a
// private folder of the run, so practice goes on.
TEST_F(SharedInstallationTest, AHomeThatTakesNoFolderKeepsNoRecordsButBuildsSessions)
{
    ASSERT_EQ(::chmod(QFile::encodeName(app.filePath(QStringLiteral("ksdata"))).constData(), 0777), 0);
    const auto installed = installation();
    const QString own = home(CandidateA);
    ::chmod(QFile::encodeName(own).constData(), 0500);
    const tsupport::AsUser user(CandidateA, CandidateA, own);
    EXPECT_FALSE(recordsCanBeKept(S().AppPath));
    EXPECT_FALSE(records::writeRecord(recordOf(records::FavouriteList), QStringLiteral("0101")));
    EXPECT_TRUE(cover::InitShiTi(QStringLiteral("0101"), 19));
    const QString scratch = tsupport::shownPath(QFileInfo(cover::sessionFile(19)).path());
    EXPECT_TRUE(QFileInfo(scratch).fileName().startsWith(QStringLiteral("talvesk-%1-").arg(CandidateA))) << scratch.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(scratch).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, CandidateA);
    EXPECT_EQ(installation(), installed);
}

// A lab set up the old way (record and data folders of root's, open to all) started by root
// first, as an administrator checks an upgrade, then by a candidate: each start carries over only
// its own user's leftovers; root neither reads the candidate's records as its own nor is kept
// from saving by a read-only one; the first-run flag stays for the others; both records survive,
// each its owner's.
TEST_F(SharedInstallationTest, AnOldStyleLabStartedByRootThenByACandidateKeepsBothRecords)
{
    for (const char* folder : {"ksdata", "excel"})
        ASSERT_EQ(::chmod(QFile::encodeName(app.filePath(QString::fromLatin1(folder))).constData(), 01777), 0);
    const auto put = [&](const QString& name, const QByteArray& bytes, uid_t owner, mode_t mode = 0644) {
        const QString path = app.filePath(name);
        tsupport::writeBytes(path, bytes);
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    };
    put(QStringLiteral("ksdata/288893.mxy"), "root's progress\r\n", 0);
    put(QStringLiteral("ksdata/288862.mxy"), "0101\r\n", CandidateA);
    put(QStringLiteral("ksdata/288863.mxy"), "0909\r\n", CandidateA, 0444);
    const QString flag = put(QStringLiteral("excel/288892.mxy"), "1\r\n", CandidateA);
    const auto start = [&] {
        files::setLookupRoot({});
        files::setLookupRoot(app.path());
        return carryOverOwnRecords(S().DataDir);
    };
    {
        const tsupport::AsUser user(0, 0, home(0));
        ASSERT_TRUE(user.ok());
        EXPECT_TRUE(start());
        EXPECT_EQ(fileBytes(recordOf(records::UnitProgress)), "root's progress\r\n") << "root's own, carried over";
        EXPECT_TRUE(tsupport::shownPath(recordOf(records::UnitProgress)).startsWith(home(0) + u'/'));
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QString()) << "not the candidate's";
        EXPECT_TRUE(recordsCanBeKept(S().AppPath));
        EXPECT_TRUE(records::writeRecords({{recordOf(records::FavouriteList), QStringLiteral("0505")}, {recordOf(records::WrongList), QStringLiteral("0505")}}));
        EXPECT_TRUE(QFileInfo::exists(flag)) << "the candidate's first-run flag is theirs";
    }
    {
        const tsupport::AsUser user(CandidateA, CandidateA, home(CandidateA));
        ASSERT_TRUE(user.ok());
        EXPECT_TRUE(start());
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0101"));
        EXPECT_EQ(records::readListLine(recordOf(records::WrongList)), QStringLiteral("0909"));
        EXPECT_FALSE(QFileInfo::exists(recordOf(records::UnitProgress))) << "root's progress is root's";
        EXPECT_EQ(fileBytes(cover::sessionFile(42 + 50)), "1\r\n") << "their copy of the flag";
        EXPECT_TRUE(QFileInfo::exists(flag)) << "the installation's flag stays for the others";
    }
    {
        const tsupport::AsUser user(0, 0, home(0));
        EXPECT_TRUE(start());
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0505"));
        EXPECT_EQ(fileBytes(recordOf(records::UnitProgress)), "root's progress\r\n");
    }
    for (const char* name : {"288893", "288862", "288863"})
        EXPECT_FALSE(QFileInfo::exists(app.filePath(QStringLiteral("ksdata/%1.mxy").arg(QLatin1String(name))))) << name;
}

// A teacher's record folder (the class's group, 2775) after root ran in place: root's leftover
// neither blocks the teacher's saves nor is read as the teacher's; root's next start carries it
// over into root's own folder.
TEST_F(SharedInstallationTest, RootsLeftoverInATeachersFolderGoesWithRoot)
{
    const QString ksdata = app.filePath(QStringLiteral("ksdata"));
    const QString leftover = app.filePath(QStringLiteral("ksdata/288862.mxy"));
    tsupport::writeBytes(leftover, "0808\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(ksdata).constData(), Teacher, Class), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ksdata).constData(), 02775), 0);
    {
        const tsupport::AsUser user(Teacher, Teacher, home(Teacher), {Class});
        ASSERT_TRUE(user.ok());
        files::setLookupRoot({});
        files::setLookupRoot(app.path());
        EXPECT_TRUE(carryOverOwnRecords(S().DataDir));
        EXPECT_TRUE(recordsCanBeKept(S().AppPath));
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QString());
        EXPECT_TRUE(records::writeRecord(recordOf(records::FavouriteList), QStringLiteral("0303")));
    }
    EXPECT_EQ(fileBytes(leftover), "0808\r\n");
    {
        const tsupport::AsUser user(0, 0, home(0));
        files::setLookupRoot({});
        files::setLookupRoot(app.path());
        EXPECT_TRUE(carryOverOwnRecords(S().DataDir));
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0808"));
    }
    EXPECT_FALSE(QFileInfo::exists(leftover));
}

// A leftover with other bytes than the own folder's file at its name is never taken for a stale
// copy: an older one stays where it is, named; a newer one is the one they go on with, and their
// own is kept beside it.
TEST_F(SharedInstallationTest, ALeftoverAtAnOwnRecordsNameIsKeptOlderOrNewer)
{
    ASSERT_EQ(::chmod(QFile::encodeName(app.filePath(QStringLiteral("ksdata"))).constData(), 01777), 0);
    const tsupport::AsUser user(CandidateA, CandidateA, home(CandidateA));
    ASSERT_TRUE(user.ok());
    files::setLookupRoot({});
    files::setLookupRoot(app.path());
    ASSERT_TRUE(records::writeRecord(recordOf(records::UnitProgress), QStringLiteral("0101")));
    ASSERT_TRUE(records::writeRecord(recordOf(records::ScoreHistory), QStringLiteral("0202")));
    // Saved an hour ago: a newer leftover is still behind the clock.
    for (const QString& number : {records::UnitProgress, records::ScoreHistory})
        tsupport::setAge(recordOf(number), 3600);
    const auto leftover = [&](const QString& number, const QByteArray& bytes, qint64 secondsFromOwn) {
        const QString path = app.filePath(QStringLiteral("ksdata/%1.mxy").arg(number));
        tsupport::writeBytes(path, bytes);
        struct stat own {};
        EXPECT_EQ(::stat(QFile::encodeName(recordOf(number)).constData(), &own), 0);
        const struct timespec times[2] = {own.st_mtim, {own.st_mtim.tv_sec + secondsFromOwn, own.st_mtim.tv_nsec}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        return path;
    };
    const QString older = leftover(records::UnitProgress, "0909\r\n", -60);
    const QString newer = leftover(records::ScoreHistory, "0707\r\n", 60);
    const files::CarryOver carried = files::carryOverOwnFiles(S().DataDir);
    ASSERT_EQ(carried.files.size(), 2u);
    const auto of = [&](const QString& from) {
        const auto it = std::find_if(carried.files.begin(), carried.files.end(), [&](const files::CarriedFile& f) { return f.from == from; });
        return it == carried.files.end() ? files::CarriedFile{} : *it;
    };
    EXPECT_EQ(of(older).what, files::CarriedFile::What::Stays);
    EXPECT_EQ(of(older).why, files::CarriedFile::Why::DifferentFile);
    EXPECT_EQ(of(newer).what, files::CarriedFile::What::Replaced);
    EXPECT_EQ(fileBytes(older), "0909\r\n");
    EXPECT_FALSE(QFileInfo::exists(newer));
    EXPECT_EQ(records::readListLine(recordOf(records::UnitProgress)), QStringLiteral("0101"));
    EXPECT_EQ(records::readListLine(recordOf(records::ScoreHistory)), QStringLiteral("0707"));
    EXPECT_EQ(fileBytes(of(newer).aside), "0202\r\n");
    EXPECT_TRUE(of(newer).aside.startsWith(home(CandidateA) + u'/')) << "a real path";
}

// The carry-over at each start, both ways, over the sequences that lost records: every start is
// checked to delete nothing whose bytes do not stand where its user now keeps records.
class CarryOverTest : public SharedInstallationTest {
public:
    using SharedInstallationTest::home;
    using SharedInstallationTest::recordOf;
    QString appFile(const QString& name) const { return app.filePath(name); }
    QString ksdata() const { return app.filePath(QStringLiteral("ksdata")); }
    void folder(const char* name, uid_t owner, mode_t mode) const
    {
        const QByteArray path = QFile::encodeName(app.filePath(QString::fromLatin1(name)));
        ASSERT_EQ(::chown(path.constData(), owner, owner == Teacher ? Class : owner), 0);
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
    }
    QString put(const QString& name, const QByteArray& bytes, uid_t owner, qint64 age = 0) const
    {
        const QString path = app.filePath(QStringLiteral("ksdata/") + name);
        QFile::remove(path); // a file of its own, whatever an earlier case linked to that name
        tsupport::writeBytes(path, bytes);
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
        const struct timespec times[2] = {{0, UTIME_NOW}, {::time(nullptr) - age, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        return path;
    }

    // As a program started anew: where the user's files lie is decided again.
    void startAfresh() const
    {
        files::setLookupRoot({});
        files::ownPlace(QStringLiteral("/"));
        files::setLookupRoot(app.path());
    }

    // Every file of the record folders, the installation's and the users' own, with its bytes.
    std::map<QString, QByteArray> everyFile() const
    {
        std::map<QString, QByteArray> found;
        for (const QString& top : {ksdata(), homes.path()}) {
            QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QFileInfo info = it.fileInfo();
                if (path.contains(QStringLiteral("/run-")))
                    continue;
                // A pipe or a link stands for its kind and target: it is never opened.
                found[path] = info.isSymLink() ? "link to " + QFile::encodeName(info.symLinkTarget())
                              : !info.isFile() ? QByteArray("not a file")
                              : info.size() > (1 << 20) ? QByteArray("large") : fileBytes(path);
            }
        }
        return found;
    }

    struct Start {
        bool kept = false;
        QString box;
        QString log;
        QString records; // where the user now keeps them
    };
    // A start of `uid`'s, as far as the carry-over; then, as root, nothing of any file's is gone
    // unless its bytes stand in the folder the user now keeps records in (the memory of what was
    // taken is no record); then `then` in the same run (the cover it builds, its saves).
    Start start(uid_t uid, const char* what, const std::function<void()>& then = {})
    {
        const auto before = everyFile();
        Start s;
        {
            const tsupport::AsUser user(uid, uid, home(uid), {Class});
            EXPECT_TRUE(user.ok());
            startAfresh();
            S().RunLogPath = home(uid) + QStringLiteral("/run-%1.txt").arg(++starts_);
            s.kept = carryOverOwnRecords(S().DataDir, &s.box);
            s.records = tsupport::shownPath(QFileInfo(recordOf(records::FavouriteList)).path());
            EXPECT_TRUE(recordsCanBeKept(S().AppPath)) << what;
            EXPECT_EQ(recordsRefusalCause(S().AppPath, S().DataDir), QString()) << what;
            s.log = files::fromGbk(fileBytes(S().RunLogPath));
            S().RunLogPath.clear();
        }
        const auto after = everyFile();
        for (const auto& [path, bytes] : before) {
            if (const auto still = after.find(path); (still != after.end() && still->second == bytes) || path.endsWith(u'/' + QLatin1String(files::TakenFileName)))
                continue;
            const bool kept = std::any_of(after.begin(), after.end(), [&](const auto& file) {
                return file.second == bytes && (file.first.startsWith(s.records + u'/') || QFileInfo(file.first).path() == QFileInfo(path).path());
            });
            EXPECT_TRUE(kept) << what << ": " << path.toStdString() << " gone, its bytes nowhere kept";
        }
        if (then) {
            const tsupport::AsUser user(uid, uid, home(uid), {Class});
            S().RunLogPath = home(uid) + QStringLiteral("/run-%1.txt").arg(starts_);
            then();
            s.log = files::fromGbk(fileBytes(S().RunLogPath));
            S().RunLogPath.clear();
        }
        return s;
    }
    // The start goes on to its cover, which fits the unit progress to the units and saves it.
    static void cover()
    {
        frmFengmian().Show();
        vb::Forms::unloadAll();
    }
    // `uid`'s record `number` as their program reads it.
    QString read(uid_t uid, const QString& number)
    {
        const tsupport::AsUser user(uid, uid, home(uid), {Class});
        startAfresh();
        return records::readListLine(recordOf(number));
    }
    void save(uid_t uid, const QString& number, const QString& text)
    {
        const tsupport::AsUser user(uid, uid, home(uid), {Class});
        startAfresh();
        EXPECT_TRUE(records::writeRecord(recordOf(number), text)) << number.toStdString();
    }
    QString ownRecords(uid_t uid) const
    {
        QDirIterator it(home(uid) + QStringLiteral("/.local/share/talvesk"), {QStringLiteral("ksdata")}, QDir::Dirs, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    int starts_ = 0;
};

// Each way: out of a lab's folder into the own folder, and back into a folder given to the user.
TEST_F(CarryOverTest, RecordsFollowTheirPlaceBothWays)
{
    folder("ksdata", Teacher, 02775); // shared with the class
    save(Teacher, records::UnitProgress, QStringLiteral("T1"));
    EXPECT_FALSE(ownRecords(Teacher).isEmpty());
    folder("ksdata", Teacher, 0755); // given to the teacher alone
    Start s = start(Teacher, "given");
    EXPECT_TRUE(s.kept && s.box.isEmpty()) << s.box.toStdString();
    EXPECT_EQ(s.records, ksdata());
    EXPECT_EQ(fileBytes(ksdata() + QStringLiteral("/288893.mxy")), "T1\r\n") << "back in place";
    EXPECT_FALSE(QFileInfo::exists(ownRecords(Teacher) + QStringLiteral("/288893.mxy")));
    EXPECT_TRUE(s.log.contains(ownRecords(Teacher) + QStringLiteral("/288893.mxy → ") + ksdata())) << s.log.toStdString();
    EXPECT_FALSE(s.log.contains(QStringLiteral("/proc/self/fd"))) << s.log.toStdString();

    folder("ksdata", Teacher, 02775); // shared again
    s = start(Teacher, "shared");
    EXPECT_TRUE(s.kept);
    EXPECT_EQ(read(Teacher, records::UnitProgress), QStringLiteral("T1"));
    EXPECT_FALSE(QFileInfo::exists(ksdata() + QStringLiteral("/288893.mxy"))) << "out again";
}

// A user in place who never kept records elsewhere gets nothing made in their home.
TEST_F(CarryOverTest, AUserInPlaceGetsNothingMadeInTheirHome)
{
    folder("ksdata", Teacher, 0755);
    folder("excel", Teacher, 0755);
    ASSERT_EQ(::chown(QFile::encodeName(app.path()).constData(), Teacher, Teacher), 0);
    const Start s = start(Teacher, "in place");
    EXPECT_TRUE(s.kept && s.box.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home(Teacher) + QStringLiteral("/.local")));
}

// The sequences that lost records: an own copy, then in place, then shared again with a save
// between; and a leftover older than the own copy at its name, with a second name that goes.
TEST_F(CarryOverTest, NoSequenceOfPlacesLosesARecord)
{
    struct Case {
        const char* what;
        std::function<void(CarryOverTest&)> run;
    };
    const Case cases[] = {
        {"own copy, in place, shared again, a save, a start",
         [](CarryOverTest& t) {
             t.folder("ksdata", Teacher, 02775);
             t.save(Teacher, records::FavouriteList, QStringLiteral("0101"));
             t.folder("ksdata", Teacher, 0755);
             t.start(Teacher, "in place");
             t.save(Teacher, records::FavouriteList, QStringLiteral("0202"));
             // A copy an earlier version left in the own folder, older than what is in place.
             t.folder("ksdata", Teacher, 02775);
             EXPECT_TRUE(t.start(Teacher, "shared").kept);
             t.save(Teacher, records::FavouriteList, QStringLiteral("0303"));
             t.put(QStringLiteral("288862.mxy"), "0404\r\n", Teacher, 600); // a leftover older than the save
             const Start s = t.start(Teacher, "after a save");
             EXPECT_EQ(t.read(Teacher, records::FavouriteList), QStringLiteral("0303"));
             EXPECT_EQ(fileBytes(t.ksdata() + QStringLiteral("/288862.mxy")), "0404\r\n") << "kept";
             EXPECT_TRUE(s.log.contains(QStringLiteral("较新的同名文件"))) << s.log.toStdString();
             EXPECT_TRUE(s.box.isEmpty());
             EXPECT_TRUE(t.start(Teacher, "again").log.contains(t.ksdata() + QStringLiteral("/288862.mxy")));
         }},
        {"a leftover with a second name, a newer own copy, the second name removed, a start",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString left = t.put(QStringLiteral("288893.mxy"), "0101\r\n", CandidateA, 600);
             const QString second = t.ksdata() + QStringLiteral("/copy");
             ASSERT_EQ(::link(QFile::encodeName(left).constData(), QFile::encodeName(second).constData()), 0);
             Start s = t.start(CandidateA, "two names");
             EXPECT_TRUE(s.log.contains(QStringLiteral("另一个名字"))) << s.log.toStdString();
             t.save(CandidateA, records::UnitProgress, QStringLiteral("0202"));
             ASSERT_TRUE(QFile::remove(second));
             s = t.start(CandidateA, "one name");
             EXPECT_EQ(fileBytes(left), "0101\r\n");
             EXPECT_EQ(t.read(CandidateA, records::UnitProgress), QStringLiteral("0202"));
         }},
        {"a lab closed before a candidate's first start",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString left = t.put(QStringLiteral("288893.mxy"), "0101\r\n", CandidateA);
             t.folder("ksdata", 0, 0755);
             for (int n = 0; n < 2; ++n) {
                 const Start s = t.start(CandidateA, "closed");
                 EXPECT_TRUE(s.kept && s.box.isEmpty()) << s.box.toStdString();
                 EXPECT_TRUE(s.log.contains(left + QStringLiteral("（它的内容已存入"))) << s.log.toStdString();
                 EXPECT_EQ(t.read(CandidateA, records::UnitProgress), QStringLiteral("0101"));
             }
         }},
        {"a candidate's pipe and folder at records' names, the lab closed, root's start",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QByteArray pipe = QFile::encodeName(t.ksdata() + QStringLiteral("/288893.mxy"));
             const QByteArray folder = QFile::encodeName(t.ksdata() + QStringLiteral("/288862.mxy"));
             ASSERT_EQ(::mkfifo(pipe.constData(), 0666), 0);
             ASSERT_EQ(::mkdir(folder.constData(), 0777), 0);
             for (const QByteArray& entry : {pipe, folder})
                 ASSERT_EQ(::lchown(entry.constData(), CandidateA, CandidateA), 0);
             t.folder("ksdata", 0, 0755);
             const Start s = t.start(0, "root");
             EXPECT_TRUE(s.kept && s.box.isEmpty()) << s.box.toStdString();
             t.save(0, records::UnitProgress, QStringLiteral("0101"));
             t.save(0, records::FavouriteList, QStringLiteral("0202"));
             EXPECT_EQ(t.read(0, records::UnitProgress), QStringLiteral("0101"));
             EXPECT_EQ(t.read(0, records::FavouriteList), QStringLiteral("0202"));
             EXPECT_EQ(QDir(t.ksdata()).entryList({QStringLiteral("*.of-*")}, QDir::System | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2) << s.log.toStdString();
             EXPECT_EQ(s.log.count(QStringLiteral("它不是普通文件，留给管理员查看")), 2) << s.log.toStdString();
         }},
        {"a favourites pair with one that cannot be carried",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString list = t.put(QStringLiteral("288862.mxy"), "0101\r\n", CandidateA);
             const QString flags = t.put(QStringLiteral("288872.mxy"), "F\r\n", CandidateA);
             ASSERT_EQ(::link(QFile::encodeName(flags).constData(), QFile::encodeName(t.ksdata() + QStringLiteral("/keep")).constData()), 0);
             const Start s = t.start(CandidateA, "pair");
             EXPECT_TRUE(QFileInfo::exists(list) && QFileInfo::exists(flags)) << "not split";
             EXPECT_TRUE(s.log.contains(list + QStringLiteral("（与它一同保存的记录不能移动"))) << s.log.toStdString();
             EXPECT_TRUE(s.log.contains(flags + QStringLiteral("（这个文件还有另一个名字"))) << s.log.toStdString();
         }},
        {"half a favourites pair left over, newer than the whole pair where the user keeps records",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             t.save(CandidateA, records::FavouriteList, QStringLiteral("0101"));
             t.save(CandidateA, records::FavouriteFlags, QStringLiteral("F"));
             const QString flags = t.put(QStringLiteral("288872.mxy"), "G\r\n", CandidateA, -600);
             const Start s = t.start(CandidateA, "half a pair");
             EXPECT_EQ(t.read(CandidateA, records::FavouriteList), QStringLiteral("0101")) << "the pair not split";
             EXPECT_EQ(t.read(CandidateA, records::FavouriteFlags), QStringLiteral("F"));
             EXPECT_EQ(fileBytes(flags), "G\r\n") << "kept";
             EXPECT_TRUE(s.log.contains(flags + QStringLiteral("（那里已有与它一同保存的整组记录"))) << s.log.toStdString();
         }},
        {"a newer leftover in a folder its user may not remove it from, an older own copy at its name",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             t.save(CandidateA, records::UnitProgress, QStringLiteral("0101"));
             tsupport::setAge(t.ownRecords(CandidateA) + QStringLiteral("/288893.mxy"), 600);
             const QString left = t.put(QStringLiteral("288893.mxy"), "0202\r\n", CandidateA);
             t.folder("ksdata", 0, 0755); // closed before their start
             const Start s = t.start(CandidateA, "closed");
             EXPECT_EQ(t.read(CandidateA, records::UnitProgress), QStringLiteral("0202"));
             const QStringList older = QDir(t.ownRecords(CandidateA)).entryList({QStringLiteral("288893.mxy.older-*")});
             ASSERT_EQ(older.size(), 1);
             const QString aside = t.ownRecords(CandidateA) + u'/' + older.front();
             EXPECT_EQ(fileBytes(aside), "0101\r\n");
             EXPECT_TRUE(s.log.contains(left + QStringLiteral("（它的内容已存入"))) << s.log.toStdString();
             EXPECT_TRUE(s.log.contains(aside)) << "the older copy named: " << s.log.toStdString();
         }},
        {"root's record set aside twice before root's start: its program, still running in place, saved again",
         [](CarryOverTest& t) {
             t.save(0, records::FavouriteList, QStringLiteral("0808"));
             t.folder("ksdata", Teacher, 0755);
             t.start(Teacher, "given");
             t.put(QStringLiteral("288862.mxy"), "0909\r\n", 0, -600);
             t.start(Teacher, "again");
             const Start s = t.start(0, "root");
             EXPECT_EQ(t.read(0, records::FavouriteList), QStringLiteral("0909")) << "the newer carried";
             const QStringList left = QDir(t.ksdata()).entryList({QStringLiteral("288862.mxy.of-root-0*")});
             ASSERT_EQ(left.size(), 1);
             EXPECT_TRUE(s.log.contains(t.ksdata() + u'/' + left.front() + QStringLiteral("（那里已有另一个较新的同名文件"))) << s.log.toStdString();
         }},
        {"a leftover too large, another user's, and a record that cannot be kept",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString large = t.put(QStringLiteral("288893.mxy"), "", CandidateA);
             ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), files::TextFileMaxBytes + 1), 0);
             const QString others = t.put(QStringLiteral("288863.mxy"), "0909\r\n", CandidateB);
             const QString mine = t.put(QStringLiteral("288892.mxy"), "0101\r\n", CandidateA);
             files::setSaveCommitHook([](const QString& path) { return !path.contains(QStringLiteral("288892")); });
             const Start s = t.start(CandidateA, "full");
             files::setSaveCommitHook({});
             EXPECT_TRUE(s.log.contains(large + QStringLiteral("（它超过了记录文件的大小上限"))) << s.log.toStdString();
             EXPECT_TRUE(s.log.contains(others + QStringLiteral("（它属于用户"))) << s.log.toStdString();
             EXPECT_FALSE(s.kept);
             EXPECT_TRUE(s.box.contains(mine)) << s.box.toStdString();
             EXPECT_TRUE(t.start(CandidateA, "room").kept);
             EXPECT_EQ(t.read(CandidateA, records::ScoreHistory), QStringLiteral("0101"));
         }},
        {"a teacher's own record folder, then a record in it, a link they made to the shared folder's",
         [](CarryOverTest& t) {
             t.folder("ksdata", Teacher, 02775);
             t.save(Teacher, records::FavouriteList, QStringLiteral("0101"));
             const QString own = t.ownRecords(Teacher);
             ASSERT_TRUE(QDir(own).removeRecursively());
             const QString left = t.put(QStringLiteral("288893.mxy"), "T1\r\n", Teacher);
             const auto link = [](const QString& target, const QString& at) {
                 ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
                 ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), Teacher, Teacher), 0);
             };
             link(t.ksdata(), own);
             t.start(Teacher, "folder linked");
             EXPECT_EQ(fileBytes(left), "T1\r\n");
             ASSERT_TRUE(QFile::remove(own) && QDir().mkdir(own) && ::chown(QFile::encodeName(own).constData(), Teacher, Teacher) == 0);
             t.put(QStringLiteral("288893.mxy"), "T1\r\n", Teacher);
             link(left, own + QStringLiteral("/288893.mxy"));
             t.start(Teacher, "file linked");
             EXPECT_EQ(fileBytes(left), "T1\r\n");
         }},
        {"a teacher's save of a pair cut off in their own folder, then the folder given back to them",
         [](CarryOverTest& t) {
             t.folder("ksdata", Teacher, 02775);
             t.save(Teacher, records::FavouriteList, QStringLiteral("0101"));
             t.save(Teacher, records::FavouriteFlags, QStringLiteral("F"));
             const pid_t pid = ::fork();
             if (pid == 0) {
                 const tsupport::AsUser user(Teacher, Teacher, t.home(Teacher), {Class});
                 t.startAfresh();
                 files::setGroupRenameHook([](const QString&) { ::raise(SIGKILL); });
                 records::writeRecords({{records::recordPath(S().AppPath, records::FavouriteList), QStringLiteral("0202")},
                                        {records::recordPath(S().AppPath, records::FavouriteFlags), QStringLiteral("G")}});
                 ::_exit(0);
             }
             int status = 0;
             ASSERT_TRUE(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status)) << "cut off";
             t.folder("ksdata", Teacher, 0755);
             {
                 const tsupport::AsUser user(Teacher, Teacher, t.home(Teacher), {Class});
                 t.startAfresh();
                 EXPECT_FALSE(recoverInterruptedSaves(S().AppPath, S().DataDir));
             }
             t.start(Teacher, "given");
             const QString pair = t.read(Teacher, records::FavouriteList) + t.read(Teacher, records::FavouriteFlags);
             EXPECT_TRUE(pair == QStringLiteral("0101F") || pair == QStringLiteral("0202G")) << pair.toStdString();
             EXPECT_EQ(QDir(t.ownRecords(Teacher)).entryList(QDir::Files), QStringList()) << "nothing of the save left";
         }},
        {"a leftover with a second name (a backup's hard link), a start that saves, the backup removed, a start",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString left = t.put(QStringLiteral("288893.mxy"), "TTF\r\n", CandidateA, 600);
             const QString backup = t.ksdata() + QStringLiteral("/backup-288893.mxy");
             ASSERT_EQ(::link(QFile::encodeName(left).constData(), QFile::encodeName(backup).constData()), 0);
             Start s = t.start(CandidateA, "two names", cover);
             EXPECT_TRUE(s.kept && s.box.isEmpty()) << s.box.toStdString();
             EXPECT_TRUE(s.log.contains(left + QStringLiteral("（这个文件还有另一个名字"))) << s.log.toStdString();
             EXPECT_TRUE(s.log.contains(QStringLiteral("它的内容已复制到 ") + s.records)) << s.log.toStdString();
             EXPECT_TRUE(t.read(CandidateA, records::UnitProgress).startsWith(QStringLiteral("TTF"))) << "their progress, not a blank one";
             t.save(CandidateA, records::UnitProgress, QStringLiteral("TTTT"));
             ASSERT_TRUE(QFile::remove(backup));
             for (const char* what : {"one name", "again"}) {
                 s = t.start(CandidateA, what, cover);
                 EXPECT_TRUE(t.read(CandidateA, records::UnitProgress).startsWith(QStringLiteral("TTTT"))) << what;
                 EXPECT_TRUE(s.log.contains(left + QStringLiteral("（以前的启动已取用过它"))) << s.log.toStdString();
             }
             EXPECT_EQ(fileBytes(left), "TTF\r\n") << "not the program's to remove: its bytes no longer stand where the user goes on";
         }},
        {"a leftover that cannot be saved (a full home), the start's cover and a save, then a start with room",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString left = t.put(QStringLiteral("288893.mxy"), "TTF\r\n", CandidateA, 600);
             files::setSaveCommitHook([](const QString& path) { return !path.contains(QStringLiteral("288893")); });
             Start s = t.start(CandidateA, "full", [&t] {
                 files::setSaveCommitHook({});
                 cover(); // room made meanwhile
                 EXPECT_FALSE(records::writeRecord(t.recordOf(records::UnitProgress), QStringLiteral("FFFF"))) << "nothing above the leftover";
                 EXPECT_TRUE(records::writeRecord(t.recordOf(records::FavouriteList), QStringLiteral("0101"))) << "the other records are saved";
             });
             EXPECT_FALSE(s.kept);
             EXPECT_TRUE(s.box.contains(left) && s.box.contains(QStringLiteral("本次运行不会保存这几份记录"))) << s.box.toStdString();
             EXPECT_TRUE(s.log.contains(QStringLiteral("本次运行不再写入"))) << s.log.toStdString();
             EXPECT_FALSE(QFileInfo::exists(t.ownRecords(CandidateA) + QStringLiteral("/288893.mxy"))) << "no blank progress";
             s = t.start(CandidateA, "room", cover);
             EXPECT_TRUE(s.kept && s.box.isEmpty()) << s.box.toStdString();
             EXPECT_TRUE(t.read(CandidateA, records::UnitProgress).startsWith(QStringLiteral("TTF")));
             EXPECT_FALSE(QFileInfo::exists(left));
             EXPECT_EQ(t.read(CandidateA, records::FavouriteList), QStringLiteral("0101"));
         }},
        {"a leftover its owner may not read (mode 000), the start's cover and a save, then its mode mended and a start",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString left = t.put(QStringLiteral("288893.mxy"), "TTF\r\n", CandidateA, 600);
             ASSERT_EQ(::chmod(QFile::encodeName(left).constData(), 0), 0);
             t.folder("ksdata", 0, 0755);
             Start s = t.start(CandidateA, "unreadable", [&t] {
                 cover();
                 EXPECT_FALSE(records::writeRecord(t.recordOf(records::UnitProgress), QStringLiteral("FFFF"))) << "nothing above the leftover";
             });
             EXPECT_FALSE(s.kept);
             EXPECT_TRUE(s.box.contains(left) && s.box.contains(QStringLiteral("本用户不能读取，你可以自己处理：在终端中运行 chmod u+r ") + left)) << s.box.toStdString();
             EXPECT_FALSE(s.box.contains(QStringLiteral("磁盘空间"))) << s.box.toStdString();
             EXPECT_TRUE(s.log.contains(left + QStringLiteral("（本用户不能读取它）"))) << s.log.toStdString();
             EXPECT_FALSE(QFileInfo::exists(t.ownRecords(CandidateA) + QStringLiteral("/288893.mxy"))) << "no blank progress";
             ASSERT_EQ(::chmod(QFile::encodeName(left).constData(), 0644), 0);
             s = t.start(CandidateA, "mended", cover);
             EXPECT_TRUE(s.kept && s.box.isEmpty()) << s.box.toStdString();
             EXPECT_TRUE(t.read(CandidateA, records::UnitProgress).startsWith(QStringLiteral("TTF"))) << s.log.toStdString();
         }},
        {"a teacher's record dated ahead with a backup's second name, the folder shared, a save, given back",
         [](CarryOverTest& t) {
             t.folder("ksdata", Teacher, 0755);
             const QString left = t.put(QStringLiteral("288893.mxy"), "T1\r\n", Teacher, -365 * 86400);
             ASSERT_EQ(::link(QFile::encodeName(left).constData(), QFile::encodeName(t.ksdata() + QStringLiteral("/backup")).constData()), 0);
             t.folder("ksdata", Teacher, 02775);
             Start s = t.start(Teacher, "shared");
             EXPECT_TRUE(s.log.contains(QStringLiteral("另一个名字"))) << s.log.toStdString();
             t.save(Teacher, records::UnitProgress, QStringLiteral("T2"));
             t.folder("ksdata", Teacher, 0755);
             for (const char* what : {"given back", "again"}) {
                 s = t.start(Teacher, what);
                 EXPECT_EQ(t.read(Teacher, records::UnitProgress), QStringLiteral("T2")) << what << s.log.toStdString();
             }
             EXPECT_EQ(fileBytes(t.ksdata() + QStringLiteral("/backup")), "T1\r\n");
         }},
        {"a record taken from a closed lab among years of run logs, a save dated before it, a start",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             for (int n = 0; n < 300; ++n)
                 t.put(QStringLiteral("20240101%1.txt").arg(n, 6, 10, QChar(u'0')), "log\r\n", CandidateA, 86400);
             const QString left = t.put(QStringLiteral("288893.mxy"), "TTF\r\n", CandidateA, 86400);
             t.folder("ksdata", 0, 0755);
             t.start(CandidateA, "taken");
             // Saved while the lab's clock was behind: the save's time is before the leftover's.
             t.save(CandidateA, records::UnitProgress, QStringLiteral("TTTT"));
             tsupport::setAge(t.ownRecords(CandidateA) + QStringLiteral("/288893.mxy"), 7200);
             tsupport::setAge(left, 3600);
             for (const char* what : {"again", "once more"}) {
                 const Start s = t.start(CandidateA, what);
                 EXPECT_EQ(t.read(CandidateA, records::UnitProgress), QStringLiteral("TTTT")) << what;
                 EXPECT_TRUE(s.log.contains(left + QStringLiteral("（以前的启动已取用过它"))) << s.log.toStdString();
             }
         }},
        {"a teacher's older record in place, a save while shared, every counted name for it planted, given back",
         [](CarryOverTest& t) {
             t.folder("ksdata", Teacher, 0755);
             const QString standing = t.put(QStringLiteral("288893.mxy"), "T1\r\n", Teacher, 7200);
             t.folder("ksdata", Teacher, 02775);
             t.save(Teacher, records::UnitProgress, QStringLiteral("T2"));
             // A class member knows the older one's time, and so the names it would be kept under.
             const QString stem = standing + QStringLiteral(".older-") + QFileInfo(standing).lastModified().toString(QStringLiteral("yyyyMMddHHmmss"));
             for (int n = 0; n < 100; ++n)
                 t.put(QFileInfo(n == 0 ? stem : stem + QStringLiteral("-%1").arg(n)).fileName(), "planted\r\n", CandidateB);
             t.folder("ksdata", Teacher, 0755);
             const Start s = t.start(Teacher, "given back");
             EXPECT_EQ(t.read(Teacher, records::UnitProgress), QStringLiteral("T2")) << s.log.toStdString();
             const QStringList older = QDir(t.ksdata()).entryList({QStringLiteral("288893.mxy.older-*")});
             EXPECT_TRUE(std::any_of(older.begin(), older.end(), [&](const QString& name) { return fileBytes(t.ksdata() + u'/' + name) == "T1\r\n"; }));
         }},
        {"a pair taken from a closed lab, its time then moved ahead of the clock, a save, a start",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString list = t.put(QStringLiteral("288862.mxy"), "0101\r\n", CandidateA, 600);
             const QString flags = t.put(QStringLiteral("288872.mxy"), "T\r\n", CandidateA, 600);
             t.folder("ksdata", 0, 0755);
             Start s = t.start(CandidateA, "taken", cover);
             EXPECT_TRUE(s.log.contains(list + QStringLiteral("（它的内容已存入"))) << s.log.toStdString();
             const struct timespec ahead[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 365 * 86400, 0}};
             for (const QString& left : {list, flags})
                 ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(left).constData(), ahead, 0), 0);
             t.save(CandidateA, records::FavouriteList, QStringLiteral("01010202"));
             t.save(CandidateA, records::FavouriteFlags, QStringLiteral("TF"));
             for (const char* what : {"ahead", "again"}) {
                 s = t.start(CandidateA, what, cover);
                 EXPECT_EQ(t.read(CandidateA, records::FavouriteList), QStringLiteral("01010202")) << what;
                 EXPECT_EQ(t.read(CandidateA, records::FavouriteFlags), QStringLiteral("TF")) << what;
                 EXPECT_TRUE(s.log.contains(list + QStringLiteral("（以前的启动已取用过它"))) << s.log.toStdString();
                 EXPECT_EQ(QDir(t.ownRecords(CandidateA)).entryList({QStringLiteral("*.older-*")}), QStringList()) << what;
             }
             // Changed since it was taken (the lab opened again, an older build run), but dated
             // ahead of the clock: the user goes on with their save, and the changed pair stays, named.
             t.folder("ksdata", 0, 01777);
             t.put(QStringLiteral("288862.mxy"), "0303\r\n", CandidateA, -3600);
             t.put(QStringLiteral("288872.mxy"), "F\r\n", CandidateA, -3600);
             s = t.start(CandidateA, "changed ahead", cover);
             EXPECT_EQ(t.read(CandidateA, records::FavouriteList), QStringLiteral("01010202"));
             EXPECT_TRUE(s.log.contains(list + QStringLiteral("（它的时间晚于现在"))) << s.log.toStdString();
             // Its clock set right, the changed pair is newer than the save: taken, the save kept beside it.
             for (const QString& record : {records::FavouriteList, records::FavouriteFlags})
                 tsupport::setAge(t.ownRecords(CandidateA) + u'/' + record + QStringLiteral(".mxy"), 3600);
             t.put(QStringLiteral("288862.mxy"), "0303\r\n", CandidateA);
             t.put(QStringLiteral("288872.mxy"), "F\r\n", CandidateA);
             s = t.start(CandidateA, "changed", cover);
             EXPECT_EQ(t.read(CandidateA, records::FavouriteList), QStringLiteral("0303"));
             const QStringList older = QDir(t.ownRecords(CandidateA)).entryList({QStringLiteral("288862.mxy.older-*")});
             ASSERT_EQ(older.size(), 1);
             EXPECT_EQ(fileBytes(t.ownRecords(CandidateA) + u'/' + older.front()), "01010202\r\n");
         }},
        {"a memory of what was taken that is damaged, or a folder in its place",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString left = t.put(QStringLiteral("288893.mxy"), "0101\r\n", CandidateA, 600);
             t.folder("ksdata", 0, 0755);
             t.start(CandidateA, "taken");
             const QString memory = t.ownRecords(CandidateA) + u'/' + QLatin1String(files::TakenFileName);
             t.save(CandidateA, records::UnitProgress, QStringLiteral("0202"));
             for (const QByteArray& damaged : {QByteArray("talvesk taken 1\n%zz 1 2 x 4 5\n\xff\xfe"), QByteArray(300 * 1024, 'x'), QByteArray()}) {
                 ASSERT_TRUE(QFile::remove(memory) || QDir(memory).removeRecursively());
                 if (damaged.isEmpty())
                     ASSERT_TRUE(QDir().mkdir(memory));
                 else
                     tsupport::writeBytes(memory, damaged);
                 ASSERT_EQ(::chown(QFile::encodeName(memory).constData(), CandidateA, CandidateA), 0);
                 // Remembering nothing, the older leftover loses to the save, named as another file.
                 const Start s = t.start(CandidateA, "damaged");
                 EXPECT_EQ(t.read(CandidateA, records::UnitProgress), QStringLiteral("0202"));
                 EXPECT_TRUE(s.log.contains(left + QStringLiteral("（那里已有另一个较新的同名文件"))) << s.log.toStdString();
             }
         }},
        {"a leftover pair spelled in capitals, newer than the pair where the user keeps records",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             t.save(CandidateA, records::FavouriteList, QStringLiteral("0101"));
             t.save(CandidateA, records::FavouriteFlags, QStringLiteral("F"));
             for (const QString& own : {QStringLiteral("/288862.mxy"), QStringLiteral("/288872.mxy")}) {
                 const struct timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
                 ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(t.ownRecords(CandidateA) + own).constData(), old, 0), 0);
             }
             t.put(QStringLiteral("288862.MXY"), "0202\r\n", CandidateA);
             t.put(QStringLiteral("288872.MXY"), "T\r\n", CandidateA);
             const Start s = t.start(CandidateA, "capitals");
             EXPECT_EQ(t.read(CandidateA, records::FavouriteList), QStringLiteral("0202")) << s.log.toStdString();
             EXPECT_EQ(t.read(CandidateA, records::FavouriteFlags), QStringLiteral("T"));
             EXPECT_FALSE(s.log.contains(QStringLiteral("其中一部分"))) << s.log.toStdString();
             EXPECT_EQ(QDir(t.ownRecords(CandidateA)).entryList({QStringLiteral("*.older-*")}).size(), 2) << "the older pair kept beside";
         }},
        {"a leftover past the reader's bound of a record, under the text files' bound",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             const QString large = t.put(QStringLiteral("288891.mxy"), "", CandidateA);
             ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), records::RecordMaxBytes + 1), 0);
             const Start s = t.start(CandidateA, "large");
             EXPECT_TRUE(s.log.contains(large + QStringLiteral("（它超过了记录文件的大小上限"))) << s.log.toStdString();
             EXPECT_TRUE(QFileInfo::exists(large));
             EXPECT_FALSE(QFileInfo::exists(t.ownRecords(CandidateA) + QStringLiteral("/288891.mxy")));
         }},
        {"a newer leftover whose save fails after the older own copy was set aside, and its name taken meanwhile",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             t.save(CandidateA, records::UnitProgress, QStringLiteral("0101"));
             tsupport::setAge(t.ownRecords(CandidateA) + QStringLiteral("/288893.mxy"), 600);
             t.put(QStringLiteral("288893.mxy"), "0202\r\n", CandidateA);
             const QString own = t.ownRecords(CandidateA) + QStringLiteral("/288893.mxy");
             files::setSaveNameHook([own](const QString&) {
                 if (!QFileInfo::exists(own))
                     tsupport::writeBytes(own, "0303\r\n");
             });
             files::setSaveCommitHook([](const QString&) { return false; });
             const Start s = t.start(CandidateA, "failed", [] {
                 files::setSaveCommitHook({});
                 files::setSaveNameHook({});
             });
             const QStringList older = QDir(t.ownRecords(CandidateA)).entryList({QStringLiteral("288893.mxy.older-*")});
             ASSERT_EQ(older.size(), 1);
             EXPECT_EQ(fileBytes(t.ownRecords(CandidateA) + u'/' + older.front()), "0101\r\n");
             EXPECT_TRUE(s.log.contains(t.ownRecords(CandidateA) + u'/' + older.front())) << "named: " << s.log.toStdString();
         }},
        {"a teacher given the folder, an older copy left in their own folder",
         [](CarryOverTest& t) {
             t.folder("ksdata", Teacher, 02775);
             t.save(Teacher, records::FavouriteList, QStringLiteral("0101"));
             const QString own = t.ownRecords(Teacher) + QStringLiteral("/288862.mxy");
             const struct timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(own).constData(), old, 0), 0);
             t.put(QStringLiteral("288862.mxy"), "0202\r\n", Teacher);
             t.folder("ksdata", Teacher, 0755);
             const Start s = t.start(Teacher, "given");
             EXPECT_EQ(t.read(Teacher, records::FavouriteList), QStringLiteral("0202"));
             EXPECT_EQ(fileBytes(own), "0101\r\n");
             EXPECT_TRUE(s.log.contains(own + QStringLiteral("（那里已有另一个较新的同名文件"))) << s.log.toStdString();
             EXPECT_TRUE(s.log.contains(QStringLiteral("它在你自己的文件夹中"))) << s.log.toStdString();
             EXPECT_FALSE(s.log.contains(QStringLiteral("管理员"))) << s.log.toStdString();
         }},
        {"many other users' files at run logs' names",
         [](CarryOverTest& t) {
             t.folder("ksdata", 0, 01777);
             for (int n = 0; n < 130; ++n)
                 t.put(QStringLiteral("20240101%1.txt").arg(n, 6, 10, QChar(u'0')), "log\r\n", CandidateB);
             const Start s = t.start(CandidateA, "many");
             EXPECT_EQ(s.log.count(QStringLiteral("（它属于用户")), 100) << s.log.toStdString();
             EXPECT_TRUE(s.log.contains(QStringLiteral("另有 30 个文件与上面同类的文件一样处理，没有逐一列出；它们原在 ") + t.ksdata())) << s.log.toStdString();
         }},
        {"root's start in a data folder open to others moves nothing the installation ships",
         [](CarryOverTest& t) {
             t.folder("excel", 0, 0777);
             const QString shipped = t.appFile(QStringLiteral("excel/288819.mxy"));
             tsupport::writeBytes(shipped, "bank\r\n");
             const Start s = t.start(0, "root");
             EXPECT_EQ(fileBytes(shipped), "bank\r\n");
             EXPECT_FALSE(s.log.contains(QStringLiteral("288819"))) << s.log.toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        // Each sequence starts from homes and a record folder of its own.
        ASSERT_TRUE(QDir(homes.path()).removeRecursively());
        ASSERT_TRUE(QDir(ksdata()).removeRecursively());
        SetUp();
        c.run(*this);
    }
}

// A record folder given to a teacher after root kept records in it: the teacher's start sets
// root's files aside under a name that says whose they are, the teacher keeps records, and root's
// next start carries root's into root's own folder.
TEST_F(CarryOverTest, ATeacherGivenTheRecordFolderKeepsRecordsAndRootsAreCarried)
{
    save(0, records::FavouriteList, QStringLiteral("0808")); // root in place: the folder is root's alone
    ASSERT_EQ(fileBytes(ksdata() + QStringLiteral("/288862.mxy")), "0808\r\n");
    folder("ksdata", Teacher, 0755);
    Start s = start(Teacher, "teacher");
    EXPECT_TRUE(s.kept && s.box.isEmpty());
    const QStringList asides = QDir(ksdata()).entryList({QStringLiteral("288862.mxy.of-root-0.*")});
    ASSERT_EQ(asides.size(), 1);
    const QString aside = ksdata() + u'/' + asides.front();
    EXPECT_EQ(fileBytes(aside), "0808\r\n");
    EXPECT_TRUE(s.log.contains(aside)) << s.log.toStdString();
    EXPECT_EQ(read(Teacher, records::FavouriteList), QString());
    save(Teacher, records::FavouriteList, QStringLiteral("0303"));
    s = start(0, "root");
    EXPECT_TRUE(s.kept && s.box.isEmpty());
    EXPECT_EQ(read(0, records::FavouriteList), QStringLiteral("0808"));
    EXPECT_FALSE(QFileInfo::exists(aside));
    EXPECT_EQ(read(Teacher, records::FavouriteList), QStringLiteral("0303"));
}

// A candidate who, while the folder was open, planted a pipe at a record's name and every name an
// earlier build would have set it aside under (and root's record with it), each a pipe or a file:
// the teacher given the folder still saves, and root's next start still carries root's record.
TEST_F(CarryOverTest, NoNamePlantedBeforehandKeepsAnothersFileInTheWay)
{
    save(0, records::FavouriteList, QStringLiteral("0808")); // root in place
    folder("ksdata", 0, 01777);                             // opened to the class
    const auto plant = [&](const QString& name, bool pipe) {
        const QByteArray path = QFile::encodeName(ksdata() + u'/' + name);
        if (pipe)
            ASSERT_EQ(::mkfifo(path.constData(), 0666), 0);
        else
            tsupport::writeBytes(QFile::decodeName(path), "planted\r\n");
        ASSERT_EQ(::lchown(path.constData(), CandidateA, CandidateA), 0);
    };
    plant(QStringLiteral("288893.mxy"), true);
    for (const QString& stem : {QStringLiteral("288893.mxy.of-%1-%2").arg(files::accountName(CandidateA)).arg(CandidateA), QStringLiteral("288862.mxy.of-root-0")})
        for (int n = 0; n < 100; ++n)
            plant(n == 0 ? stem : stem + QStringLiteral("-%1").arg(n), n % 2 == 0);
    folder("ksdata", Teacher, 0755); // given to the teacher
    const Start s = start(Teacher, "given");
    EXPECT_TRUE(s.kept && s.box.isEmpty()) << s.box.toStdString();
    EXPECT_EQ(s.records, ksdata());
    save(Teacher, records::UnitProgress, QStringLiteral("T1"));
    save(Teacher, records::FavouriteList, QStringLiteral("0303"));
    EXPECT_EQ(read(Teacher, records::UnitProgress), QStringLiteral("T1"));
    EXPECT_EQ(read(Teacher, records::FavouriteList), QStringLiteral("0303"));
    for (const char* record : {"288893.mxy", "288862.mxy"}) {
        const QStringList asides = QDir(ksdata()).entryList({QLatin1String(record) + QStringLiteral(".of-*")}, QDir::Files | QDir::System);
        EXPECT_EQ(asides.size(), 101) << record << ": the planted names and the one set aside";
        const QStringList tagged = asides.filter(QRegularExpression(QStringLiteral("\\.[0-9a-f]{16}$")));
        ASSERT_EQ(tagged.size(), 1) << record;
        EXPECT_TRUE(s.log.contains(ksdata() + u'/' + tagged.front())) << "named: " << s.log.toStdString();
    }
    const Start r = start(0, "root");
    EXPECT_TRUE(r.kept && r.box.isEmpty()) << r.box.toStdString();
    EXPECT_EQ(read(0, records::FavouriteList), QStringLiteral("0808"));
    EXPECT_EQ(read(Teacher, records::FavouriteList), QStringLiteral("0303"));
}

// Names an earlier build set aside stay their owner's: root's start carries a record set aside
// under the name it had then, with or without a count after it, as one set aside now; a name
// set aside for root that another user made is nobody's record.
TEST_F(CarryOverTest, ANameSetAsideByAnEarlierBuildIsStillCarried)
{
    folder("ksdata", Teacher, 0755);
    const struct {
        const char* name;
        QString record;
        uid_t owner;
        QString read; // what root goes on with
    } cases[] = {
        {"288893.mxy.of-root-0", records::UnitProgress, 0, QStringLiteral("0101")},
        {"288892.mxy.of-root-0-3", records::ScoreHistory, 0, QStringLiteral("0101")},
        {"288891.mxy.of-root-0.0123456789abcdef", records::RandomPapers, 0, QStringLiteral("0101")},
        {"288863.mxy.of-root-0", records::WrongList, CandidateA, QString()},
        {"288890.mxy.of-root-0.0123456789abcdeg", records::ImeOption, 0, QString()},
    };
    for (const auto& c : cases)
        put(QLatin1String(c.name), "0101\r\n", c.owner);
    const Start s = start(0, "root");
    EXPECT_TRUE(s.kept && s.box.isEmpty()) << s.box.toStdString();
    for (const auto& c : cases) {
        EXPECT_EQ(read(0, c.record), c.read) << c.name;
        EXPECT_EQ(QFileInfo::exists(ksdata() + u'/' + QLatin1String(c.name)), c.read.isEmpty()) << c.name;
    }
}

// A teacher whose folder keeps the class's group and its setgid bit after it was given to them
// (2775, then 2755), under a umask that lets the group write: the records carried back, the
// records saved, and one found writable by the group from before are the teacher's alone to write;
// a member of the class reads them as before and writes none.
TEST_F(CarryOverTest, RecordsInPlaceAreTheirOwnersAloneToWrite)
{
    const mode_t mask = ::umask(002);
    folder("ksdata", Teacher, 02775); // shared with the class
    save(Teacher, records::UnitProgress, QStringLiteral("T1"));
    folder("ksdata", Teacher, 02755); // given to the teacher; the group stays
    const QString before = put(QStringLiteral("288892.mxy"), "0202\r\n", Teacher);
    ASSERT_EQ(::chown(QFile::encodeName(before).constData(), Teacher, Class), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(before).constData(), 0664), 0);
    const Start s = start(Teacher, "given");
    save(Teacher, records::FavouriteList, QStringLiteral("0303"));
    ::umask(mask);
    EXPECT_EQ(s.records, ksdata());
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"carried back", "288893.mxy", "T1\r\n"},
        {"found writable", "288892.mxy", "0202\r\n"},
        {"saved", "288862.mxy", "0303\r\n"},
    };
    for (const auto& c : cases) {
        const QByteArray path = QFile::encodeName(ksdata() + u'/' + QLatin1String(c.name));
        struct stat st {};
        ASSERT_EQ(::stat(path.constData(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 0777, 0644u) << c.what;
        const tsupport::AsUser member(CandidateB, CandidateB, home(CandidateB), {Class});
        ASSERT_TRUE(member.ok());
        const int written = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_LT(written, 0) << c.what << ": a member of the class may write it";
        if (written >= 0)
            ::close(written);
        const int read = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(read, 0) << c.what << ": the class reads it";
        if (read >= 0)
            ::close(read);
        EXPECT_EQ(fileBytes(QFile::decodeName(path)), c.bytes) << c.what;
    }
}

// A candidate with no own folder (an earlier build run as root with their HOME left root's
// folder in it) sits an exam from the cover to its score report: the session's files go to the
// run's private folder; only the records are not kept.
TEST_F(SharedInstallationTest, WithNoOwnFolderAnExamIsSatToItsScoreReport)
{
    const auto installed = installation();
    const QString own = home(CandidateA);
    const QString rootsFolder = own + QStringLiteral("/.local/share/talvesk");
    ASSERT_TRUE(QDir().mkpath(rootsFolder));
    for (const QString& level : {own + QStringLiteral("/.local"), own + QStringLiteral("/.local/share")})
        ASSERT_EQ(::chown(QFile::encodeName(level).constData(), CandidateA, CandidateA), 0);
    QStringList told;
    vb::setMsgBoxResponder([&](const QString& prompt, int, const QString&) {
        told << prompt;
        return vb::vbOK;
    });
    vb::setModalResponder([&](vb::Form& f) {
        if (auto* d = dynamic_cast<HandInDialog*>(&f)) {
            tsupport::click(*d->Command1);
            return;
        }
        if (auto* box = qobject_cast<FrmQVMSGBOX*>(&f)) {
            told << box->LblPrompt->Caption().trimmed();
            S().MsgBoxResult = 1;
        }
        vb::Unload(f);
    });
    {
        const tsupport::AsUser user(CandidateA, CandidateA, own);
        ASSERT_TRUE(user.ok());
        EXPECT_FALSE(files::ownFolderRefusal(S().DataDir).isEmpty());
        EXPECT_TRUE(carryOverOwnRecords(S().DataDir));
        FrmFengmian& cover = frmFengmian();
        cover.Show();
        cover.ClickBotn_Click(71); // fixed paper 2
        ASSERT_TRUE(vb::Forms::isLoaded<FrmLogon>()) << told.join(u'|').toStdString();
        FrmLogon& logon = frmLogon();
        platform::Clock::advance(100);
        logon.TxtZwh->setText(QStringLiteral("7"));
        tsupport::click(*logon.CmdLog);
        platform::Clock::advance(1300);
        ASSERT_TRUE(vb::Forms::isLoaded<FrmTm>());
        EXPECT_TRUE(tsupport::shownPath(S().StepFilePath).contains(QStringLiteral("/talvesk-%1-").arg(CandidateA))) << S().StepFilePath.toStdString();
        frmTm().CmdGN_Click(FrmTm::BtnHandIn);
        ASSERT_TRUE(vb::Forms::isLoaded<FrmChengji>()) << told.join(u'|').toStdString();
        EXPECT_TRUE(frmChengji().Visible());
        for (const QString& text : told)
            EXPECT_FALSE(text.contains(QStringLiteral("题目文件无法写入"))) << text.toStdString();
        // The score that cannot be kept is told over the report with the cause the start told,
        // and its remedy, not the disk's advice.
        told.clear();
        platform::Clock::advance(1000);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        const QString cause = recordsRefusalCause(S().AppPath, S().DataDir);
        ASSERT_FALSE(cause.isEmpty());
        EXPECT_TRUE(told[0].contains(QStringLiteral("没有保存。") + cause)) << told[0].toStdString();
        EXPECT_FALSE(told[0].contains(QStringLiteral("磁盘空间"))) << told[0].toStdString();
        vb::Forms::unloadAll();
    }
    vb::setModalResponder({});
    vb::setMsgBoxResponder({});
    EXPECT_EQ(installation(), installed);
    EXPECT_EQ(QDir(rootsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "nothing in root's folder";
}

} // namespace
