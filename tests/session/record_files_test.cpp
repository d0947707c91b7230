#include "session/record_files.h"

#include "files/files.h"
#include "session_state/session_state.h"
#include "support/events.h"
#include "support/peak_memory.h"
#include "support/session_questions.h"
#include "support/text_files.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using namespace records;

class RecordFilesTest : public ::testing::Test {
protected:
    tsupport::TempInstall inst;

    void SetUp() override
    {
        ASSERT_TRUE(inst.isValid());
        resetSession();
        S().AppPath = inst.root() + u'/';
        inst.mkdir(QStringLiteral("ksdata"));
    }
    void TearDown() override
    {
        files::setSaveCommitHook(nullptr);
        resetSession();
    }

    QString path(const QString& number) const { return recordPath(S().AppPath, number); }
    QByteArray bytes(const QString& number) const
    {
        QFile f(path(number));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void write(const QString& number, const QStringList& lines) const
    {
        inst.writeLines(QStringLiteral("ksdata/") + number + QStringLiteral(".mxy"), lines);
    }
};

TEST_F(RecordFilesTest, PathsOfTheRecordFiles)
{
    EXPECT_EQ(paperWrongListPath(QStringLiteral("/app"), 5), QStringLiteral("/app/ksdata/182405.mxy"));
    EXPECT_EQ(paperWrongListPath(QStringLiteral("/app/"), 25), QStringLiteral("/app/ksdata/182425.mxy"));
    EXPECT_EQ(recordPath(QStringLiteral("/app/"), UnitProgress), QStringLiteral("/app/ksdata/288893.mxy"));
}

// The records, wrong lists, run logs and the lock are the candidate's own, wherever the files
// layer is asked (an update never takes them, another user keeps them in their own folder); the
// banks' are not.
TEST_F(RecordFilesTest, TheRecordsAreTheCandidatesOwnFiles)
{
    for (const char* name : {"288893.mxy", "288862.MXY", "182407.mxy", "20261212101010.txt", "talvesk.lock"})
        EXPECT_TRUE(isCandidateFile(QString::fromLatin1(name))) << name;
    for (const char* name : {"170100.mxy", "288895.mxy", "288801.mxy", "288894.mxy"})
        EXPECT_FALSE(isCandidateFile(QString::fromLatin1(name))) << name;
}

TEST_F(RecordFilesTest, WritesAreGbkWithCrLfAndAMissingFileReadsEmpty)
{
    EXPECT_EQ(readListLine(path(FavouriteList)), QString());
    EXPECT_EQ(readRecordLinesChecked(path(ScoreHistory), 100), QStringList());
    ASSERT_TRUE(writeRecord(path(FavouriteList), QStringLiteral("  0101甲  ")));
    EXPECT_EQ(bytes(FavouriteList), files::toGbk(QStringLiteral("  0101甲  \r\n")));
    EXPECT_EQ(readListLine(path(FavouriteList)), QStringLiteral("0101甲"));
    EXPECT_EQ(readRecordLinesChecked(path(FavouriteList), 1), QStringList{QStringLiteral("  0101甲  ")});
}

// A record at the bound is read; one byte more and it is refused unread, as a record that cannot
// be read: reported, naming it, and nothing to rewrite it from.
TEST_F(RecordFilesTest, ARecordLargerThanAnyTheProgramWritesIsNotRead)
{
    S().RunLogPath = inst.root() + QStringLiteral("/run.txt");
    const QByteArray first = "0101\r\n";
    for (const qint64 size : {RecordMaxBytes, RecordMaxBytes + 1}) {
        const bool over = size > RecordMaxBytes;
        tsupport::writeBytes(path(FavouriteList), first + QByteArray(size - first.size(), '\n'));
        EXPECT_EQ(readListLineChecked(path(FavouriteList)), over ? std::nullopt : std::optional(QStringLiteral("0101"))) << size;
        EXPECT_EQ(readRecordBytesChecked(path(FavouriteList)).has_value(), !over) << size;
        EXPECT_EQ(QFile::exists(S().RunLogPath), over) << size;
    }
    EXPECT_TRUE(tsupport::fileBytes(S().RunLogPath).contains("read failed: " + QFile::encodeName(path(FavouriteList))));
}

// The readers of a record's first lines decode those lines alone: a record of line feeds at the
// bound costs little more than its bytes.
TEST_F(RecordFilesTest, ReadingTheFirstLinesDecodesNoOther)
{
    tsupport::writeBytes(path(UnitProgress), "TTF\r\n" + QByteArray(RecordMaxBytes - 5, '\n'));
    tsupport::writeBytes(path(ScoreHistory), QByteArray(RecordMaxBytes, '\n'));
    tsupport::expectReadersWithin(
        {{"readListLineChecked", [&] { return readListLineChecked(path(UnitProgress)) == QStringLiteral("TTF"); }},
         {"readListLine", [&] { return readListLine(path(UnitProgress)) == QStringLiteral("TTF"); }},
         {"readUnitProgress", [&] { return readUnitProgress(S().AppPath).value_or(QStringList()).value(0) == QStringLiteral("TTF"); }},
         {"readScoreHistory", [&] { return readScoreHistory(S().AppPath).has_value(); }}},
        4 * RecordMaxBytes / 1024);
}

TEST_F(RecordFilesTest, AFailureBeforeTheRenameLeavesTheOldFile)
{
    write(FavouriteList, {QStringLiteral("0101")});
    const QByteArray old = bytes(FavouriteList);
    files::setSaveCommitHook([](const QString&) { return false; });
    EXPECT_FALSE(writeRecord(path(FavouriteList), QStringLiteral("01010102")));
    EXPECT_EQ(bytes(FavouriteList), old);
    files::setSaveCommitHook(nullptr);
    EXPECT_TRUE(writeRecord(path(FavouriteList), QStringLiteral("01010102")));
    EXPECT_EQ(bytes(FavouriteList), QByteArray("01010102\r\n"));
}

TEST_F(RecordFilesTest, AMissingRecordFolderIsCreated)
{
    ASSERT_TRUE(QDir(recordDir(S().AppPath)).removeRecursively());
    tsupport::setSessionQuestions(20, {{101, 5}});
    S().UnitCount = 1;
    writeSessionEnd(S());
    EXPECT_EQ(bytes(UnitProgress), QByteArray("T\r\n\r\n"));
    EXPECT_EQ(bytes(FavouriteList), QByteArray("\r\n"));
    EXPECT_EQ(bytes(FavouriteFlags), QByteArray("\r\n"));
}

TEST_F(RecordFilesTest, AFolderThatCannotBeMadeFailsEveryWriteWithoutACrash)
{
    // A file where the folder should be.
    ASSERT_TRUE(QDir(recordDir(S().AppPath)).removeRecursively());
    inst.writeBytes(QStringLiteral("ksdata"), "x");
    S().RunLogPath = inst.path(QStringLiteral("run.txt"));
    EXPECT_FALSE(writeRecord(path(FavouriteList), QStringLiteral("0101")));
    EXPECT_FALSE(writeRecord(path(FavouriteFlags), QStringLiteral("F")));
    // One report says it for the whole run.
    QFile log(S().RunLogPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(files::fromGbk(log.readAll()).count(QStringLiteral("ksdata")), 1);
}

TEST_F(RecordFilesTest, AnInstallationsOwnSpellingOfTheNamesIsKept)
{
    ASSERT_TRUE(QDir(recordDir(S().AppPath)).removeRecursively());
    inst.writeLines(QStringLiteral("KSDATA/288862.MXY"), {QStringLiteral("0101")});
    EXPECT_EQ(readListLine(path(FavouriteList)), QStringLiteral("0101"));
    ASSERT_TRUE(writeRecord(path(FavouriteList), QStringLiteral("0202")));
    QFile f(inst.path(QStringLiteral("KSDATA/288862.MXY")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0202\r\n"));
    EXPECT_FALSE(QDir(inst.path(QStringLiteral("ksdata"))).exists());
}

TEST_F(RecordFilesTest, ScoreHistoryOfNinetyLinesIsRewrittenWithNinetyThree)
{
    QStringList lines;
    for (int i = 1; i <= 90; ++i)
        lines << QStringLiteral("%1").arg(i);
    lines << QString();
    write(ScoreHistory, lines);
    ASSERT_TRUE(writeScoreHistory(S().AppPath, readScoreHistory(S().AppPath).value(), 31));
    const QStringList back = readRecordLinesChecked(path(ScoreHistory), 100).value();
    ASSERT_EQ(back.size(), 94);
    EXPECT_EQ(back[89], QStringLiteral("90"));
    EXPECT_EQ(back[90], QString());
    EXPECT_EQ(back[91], QStringLiteral("0"));
    EXPECT_EQ(back[92], QStringLiteral("E"));
    EXPECT_EQ(back[93], QString());
}

TEST_F(RecordFilesTest, FavouritesFollowTheMarks)
{
    write(FavouriteList, {QStringLiteral("010101020103")});
    write(FavouriteFlags, {QStringLiteral("TFT")});
    // 0102 unmarked during the session, 0205 marked anew, 0101 still marked; 0301 twice (bad
    // data) and marked.
    tsupport::setSessionQuestions(20, {{101, 3}, {102, 1}, {205, 2}, {301, 7}, {301, 6}});
    S().UnitCount = 4;
    S().SetIndex = 3;
    writeSessionEnd(S());
    EXPECT_EQ(readListLine(path(FavouriteList)), QStringLiteral("0101010302050301"));
    EXPECT_EQ(readListLine(path(FavouriteFlags)), QStringLiteral("TTFF"));

    // Marked again in a later session, it comes back with "F".
    tsupport::setSessionQuestions(5, {{102, 2}});
    writeSessionEnd(S());
    EXPECT_EQ(readListLine(path(FavouriteList)), QStringLiteral("01010103020503010102"));
    EXPECT_EQ(readListLine(path(FavouriteFlags)), QStringLiteral("TTFFF"));
}

TEST_F(RecordFilesTest, RecordsOfEachKindAtTheSessionEnd)
{
    // Unit practice of unit 3 (six questions, 1 and 4 completed): its line only.
    write(UnitProgress, {QStringLiteral("TT"), QStringLiteral("F"), QStringLiteral("TFT"), QStringLiteral("FFFFFF"),
                         QStringLiteral("TF")});
    S().UnitCount = 5;
    S().SetIndex = 3;
    tsupport::setSessionQuestions(20, {{301, 5}, {302, 1}, {303, 0}, {304, 4}, {305, 1}, {306, 0}});
    writeSessionEnd(S());
    EXPECT_EQ(bytes(UnitProgress), QByteArray("TT\r\nF\r\nTFT\r\nTFFTFF\r\nTF\r\n\r\n"));

    // A favourites session over the not-reviewed entries: flags only, no merge.
    write(FavouriteList, {QStringLiteral("0101010201030104")});
    write(FavouriteFlags, {QStringLiteral("TFTF")});
    tsupport::setSessionQuestions(10, {{102, 3}, {104, 7}});
    writeSessionEnd(S());
    EXPECT_EQ(readListLine(path(FavouriteFlags)), QStringLiteral("TFTT"));
    EXPECT_EQ(readListLine(path(FavouriteList)), QStringLiteral("0101010201030104"));

    // A wrong-list session over the whole list, on a flag line shorter than the list.
    write(WrongList, {QStringLiteral("010101020103")});
    write(WrongFlags, {QStringLiteral("T")});
    tsupport::setSessionQuestions(12, {{101, 0}, {102, 0}, {103, 5}});
    writeSessionEnd(S());
    EXPECT_EQ(readListLine(path(WrongFlags)), QStringLiteral("TFT"));

    // No question completed: the kind's record stays as it was.
    const QByteArray flagsBefore = bytes(WrongFlags);
    tsupport::setSessionQuestions(13, {{101, 1}});
    writeSessionEnd(S());
    EXPECT_EQ(bytes(WrongFlags), flagsBefore);
}

TEST_F(RecordFilesTest, FlagsAreFittedToTheirListBeforeTheSessionEndSetsOne)
{
    // The session was built as the list's fitted flags had it: a missing flag file leaves every
    // entry not reviewed, and a surplus flag belongs to no entry.
    write(FavouriteList, {QStringLiteral("010102050301")});
    QFile::remove(path(FavouriteFlags));
    tsupport::setSessionQuestions(10, {{101, 2}, {205, 2}, {301, 6}});
    writeSessionEnd(S());
    EXPECT_EQ(bytes(FavouriteFlags), QByteArray("FFT\r\n"));

    write(WrongList, {QStringLiteral("01010205")});
    write(WrongFlags, {QStringLiteral("tFTT")});
    tsupport::setSessionQuestions(13, {{101, 4}, {205, 0}});
    writeSessionEnd(S());
    EXPECT_EQ(bytes(WrongFlags), QByteArray("TF\r\n"));
}

// A paper's wrong list with blanks around it is pruned as the review read it, trimmed: entry k
// is question k of the review.
TEST_F(RecordFilesTest, APaperWrongListIsPrunedTrimmed)
{
    write(QStringLiteral("182404"), {QStringLiteral(" 020301170101 ")});
    tsupport::setSessionQuestions(2, {{203, 5}, {117, 1}, {101, 0}});
    pruneReviewedPaper(S().AppPath, 4, sessionQuestions(S()));
    EXPECT_EQ(bytes(QStringLiteral("182404")), QByteArray("01170101\r\n"));
}

// Favourites that could not be read when the session started gave no marks: the session's end
// does not prune the list by them.
TEST_F(RecordFilesTest, NoPruningByMarksThatDidNotComeFromTheList)
{
    write(FavouriteList, {QStringLiteral("01010102")});
    write(FavouriteFlags, {QStringLiteral("TF")});
    S().FavouritesMarked = false;
    tsupport::setSessionQuestions(5, {{101, 4}, {102, 0}, {103, 2}});
    writeSessionEnd(S());
    EXPECT_EQ(bytes(FavouriteList), QByteArray("010101020103\r\n"));
    EXPECT_EQ(bytes(FavouriteFlags), QByteArray("TFF\r\n"));
}

// A record is told as lost only when its files do not end holding the bytes meant for them.
// The favourites merge failing once (as a full disk that frees up would) and the pruning after
// it writing exactly the merge's bytes lose nothing; a pruning that writes other bytes leaves the
// merge's new entry out, and that is told.
TEST_F(RecordFilesTest, AFailedSaveThatALaterOneMakesGoodIsNotALoss)
{
    const struct {
        const char* what;
        QString list;                              // as the file holds it
        std::vector<std::pair<int, int>> questions; // id and state: 2 marked, 1 visited
        QByteArray listAfter;
        Records lost;
    } cases[] = {
        // The merge rewrites the list without its blank; the pruning keeps 0101 and writes the same.
        {"the pruning writes the merge's bytes", QStringLiteral(" 0101"), {{101, 2}}, "0101\r\n", {}},
        // The merge adds 0102; the pruning, from the list as it was, only drops 0101.
        {"the merge's entry is lost", QStringLiteral("0101"), {{101, 1}, {102, 2}}, "\r\n", Record::Favourites},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(FavouriteList, {c.list});
        write(FavouriteFlags, {QStringLiteral("F")});
        tsupport::setSessionQuestions(5, c.questions);
        S().FavouritesMarked = true;
        // The first save fails: the merge's.
        int saves = 0;
        files::setSaveCommitHook([&saves](const QString&) { return ++saves > 1; });
        const Records lost = writeSessionEnd(S());
        files::setSaveCommitHook(nullptr);
        EXPECT_EQ(lost, c.lost);
        EXPECT_EQ(bytes(FavouriteList), c.listAfter);
    }
}

// A group whose folder cannot be made keeps none of its files, and hands back only those it was
// to change: a file that holds its new bytes already lost nothing.
TEST_F(RecordFilesTest, AGroupWithoutItsFolderHandsBackOnlyTheFilesItWasToChange)
{
    write(FavouriteList, {QStringLiteral("0101")});
    inst.writeBytes(QStringLiteral("blocked"), "a file where a folder should be");
    std::vector<std::size_t> notKept;
    const files::GroupSave saved = writeRecordGroup(
        {{path(FavouriteList), QByteArray("0101\r\n")}, {inst.path(QStringLiteral("blocked/288872.mxy")), QByteArray("F\r\n")}}, &notKept);
    EXPECT_EQ(saved, files::GroupSave::NotSaved);
    EXPECT_EQ(notKept, std::vector<std::size_t>{1});
}

TEST_F(RecordFilesTest, ReturnPageByKind)
{
    const std::pair<int, int> cases[] = {{0, 0},   {2, 0},   {5, 16},  {6, 16},  {8, 0},  {9, 18}, {10, 18},
                                         {11, 18}, {12, 19}, {13, 19}, {14, 19}, {20, 16}, {7, 0}};
    for (const auto& [kind, page] : cases)
        EXPECT_EQ(returnPageFor(kind), page) << kind;
}

} // namespace
