#include "platform/web_view.h"

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/vb_hosted.h"
#include "platform/web_page.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vb {

using detail::HostedArea;

namespace detail {

// Qt's browser, with the pictures and style sheets of a page taken from the browser's reach
// alone and within the page's budget.
class PageBrowser : public HostedArea<QTextBrowser> {
public:
    using HostedArea::HostedArea;

    // Shows a page of `folder` (markup of this size, or plain text), with its budget afresh: the
    // window and the process that lays the page out beforehand show it the same way.
    void showPage(const QString& folder, const QString& root, platform::MarkupSize size, const QString& text, bool rich)
    {
        folder_ = folder;
        root_ = root;
        size_ = std::move(size);
        bytesLeft_ = platform::webPageLimits.resourceBytes;
        pixelsLeft_ = platform::webPageLimits.resourcePixels;
        styleSheets_.clear();
        // The engine asks for a picture by its address resolved against the page's folder.
        const QUrl base = QUrl::fromLocalFile(folder + QLatin1Char('/'));
        pictureUses_.clear();
        for (auto it = size_.pictures.cbegin(); it != size_.pictures.cend(); ++it) {
            platform::PictureUse& use = pictureUses_[base.resolved(QUrl(it.key()))];
            use.sized = (use.uses == 0 || use.sized) && it->sized;
            use.uses += it->uses;
            use.width = std::max(use.width, it->width);
            use.height = std::max(use.height, it->height);
        }
        // Resources set aside for the page before go with it.
        document()->clear();
        document()->setBaseUrl(base);
        if (rich)
            setHtml(text);
        else
            setPlainText(text);
    }

    // Lays the whole page out at the browser's width and decodes every picture it names: all the
    // work the engine does for the page on a window, save drawing it beyond its first screen.
    void layOutWhole()
    {
        document()->documentLayout()->documentSize();
        for (auto it = pictureUses_.cbegin(); it != pictureUses_.cend(); ++it)
            document()->resource(QTextDocument::ImageResource, it.key());
        grab();
    }

    // Called each time the browser comes on show.
    std::function<void()> shown;

protected:
    void showEvent(QShowEvent* e) override
    {
        HostedArea::showEvent(e);
        if (shown)
            shown();
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        // A refusal is an empty value: with a null one the document would load the name itself,
        // and so would the engine with a null picture.
        const bool picture = type == QTextDocument::ImageResource;
        const QVariant refused = picture ? QVariant(blank()) : QVariant(QString());
        if (!picture && type != QTextDocument::StyleSheetResource)
            return refused;
        // The document keeps what it loaded by address alone, whatever kind asked: a picture
        // asked for where a style sheet was loaded would find text, which the engine takes for
        // no picture and loads by name itself, anywhere and at any size. The address is
        // therefore no picture at all.
        if (!picture)
            document()->addResource(QTextDocument::ImageResource, name, blank());
        const auto path = platform::fileInside(name, folder_, root_);
        // A style sheet is read once, however many times and by whatever spelling it is imported.
        if (!path || (!picture && (styleSheets_.contains(*path) || styleSheets_.size() >= platform::webPageStyleSheets)))
            return refused;
        const platform::WholeFile file = platform::readWholeFile(*path, bytesLeft_);
        if (file.status != platform::ReadStatus::Read)
            return refused;
        const QByteArray& bytes = file.bytes;
        bytesLeft_ -= bytes.size();
        if (!picture) {
            styleSheets_.insert(*path);
            const QString css = QString::fromUtf8(bytes);
            const qint64 rules = size_.rules + platform::styleRules(css);
            if (rules * std::max<qint64>(size_.elements, 1) > platform::webPageLimits.styleWork)
                return refused;
            size_.rules = rules;
            return css;
        }
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isEmpty())
            return refused;
        // The engine draws a picture at every use: it is given once, as the pixmap it draws, no
        // larger than the page ever shows it, and the budget pays for every use.
        const platform::PictureUse use = pictureUses_.value(name, platform::PictureUse{1, false, 0, 0});
        QSize drawn = size;
        if (use.sized) {
            const qreal ratio = devicePixelRatioF();
            drawn = size.boundedTo(QSize(std::max(1, int(std::ceil(use.width * ratio))), std::max(1, int(std::ceil(use.height * ratio)))));
        }
        const qint64 pixels = std::max(qint64(size.width()) * size.height(), qint64(drawn.width()) * drawn.height() * std::max<qint64>(use.uses, 1));
        if (pixels > pixelsLeft_)
            return refused;
        pixelsLeft_ -= pixels;
        if (drawn != size)
            reader.setScaledSize(drawn);
        const QImage image = reader.read();
        if (image.isNull())
            return refused;
        return QPixmap::fromImage(image);
    }

private:
    // What stands for a picture refused: nothing to see.
    static QPixmap blank()
    {
        QPixmap nothing(1, 1);
        nothing.fill(Qt::transparent);
        return nothing;
    }

