// The web view over pages as an installation or a server may leave them: what it shows, what
// its pictures and style sheets may be, and where a click on a link leads.
#include "platform/clock.h"
#include "platform/desktop.h"
#include "files/files.h"
#include "web/page.h"
#include "support/events.h"
#include "support/slow_pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vb;

namespace {

class Page : public Form {
public:
    WebView* Web = new WebView(this);
    int followed = 0;

    Page()
    {
        Move(0, 0, 9000, 10500);
        Web->Move(0, 0, 9000, 10500);
        Web->setNotices(QStringLiteral("unreadable"), QStringLiteral("past the limits"), QStringLiteral("not checked"));
        Web->LinkFollowed = [this] { ++followed; };
    }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tsupport::standardScreen();
        platform::setOpenAddressObserver([this](const QString& a) { opened << a; });
        root = install.mkdir(QStringLiteral("data"));
        install.writePicture(QStringLiteral("data/in.png"));
        install.writePicture(QStringLiteral("outside.png"));
        install.writeBytes(QStringLiteral("data/in.css"), "b { color: #00ff00 }");
        install.writeBytes(QStringLiteral("outside.css"), "b { color: #ff0000 }");
        install.writeBytes(QStringLiteral("outside.htm"), "<p>outside</p>");
    }
    void TearDown() override
    {
        WebView::setLayoutProcessHooks({}, {});
        files::setReadFailureHook({});
        Forms::unloadAll();
        platform::setOpenAddressObserver({});
    }
    QString outside(const char* name) const { return QUrl::fromLocalFile(install.path(QString::fromLatin1(name))).toString(); }
    QTextDocument* document(Page& p) const { return qobject_cast<QTextBrowser*>(p.Web->widget())->document(); }
    // How many pixels of the pane's first screen are of this colour.
    static int pixelsOf(Page& p, const QColor& colour)
    {
        const QImage drawn = p.Web->widget()->grab().toImage();
        int pixels = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                pixels += drawn.pixelColor(x, y) == colour;
        return pixels;
    }

    tsupport::TempInstall install;
    QString root;
    QStringList opened;
};

