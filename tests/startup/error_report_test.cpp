/*
 * Tests the start's error reporting, run by run, on a fresh installation from InstallationTest
 * with a manual clock. The run log gets one GBK entry per call: an empty line, the local time,
 * then the trimmed text. Entries made before the log has a path are held, and those meant once a
 * run are deduplicated. Reports go into that log at once and then, only when TALVESK_REPORT_URL
 * names an endpoint, out one request at a time; getHtmlStr fetches with whole-second time-outs.
 * SetRegValue's string and integer writes are checked against the value store.
 */
#include "startup/error_report.h"

#include "platform/clock.h"
#include "files/value_store.h"
#include "startup_fixture.h"
#include "support/http_server.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using platform::Clock;
using files::ValueStore;
using startuptest::fileBytes;
using testsupport::LoopbackHttpServer;
using testsupport::waitForIo;

namespace {

// Fixes the module name, bank version and OS version, so that the logged version line and the
// report address have known values to compare with.
class ErrorReportTest : public startuptest::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        S().ModuleName = QStringLiteral("Excel");
        S().BankVersion = QStringLiteral("201501010101");
        S().OsVersion = QStringLiteral("6.1");
    }
    void TearDown() override
    {
        // Whatever is still on its way is given up long before this.
        Clock::advance(60'000);
        // Every test must end with no report queued or in flight; 60 seconds on the manual clock
        // is far past the at most two seconds after which a silent endpoint is given up.
        ASSERT_EQ(pendingErrorReports(), 0);
        InstallationTest::TearDown();
    }
    // Reports are sent only where this environment variable names an address; tests that never
    // call this have no endpoint, so a report is logged but nothing is queued.
    void useEndpoint(const QString& address) { qputenv("TALVESK_REPORT_URL", address.toUtf8()); }
};

// The manual clock moved on to `ms` past a whole second.
void moveClockToMillisecond(int ms)
{
    // Worked example: at 12345 ms, ms = 0 gives (1000 + 0 - 345) % 1000 = 655, which lands on
    // 13000; ms = 999 gives 654, which lands on 12999. The final % 1000 turns a full 1000 into 0
    // when the clock is already there.
    Clock::advance((1000 + ms - Clock::nowMs() % 1000) % 1000);
}

} // namespace

// Two entries in a row: each starts with a line end, so the second entry's leading line end leaves
// an empty line between them, and the final entry ends with one.
TEST_F(ErrorReportTest, RunLogEntryIsEmptyLineTimeAndTrimmedText)
{
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    WriteRunLog(logPath(), QStringLiteral("  第一条 & more  "));
    WriteRunLog(logPath(), QStringLiteral("second\r\n"));
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    const QString text = files::fromGbk(fileBytes(logPath()));
    static const QRegularExpression shape(
        QStringLiteral("^\r\n(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\r\n第一条 & more\r\n"
                       "\r\n(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\r\nsecond\r\n\r\n$"));
    const auto m = shape.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    // The fixed-width time format lets a plain string comparison order the times, so each logged
    // time lies between the two readings taken around the writes.
    EXPECT_GE(m.captured(1), before);
    EXPECT_LE(m.captured(2), after);
    // GBK on disk.
    EXPECT_TRUE(fileBytes(logPath()).contains(files::toGbk(QStringLiteral("第一条"))));
}

// Neither an empty path nor a path into a missing folder writes anything, and the missing folder
// is not made either.
TEST_F(ErrorReportTest, RunLogWithoutPathOrFolderWritesNothing)
{
    WriteRunLog(QString(), QStringLiteral("x"));
    const QString noFolder = app.filePath(QStringLiteral("missing/run.txt"));
    WriteRunLog(noFolder, QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(noFolder));
    EXPECT_FALSE(QDir(app.filePath(QStringLiteral("missing"))).exists());
}