    QString folder_, root_;
    platform::MarkupSize size_;
    QHash<QUrl, platform::PictureUse> pictureUses_;
    QSet<QString> styleSheets_;
    qsizetype bytesLeft_ = 0;
    qint64 pixelsLeft_ = 0;
};

} // namespace detail

namespace {

// The time a page may take to be laid out and drawn off the window, once the process laying it
// out has said it is ready for it, before the window gives up on it and refuses the page.
constexpr int layoutDeadlineMs = 250;
// The time the process may take to start and get ready. It has not read the page by then, so
// what keeps it from getting ready (a loaded machine) says nothing of the page; as the window
// goes on meanwhile, the bound is wide. A page that could not be checked is not shown.
constexpr int layoutStartMs = 5000;
// How long a click waits for the check before the window goes on: a page of the usual kind is
// checked well within it and comes with the click, a slower one when its check is done.
constexpr int layoutWaitMs = 300;
// The processor time a layout process may take at all, its start included, should nobody end
// it. The window ends it long before; this bound is for a process left behind, and is wide
// enough for a build whose every step is slower (a sanitizer's).
constexpr rlim_t layoutCpuSeconds = 10;
constexpr char layoutArgument[] = "--lay-out-page";
constexpr char layoutReady[] = "ready\n";
constexpr char laidOut[] = "laid out\n";

struct LayoutHooks {
    QStringList command;
    std::function<void()> whileWaiting;
};

LayoutHooks& layoutHooks()
{
    static LayoutHooks hooks;
    return hooks;
}

} // namespace

void WebView::setLayoutProcessHooks(QStringList command, std::function<void()> whileWaiting)
{
    layoutHooks() = {std::move(command), std::move(whileWaiting)};
}

std::optional<int> WebView::runLayoutProcess(int argc, char** argv)
{
    if (argc != 9 || qstrcmp(argv[1], layoutArgument) != 0)
        return std::nullopt;
    const rlimit cpu{layoutCpuSeconds, layoutCpuSeconds};
    setrlimit(RLIMIT_CPU, &cpu);
    // Ends with the window that started it, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's scale, so that fonts and pictures come to as many pixels as on its screen.
    qputenv("QT_SCALE_FACTOR", argv[8]);
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    int args = 1;
    QApplication app(args, argv);
    // As in the window: no plugins from the installation folder, which the updater writes.
    QCoreApplication::removeLibraryPath(QCoreApplication::applicationDirPath());
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString root = QString::fromLocal8Bit(argv[3]);
    const bool rich = qstrcmp(argv[7], "html") == 0;
    detail::PageBrowser browser(nullptr);
    QFont font;
    font.fromString(QString::fromUtf8(argv[6]));
    browser.setFont(font);
    browser.resize(QString::fromLatin1(argv[4]).toInt(), QString::fromLatin1(argv[5]).toInt());
    // On show, as on the window: a browser never shown has no width to lay its page out at.
    browser.show();
    std::fputs(layoutReady, stdout);
    std::fflush(stdout);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(in.readAll());
    const auto size = rich ? platform::measureMarkup(text, platform::webPageLimits) : std::optional<platform::MarkupSize>();
    if (rich && !size)
        return 1;
    browser.showPage(folder, root, size.value_or(platform::MarkupSize()), text, rich);
    browser.layOutWhole();
    std::fputs(laidOut, stdout);
    std::fflush(stdout);
    // Nothing of the process is needed any more: no time goes on taking it down.
    ::_exit(0);
}

WebView::WebView(vb::Container* container) : Control(container)
{
    setBackColor(QColor(255, 255, 255));
    auto* w = new detail::PageBrowser(container->containerWidget());
    w->setFocusPolicy(Qt::StrongFocus);
    w->setOpenLinks(false);
    connect(w, &QTextBrowser::anchorClicked, this, &WebView::follow);
    // A page asked for while the pane was hidden is checked once it is seen.
    w->shown = [this] {
        if (waiting_ && !checker_)
            show(location_);
    };
    browser_ = w;
    attach(w, w);
    bound_.onTimer = [this] { expire(); };
}

Control* WebView::clone() const
{
    auto* c = new WebView(Container());
    c->copyBaseFrom(*this);
    c->setNotices(unreadableNotice_, pastLimitsNotice_, notCheckedNotice_);
    c->root_ = root_;
    if (!location_.isEmpty())
        c->show(location_);
    return c;
}