// A file mapped shared, as another program may hold it, with every page of it written once
// through the mapping: later writes through it change its bytes and leave its size and times
// as they are.
class SharedMapping {
public:
    explicit SharedMapping(const QString& path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size == 0)
            return;
        size_ = st.st_size;
        void* at = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (at == MAP_FAILED)
            return;
        bytes_ = static_cast<volatile char*>(at);
        for (std::size_t i = 0; i < size_; i += std::size_t(::sysconf(_SC_PAGESIZE)))
            bytes_[i] = bytes_[i];
    }
    ~SharedMapping()
    {
        if (bytes_)
            ::munmap(const_cast<char*>(bytes_), size_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;

    bool isValid() const { return bytes_ != nullptr; }
    // Writes `bytes` over the file's own from its start; false when they are not of its size.
    bool write(const QByteArray& bytes)
    {
        if (!bytes_ || std::size_t(bytes.size()) != size_)
            return false;
        for (std::size_t i = 0; i < size_; ++i)
            bytes_[i] = bytes[qsizetype(i)];
        return true;
    }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
    volatile char* bytes_ = nullptr;
};

TEST_F(WebViewTest, PagesPastTheLimitsOrUnreadableShowTheirNotice)
{
    const auto& limits = web::webPageLimits;
    const int words = int(limits.bytes - 3) / 5;
    install.writeBytes(QStringLiteral("data/start.htm"), "<p>start page</p>");
    const struct {
        const char* name;
        QByteArray bytes; // null: no such file
        QString shows;
    } cases[] = {
        {"empty.htm", QByteArray(""), QString()},
        {"missing.htm", QByteArray(), QStringLiteral("unreadable")},
        {"plain.txt", QByteArray("first line\nsecond"), QStringLiteral("first line\nsecond")},
        {"largest.htm", QByteArray("<p>") + QByteArray("word ").repeated(words), QStringLiteral("word ").repeated(words).trimmed()},
        {"word.htm", QByteArray("<p>") + QByteArray(limits.run + 1, 'x'), QStringLiteral("past the limits")},
        {"word.txt", QByteArray(limits.run + 1, 'x'), QStringLiteral("past the limits")},
        {"large.htm", QByteArray(limits.bytes + 1, 'x'), QStringLiteral("past the limits")},
        {"huge.htm", QByteArray(50 * 1024 * 1024, 'x'), QStringLiteral("past the limits")},
        {"nested.htm", QByteArray("<div>").repeated(200'000), QStringLiteral("past the limits")},
        {"deep.htm", QByteArray("<ul><li>").repeated(limits.depth / 2 + 1), QStringLiteral("past the limits")},
        {"many.htm", QByteArray("<b>x</b>").repeated(limits.elements + 1), QStringLiteral("past the limits")},
        {"tables.htm", QByteArray("<table><tr><td>").repeated(12), QStringLiteral("past the limits")},
    };
    auto& p = Forms::get<Page>();
    p.Show();
    for (const auto& c : cases) {
        if (!c.bytes.isNull())
            install.writeBytes(QStringLiteral("data/") + QLatin1String(c.name), c.bytes);
        ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/start.htm"))));
        EXPECT_EQ(p.Web->Navigate(install.path(QStringLiteral("data/") + QLatin1String(c.name))),
                  c.shows != QStringLiteral("unreadable") && c.shows != QStringLiteral("past the limits"))
            << c.name;
        const QString shown = p.Web->documentText().trimmed();
        EXPECT_TRUE(shown == c.shows) << c.name << ": " << shown.left(60).toStdString();
        EXPECT_TRUE(p.Web->LocationURL().endsWith(QLatin1String(c.name))) << c.name;
    }
    EXPECT_EQ(p.followed, 0) << "only links raise it";
}

TEST_F(WebViewTest, PicturesAndStyleSheetsComeFromThePagesFolderOnly)
{
    const QString png = QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    const QStringList refused = {
        outside("outside.png"), QStringLiteral("../outside.png"), QStringLiteral("data:image/png;base64,") + png,
        QStringLiteral("http://127.0.0.1:9/pic.png"), QStringLiteral("qrc:/qt-project.org/styles/commonstyle/images/file-16.png"),
    };
    QString page = QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"../outside.css\"></head><body>"
                                  "<b>bold</b><img src=\"IN.PNG\">");
    for (const QString& src : refused)
        page += QStringLiteral("<img src=\"%1\">").arg(src);
    install.writeBytes(QStringLiteral("data/pictures.htm"), page.toUtf8() + "</body></html>");
    install.writeBytes(QStringLiteral("data/styled.htm"),
                       "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"in.css\"></head><body><b>bold</b></body></html>");

    auto& p = Forms::get<Page>();
    p.Show();
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/pictures.htm"))));
    QTextDocument* doc = document(p);
    const QUrl base = doc->baseUrl();
    EXPECT_EQ(doc->resource(QTextDocument::ImageResource, base.resolved(QUrl(QStringLiteral("IN.PNG")))).value<QPixmap>().size(),
              QSize(4, 4));
    // A refused picture is a blank one: given nothing, the engine would load the name itself.
    for (const QString& src : refused) {
        const QImage blank = doc->resource(QTextDocument::ImageResource, base.resolved(QUrl(src))).value<QPixmap>().toImage();
        EXPECT_EQ(blank.size(), QSize(1, 1)) << src.toStdString();
        EXPECT_EQ(blank.pixelColor(0, 0).alpha(), 0) << src.toStdString();
    }
    const auto colourOfBold = [&] {
        return doc->find(QStringLiteral("bold")).charFormat().foreground().color();
    };
    EXPECT_NE(colourOfBold(), QColor(255, 0, 0)) << "the style sheet from outside is not applied";
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/styled.htm"))));
    doc = document(p);
    EXPECT_EQ(colourOfBold(), QColor(0, 255, 0));

    // A style sheet whose rules, matched against every element, would hold the window is left out.
    const qint64 elements = 1000;
    install.writeBytes(QStringLiteral("data/heavy.css"),
                       QByteArray("b { color: #00ff00 }").repeated(web::webPageLimits.styleWork / elements));
    install.writeBytes(QStringLiteral("data/heavy.htm"), "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"heavy.css\"></head><body>" +
                                                             QByteArray("<b>bold</b> ").repeated(elements - 3) + "</body></html>");
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/heavy.htm"))));
    EXPECT_NE(colourOfBold(), QColor(0, 255, 0));
    install.writeBytes(QStringLiteral("data/heavy.htm"), "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"heavy.css\"></head><body>" +
                                                             QByteArray("<b>bold</b> ").repeated(elements - 4) + "</body></html>");
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/heavy.htm"))));
    EXPECT_EQ(colourOfBold(), QColor(0, 255, 0));
}

TEST_F(WebViewTest, LinksGoToTheDesktopOnlyForWebAndMailAndElseStayInTheFolder)
{
    install.writeBytes(QStringLiteral("data/other.htm"), "<p>other page</p><p id=\"end\">end</p>");
    install.writeBytes(QStringLiteral("data/sub/deeper.htm"), "<p>deeper page</p><a href=\"../other.htm\">back up</a>");
    const struct {
        QString href;
        QString opened;   // what the desktop is given
        QString location; // the page on show afterwards (relative to the data folder)
    } cases[] = {
        {QStringLiteral("javascript:alert(1)"), {}, QStringLiteral("links.htm")},
        {outside("outside.htm"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("file:///etc/hostname"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("data:text/html,<p>x</p>"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("ftp://example.com/file"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("../outside.htm"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("../../../../etc/hostname"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("/etc/hostname"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("missing.htm"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("C:\\Windows\\notepad.exe"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("http:no-host"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("https://example.com/a?b=1"), QStringLiteral("https://example.com/a?b=1"), QStringLiteral("links.htm")},
        {QStringLiteral("HTTP://example.com/"), QStringLiteral("http://example.com/"), QStringLiteral("links.htm")},
        {QStringLiteral("mailto:help@example.com"), QStringLiteral("mailto:help@example.com"), QStringLiteral("links.htm")},
        {QStringLiteral("#end"), {}, QStringLiteral("links.htm")},
        {QStringLiteral("OTHER.HTM#end"), {}, QStringLiteral("other.htm")},
        {QStringLiteral("sub\\deeper.htm"), {}, QStringLiteral("sub/deeper.htm")},
        {QStringLiteral("big.htm"), {}, QStringLiteral("big.htm")},
    };
    install.writeBytes(QStringLiteral("data/big.htm"), QByteArray(web::webPageLimits.run + 1, 'x'));
    QByteArray page = "<html><body>";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        page += QStringLiteral("<p><a href=\"%1\">link%2z</a></p>").arg(cases[i].href.toHtmlEscaped()).arg(i).toUtf8();
    install.writeBytes(QStringLiteral("data/links.htm"), page + "<p id=\"end\">end</p></body></html>");

    auto& p = Forms::get<Page>();
    p.Show();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/links.htm"))));
        const int followedBefore = p.followed;
        opened.clear();
        ASSERT_TRUE(tsupport::clickPageText(*p.Web, QStringLiteral("link%1z").arg(i))) << c.href.toStdString();
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened}) << c.href.toStdString();
        EXPECT_EQ(p.Web->LocationURL(), files::resolvePath(install.path(QStringLiteral("data/") + c.location)))
            << c.href.toStdString();
        EXPECT_EQ(p.followed - followedBefore, c.location == QStringLiteral("links.htm") ? 0 : 1) << c.href.toStdString();
    }

    // The notice in place of a page past the limits is plain text, not the link clicked last.
    EXPECT_EQ(p.Web->documentText(), QStringLiteral("past the limits"));
    EXPECT_FALSE(document(p)->begin().begin().fragment().charFormat().isAnchor());

    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/links.htm"))));
    ASSERT_TRUE(tsupport::clickPageText(*p.Web, QStringLiteral("link16z")));
    // The folder the owner opened stays the reach when a link has led into a folder below it.
    ASSERT_TRUE(tsupport::clickPageText(*p.Web, QStringLiteral("back up")));
    EXPECT_TRUE(p.Web->documentText().startsWith(QStringLiteral("other page")));
}

// Pages built the ways found to hold the window past every limit that looked complete.
TEST_F(WebViewTest, PagesThatHeldTheWindowAreRefusedOrShownLight)
{
    const auto page = [](const QByteArray& head, const QByteArray& body) { return "<html><head>" + head + "</head><body>" + body + "</body></html>"; };
    install.writeBytes(QStringLiteral("data/loop.css"), "@import url(loop.css); @import url(LOOP2.CSS); @import url(./loop.css);");
    install.writeBytes(QStringLiteral("data/loop2.css"), QByteArray("p, ").repeated(20'000) + "p { color: #00ff00 }");
    install.writeBytes(QStringLiteral("data/light.css"), "@import url(loop3.css); @import url(./light.css); b { color: #0000ff }");
    install.writeBytes(QStringLiteral("data/loop3.css"), "@import url(light.css); i { color: #0000ff }");
    QImage big(4000, 4000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    ASSERT_TRUE(big.save(install.path(QStringLiteral("data/big.png"))));
    const QByteArray table = "<table border=1>";
    const struct {
        const char* name;
        QByteArray bytes;
        bool shown;
    } cases[] = {
        {"selectors.htm", page("<style>" + QByteArray("p span, ").repeated(15'000) + "b { color: red }</style>", QByteArray("<p><span>a</span></p>").repeated(1'900)), false},
        {"imports.htm", page("<style>@import url(loop.css);</style>", QByteArray("<p>x").repeated(3'000)), true},
        {"picture many times.htm", page({}, QByteArray("<img src=big.png width=50 height=50>").repeated(1'000)), true},
        {"one wide row.htm", table + "<tr>" + QByteArray("<td>x").repeated(400) + QByteArray("<tr><td>x").repeated(400), false},
        {"row spans.htm", table + QByteArray("<tr><td rowspan=1000>x").repeated(400), false},
        {"column spans.htm", table + ("<tr>" + QByteArray("<td colspan=1000>x").repeated(103)).repeated(100), false},
        {"loose cells.htm", QByteArray("<td>x").repeated(3'990), true},
        {"loose cells past.htm", QByteArray("<td>x").repeated(4'001), false},
        {"lines in nested tables.htm", QByteArray("<table><tr><td>").repeated(8) + "<pre>" + QByteArray(8'000, '\n') + "x</pre>", false},
        {"glued Chinese.htm", "<p>" + QString(QStringLiteral("中\u00A0")).repeated(60'000).toUtf8(), false},
        {"joined Chinese.htm", "<p>" + QString(QStringLiteral("中&#x2060;")).repeated(30'000).toUtf8(), false},
    };
    auto& p = Forms::get<Page>();
    p.Show();
    for (const auto& c : cases) {
        install.writeBytes(QStringLiteral("data/") + QLatin1String(c.name), c.bytes);
        EXPECT_EQ(p.Web->Navigate(install.path(QStringLiteral("data/") + QLatin1String(c.name))), c.shown) << c.name;
        EXPECT_EQ(p.Web->documentText() == QStringLiteral("past the limits"), !c.shown) << c.name;
    }

    // Imported sheets count with the page, each once: the heavy one is left out, the others apply.
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/imports.htm"))));
    EXPECT_NE(document(p)->find(QStringLiteral("x")).charFormat().foreground().color(), QColor(0, 255, 0));
    install.writeBytes(QStringLiteral("data/light.htm"), page("<link rel=stylesheet type=text/css href=light.css>", "<b>bold</b> <i>it</i>"));
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/light.htm"))));
    EXPECT_EQ(document(p)->find(QStringLiteral("bold")).charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(document(p)->find(QStringLiteral("it")).charFormat().foreground().color(), QColor(0, 0, 255));

    // A picture used many times goes to the engine once, at the largest size the page gives it;
    // each use is paid for, so the same picture at its own size that often is left out.
    const QUrl bigUrl = QUrl::fromLocalFile(QFileInfo(install.path(QStringLiteral("data/big.png"))).canonicalFilePath());
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/picture many times.htm"))));
    EXPECT_EQ(document(p)->resource(QTextDocument::ImageResource, bigUrl).value<QPixmap>().size(), QSize(50, 50));
    install.writeBytes(QStringLiteral("data/pictures.htm"), page({}, "<img src=big.png>"));
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/pictures.htm"))));
    EXPECT_EQ(document(p)->resource(QTextDocument::ImageResource, bigUrl).value<QPixmap>().size(), QSize(4000, 4000));
    install.writeBytes(QStringLiteral("data/pictures.htm"), page({}, "<img src=big.png width=20 height=60><img src=big.png width=70 height=10>"));
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/pictures.htm"))));
    EXPECT_EQ(document(p)->resource(QTextDocument::ImageResource, bigUrl).value<QPixmap>().size(), QSize(70, 60));
    install.writeBytes(QStringLiteral("data/pictures.htm"), page({}, "<img src=big.png width=20 height=60><img src=big.png>"));
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/pictures.htm"))));
    EXPECT_EQ(document(p)->resource(QTextDocument::ImageResource, bigUrl).value<QPixmap>().size(), QSize(1, 1));
}

// A page slow in a way the limits do not know is refused once its layout off the window runs
// past its time, and the process laying it out is ended. A page that could not be laid out off
// the window at all is not shown either.
TEST_F(WebViewTest, APageWhoseLayoutRunsPastItsTimeOrCannotRunIsRefused)
{
    auto& p = Forms::get<Page>();
    p.Show();
    const auto shown = [&] { return p.Web->documentText().startsWith(QStringLiteral("a light page")); };
    // Each time another page, large enough that a process which does not read it leaves the
    // write failing: a page laid out before would be shown again without a process.
    int pages = 0;
    const auto navigate = [&] {
        install.writeBytes(QStringLiteral("data/page.txt"), "a light page " + QByteArray::number(++pages) + "\n" + QByteArray("abcde\n").repeated(40'000));
        return p.Web->Navigate(install.path(QStringLiteral("data/page.txt")));
    };
    ASSERT_TRUE(navigate());
    EXPECT_TRUE(shown());

    // The pipes to a process and what stands for it (the toolkit's threads keep files of their own).
    const auto openFiles = [] {
        const QFileInfoList files = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System);
        return std::count_if(files.begin(), files.end(), [](const QFileInfo& f) {
            const QString target = f.symLinkTarget();
            return target.contains(QLatin1String("pipe:")) || target.contains(QLatin1String("pidfd"));
        });
    };
    const auto filesBefore = openFiles();
    const QString pidFile = install.path(QStringLiteral("pid"));
    const QString busy = install.path(QStringLiteral("busy"));
    enum ClockMoves { Still, OnceBusy, Always };
    const struct {
        const char* script; // stands for the layout process; %1 a file for its id, %2 one it
                            // leaves once it is busy with the page
        ClockMoves clock;   // whether the clock moves while the view waits
        const char* notice; // in place of the page; none when it is shown
    } cases[] = {
        {"echo ready; echo $$ >'%1'; touch '%2'; exec sleep 60", OnceBusy, "past the limits"}, // slow
        {"echo ready; kill -SEGV $$", Still, "past the limits"},            // crashed on the page
        {"echo ready; cat >/dev/null; exit 3", Still, "past the limits"},   // failed
        {"echo ready; head -c 1000000 /dev/zero", Still, "past the limits"}, // talks past its lines
        {"echo ready; cat >/dev/null; echo 'laid out'", Still, nullptr},    // in time
        {"head -c 1000000 /dev/zero >&2; echo ready; cat >/dev/null; echo 'laid out'", Still, nullptr},
        // Nothing is known of the page when the process got no further than its start.
        {"exit 0", Still, "not checked"}, // never ready
        {"kill -SEGV $$", Still, "not checked"},
        {"echo $$ >'%1'; exec sleep 60", Always, "not checked"}, // never ready in time
    };
    for (const auto& c : cases) {
        QFile::remove(pidFile);
        QFile::remove(busy);
        const QString script = QString::fromLatin1(c.script).replace(QStringLiteral("%1"), pidFile).replace(QStringLiteral("%2"), busy);
        WebView::setLayoutProcessHooks({QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, QStringLiteral("sh")}, [&] {
            if (c.clock == Always || (c.clock == OnceBusy && QFile::exists(busy)))
                platform::Clock::advance(100);
        });
        const std::int64_t before = platform::Clock::nowMs();
        const bool showsPage = c.notice == nullptr;
        EXPECT_EQ(navigate(), showsPage) << c.script;
        EXPECT_EQ(shown(), showsPage) << c.script;
        if (c.notice) {
            EXPECT_EQ(p.Web->documentText(), QString::fromLatin1(c.notice)) << c.script;
        }
        EXPECT_FALSE(p.Web->checking()) << c.script;
        EXPECT_LE(platform::Clock::nowMs() - before, 5'100) << c.script;
        // Ended and reaped: not even a zombie is left.
        QFile id(pidFile);
        if (id.open(QIODevice::ReadOnly)) {
            const pid_t pid = id.readAll().trimmed().toInt();
            ASSERT_GT(pid, 0);
            EXPECT_NE(::kill(pid, 0), 0) << c.script;
        }
    }

    EXPECT_EQ(openFiles(), filesBefore) << "the pipes to the processes are closed";

    // A program that cannot be started at all is not tried again: the toolkit leaves a pipe
    // open at each try. The page of the paragraph too tall for the window is not shown without
    // its layout off the window.
    WebView::setLayoutProcessHooks({install.path(QStringLiteral("no such program"))}, {});
    install.writeBytes(QStringLiteral("data/tall.htm"), QByteArray("<p>x</p>").repeated(1'500) + "<p style=\"line-height: 100000px\">" + QByteArray("x ").repeated(7'000));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(navigate());
        EXPECT_FALSE(p.Web->Navigate(install.path(QStringLiteral("data/tall.htm"))));
        EXPECT_EQ(p.Web->documentText(), QStringLiteral("not checked"));
    }
    EXPECT_LE(openFiles(), filesBefore + 1);
}

// A layout program that could not be started is tried again: at once when it could not be run
// and now can, and after a while, each time longer, when it could be run and did not start; not
// at each page meanwhile.
TEST_F(WebViewTest, ALayoutProgramThatCouldNotStartIsTriedAgain)
{
    const QString program = install.path(QStringLiteral("layout"));
    WebView::setLayoutProcessHooks({program}, {});
    auto& p = Forms::get<Page>();
    p.Show();
    int pages = 0;
    const auto shows = [&] {
        const QByteArray text = "page " + QByteArray::number(++pages);
        install.writeBytes(QStringLiteral("data/page.htm"), "<p>" + text + "</p>");
        const bool shown = p.Web->Navigate(install.path(QStringLiteral("data/page.htm")));
        EXPECT_EQ(p.Web->documentText(), shown ? QString::fromLatin1(text) : QStringLiteral("not checked"));
        return shown;
    };
    const auto write = [&](const QByteArray& bytes) {
        return [&, bytes] {
            install.writeBytes(QStringLiteral("layout"), bytes);
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
    };
    const auto runs = write("#!/bin/sh\nexec '" + QCoreApplication::applicationFilePath().toUtf8() + "' \"$@\"\n");
    const auto cannotStart = write("\x7f" "ELF, but no program");
    const auto same = [] {};
    const struct {
        std::function<void()> change;
        std::int64_t waitMs; // on the clock, before the page
        bool shown;
    } steps[] = {
        {same, 0, false}, // no such program
        {runs, 0, true},
        {cannotStart, 0, false},
        {runs, 0, false},
        {same, 9'999, false},
        {same, 1, true},
        {cannotStart, 0, false},
        {runs, 10'000, false},
        {same, 10'000, true},
    };
    for (const auto& s : steps) {
        s.change();
        platform::Clock::advance(s.waitMs);
        EXPECT_EQ(shows(), s.shown) << pages;
    }
}

// What the window lays out of a page the process has laid out before it, whole: pages whose
// first screen is quick and the rest slow are refused. The clock moves while the view waits,
// slowly enough for a loaded machine to start the process.
TEST_F(WebViewTest, APageSlowBelowItsFirstScreenIsRefused)
{
    WebView::setLayoutProcessHooks({}, [] { platform::Clock::advance(1); });
    // A progressive picture of many scans, each a pass over the whole picture.
    const QByteArray jpeg = tsupport::progressiveJpegOfManyScans(3'000'000);
    ASSERT_FALSE(jpeg.isEmpty());
    install.writeBytes(QStringLiteral("data/scans.jpg"), jpeg);
    const QByteArray screens = QByteArray("<p>x</p>").repeated(1'500);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"tall.htm", screens + "<p style=\"line-height: 100000px\">" + QByteArray("x ").repeated(7'000)},
        {"scans.htm", screens + "<p><img src=scans.jpg></p>"},
    };
    auto& p = Forms::get<Page>();
    p.Show();
    install.writeBytes(QStringLiteral("data/light.htm"), "<p>light</p>");
    EXPECT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/light.htm"))));
    for (const auto& c : cases) {
        install.writeBytes(QStringLiteral("data/") + QLatin1String(c.name), c.bytes);
        EXPECT_FALSE(p.Web->Navigate(install.path(QStringLiteral("data/") + QLatin1String(c.name)))) << c.name;
        EXPECT_EQ(p.Web->documentText(), QStringLiteral("past the limits")) << c.name;
    }
}

// A page that passed its check and whose style sheet or picture is then replaced by a slow one
// is checked again, however the page reaches the file, and refused: the window never lays out
// the new file itself. The clock moves while the view waits, as in the test above.
TEST_F(WebViewTest, AFileReplacedAfterItsPageWasShownIsCheckedAgain)
{
    WebView::setLayoutProcessHooks({}, [] { platform::Clock::advance(1); });
    const QByteArray words = "<p class=t>" + QByteArray("word ").repeated(7'000) + "</p>";
    const QByteArray pictured = "<p class=b>pictured</p>" + QByteArray("<p>x</p>").repeated(100);
    const QByteArray tall = "p.t { line-height: 100000px }";
    const QByteArray scans = tsupport::progressiveJpegOfManyScans(3'000'000);
    ASSERT_FALSE(scans.isEmpty());
    const QByteArray picture = "p.b { background-image: url(bg.jpg) }";
    const struct {
        const char* how;
        QByteArray head, body;
        const char* sheet; // a sheet the page reaches, and what it says
        QByteArray says;
        const char* replaced; // the file then replaced, and by what
        QByteArray slow;
    } cases[] = {
        {"a linked sheet", "<link rel=stylesheet type=text/css href=t.css>", words, "t.css", "p.t { color: #333333 }", "t.css", tall},
        {"an imported sheet", "<style>@import url(t.css);</style>", words, "t.css", "p.t { color: #333333 }", "t.css", tall},
        {"a sheet imported by a linked one", "<link rel=stylesheet type=text/css href=l.css>", words, "l.css", "@import url(t.css);", "t.css", tall},
        {"a picture in an inline style", {}, "<p style=\"background-image: url(bg.jpg)\">pictured</p>" + QByteArray("<p>x</p>").repeated(100), nullptr, {}, "bg.jpg", scans},
        {"a picture in the page's sheet", "<style>" + picture + "</style>", pictured, nullptr, {}, "bg.jpg", scans},
        {"a picture in a linked sheet", "<link rel=stylesheet type=text/css href=b.css>", pictured, "b.css", picture, "bg.jpg", scans},
        {"a picture in an imported sheet", "<style>@import url(b.css);</style>", pictured, "b.css", picture, "bg.jpg", scans},
    };
    auto& p = Forms::get<Page>();
    p.Show();
    install.writeBytes(QStringLiteral("data/other.htm"), "<p>other</p>");
    for (const auto& c : cases) {
        install.writeBytes(QStringLiteral("data/t.css"), "p.t { color: #333333 }");
        install.writePicture(QStringLiteral("data/bg.jpg"), QSize(64, 64), Qt::darkCyan, "JPEG");
        if (c.sheet)
            install.writeBytes(QStringLiteral("data/") + QLatin1String(c.sheet), c.says);
        // Each case a page of its own, none of them shown before.
        const QString page = install.writeBytes(QStringLiteral("data/%1.htm").arg(QString::fromLatin1(c.how)),
                                                "<html><head>" + c.head + "</head><body>" + c.body + "</body></html>");
        ASSERT_TRUE(p.Web->Navigate(page)) << c.how;
        ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/other.htm")))) << c.how;
        install.writeBytes(QStringLiteral("data/") + QLatin1String(c.replaced), c.slow);
        EXPECT_FALSE(p.Web->Navigate(page)) << c.how;
        EXPECT_EQ(p.Web->documentText(), QStringLiteral("past the limits")) << c.how;
    }
}

// Pictures and style sheets named as pages for the old system name them, with backslashes
// between folders, and names whose address the engine does not write back as it read it: drawn
// from the page's folder, and never from outside it.
TEST_F(WebViewTest, PicturesNamedAsOldPagesNameThemAreDrawnFromThePagesFolderOnly)
{
    const QString odd = QStringLiteral("p\uFDD3.png");
    install.writePicture(QStringLiteral("data/Sub/p.png"), QSize(8, 8), Qt::blue);
    install.writePicture(QStringLiteral("data/p.png"), QSize(8, 8), Qt::blue);
    install.writePicture(QStringLiteral("data/") + odd, QSize(8, 8), Qt::blue);
    install.writePicture(QStringLiteral("outside/x.png"), QSize(8, 8), Qt::blue);
    install.writeBytes(QStringLiteral("data/Sub/s.css"), "p.s { background-color: #0000ff }");
    const QString anywhere = install.path(QStringLiteral("data/p.png"));
    const struct {
        QString head, body;
        bool drawn;
    } cases[] = {
        {{}, QStringLiteral("<img src=\"Sub\\p.png\">"), true},
        {{}, QStringLiteral("<table background=\"Sub\\p.png\"><tr><td>x</td></tr></table>"), true},
        {QStringLiteral("<link rel=stylesheet type=text/css href=\"Sub\\s.css\">"), QStringLiteral("<p class=s>x</p>"), true},
        {{}, QStringLiteral("<img src=\"p.png#b#c\">"), true},
        {{}, QStringLiteral("<img src=\"%1\">").arg(odd), true},
        // An address the engine writes back empty, its host being none.
        {{}, QStringLiteral("<img src=\"file://[%1\">").arg(anywhere), true},
        {{}, QStringLiteral("<img src=\"../outside/x.png\">"), false},
        {{}, QStringLiteral("<img src=\"..\\outside\\x.png\">"), false},
        {{}, QStringLiteral("<img src=\"Sub\\..\\..\\outside\\x.png\">"), false},
    };
    auto& p = Forms::get<Page>();
    p.Show();
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        const QString page = install.writeBytes(QStringLiteral("data/page%1.htm").arg(n),
                                                QStringLiteral("<html><head>%1</head><body><p>page %2</p>%3</body></html>").arg(c.head).arg(n).arg(c.body).toUtf8());
        ASSERT_TRUE(p.Web->Navigate(page)) << c.body.toStdString();
        EXPECT_EQ(pixelsOf(p, Qt::blue) > 0, c.drawn) << c.body.toStdString();
    }
}

// The window takes a file the check tells only at the path the check found it, whole: one told
// at a path that leaves the page's folder after all, or through a link, is not drawn.
TEST_F(WebViewTest, AFileToldOutsideThePagesFolderIsNotDrawn)
{
    const QString in = install.writePicture(QStringLiteral("data/x.png"), QSize(8, 8), Qt::blue);
    const QString out = install.writePicture(QStringLiteral("outside/x.png"), QSize(8, 8), Qt::blue);
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside/x.png"), install.path(QStringLiteral("data/link.png"))));
    const QString folder = QFileInfo(root).canonicalFilePath();
    const struct {
        QString told; // the path the stand-in for the check says it found
        QString file; // whose bytes it says it read
        bool drawn;
    } cases[] = {
        {folder + QStringLiteral("/x.png"), in, true},
        {folder + QStringLiteral("/../outside/x.png"), out, false},
        {folder + QStringLiteral("/link.png"), out, false},
    };
    auto& p = Forms::get<Page>();
    p.Show();
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        const QString page = install.writeBytes(QStringLiteral("data/told%1.htm").arg(n), "<p>told " + QByteArray::number(n) + "</p><img src=x.png>");
        const QByteArray digest = QCryptographicHash::hash(files::readBytes(c.file).value_or(QByteArray()), QCryptographicHash::Sha256).toHex();
        const QByteArray line = "file " + QFile::encodeName(QFileInfo(page).absolutePath() + QStringLiteral("/x.png")).toPercentEncoding() + ' ' +
                                QFile::encodeName(c.told).toPercentEncoding() + ' ' + digest;
        WebView::setLayoutProcessHooks({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                        QStringLiteral("echo ready; cat >/dev/null; echo '%1'; echo 'laid out'").arg(QString::fromLatin1(line))},
                                       {});
        ASSERT_TRUE(p.Web->Navigate(page)) << c.told.toStdString();
        EXPECT_EQ(pixelsOf(p, Qt::blue) > 0, c.drawn) << c.told.toStdString();
    }
}

// A picture that was a link, replaced by the file itself (as an update replaces links): the
// page shown again draws the new file.
TEST_F(WebViewTest, APictureLinkReplacedByAFileIsDrawnAsTheFileWhenShownAgain)
{
    install.writePicture(QStringLiteral("data/old.png"), QSize(8, 8), Qt::red);
    const QString picture = install.path(QStringLiteral("data/pic.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("old.png"), picture));
    const QString page = install.writeBytes(QStringLiteral("data/pictured.htm"), "<p>pictured</p><img src=pic.png>");
    const QString other = install.writeBytes(QStringLiteral("data/other.htm"), "<p>other</p>");
    auto& p = Forms::get<Page>();
    p.Show();
    ASSERT_TRUE(p.Web->Navigate(page));
    EXPECT_GT(pixelsOf(p, Qt::red), 0);
    ASSERT_TRUE(p.Web->Navigate(other));
    ASSERT_TRUE(QFile::remove(picture));
    install.writePicture(QStringLiteral("data/pic.png"), QSize(8, 8), Qt::blue);
    ASSERT_TRUE(p.Web->Navigate(page));
    EXPECT_EQ(pixelsOf(p, Qt::red), 0);
    EXPECT_GT(pixelsOf(p, Qt::blue), 0);
}

// A stand-in for the layout process that tells more files than a page's layout asks for is
// refused at once: the window neither waits for the rest nor keeps it. The report past the
// bound then keeps its pipe open for a minute, which a window waiting for the rest would wait out.
TEST_F(WebViewTest, AReportOfMoreFilesThanALayoutReadsIsRefused)
{
    auto& p = Forms::get<Page>();
    p.Show();
    const struct {
        int lines;
        bool shown;
        const char* then;
    } cases[] = {{1'000, true, "echo 'laid out'"}, {200'000, false, "exec sleep 60"}};
    for (const auto& c : cases) {
        WebView::setLayoutProcessHooks({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                        QStringLiteral("echo ready; cat >/dev/null; yes 'file %2Fx - -' | head -n %1; ").arg(c.lines) + QLatin1String(c.then)},
                                       {});
        const QString page = install.writeBytes(QStringLiteral("data/report.htm"), "<p>report of " + QByteArray::number(c.lines) + "</p>");
        QElapsedTimer held;
        held.start();
        EXPECT_EQ(p.Web->Navigate(page), c.shown) << c.lines;
        EXPECT_LT(held.elapsed(), 10'000) << c.lines;
        EXPECT_EQ(p.Web->documentText(), c.shown ? QStringLiteral("report of %1").arg(c.lines) : QStringLiteral("past the limits")) << c.lines;
    }
}

// A name a page both imports as a style sheet and shows as a picture is a picture refused when
// it lies outside the folder: the engine never loads it by its name itself.
TEST_F(WebViewTest, APictureImportedAsAStyleSheetTooComesFromThePagesFolderOnly)
{
    const QString red = install.writePicture(QStringLiteral("red.png"), QSize(40, 40), Qt::red);
    install.writeBytes(QStringLiteral("data/both.htm"),
                       QStringLiteral("<html><head><style>@import url(%1);</style></head><body><p>both</p><img src=\"%1\"></body></html>")
                           .arg(red)
                           .toUtf8());
    auto& p = Forms::get<Page>();
    p.Show();
    ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/both.htm"))));
    EXPECT_EQ(pixelsOf(p, Qt::red), 0);
}

// The process laying a page out runs only for a page seen, and once while the page, every file
// its layout read and the pane are unchanged.
TEST_F(WebViewTest, APageIsLaidOutOffTheWindowWhenFirstSeenAndOnceWhileUnchanged)
{
    const QString starts = install.path(QStringLiteral("starts"));
    // The program itself, counting its starts.
    WebView::setLayoutProcessHooks({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo >>'%1'; exec \"$0\" \"$@\"").arg(starts),
                                    QCoreApplication::applicationFilePath()},
                                   {});
    const auto started = [&] {
        QFile f(starts);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    };
    install.writeBytes(QStringLiteral("data/one.htm"), "<p>one</p><img src=in.png>");
    install.writeBytes(QStringLiteral("data/two.htm"), "<p>two</p>");
    // Files reached only through the engine: a sheet it imports, pictures named in style rules
    // inline, in the page's own sheet and in the sheets, and a sheet not there yet.
    install.writeBytes(QStringLiteral("data/three.htm"),
                       "<html><head><link rel=stylesheet type=text/css href=linked.css><link rel=stylesheet type=text/css href=later.css>"
                       "<style>p.s { background-image: url(styled.png) }</style></head><body>"
                       "<p>three</p><p style=\"background-image: url(inline.png)\">x</p><p class=s>y</p><p class=l>z</p><p class=i>w</p></body></html>");
    install.writeBytes(QStringLiteral("data/linked.css"), "@import url(imported.css); p.l { background-image: url(linked.png) }");
    install.writeBytes(QStringLiteral("data/imported.css"), "p.i { background-image: url(imported.png) }");
    for (const char* picture : {"inline.png", "styled.png", "linked.png", "imported.png"})
        install.writePicture(QStringLiteral("data/") + QLatin1String(picture), QSize(8, 8));
    const auto replace = [&](const char* name) {
        return [&, name] {
            const QString relative = QStringLiteral("data/") + QLatin1String(name);
            install.writeBytes(relative, files::readBytes(install.path(relative)).value_or(QByteArray()) + ' ');
        };
    };
    auto& p = Forms::get<Page>();

    // Hidden: nothing laid out off the window, nor on it.
    EXPECT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/one.htm"))));
    EXPECT_EQ(started(), 0);
    EXPECT_FALSE(p.Web->documentText().startsWith(QLatin1String("one")));
    p.Show();
    EXPECT_EQ(started(), 1);
    EXPECT_TRUE(p.Web->documentText().startsWith(QLatin1String("one")));

    const auto same = [] {};
    const struct {
        const char* page;
        std::function<void()> change; // before it is shown
        int starts;
    } steps[] = {
        {"two", same, 2}, {"one", same, 2}, {"two", same, 2},
        {"one", [&] { install.writeBytes(QStringLiteral("data/one.htm"), "<p>one</p><img src=in.png> "); }, 3},
        {"one", same, 3},
        {"one", [&] { install.writePicture(QStringLiteral("data/in.png"), QSize(6, 6)); }, 4},
        {"one", [&] { p.Web->Move(0, 0, 8000, 10500); }, 5},
        {"three", same, 6}, {"two", same, 7}, {"three", same, 7},
        {"three", replace("linked.css"), 8}, {"three", replace("imported.css"), 9},
        {"three", replace("inline.png"), 10}, {"three", replace("styled.png"), 11},
        {"three", replace("linked.png"), 12}, {"three", replace("imported.png"), 13},
        {"three", [&] { install.writeBytes(QStringLiteral("data/later.css"), "p { color: #0000ff }"); }, 14},
        {"three", same, 14},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/%1.htm").arg(QLatin1String(s.page)))));
        EXPECT_EQ(started(), s.starts) << s.page;
        EXPECT_TRUE(p.Web->documentText().startsWith(QLatin1String(s.page))) << s.page;
    }
}

// A style sheet or a picture rewritten in place after its page passed its check, through a
// shared mapping that leaves the file's size and times as they were, or while the window reads
// it: the window never lays the new bytes out, and is not held.
TEST_F(WebViewTest, BytesRewrittenInPlaceAreNeverLaidOutByTheWindow)
{
    const QByteArray words = "<p class=t>" + QByteArray("word ").repeated(7'000) + "</p>";
    const auto padded = [](QByteArray bytes, qsizetype size) { return bytes + QByteArray(size - bytes.size(), ' '); };
    const QByteArray scans = tsupport::progressiveJpegOfManyScans(3'000'000);
    ASSERT_FALSE(scans.isEmpty());
    const QString light = install.writePicture(QStringLiteral("data/light.jpg"), QSize(64, 64), Qt::darkCyan, "JPEG");
    const QByteArray lightJpeg = files::readBytes(light).value_or(QByteArray());
    enum When { AfterItsPass, WhileTheWindowReadsIt };
    const struct {
        const char* how;
        When when;
        const char* file;
        QByteArray was, slow; // of the same size
        QByteArray head, body;
    } cases[] = {
        {"a sheet, after", AfterItsPass, "t.css", padded("p.t{color:#333}", 8192), padded("p.t{line-height:100000px}", 8192),
         "<link rel=stylesheet type=text/css href=t.css>", words},
        {"a picture, after", AfterItsPass, "bg.jpg", lightJpeg + QByteArray(scans.size() - lightJpeg.size(), '\0'), scans,
         {}, QByteArray("<p>x</p>").repeated(100) + "<p><img src=bg.jpg></p>"},
        {"a sheet, while read", WhileTheWindowReadsIt, "t.css", padded("p.t{color:#333}", 8192), padded("p.t{line-height:100000px}", 8192),
         "<link rel=stylesheet type=text/css href=t.css>", words},
    };
    auto& p = Forms::get<Page>();
    p.Show();
    install.writeBytes(QStringLiteral("data/other.htm"), "<p>other</p>");
    for (const auto& c : cases) {
        const QString file = install.writeBytes(QStringLiteral("data/") + QLatin1String(c.file), c.was);
        const QString page = install.writeBytes(QStringLiteral("data/%1.htm").arg(QString::fromLatin1(c.how)),
                                                "<html><head>" + c.head + "</head><body><p>" + QByteArray(c.how) + "</p>" + c.body + "</body></html>");
        SharedMapping mapping(file);
        ASSERT_TRUE(mapping.isValid()) << c.how;
        const auto version = files::fileVersion(file);
        QElapsedTimer held;
        // The window's own reads of the file: the rewrite lands as it opens it, after its check.
        const QString real = QFileInfo(file).canonicalFilePath();
        bool rewriteOnRead = c.when == WhileTheWindowReadsIt;
        files::setReadFailureHook([&](const QString& path) {
            if (path == real && rewriteOnRead) {
                rewriteOnRead = false;
                EXPECT_TRUE(mapping.write(c.slow));
                held.start();
            }
            return files::ReadFailure::None;
        });
        WebView::setLayoutProcessHooks({}, [] { platform::Clock::advance(1); });
        if (c.when == AfterItsPass) {
            ASSERT_TRUE(p.Web->Navigate(page)) << c.how;
            ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/other.htm")))) << c.how;
            ASSERT_TRUE(mapping.write(c.slow)) << c.how;
            // The check of the new bytes, as slow as theirs: it never finishes in time.
            WebView::setLayoutProcessHooks({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo ready; exec sleep 60")},
                                           [] { platform::Clock::advance(100); });
            held.start();
        }
        const bool shown = p.Web->Navigate(page);
        // And what the window then draws of it.
        p.Web->widget()->grab();
        ASSERT_TRUE(held.isValid()) << c.how;
        // The new bytes would hold it for seconds (the picture) or minutes (the sheet).
        EXPECT_LT(held.elapsed(), 4'000) << c.how;
        ASSERT_EQ(files::fileVersion(file), version) << c.how << ": the file's size and times are as they were";
        EXPECT_NE(files::readBytes(file), c.was) << c.how;
        const QTextBlock block = document(p)->find(QStringLiteral("word")).block();
        EXPECT_NE(block.blockFormat().lineHeight(), 100000) << c.how;
        if (c.when == AfterItsPass) {
            EXPECT_FALSE(shown) << c.how;
            EXPECT_EQ(p.Web->documentText(), QStringLiteral("past the limits")) << c.how;
        } else {
            // Shown without the file, and checked again when it is shown next.
            EXPECT_TRUE(shown) << c.how;
            EXPECT_NE(block.charFormat().foreground().color(), QColor(0x33, 0x33, 0x33)) << c.how;
            WebView::setLayoutProcessHooks({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo ready; exec sleep 60")},
                                           [] { platform::Clock::advance(100); });
            EXPECT_FALSE(p.Web->Navigate(page)) << c.how;
        }
        files::setReadFailureHook({});
    }
}

// A page naming many pictures that are not there, shown again while its folder is busy: many
// files, and a name made and removed there all the time. The window does not look each name up
// again before it shows the page, and is not held.
TEST_F(WebViewTest, APageOfMissingPicturesInABusyFolderDoesNotHoldTheWindow)
{
    QByteArray pictures;
    for (int i = 0; i < 600; ++i)
        pictures += "<img src=missing" + QByteArray::number(i) + ".png>";
    const QString page = install.writeBytes(QStringLiteral("data/missing.htm"), "<p>missing pictures</p>" + pictures);
    const QString other = install.writeBytes(QStringLiteral("data/other.htm"), "<p>other</p>");
    auto& p = Forms::get<Page>();
    p.Show();
    // The first check takes the time it needs: the clock stands still while the view waits.
    WebView::setLayoutProcessHooks({}, {});
    ASSERT_TRUE(p.Web->Navigate(page));
    for (int i = 0; i < 3'000; ++i)
        install.writeBytes(QStringLiteral("data/file%1.txt").arg(i), "x");
    // Checked again off the window, by a check that is quick whatever the folder holds: what is
    // timed is the window's own part.
    WebView::setLayoutProcessHooks({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo ready; cat >/dev/null; echo 'laid out'")}, {});
    const QString busy = install.path(QStringLiteral("data/busy.txt"));
    const auto busyAgain = [&] {
        install.writeBytes(QStringLiteral("data/busy.txt"), "x");
        return QFile::remove(busy);
    };
    // What looking each name up would take on this machine as loaded as it is now, from one in
    // twenty of them: the folder has just changed, so each lookup lists it afresh.
    ASSERT_TRUE(busyAgain());
    QElapsedTimer lookups;
    lookups.start();
    for (int i = 0; i < 30; ++i)
        ASSERT_FALSE(web::fileAt(install.path(QStringLiteral("data/missing%1.png").arg(i * 20)), root));
    const qint64 eachLookedUp = lookups.elapsed() * 20;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(busyAgain());
        ASSERT_TRUE(p.Web->Navigate(other));
        QElapsedTimer held;
        held.start();
        EXPECT_TRUE(p.Web->Navigate(page)) << i;
        EXPECT_LT(held.elapsed(), eachLookedUp / 4) << i;
        EXPECT_TRUE(p.Web->documentText().startsWith(QLatin1String("missing pictures"))) << i;
    }
}

} // namespace
