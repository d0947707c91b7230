// An installation that root owns and nobody else may write, shared by several users: each
// candidate's records and session files lie in a folder of their own for it, which the others
// cannot read; the owner, and the owner of a record folder shared the usual way (a teacher's,
// group of the candidates, 2775), write in place; a record of a candidate's own already in the
// installation comes with them once; a home that takes no folder keeps nothing.
#include "cover_fixture.h"

#include "cover/cover_files.h"
#include "cover/list_practice.h"
#include "cover/random_papers.h"
#include "cover/session_builder.h"
#include "files/own_place.h"
#include "session/record_files.h"
#include "startup/start_values.h"
#include "support/as_user.h"

#include <QDirIterator>

#include <map>
#include <sys/stat.h>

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
        platform::setLookupRoot(app.path());
    }
    void TearDown() override
    {
        platform::setLookupRoot({});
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

// Who writes in the record folder in place: its owner (root, who installed it; a teacher whose
// record folder is the class's, 2775), and nobody else; the session files follow the data
// folder's owner.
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
        {"the teacher", Teacher, true, false},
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
    EXPECT_EQ(fileBytes(app.filePath(QStringLiteral("ksdata/288862.mxy"))), "0303\r\n") << "the teacher's";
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
    const QString session = put(QStringLiteral("excel/288801.mxy"), "0101\r\n", CandidateA);
    const QString others = put(QStringLiteral("ksdata/288863.mxy"), "0909\r\n", CandidateB);
    const QString notOwnKind = put(QStringLiteral("excel/288830.mxy"), "bank\r\n", CandidateA);
    const QString link = app.filePath(QStringLiteral("ksdata/288893.mxy"));
    ASSERT_TRUE(QFile::link(others, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), CandidateA, CandidateA), 0);
    const QString own = home(CandidateA);
    const auto nextStart = [&] {
        platform::setLookupRoot({});
        platform::setLookupRoot(app.path());
        return carryOverOwnRecords(S().DataDir);
    };

    {
        const tsupport::AsUser user(CandidateA, CandidateA, own);
        // A home that takes no byte: nothing is lost, and the start says so.
        platform::setSaveCommitHook([](const QString&) { return false; });
        EXPECT_FALSE(nextStart());
        platform::setSaveCommitHook({});
        EXPECT_EQ(fileBytes(mine), "0101\r\n");
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QString());

        EXPECT_TRUE(nextStart()) << "with room";
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0101"));
        EXPECT_TRUE(tsupport::shownPath(recordOf(records::FavouriteList)).startsWith(own + u'/'));
        EXPECT_EQ(fileBytes(cover::sessionFile(1)), "0101\r\n");
        for (const QString& moved : {mine, session})
            EXPECT_FALSE(QFileInfo::exists(moved)) << moved.toStdString();
        EXPECT_EQ(records::readListLine(recordOf(records::WrongList)), QString()) << "B's wrong questions";
        EXPECT_FALSE(QFileInfo::exists(recordOf(records::UnitProgress))) << "a link is not carried";
        for (const QString& stays : {others, notOwnKind, link})
            EXPECT_TRUE(QFileInfo(stays).isSymLink() || QFileInfo::exists(stays)) << stays.toStdString();

        // An older build wrote it again: theirs is never replaced.
        put(QStringLiteral("ksdata/288862.mxy"), "0707\r\n", CandidateA);
        EXPECT_TRUE(nextStart());
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0101"));
        EXPECT_EQ(fileBytes(mine), "0707\r\n");
        ASSERT_TRUE(QFile::remove(mine));
        // A start ended between a move's save and its removal: the next one finishes it.
        put(QStringLiteral("ksdata/288862.mxy"), "0101\r\n", CandidateA);
        EXPECT_TRUE(nextStart());
        EXPECT_FALSE(QFileInfo::exists(mine));
        EXPECT_EQ(records::readListLine(recordOf(records::FavouriteList)), QStringLiteral("0101"));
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
// a save fails, and nothing goes into the installation in their stead.
TEST_F(SharedInstallationTest, AHomeThatTakesNoFolderKeepsNothing)
{
    ASSERT_EQ(::chmod(QFile::encodeName(app.filePath(QStringLiteral("ksdata"))).constData(), 0777), 0);
    const auto installed = installation();
    const QString own = home(CandidateA);
    ::chmod(QFile::encodeName(own).constData(), 0500);
    const tsupport::AsUser user(CandidateA, CandidateA, own);
    EXPECT_FALSE(recordsCanBeKept(S().AppPath));
    EXPECT_FALSE(records::writeRecord(recordOf(records::FavouriteList), QStringLiteral("0101")));
    EXPECT_FALSE(cover::InitShiTi(QStringLiteral("0101"), 19));
    EXPECT_EQ(installation(), installed);
}

} // namespace
