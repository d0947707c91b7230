// Downloads to a file: the body lands whole or the old file stays; the transfer blocks the
// caller's thread; an idle transfer gives up.

#include <gtest/gtest.h>

#include "forms/input_hold.h"
#include "platform/clock.h"
#include "net/download.h"
#include "files/files.h"
#include "files/installation_file.h"
#include "net/http.h"
#include "support/as_user.h"
#include "support/http_server.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>

using net::Download;
using net::downloadToFile;
using testsupport::HttpAnswer;
using Framing = testsupport::HttpAnswer::Framing;
using testsupport::LoopbackHttpServer;

namespace {

constexpr qint64 Cap = 64 * 1024;

// 700 bytes under a Content-Length header as given, the connection closed after `cutAfter` of
// them (-1: after all).
HttpAnswer withLength(const QByteArray& value, int cutAfter = -1)
{
    HttpAnswer a = HttpAnswer::framed(Framing::Close, QByteArray(700, 'n'), cutAfter);
    a.extraHeaders = "Content-Length: " + value + "\r\n";
    return a;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        net::setDownloadIdleTimeoutMs(300);
        target = dir.filePath(QStringLiteral("170100.mxy"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    void TearDown() override
    {
        net::setDownloadIdleTimeoutMs(0);
        net::setDownloadMinimumRate(0, 0);
    }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString target;
    LoopbackHttpServer server;
};

} // namespace

TEST_F(DownloadTest, WholeAnswerReplacesTheFileByteForByte)
{
    const QByteArray body("\xb9\xab\xb8\xe6\r\n255\r\nhttp://x/\r\n", 21);
    server.route(QStringLiteral("/up/ad/ex7/170100.rar"), 200, body);
    EXPECT_TRUE(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/up/ad/ex7/170100.rar")), target, Cap));
    EXPECT_EQ(readAll(target), body);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("170100.mxy")});
}

TEST_F(DownloadTest, AFailedTransferLeavesTheOldFileAndNoTemporary)
{
    const struct {
        const char* what;
        HttpAnswer answer;
        Download::End end;
    } cases[] = {
        {"404", HttpAnswer{404, "<html>not found</html>"}, Download::Status},
        {"500", HttpAnswer{500, "oops"}, Download::Status},
        {"cut", HttpAnswer{200, QByteArray(4000, 'x'), 0, 1000}, Download::Cut},
        {"stall", HttpAnswer::stall(), Download::Idle},
        {"late", HttpAnswer{200, "late body", 2000}, Download::Idle},
        // Only a 200 whose end is known replaces the file.
        {"no content", HttpAnswer{204, {}}, Download::Status},
        {"partial content", HttpAnswer{206, "partial"}, Download::Status},
        {"no length, whole", HttpAnswer::framed(Framing::Close, "a body that ends where the connection does"), Download::Cut},
        {"no length, cut", HttpAnswer::framed(Framing::Close, QByteArray(4000, 'x'), 1000), Download::Cut},
        {"chunked, cut", HttpAnswer::framed(Framing::Chunked, QByteArray(4000, 'x'), 1000), Download::Cut},
        {"chunked, whole", HttpAnswer::framed(Framing::Chunked, "a body whose end Qt does not tell from a cut"), Download::Cut},
        // Nothing larger than the cap, announced or not.
        {"announced too long", HttpAnswer{200, QByteArray(Cap + 1, 'x')}, Download::TooLarge},
        {"endless, no length", HttpAnswer::endlessBody(Framing::Close), Download::TooLarge},
        {"endless, chunked", HttpAnswer::endlessBody(Framing::Chunked), Download::TooLarge},
        {"endless, 1 TB announced", HttpAnswer::endlessBody(Framing::Length), Download::TooLarge},
        // A coded body is not the file (and inflated it could outgrow any cap).
        {"gzip", [] {
             HttpAnswer a{200, QByteArray::fromBase64("H4sIAAAAAAACA8tIzcnJBwCGphA2BQAAAA==")};
             a.extraHeaders = "Content-Encoding: gzip\r\n";
             return a;
         }(), Download::Status},
        // A length counts only as one plain decimal number that the body meets. (The spaces
        // around a header's value are no part of it: " 700 " is 700.)
        {"length -1, cut", withLength("-1", 50), Download::Cut},
        {"length -5, cut", withLength("-5", 50), Download::Cut},
        {"length -1, whole", withLength("-1"), Download::Cut},
        {"length +700, cut", withLength("+700", 50), Download::Cut},
        {"length +700, whole", withLength("+700"), Download::Cut},
        {"length ' 700 ', cut", withLength(" 700 ", 50), Download::Cut},
        {"length 0x2bc, cut", withLength("0x2bc", 50), Download::Cut},
        {"length 0x2bc, whole", withLength("0x2bc"), Download::Cut},
        {"two lengths, cut", withLength("700\r\nContent-Length: 50", 50), Download::Cut},
        {"two lengths, the first met", withLength("700\r\nContent-Length: 50"), Download::Cut},
        {"two lengths, the second met", withLength("50\r\nContent-Length: 700"), Download::Cut},
        // An empty length before another is joined away before the answer is seen; Qt then
        // reads the body to the close, so that it must meet the other length exactly.
        {"an empty length, then a shorter one", withLength("\r\nContent-Length: 50"), Download::Cut},
        {"a length met, then an empty one", withLength("700\r\nContent-Length: "), Download::Cut},
    };
    for (const auto& c : cases) {
        server.route(QStringLiteral("/f.rar"), {c.answer});
        EXPECT_EQ(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target, Cap).end, c.end) << c.what;
        EXPECT_EQ(readAll(target), "old") << c.what;
        EXPECT_EQ(entries(), QStringList{QStringLiteral("170100.mxy")}) << c.what;
    }
    quint16 closedPort = 0;
    {
        LoopbackHttpServer closed;
        closedPort = closed.port();
    }
    EXPECT_EQ(downloadToFile(QUrl(QStringLiteral("http://127.0.0.1:%1/f.rar").arg(closedPort)), target, Cap).end, Download::Failed);
    EXPECT_EQ(downloadToFile(QUrl(QStringLiteral("ftp://127.0.0.1/f.rar")), target, Cap).end, Download::NotAsked);
    // A file where its folder should be.
    EXPECT_EQ(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target + QStringLiteral("/folder.mxy"), Cap).end,
              Download::NotWritten);
    EXPECT_EQ(readAll(target), "old");
}