void WebView::setNotices(const QString& unreadable, const QString& pastLimits, const QString& notChecked)
{
    unreadableNotice_ = unreadable;
    pastLimitsNotice_ = pastLimits;
    notCheckedNotice_ = notChecked;
}

bool WebView::Navigate(const QString& path)
{
    const QString real = platform::resolvePath(path);
    root_ = QFileInfo(real).absolutePath();
    return show(real);
}

bool WebView::show(const QString& path)
{
    location_ = path;
    // A page asked for before and not yet checked is no longer wanted.
    if (checker_)
        endCheck();
    waiting_.reset();
    refused_ = false;
    const platform::PageLimits& limits = platform::webPageLimits;
    // New text takes the format at the cursor, which a click on a link has left on the link.
    browser_->setCurrentCharFormat(QTextCharFormat());
    const auto refuse = [this](const QString& notice) {
        browser_->setPlainText(notice);
        return false;
    };
    const platform::WholeFile file = platform::readWholeFile(path, limits.bytes);
    if (file.status == platform::ReadStatus::TooLarge)
        return refuse(pastLimitsNotice_);
    if (file.status != platform::ReadStatus::Read)
        return refuse(unreadableNotice_);
    const QByteArray& bytes = file.bytes;
    // Pages name their code page in a meta tag; without one they are UTF-8 when they decode
    // cleanly and GBK otherwise, as the installations' text files are.
    QString text;
    QStringDecoder html = QStringDecoder::decoderForHtml(bytes);
    if (html.isValid() && bytes.contains("charset")) {
        text = html.decode(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = platform::fromGbk(bytes);
    }
    const bool rich = Qt::mightBeRichText(text);
    const auto size = rich ? platform::measureMarkup(text, limits) : std::optional<platform::MarkupSize>();
    if (rich ? !size : !platform::textWithinLimits(text, limits))
        return refuse(pastLimitsNotice_);
    Page page{QFileInfo(path).absolutePath(), text, rich, size.value_or(platform::MarkupSize()), {}, {}};
    // The limits keep out the pages known to be slow; a page slow in some way they do not know
    // is kept out by laying it out once in a process of its own, which is ended when it runs
    // past its time. Its verdict holds while the page, its pictures and the pane are the same.
    page.key = verdictKey(page);
    if (text.isEmpty() || checkedInTime().contains(page.key)) {
        browser_->showPage(page.folder, root_, page.size, page.text, page.rich);
        return true;
    }
    // Nothing of the page before while this one waits.
    browser_->setPlainText(QString());
    waiting_ = std::move(page);
    if (!browser_->isVisible())
        return true;
    startCheck();
    waitForCheck();
    return checker_ || !refused_;
}

QByteArray WebView::verdictKey(const Page& page) const
{
    QCryptographicHash key(QCryptographicHash::Sha256);
    const QStringList pane = {page.folder, root_, QString::number(browser_->width()), QString::number(browser_->height()),
                              browser_->font().toString(), QString::number(browser_->devicePixelRatioF()), page.text};
    key.addData(pane.join(QChar(0)).toUtf8());
    // The pictures as they are on disk now: a picture replaced may be slower than the one checked.
    for (auto it = page.size.pictures.cbegin(); it != page.size.pictures.cend(); ++it) {
        const auto file = platform::fileInside(QUrl(it.key()), page.folder, root_);
        if (!file)
            continue;
        const QFileInfo info(*file);
        key.addData(QStringList{*file, QString::number(info.size()), QString::number(info.lastModified().toMSecsSinceEpoch()),
                                QString::number(info.metadataChangeTime().toMSecsSinceEpoch())}
                        .join(QChar(0))
                        .toUtf8());
    }
    return key.result();
}

void WebView::startCheck()
{
    const LayoutHooks& hooks = layoutHooks();
    // The running program itself, whatever its first argument said and even once an update has
    // replaced its file.
    QStringList command = hooks.command.isEmpty() ? QStringList{QStringLiteral("/proc/self/exe")} : hooks.command;
    command << QString::fromLatin1(layoutArgument) << waiting_->folder << root_ << QString::number(browser_->width())
            << QString::number(browser_->height()) << browser_->font().toString() << QString::fromLatin1(waiting_->rich ? "html" : "text")
            << QString::number(browser_->devicePixelRatioF());
    const QString program = command.takeFirst();
    if (program == unstartable()) {
        settle(LayoutRun::NotRun);
        return;
    }
    auto* child = new QProcess(this);
    checker_ = child;
    ready_ = false;
    said_.clear();
    child->setStandardErrorFile(QProcess::nullDevice());
    // Heard from the event loop, never inside the process's own signals, as hearing may end it.
    const auto hear = [this, child] {
        if (child == checker_)
            heard();
    };
    connect(child, &QProcess::readyReadStandardOutput, this, hear, Qt::QueuedConnection);
    connect(child, &QProcess::finished, this, hear, Qt::QueuedConnection);
    connect(child, &QProcess::errorOccurred, this, hear, Qt::QueuedConnection);
    due(layoutStartMs);
    child->start(program, command);
}

QString& WebView::unstartable()
{
    // A program that could not be started is not tried again: each failed start leaves a pipe
    // open in the toolkit.
    static QString program;
    return program;
}

QSet<QByteArray>& WebView::checkedInTime()
{
    static QSet<QByteArray> keys;
    return keys;
}

void WebView::due(int ms)
{
    dueAt_ = platform::Clock::nowMs() + ms;
    bound_.setEnabled(false);
    bound_.setInterval(ms);
    bound_.setEnabled(true);
}

void WebView::waitForCheck()
{
    const LayoutHooks& hooks = layoutHooks();
    const std::int64_t until = platform::Clock::nowMs() + layoutWaitMs;
    while (checker_) {
        QProcess* child = checker_;
        const std::int64_t now = platform::Clock::nowMs();
        if (now >= dueAt_) {
            expire();
            return;
        }
        // On the manual clock the wait takes the real time the check needs, unless a test moves
        // the clock meanwhile.
        const bool manual = platform::Clock::isManual();
        if (!manual && now >= until)
            return;
        const int slice = manual ? 5 : int(std::min(dueAt_, until) - now);
        bool moved = false;
        {
            const QSignalBlocker quiet(child);
            moved = ready_ ? child->waitForFinished(slice) : child->waitForReadyRead(slice);
        }
        heard();
        if (!moved && manual && checker_ && hooks.whileWaiting)
            hooks.whileWaiting();
    }
}

void WebView::heard()
{
    QProcess* child = checker_;
    said_ += child->readAllStandardOutput();
    if (!ready_ && said_.startsWith(layoutReady)) {
        ready_ = true;
        due(layoutDeadlineMs);
        // Should the process end without reading it all, the write fails rather than ending
        // the program: the toolkit ignores SIGPIPE once it writes to a process.
        child->write(waiting_->text.toUtf8());
        child->closeWriteChannel();
    }
    // More than the two lines it says is no layout process of this program's.
    if (said_.size() > qsizetype(sizeof layoutReady - 1 + sizeof laidOut - 1)) {
        settle(ready_ ? LayoutRun::PastItsTime : LayoutRun::NotRun);
        return;
    }
    if (child->state() != QProcess::NotRunning)
        return;
    if (!ready_) {
        if (child->error() == QProcess::FailedToStart)
            unstartable() = child->program();
        settle(LayoutRun::NotRun);
        return;
    }
    const bool done = child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0 && said_ == QByteArray(layoutReady) + laidOut;
    settle(done ? LayoutRun::InTime : LayoutRun::PastItsTime);
}

void WebView::expire()
{
    if (checker_)
        settle(ready_ ? LayoutRun::PastItsTime : LayoutRun::NotRun);
}

void WebView::endCheck()
{
    bound_.setEnabled(false);
    std::unique_ptr<QProcess> child(std::exchange(checker_, nullptr));
    if (!child)
        return;
    child->disconnect(this);
    // Ended and reaped here: not even a zombie is left.
    if (child->state() != QProcess::NotRunning) {
        child->kill();
        child->waitForFinished(-1);
    }
}

void WebView::settle(LayoutRun run)
{
    endCheck();
    Page page = std::move(*waiting_);
    waiting_.reset();
    // A page that was not laid out in time, or could not be laid out off the window at all, is
    // not laid out on it either.
    if (run != LayoutRun::InTime) {
        refused_ = true;
        browser_->setPlainText(run == LayoutRun::NotRun ? notCheckedNotice_ : pastLimitsNotice_);
        return;
    }
    checkedInTime().insert(page.key);
    browser_->showPage(page.folder, root_, page.size, page.text, page.rich);
    if (!page.anchor.isEmpty())
        browser_->scrollToAnchor(page.anchor);
}

void WebView::follow(const QUrl& link)
{
    if (platform::openWebAddress(link.toString(QUrl::FullyEncoded)))
        return;
    if (link.scheme().isEmpty() && link.path().isEmpty()) { // a place in the page itself
        browser_->scrollToAnchor(link.fragment());
        return;
    }
    const auto target = platform::fileInside(link, QFileInfo(location_).absolutePath(), root_);
    if (!target)
        return;
    if (show(*target)) {
        // A page still in its check goes to the place once it is shown.
        if (waiting_)
            waiting_->anchor = link.fragment();
        else
            browser_->scrollToAnchor(link.fragment());
    }
    raise(LinkFollowed);
}

QString WebView::documentText() const { return browser_->toPlainText(); }

} // namespace vb
