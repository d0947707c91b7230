/*
 * Tests how a session is built from a list of four-digit question ids, where the first two digits
 * pick a unit bank and the last two a question in it. The builder copies question lines and their
 * step lines from the unit banks into two session files. It gives placeholders to missing
 * questions, builds the table of each question's first step line, marks favourites, prepares a
 * launch, numbers the files and sets their modes. Each test writes banks through the fixture,
 * calls the builder, then reads the written files back line by line. Session file names join 2888
 * with a two-digit number, and in every case shown the question file's number is the step file's
 * plus 50.
 */
#include "cover_fixture.h"

#include "cover/cover_files.h"
#include "cover/session_builder.h"

#include <sys/stat.h>

using namespace covertest;

namespace {

// Adds nothing to InstallationTest; it only gives the tests below their own suite name.
class SessionBuilderTest : public InstallationTest {};

TEST_F(SessionBuilderTest, ListIsCopiedInOrderWithExactlyTheQuestionsStepLines)
{
    writeBank(0, {2, 1});
    writeBank(1, {1, 2, 3});
    // Read four digits at a time, the list is 0001, 0103, 0001, so unit 0 question 1 appears twice
    // and unit 1 question 3 once; kind 19 writes steps to 288819 and questions to 288869.
    cover::InitShiTi(QStringLiteral("000101030001"), 19);

    EXPECT_EQ(S().QuestionCount, 3);
    EXPECT_EQ(S().QuestionId[1], 1);
    EXPECT_EQ(S().QuestionId[2], 103);
    EXPECT_EQ(S().QuestionId[3], 1);
    const QString q0001 = questionLine(QStringLiteral("c001"), 2, QStringLiteral("题目0001"));
    EXPECT_EQ(fileLines(data(QStringLiteral("288869"))),
              (QStringList{q0001, questionLine(QStringLiteral("c103"), 3, QStringLiteral("题目0103")), q0001}));
    // Steps follow question order: two for 0001, three for 0103, then 0001's two again, matching
    // the counts carried in the question lines.
    EXPECT_EQ(fileLines(data(QStringLiteral("288819"))),
              (QStringList{QStringLiteral("u0q1s1"), QStringLiteral("u0q1s2"), QStringLiteral("u1q3s1"), QStringLiteral("u1q3s2"),
                           QStringLiteral("u1q3s3"), QStringLiteral("u0q1s1"), QStringLiteral("u0q1s2")}));
    // Every line, the last included, ends in CRLF.
    EXPECT_TRUE(fileBytes(data(QStringLiteral("288869"))).endsWith("\r\n"));

    // A fixed paper's pair is its own number.
    cover::InitShiTi(QStringLiteral("0102"), 7);
    EXPECT_EQ(fileLines(data(QStringLiteral("288857"))), (QStringList{questionLine(QStringLiteral("c102"), 2, QStringLiteral("题目0102"))}));
    EXPECT_EQ(fileLines(data(QStringLiteral("288807"))), (QStringList{QStringLiteral("u1q2s1"), QStringLiteral("u1q2s2")}));
}

TEST_F(SessionBuilderTest, MissingBankOrPositionGetsAPlaceholderThatKeepsCountsAligned)
{
    writeBank(1, {1, 2});
    // Id 0103 asks for question 3 of a bank holding two, and 0501 names a unit with no bank, so
    // both get a placeholder.
    cover::InitShiTi(QStringLiteral("0103050101020"), 19); // 3 whole ids; the partial "0" is no question

    EXPECT_EQ(S().QuestionCount, 3);
    const QStringList questions = fileLines(data(QStringLiteral("288869")));
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0], cover::placeholderQuestionLine(103));
    EXPECT_EQ(questions[0], QStringLiteral("010301本题数据缺失（0103）"));
    EXPECT_EQ(questions[1], cover::placeholderQuestionLine(501));
    EXPECT_EQ(questions[2], questionLine(QStringLiteral("c102"), 2, QStringLiteral("题目0102")));
    const QStringList steps = fileLines(data(QStringLiteral("288819")));
    // Each placeholder adds exactly one step line, which keeps the step file aligned with the
    // question lines.
    EXPECT_EQ(steps, (QStringList{cover::placeholderStepLine(), cover::placeholderStepLine(), QStringLiteral("u1q2s1"),
                                  QStringLiteral("u1q2s2")}));
    EXPECT_EQ(cover::firstLineTable(questions), (std::vector<int>{1, 2, 3, 5}));
    // The missing questions leave an entry in the log that mentions initshiti.
    EXPECT_TRUE(log().contains(QStringLiteral("initshiti"))) << log().toStdString();
}