TEST_F(DownloadTest, BodiesOfTheirAnnouncedLengthUpToTheCapAreStored)
{
    for (const HttpAnswer& a : {HttpAnswer{200, QByteArray(Cap, 'b')}, HttpAnswer{200, {}}}) {
        server.route(QStringLiteral("/f.rar"), {a});
        EXPECT_TRUE(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target, Cap));
        EXPECT_EQ(readAll(target), a.body);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("170100.mxy")});
    }
}

TEST_F(DownloadTest, ATrickleFailsOnceTheGraceTimeHasPassed)
{
    // One byte every 20 ms keeps the idle time-out from running out: 1000 bytes would take 20 s.
    net::setDownloadMinimumRate(200, 2000);
    server.route(QStringLiteral("/slow.rar"), {HttpAnswer::trickle(QByteArray(1000, 's'), 20)});
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/slow.rar")), target, Cap).end, Download::TooSlow);
    EXPECT_GE(took.elapsed(), 200);
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("170100.mxy")});

    // Chunks far above the minimum rate arrive whole, however long the grace time is exceeded.
    server.route(QStringLiteral("/steady.rar"), {HttpAnswer::trickle(QByteArray(24000, 'f'), 20, 2000)});
    EXPECT_TRUE(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/steady.rar")), target, Cap));
    EXPECT_EQ(readAll(target), QByteArray(24000, 'f'));
    net::setDownloadMinimumRate(0, 0);
}

TEST_F(DownloadTest, ATransferFailsOnceItHasTakenTheTimeItWasGiven)
{
    // 24 chunks of 1000 bytes, one every 20 ms: fast enough for every other bound.
    server.route(QStringLiteral("/steady.rar"), {HttpAnswer::trickle(QByteArray(24000, 'f'), 20, 1000)});
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/steady.rar")), target, Cap, {}, 150).end, Download::OutOfTime);
    EXPECT_GE(took.elapsed(), 150);
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("170100.mxy")});
    EXPECT_TRUE(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/steady.rar")), target, Cap, {}, 20000));
    EXPECT_EQ(readAll(target), QByteArray(24000, 'f'));
}