// What the start finds before the log has its name is written there once it has one, in order;
// past the bound (a folder others filled with names) the rest is counted, not lost without a word.
TEST_F(ErrorReportTest, EntriesHeldBeforeTheLogHasItsNameAreWrittenThenOrCounted)
{
    // Holding keeps the first 1024 entries, 0 to 1023. The other 1030 - 1024 = 6 are only counted,
    // and that count is written as the last line once startRunLog gives the log its path.
    holdRunLogEntries();
    for (int i = 0; i < 1030; ++i)
        WriteRunLog(QString(), QStringLiteral("entry %1;").arg(i));
    EXPECT_FALSE(QFile::exists(logPath()));
    startRunLog(logPath());
    const QString text = files::fromGbk(fileBytes(logPath()));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nentry 0;\r\n")));
    EXPECT_TRUE(text.indexOf(QStringLiteral("entry 1023;")) > text.indexOf(QStringLiteral("entry 1022;")));
    EXPECT_FALSE(text.contains(QStringLiteral("entry 1024;")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("启动时另有 6 条记录因条数过多未写入本日志。\r\n"))) << text.right(200).toStdString();
    // Held no longer: an entry with no path is dropped.
    WriteRunLog(QString(), QStringLiteral("later"));
    startRunLog(logPath());
    EXPECT_FALSE(files::fromGbk(fileBytes(logPath())).contains(QStringLiteral("later")));
}

// A finding told once a run is told once in the run's log, whether it was made before the log had
// its name (held) or after; one made with no log to go to and none to come is told when there is.
TEST_F(ErrorReportTest, WhatIsToldOnceARunIsInTheLogOnce)
{
    // Written with no path and before holding began, this entry is dropped but not marked as told,
    // so the later call with a real path still writes it once.
    WriteRunLogOnce(QString(), QStringLiteral("dropped;"));
    holdRunLogEntries();
    WriteRunLogOnce(QString(), QStringLiteral("kept;"));
    WriteRunLogOnce(QString(), QStringLiteral("kept;"));
    startRunLog(logPath());
    for (const char* text : {"kept;", "dropped;", "later;"})
        WriteRunLogOnce(logPath(), QString::fromLatin1(text));
    WriteRunLogOnce(logPath(), QStringLiteral("later;"));
    const QString text = files::fromGbk(fileBytes(logPath()));
    for (const char* once : {"kept;", "dropped;", "later;"})
        EXPECT_EQ(text.count(QString::fromLatin1(once)), 1) << once;
}

// The record folder is found whatever the case of its name, like every folder of the
// installation.
TEST_F(ErrorReportTest, RunLogGoesIntoTheRecordFolderWhateverItsCase)
{
    // Only the folder's case changes; a path that names it in lower case must still reach the
    // renamed folder.
    ASSERT_TRUE(QDir(app.path()).rename(QStringLiteral("ksdata"), QStringLiteral("KSDATA")));
    WriteRunLog(app.filePath(QStringLiteral("ksdata/20240101000000.txt")), QStringLiteral("logged"));
    EXPECT_TRUE(fileBytes(app.filePath(QStringLiteral("KSDATA/20240101000000.txt"))).contains("logged"));
}