// A step bank that cannot be read makes its questions missing, as a missing bank does; one shorter
// than its counts promise gives what it holds, each line as the whole file's reading gives it.
TEST_F(SessionBuilderTest, AnUnreadableOrShortStepBank)
{
    writeBank(1, {2, 3});
    writeBank(2, {1});
    const QString stepBank = data(QStringLiteral("288821"));
    // A failure at open and one after part of the file was read are handled alike.
    for (const files::ReadFailure failure : {files::ReadFailure::AtOpen, files::ReadFailure::PartWay}) {
        // The hook compares file identities, so only unit 1's step bank fails and unit 2's stays
        // readable.
        files::setReadFailureHook([&](const QString& p) { return QFileInfo(p) == QFileInfo(stepBank) ? failure : files::ReadFailure::None; });
        const cover::BuiltSession built = cover::buildSession(S().DataDir, QStringLiteral("01020201"));
        files::setReadFailureHook(nullptr);
        ASSERT_EQ(built.missing.size(), 1u);
        EXPECT_EQ(built.missing[0].id, 102);
        // The missing entry keeps the id and error 53, and 0201 still gets its own step line after
        // the placeholder.
        EXPECT_EQ(built.missing[0].error, 53);
        EXPECT_EQ(built.stepLines, (QStringList{cover::placeholderStepLine(), QStringLiteral("u2q1s1")}));
    }

    // Question 2 promises three steps from line 3; the file ends after line 4, cut inside a
    // character, and line 1 ends with one cut short.
    QFile f(stepBank);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes mix CRLF and bare LF endings and finish with a lone byte, so the file reads as
    // four lines.
    f.write("a\xd6\r\n\xb2\xe2\r\nb\n\xd6");
    f.close();
    const QStringList lines = fileLines(stepBank);
    ASSERT_EQ(lines.size(), 4);
    ASSERT_EQ(lines[1], QStringLiteral("测"));
    const cover::BuiltSession built = cover::buildSession(S().DataDir, QStringLiteral("01020101"));
    EXPECT_TRUE(built.missing.empty());
    EXPECT_EQ(built.stepLines, (QStringList{lines[2], lines[3], lines[0], lines[1]}));
}

TEST_F(SessionBuilderTest, WholeIdsOnlyAndEmptyListGivesEmptyFiles)
{
    writeBank(0, {1});
    const struct {
        QString list;
        int count;
    } cases[] = {{QString(), 0}, {QStringLiteral("00"), 0}, {QStringLiteral("000100"), 1}, {QStringLiteral("0001000100"), 2}};
    for (const auto& c : cases) {
        cover::InitShiTi(c.list, 19);
        EXPECT_EQ(S().QuestionCount, c.count) << c.list.toStdString();
        EXPECT_EQ(fileLines(data(QStringLiteral("288869"))).size(), c.count);
    }
    // The step file holds only the last case's steps, since each call rewrites it.
    EXPECT_TRUE(fileBytes(data(QStringLiteral("288819"))).startsWith("u0q1s1\r\n"));
}

TEST_F(SessionBuilderTest, FirstLineTableFollowsCountsAndEndsAtABlankLine)
{
    EXPECT_EQ(cover::firstLineTable({questionLine(QStringLiteral("0001"), 3, QStringLiteral("a")),
                                     questionLine(QStringLiteral("0002"), 5, QStringLiteral("b")),
                                     questionLine(QStringLiteral("0003"), 2, QStringLiteral("c"))}),
              (std::vector<int>{1, 4, 9, 11}));
    // The blank second line ends the table, so the third question is not counted.
    EXPECT_EQ(cover::firstLineTable({questionLine(QStringLiteral("0001"), 3, QStringLiteral("a")), QStringLiteral("   "),
                                     questionLine(QStringLiteral("0003"), 2, QStringLiteral("c"))}),
              (std::vector<int>{1, 4}));
}