TEST_F(DownloadTest, TheFirstBytesOfTheBodyMayBeRefused)
{
    // The judge sees the body's first DownloadHeadBytes, or all of a shorter one.
    QByteArray long_(net::DownloadHeadBytes * 3, 'x');
    long_.replace(0, 3, "BAD");
    QList<qsizetype> seen;
    const auto refuseBad = [&](const QByteArray& head) {
        seen << head.size();
        return !head.startsWith("BAD");
    };
    for (const QByteArray& body : {long_, QByteArray("BAD short")}) {
        server.route(QStringLiteral("/f.rar"), 200, body);
        EXPECT_EQ(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target, long_.size(), refuseBad).end, Download::Refused);
        EXPECT_EQ(readAll(target), "old");
    }
    server.route(QStringLiteral("/f.rar"), 200, "good");
    EXPECT_TRUE(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target, Cap, refuseBad));
    EXPECT_EQ(readAll(target), "good");
    EXPECT_EQ(seen, (QList<qsizetype>{net::DownloadHeadBytes, 9, 4}));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("170100.mxy")});

    // An answer other than 200 fails by its status, whatever its first bytes and its framing.
    for (const auto framing : {Framing::Length, Framing::Close, Framing::Chunked}) {
        for (const QByteArray& body : {QByteArray("BAD error page"), long_}) {
            HttpAnswer answer = HttpAnswer::framed(framing, body);
            answer.status = 500;
            server.route(QStringLiteral("/f.rar"), {answer});
            const Download d = downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target, long_.size(), refuseBad);
            EXPECT_EQ(d.end, Download::Status) << int(framing) << ' ' << body.size();
            EXPECT_EQ(d.describe(), QStringLiteral("HTTP status 500")) << int(framing) << ' ' << body.size();
        }
    }
    // Nor is a transfer that got no answer at all judged by the nothing it received.
    const Download none = downloadToFile(QUrl(QStringLiteral("http://127.0.0.1:9/f.rar")), target, Cap, [](const QByteArray&) { return false; });
    EXPECT_EQ(none.end, Download::Failed) << none.describe().toStdString();
    EXPECT_EQ(readAll(target), "good");
}

// While a transfer runs the windows are drawn, but no timer of the program is handled, nor a
// click where the window holds the candidate's input.
TEST_F(DownloadTest, WindowsAreDrawnWhileATransferRunsButNoInputOrTimerIsHandled)
{
    net::setDownloadIdleTimeoutMs(20000);
    server.route(QStringLiteral("/f.rar"), {HttpAnswer::heldUntilReleased(200, "new")});
    QWidget window;
    window.resize(100, 60);
    QPushButton button(QStringLiteral("press"), &window);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    platform::Clock::processEvents();

    struct Painted : QObject {
        LoopbackHttpServer* server = nullptr;
        int whileHeld = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The answer goes out once the window has been drawn while it was held.
            if (e->type() == QEvent::Paint && server->heldRequests() > 0) {
                ++whileHeld;
                server->releaseHeld();
            }
            return false;
        }
    } painted;
    painted.server = &server;
    window.installEventFilter(&painted);

    int ticks = 0;
    int ticksAtRequest = -1;
    server.onRequest([&](const QString&) {
        ticksAtRequest = ticks;
        QTest::mouseClick(&button, Qt::LeftButton);
        window.update();
    });
    // On either clock: timers that tick on the real one are due meanwhile.
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        platform::Clock::useManual(manual);
        platform::Timer timer(nullptr, 1);
        timer.onTimer = [&] { ++ticks; };
        timer.setEnabled(true);
        ticks = 0;
        painted.whileHeld = 0;
        ticksAtRequest = -1;
        {
            // As the windows that wait on a transfer hold the candidate's input.
            const vb::InputHold held;
            EXPECT_TRUE(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target, Cap));
        }
        EXPECT_EQ(readAll(target), "new");
        EXPECT_EQ(ticksAtRequest, 0);
        EXPECT_EQ(ticks, 0) << "no tick inside the transfer";
        EXPECT_GE(painted.whileHeld, 1);
        EXPECT_EQ(clicks, 0);
        timer.setEnabled(false);
        QFile::remove(target);
    }
    platform::Clock::useManual(true);
    // Without a transfer the same click is taken.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A modal dialog opened inside the wait (a window's close from the window system asks its