// Whoever may write in the record folder can put something in the place of the next run's log,
// whose name is the start's time: a link to a file the program may write, a dangling link, a
// pipe. The log writes none of them nor anything they point to; in a free place it makes a file.
TEST_F(ErrorReportTest, RunLogWritesOnlyARegularFileOfItsOwn)
{
    QTemporaryDir outside;
    const QString kept = outside.filePath(QStringLiteral("system.conf"));
    const QString dangling = outside.filePath(QStringLiteral("made.txt"));
    tsupport::writeBytes(kept, "kept\n");
    const QByteArray log = QFile::encodeName(logPath());
    // Each case plants something at the log's own path, where the next run's log would go: a link
    // to an existing file outside, a link to a name that does not exist, and a pipe.
    const struct {
        const char* what;
        std::function<int()> plant;
    } cases[] = {
        {"link", [&] { return ::symlink(QFile::encodeName(kept).constData(), log.constData()); }},
        {"dangling link", [&] { return ::symlink(QFile::encodeName(dangling).constData(), log.constData()); }},
        {"pipe", [&] { return ::mkfifo(log.constData(), 0666); }},
    };
    for (const auto& c : cases) {
        QFile::remove(logPath());
        ASSERT_EQ(c.plant(), 0) << c.what;
        struct stat before {};
        // The inode taken before the write shows whether the planted entry was left in its place
        // or was replaced by a new file.
        ASSERT_EQ(::lstat(log.constData(), &before), 0);
        WriteRunLog(logPath(), QStringLiteral("written by another"));
        EXPECT_EQ(fileBytes(kept), "kept\n") << c.what;
        // The folder outside still holds only the kept file, so the dangling link's target was not
        // created through it.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("system.conf")}) << c.what;
        struct stat after {};
        ASSERT_EQ(::lstat(log.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what << ": left in its place";
    }
    QFile::remove(logPath());
    WriteRunLog(logPath(), QStringLiteral("one"));
    WriteRunLog(logPath(), QStringLiteral("two"));
    EXPECT_TRUE(QFileInfo(logPath()).isFile());
    const QByteArray text = fileBytes(logPath());
    // In a free place, repeated writes append: the first entry is followed by the empty line that
    // starts the second.
    EXPECT_TRUE(text.contains("\r\none\r\n\r\n") && text.endsWith("\r\ntwo\r\n")) << text.toStdString();
}

TEST_F(ErrorReportTest, ReportIsLoggedWithVersionsAndNumberButNotTheExtraText)
{
    ReportError(QStringLiteral("readInfo"), 9, QStringLiteral("Subscript out of range"), QStringLiteral("EXTRA"));

    const QStringList lines = files::fromGbk(fileBytes(logPath())).split(QStringLiteral("\r\n"));
    // Six parts after splitting on line ends: the empty line, the time, the message, the version
    // line with the number, and two empty strings from the final line ends. The extra text never
    // appears.
    ASSERT_EQ(lines.size(), 6) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[2], QStringLiteral("软件运行提示:readInfoSubscript out of range"));
    EXPECT_EQ(lines[3], QStringLiteral("系统版本:6.1,软件版本:201501010101,9"));
    EXPECT_EQ(lines[4], QString()); // the report's own line end leaves an empty line
    EXPECT_EQ(lines[5], QString()); // after the file's final line end
    EXPECT_EQ(pendingErrorReports(), 0); // no endpoint: nothing is sent

    // With the log path cleared, a second report is not written anywhere, so the log still holds
    // only the first one.
    S().RunLogPath.clear();
    ReportError(QStringLiteral("startload"), 53, QStringLiteral("File not found"), QString());
    EXPECT_EQ(startuptest::loggedReports(logPath()).size(), 1u);
}

TEST_F(ErrorReportTest, ReportFailureFillsTheErrorTriple)
{
    // reportFailure fills all three error fields from the run-time error code and also files a
    // report whose tag and text are joined with no separator.
    reportFailure(QStringLiteral("fmload"), runerr::InvalidPicture);
    EXPECT_EQ(S().ErrProc, QStringLiteral("fmload"));
    EXPECT_EQ(S().ErrNumber, 481);
    EXPECT_EQ(S().ErrText, QStringLiteral("Invalid picture"));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].tagAndText, QStringLiteral("fmloadInvalid picture"));
    EXPECT_EQ(reports()[0].number, 481);
}

TEST_F(ErrorReportTest, ReportAddressEncodesEachValueAndKeepsTheKeysInOrder)
{
    S().BankVersion.clear();
    S().ModuleName = QStringLiteral("电子 表格");
    // The submit path is appended to the base address. The keys come in a fixed order, each value
    // is percent-encoded as UTF-8 (space as %20, and & # ? = % + escaped), and an empty bank
    // version gives an empty pver.
    const QUrl url = errorReportUrl(QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("tag&x=1"), -5,
                                    QStringLiteral("a&b c#d?e=f%+文"));
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.toEncoded(),
              QByteArray("http://127.0.0.1:8080/up/error/submit.asp"
                         "?pronm=%E7%94%B5%E5%AD%90%20%E8%A1%A8%E6%A0%BC&pver=&osver=6.1&errsub=tag%26x%3D1&errno=-5"
                         "&errdescript=a%26b%20c%23d%3Fe%3Df%25%2B%E6%96%87"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("errdescript"), QUrl::FullyDecoded), QStringLiteral("a&b c#d?e=f%+文"));
}