TEST_F(SessionBuilderTest, FirstLinesPastSixteenBitsAreKept)
{
    QStringList lines;
    for (int k = 0; k < 500; ++k)
        lines << questionLine(QStringLiteral("0001"), 99, QStringLiteral("q"));
    const std::vector<int> table = cover::firstLineTable(lines);
    ASSERT_EQ(table.size(), 501u);
    // 39601 and 49501 both exceed 32767, the largest signed 16-bit value.
    EXPECT_EQ(table[400], 1 + 400 * 99);
    EXPECT_EQ(table[500], 1 + 500 * 99);
}

TEST_F(SessionBuilderTest, FavouritesMarkWholeIdsOfTheSessionsQuestionsOnly)
{
    SessionState& s = S();
    s.QuestionCount = 4;
    s.QuestionId = {};
    const int ids[] = {101, 1203, 1011, 102};
    const int states[] = {4, 0, 0, 2};
    for (int i = 0; i < 4; ++i) {
        s.QuestionId[static_cast<std::size_t>(i + 1)] = ids[i];
        s.QuestionState[static_cast<std::size_t>(i + 1)] = states[i];
    }
    s.QuestionId[5] = 101; // left by an earlier session
    // Spaces are trimmed and the string is read four digits at a time, giving 0101, 1203 and 0102;
    // the lone X is no id.
    cover::markFavourites(s, QStringLiteral(" 010112030102X "));
    // The favourite mark is the bit worth 2, OR'd into the existing state, so 4 becomes 6.
    EXPECT_EQ(s.QuestionState[1], 6);
    EXPECT_EQ(s.QuestionState[2], 2);
    EXPECT_EQ(s.QuestionState[3], 0) << "1011 only occurs across two ids";
    EXPECT_EQ(s.QuestionState[4], 2) << "already marked: the bit is not added twice";
    EXPECT_EQ(s.QuestionState[5], 0) << "not a question of this session";
}

TEST_F(SessionBuilderTest, LaunchUsesTheSessionsFilesAndKeepsEverythingWhenTheyAreMissing)
{
    writeBank(3, {3, 5, 2});
    SessionState& s = S();
    s.SessionKind = 20;
    s.SetIndex = 3;
    s.QuestionCount = 3;
    s.CurrentQuestion = 7;
    s.MinutesLeft = 12;
    for (int i = 1; i <= 3; ++i)
        s.QuestionId[static_cast<std::size_t>(i)] = 300 + i;
    // The favourites record names 0302, the second question of this session.
    writeLines(record(QStringLiteral("288862")), {QStringLiteral("0302")});

    // Kind 20 with set 3 gives numbers 23 and 73, the files writeBank(3, ...) wrote.
    ASSERT_TRUE(cover::prepareLaunch(s));
    EXPECT_EQ(QFileInfo(s.StepFilePath).fileName(), QStringLiteral("288823.mxy"));
    EXPECT_EQ(QFileInfo(s.QuestionFilePath).fileName(), QStringLiteral("288873.mxy"));
    EXPECT_EQ(QFileInfo(s.TextTablePath).fileName(), QStringLiteral("288890.mxy"));
    EXPECT_EQ(s.CurrentQuestion, 1);
    EXPECT_EQ(s.CurrentStep, 1);
    // Launch puts the session on the first step of the first question with 50 minutes, whatever
    // was stored before.
    EXPECT_EQ(s.MinutesLeft, 50);
    // The first lines follow the bank's counts 3, 5, 2, as in firstLineTable.
    EXPECT_EQ((std::vector<int>{s.QuestionFirstLine[1], s.QuestionFirstLine[2], s.QuestionFirstLine[3], s.QuestionFirstLine[4]}),
              (std::vector<int>{1, 4, 9, 11}));
    EXPECT_EQ(s.QuestionStepCount[2], 5);
    EXPECT_EQ(s.QuestionState[2], 2);
    EXPECT_TRUE(s.FavouritesMarked);

    // Favourites that cannot be read mark nothing, and the session knows its marks are not theirs.
    files::setReadFailureHook([](const QString& p) {
        return p.endsWith(QStringLiteral("288862.mxy")) ? files::ReadFailure::PartWay : files::ReadFailure::None;
    });
    // Clearing the mark first shows that the failed read adds no mark of its own.
    s.QuestionState[2] = 0;
    ASSERT_TRUE(cover::prepareLaunch(s));
    files::setReadFailureHook(nullptr);
    EXPECT_EQ(s.QuestionState[2], 0);
    EXPECT_FALSE(s.FavouritesMarked);
    EXPECT_TRUE(log().contains(QStringLiteral("read failed: ")));

    // Another unit without a bank: nothing changes, and the caller keeps the cover.
    s.SetIndex = 4;
    s.CurrentQuestion = 7;
    // With no bank 4 the launch fails without touching the position or the file paths.
    EXPECT_FALSE(cover::prepareLaunch(s));
    EXPECT_EQ(s.CurrentQuestion, 7);
    EXPECT_EQ(QFileInfo(s.QuestionFilePath).fileName(), QStringLiteral("288873.mxy"));
}