// question there) takes the candidate's answer: the wait cannot end before the dialog does.
TEST_F(DownloadTest, ADialogOpenedWhileATransferRunsTakesItsAnswer)
{
    net::setDownloadIdleTimeoutMs(20000);
    server.route(QStringLiteral("/f.rar"), {HttpAnswer::heldUntilReleased(200, "new")});
    int answered = -1;
    server.onRequest([&](const QString&) {
        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        QPushButton ok(QStringLiteral("OK"), &box);
        QObject::connect(&ok, &QPushButton::clicked, &box, &QDialog::accept);
        // The click once the dialog waits for it; should it be lost, the dialog ends without it.
        QMetaObject::invokeMethod(
            &box,
            [&] {
                QTest::mouseClick(&ok, Qt::LeftButton);
                if (box.isVisible())
                    box.done(2);
            },
            Qt::QueuedConnection);
        answered = box.exec();
        server.releaseHeld();
    });
    const vb::InputHold held;
    EXPECT_TRUE(downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), target, Cap));
    EXPECT_EQ(answered, int(QDialog::Accepted));
    EXPECT_EQ(readAll(target), "new");
}

TEST_F(DownloadTest, FakeNetworkAnswersInPlaceOfTheRealOne)
{
    net::setFakeNetwork([](const QUrl& url) {
        if (url.path() == u"/good.rar")
            return net::FakeAnswer{200, "fake"};
        return net::FakeAnswer{200, "half", false};
    });
    EXPECT_FALSE(downloadToFile(QUrl(QStringLiteral("https://up.example/cut.rar")), target, Cap));
    EXPECT_EQ(readAll(target), "old");
    EXPECT_TRUE(downloadToFile(QUrl(QStringLiteral("https://up.example/good.rar")), target, Cap));
    EXPECT_EQ(readAll(target), "fake");
    net::setFakeNetwork({});
    EXPECT_TRUE(server.requestLines().isEmpty());
}

// What keeps every write of a file from succeeding, whoever tries it how often, is named: the run
// log says it, and no retry is asked for in vain; another user's in the way with whose it is and
// the folder it stands in. Nothing in the way names nothing.
TEST_F(DownloadTest, WhatKeepsEveryWriteOfAFileFromSucceedingIsNamed)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "running as another user needs root";
    constexpr uid_t Other = 65534;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto make = [&](const char* name, mode_t mode, uid_t owner, bool folder) {
        const QByteArray path = QFile::encodeName(at(name));
        if (folder)
            ASSERT_EQ(::mkdir(path.constData(), mode), 0);
        else
            ASSERT_TRUE(QFile(at(name)).open(QIODevice::WriteOnly));
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
        ASSERT_EQ(::chown(path.constData(), owner, owner), 0);
    };
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    make("open", 0777, 0, true);
    make("shut", 0755, 0, true);
    make("sticky", 01777, 0, true);
    make("sticky/root.mxy", 0666, 0, false);
    make("sticky/own.mxy", 0644, Other, false);
    make("folder.mxy", 0755, 0, true);
    make("kept.mxy", 0444, 0, false);
    make("sticky/theirs", 0755, Other, true);
    const struct {
        const char* name;
        bool asOther;
        std::optional<QString> obstacle;
    } cases[] = {
        {"170100.mxy", false, std::nullopt},
        {"new/deeper.mxy", false, std::nullopt},
        {"folder.mxy", false, QStringLiteral("a folder stands at its name")},
        {"kept.mxy", false, QStringLiteral("the file there allows no writing")},
        {"open/new.mxy", true, std::nullopt},
        {"sticky/own.mxy", true, std::nullopt},
        {"sticky/root.mxy", true, QStringLiteral("the file there is root(0)'s and may not be replaced in ") + at("sticky")},
        {"sticky/theirs", false, QStringLiteral("a folder of %1(65534)'s stands at its name in ").arg(files::accountName(Other)) + at("sticky")},
        {"shut/new.mxy", true, QStringLiteral("this user may not write in ") + at("shut")},
        {"shut/new/deeper.mxy", true, QStringLiteral("this user may not write in ") + at("shut")},
    };
    for (const auto& c : cases) {
        std::optional<tsupport::AsUser> other;
        if (c.asOther) {
            other.emplace(Other, Other, dir.path());
            ASSERT_TRUE(other->ok());
        }
        EXPECT_EQ(files::lastingWriteObstacle(at(c.name)), c.obstacle) << c.name;
    }
}