TEST_F(ErrorReportTest, ReportIsSentWithoutBlockingAndLoggedAtOnce)
{
    LoopbackHttpServer server;
    useEndpoint(server.baseUrl());
    const auto t0 = Clock::nowMs();

    ReportError(QStringLiteral("upload"), 76, QStringLiteral("Path not found"), QStringLiteral(" x.mxy"));

    // The clock has not moved, so ReportError returned without waiting for the request.
    EXPECT_EQ(Clock::nowMs(), t0);
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(pendingErrorReports(), 1);
    ASSERT_TRUE(waitForIo([&] { return pendingErrorReports() == 0; }));
    ASSERT_EQ(server.targets().size(), 1);
    EXPECT_EQ(server.targets()[0], QStringLiteral("/up/error/submit.asp?pronm=Excel&pver=201501010101&osver=6.1"
                                                  "&errsub=upload&errno=76&errdescript=Path%20not%20found%20x.mxy"));
}

TEST_F(ErrorReportTest, SilentEndpointIsGivenUpAfterOneToTwoSeconds)
{
    LoopbackHttpServer server;
    server.neverAnswer();
    useEndpoint(server.baseUrl());
    int sent = 0;
    // giveUpAfter = 2000 - startMs. Sent at 0 ms, the report is given up 2000 ms later; sent at
    // 999 ms, it is given up 1001 ms later, at the second whole-second boundary. One millisecond
    // earlier it is still pending.
    for (const int startMs : {0, 999}) {
        moveClockToMillisecond(startMs);
        ReportError(QStringLiteral("tkup"), 5, QStringLiteral("t"), QString());
        ++sent;
        ASSERT_TRUE(waitForIo([&] { return server.requestLines().size() == sent; }));
        // Given up once more than one whole-second boundary has passed since sending.
        const int giveUpAfter = 2000 - startMs;
        Clock::advance(giveUpAfter - 1);
        EXPECT_EQ(pendingErrorReports(), 1) << startMs;
        Clock::advance(1);
        EXPECT_EQ(pendingErrorReports(), 0) << startMs;
    }
    EXPECT_EQ(reports().size(), 2u);
}

TEST_F(ErrorReportTest, ReportsGoOutOneAtATimeAndNoneIsLost)
{
    LoopbackHttpServer server;
    server.neverAnswer();
    useEndpoint(server.baseUrl());
    for (const char* tag : {"a", "b", "c"})
        ReportError(QString::fromLatin1(tag), 1, QString(), QString());
    EXPECT_EQ(pendingErrorReports(), 3);
    EXPECT_EQ(reports().size(), 3u);

    int sent = 0;
    for (const char* tag : {"a", "b", "c"}) {
        ++sent;
        ASSERT_TRUE(waitForIo([&] { return server.requestLines().size() == sent; }));
        // After request number `sent`, pending counts the one in flight plus those waiting: 3,
        // then 2, then 1. Advancing 2000 ms gives up the silent request so that the next one goes
        // out.
        EXPECT_EQ(pendingErrorReports(), 4 - sent); // this one in flight, the others waiting
        EXPECT_TRUE(server.targets().back().contains(QStringLiteral("errsub=") + QLatin1String(tag)));
        Clock::advance(2000);
    }
    EXPECT_EQ(pendingErrorReports(), 0);
}

TEST_F(ErrorReportTest, FailingReportRequestIsNotReportedAgain)
{
    // A wrong scheme, an address that cannot be parsed, and no address at all each fail at once.
    // Every report is logged, none stays pending, and the failed request is not itself reported,
    // so there are exactly three reports.
    for (const char* endpoint : {"ftp://127.0.0.1", "http://[broken", "no address"}) {
        useEndpoint(QString::fromLatin1(endpoint));
        ReportError(QStringLiteral("clickbotn"), 5, QStringLiteral("t"), QString());
        EXPECT_EQ(pendingErrorReports(), 0) << endpoint;
    }
    EXPECT_EQ(reports().size(), 3u);
    for (const auto& r : reports())
        EXPECT_EQ(r.tagAndText, QStringLiteral("clickbotnt"));
}