TEST(SessionLaunchRules, FileNumbersAndHandover)
{
    const struct {
        int kind, setIndex;
        const char* nn;
        cover::Handover to;
    } cases[] = {{0, 7, "07", cover::Handover::Login},  {8, 11, "19", cover::Handover::Login},
                 {20, 3, "23", cover::Handover::Panel}, {5, 14, "19", cover::Handover::Panel},
                 {6, 13, "19", cover::Handover::Panel}, {9, 10, "19", cover::Handover::Panel}};
    for (const auto& c : cases) {
        const QString name = QStringLiteral("2888") + QString::fromLatin1(c.nn) + QStringLiteral(".mxy");
        // The file number is the sum of kind and set, so several different pairs land on 19.
        EXPECT_EQ(QFileInfo(cover::sessionFile(c.kind + c.setIndex)).fileName(), name) << c.kind;
        // Kinds 0 and 8 hand over to Login; the other kinds shown hand over to Panel.
        EXPECT_EQ(cover::handoverFor(c.kind), c.to) << c.kind;
    }
}

} // namespace

// A session's files are no more readable than the banks their lines came from, and are written
// again at the next session whatever the banks' write bits: banks copied from read-only media.
TEST_F(SessionBuilderTest, SessionFilesAreNoMoreReadableThanTheirBanks)
{
    // A fixed umask makes the created modes predictable, and the old one is restored at the end.
    const mode_t mask = ::umask(022);
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        // A failed stat gives 0, so a missing file shows as having no permission bits.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    const struct {
        const char* what;
        mode_t bank1;
        mode_t session; // of a session from both banks
    } cases[] = {
        {"open banks", 0644, 0644},
        {"a private bank", 0600, 0600},
        {"a read-only bank", 0444, 0644},
        {"a private read-only bank", 0400, 0600},
    };
    // Bank 0 keeps the mode it was created with, and only bank 1 changes from case to case.
    writeBank(0, {1});
    writeBank(1, {1});
    for (const auto& c : cases) {
        ::chmod(QFile::encodeName(data(QStringLiteral("288821"))).constData(), c.bank1);
        // Removing the session files makes the first exam create them and the second overwrite
        // them.
        QFile::remove(data(QStringLiteral("288819")));
        QFile::remove(data(QStringLiteral("288869")));
        for (const char* exam : {"first", "second"}) {
            ASSERT_TRUE(cover::InitShiTi(QStringLiteral("00010101"), 19)) << c.what << ", " << exam;
            // The read bits follow the bank, and in each case the owner can write, which is what
            // lets the second exam rewrite the file.
            EXPECT_EQ(modeOf(data(QStringLiteral("288819"))), c.session) << c.what << ", " << exam;
            EXPECT_EQ(modeOf(data(QStringLiteral("288869"))), c.session) << c.what << ", " << exam;
        }
    }
    ::umask(mask);
}