TEST_F(ErrorReportTest, FetchAnswersTheTrimmedGbkBodyOfASuccessfulAnswer)
{
    LoopbackHttpServer server;
    // The body is decoded from GBK. Its leading spaces and the trailing spaces after the line end
    // are dropped, while the line end itself is kept, as the expected string shows.
    server.answer(200, files::toGbk(QStringLiteral("  20150101 版本\r\n  ")));
    // A generous time-out: the answer crosses threads in real time while the clock runs.
    EXPECT_EQ(getHtmlStr(server.baseUrl() + QStringLiteral("/up/list.txt"), 600), QStringLiteral("20150101 版本\r\n"));
    EXPECT_EQ(server.targets(), QStringList{QStringLiteral("/up/list.txt")});
}

TEST_F(ErrorReportTest, FetchTreatsAnErrorAnswerLikeNoAnswer)
{
    LoopbackHttpServer server;
    for (const int status : {404, 500, 403}) {
        server.answer(status, "<html>error page</html>");
        const auto t0 = Clock::nowMs();
        // An error status gives the same text as a time-out. The elapsed time staying under 600 s
        // shows that the answer, not the time-out, ended the wait.
        EXPECT_EQ(getHtmlStr(server.baseUrl() + QStringLiteral("/x"), 600), HttpTimeoutText) << status;
        EXPECT_LT(Clock::nowMs() - t0, 600'000) << status; // the answer ended the wait, not the time-out
    }
    EXPECT_EQ(server.requestLines().size(), 3);
}

TEST_F(ErrorReportTest, FetchTimesOutByWholeSecondsOfTheClock)
{
    LoopbackHttpServer server;
    server.neverAnswer();
    const struct {
        int timeout;
        int startMs;
        int elapsed;
    } cases[] = {{1, 0, 2000}, {1, 999, 1001}, {1, 500, 1500}, {2, 0, 3000}, {2, 999, 2001}, {0, 300, 700}};
    for (const auto& c : cases) {
        moveClockToMillisecond(c.startMs);
        const auto t0 = Clock::nowMs();
        EXPECT_EQ(getHtmlStr(server.baseUrl() + QStringLiteral("/slow"), c.timeout), HttpTimeoutText);
        EXPECT_EQ(Clock::nowMs() - t0, c.elapsed) << c.timeout << " " << c.startMs;
    }
}

TEST_F(ErrorReportTest, FetchKeepsTimersRunningWhileItWaits)
{
    LoopbackHttpServer server;
    server.neverAnswer();
    moveClockToMillisecond(0);
    platform::Timer timer(nullptr, 300);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    timer.setEnabled(true);
    // A one-second time-out from 0 ms waits 2000 ms, and a 300 ms timer fires six times within it
    // (2000 / 300, rounded down).
    getHtmlStr(server.baseUrl(), 1);
    EXPECT_EQ(ticks, 6); // 2 seconds
}

TEST_F(ErrorReportTest, FetchOfABadAddressIsReportedOnceAndDoesNotWait)
{
    useEndpoint(QStringLiteral("ftp://nowhere")); // the report's own request fails too
    const auto t0 = Clock::nowMs();
    // An address that cannot be used returns at once with no wait. It is reported once under
    // getHtmlStr, even though the report's own request also fails.
    EXPECT_EQ(getHtmlStr(QStringLiteral("not an address"), 1), HttpTimeoutText);
    EXPECT_EQ(Clock::nowMs(), t0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(reports()[0].tagAndText.startsWith(QStringLiteral("getHtmlStr")));
    EXPECT_EQ(S().ErrProc, QStringLiteral("getHtmlStr"));
}

TEST_F(ErrorReportTest, StringValuesKeepTheirWholeGbkText)
{
    const QString key = QStringLiteral("Software\\mivo");
    const struct {
        int type;
        QString text;
    } cases[] = {
        {regtype::String, QStringLiteral("abc")},
        {regtype::String, QStringLiteral("数据abcdef表")}, // 10 characters, 13 bytes
        {regtype::ExpandString, QStringLiteral("%HOME%/考试")},
        {regtype::String, QString()},
    };
    // Each string is stored as its GBK bytes, and count is set to the number of bytes stored.
    for (const auto& c : cases) {
        QVariant data = c.text;
        std::int32_t count = -1;
        EXPECT_EQ(SetRegValue(CurrentUserRoot, key, QStringLiteral("v"), c.type, data, count), 0);
        const QByteArray gbk = files::toGbk(c.text);
        EXPECT_EQ(ValueStore::value(key, QStringLiteral("v")), gbk) << c.text.toStdString();
        EXPECT_EQ(count, gbk.size());
    }
}

TEST_F(ErrorReportTest, IntegerValuesAreStoredLittleEndianAndWrittenBack)
{
    const QString key = QStringLiteral("Software\\mivo");
    // countIn is the requested byte count and countOut what count holds afterwards. DoubleWord
    // stores 4 bytes whatever count is given. Binary stores up to count bytes of the little-endian
    // value: 0x01020304 with 2 gives 04 03, and 9 still stores only 4 bytes. Text such as " 258 "
    // is read as a number, and data is written back as the integer.
    const struct {
        int type;
        QVariant data;
        std::int32_t countIn;
        QByteArray stored;
        std::int32_t countOut;
        std::int32_t value;
    } cases[] = {
        {regtype::DoubleWord, QStringLiteral("12"), 0, QByteArray("\x0c\0\0\0", 4), 4, 12},
        {regtype::DoubleWord, -2, 9, QByteArray("\xfe\xff\xff\xff", 4), 4, -2},
        {regtype::DoubleWord, 2.5, 0, QByteArray("\x02\0\0\0", 4), 4, 2},
        {regtype::Binary, 0x01020304, 2, QByteArray("\x04\x03", 2), 2, 0x01020304},
        {regtype::Binary, QStringLiteral(" 258 "), 4, QByteArray("\x02\x01\0\0", 4), 4, 258},
        {regtype::Binary, 7, 0, QByteArray(), 0, 7},
        {regtype::Binary, 7, 9, QByteArray("\x07\0\0\0", 4), 9, 7}, // never more than the 4 bytes there are
    };
    for (const auto& c : cases) {
        QVariant data = c.data;
        std::int32_t count = c.countIn;
        ASSERT_EQ(SetRegValue(CurrentUserRoot, key, QStringLiteral("n"), c.type, data, count), 0);
        EXPECT_EQ(ValueStore::value(key, QStringLiteral("n")), c.stored) << c.data.toString().toStdString();
        EXPECT_EQ(count, c.countOut);
        EXPECT_EQ(data, QVariant(c.value));
    }
}

TEST_F(ErrorReportTest, KeyPathIsCreatedInFullEvenForAnUnknownType)
{
    QVariant data = QStringLiteral("x");
    std::int32_t count = 0;
    // An unknown type still creates every key on the path and returns 0, but stores no value.
    EXPECT_EQ(SetRegValue(CurrentUserRoot, QStringLiteral("Software\\A\\B\\C"), QStringLiteral("v"), 7, data, count), 0);
    EXPECT_TRUE(ValueStore::keyExists(QStringLiteral("Software\\A")));
    EXPECT_TRUE(ValueStore::keyExists(QStringLiteral("Software\\A\\B\\C")));
    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\A\\B\\C"), QStringLiteral("v")), std::nullopt);
}

TEST_F(ErrorReportTest, FailedWritesReturnAStatusAndStoreNothing)
{
    QVariant text = QStringLiteral("x");
    QVariant word = QStringLiteral("not a number");
    std::int32_t count = 0;
    // An unaccepted root, and a DoubleWord whose text is no number, both return non-zero. The
    // failed write leaves data as it was and stores nothing.
    EXPECT_NE(SetRegValue(static_cast<std::int32_t>(0x80000002u), QStringLiteral("Software\\mivo"), QStringLiteral("v"), regtype::String, text, count), 0);
    EXPECT_NE(SetRegValue(CurrentUserRoot, QStringLiteral("Software\\mivo"), QStringLiteral("v"), regtype::DoubleWord, word, count), 0);
    EXPECT_EQ(word, QVariant(QStringLiteral("not a number")));
    EXPECT_EQ(ValueStore::value(QStringLiteral("Software\\mivo"), QStringLiteral("v")), std::nullopt);

    // A plain file named blocker stands where the store's folder would have to be, so a write to a
    // path below it must fail.
    QFile blocker(storeDir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ValueStore::setFilePathOverride(storeDir.filePath(QStringLiteral("blocker/registry.ini")));
    EXPECT_NE(SetRegValue(CurrentUserRoot, QStringLiteral("Software\\mivo"), QStringLiteral("v"), regtype::String, text, count), 0);
}
