#pragma once
// The help pane: a browser of local pages, each laid out once off the window before it is shown.

#include "platform/vb_controls.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QUrl;

namespace vb {

namespace detail {
class PageBrowser;
}

// A browser of local pages: shows an HTML (or text) file, bounded by platform::webPageLimits. The
// folder of the page its owner opened is the browser's reach: links to pages in or below it are
// followed in the pane, and pictures and style sheets are loaded from it alone. Links to web
// pages and mail addresses go to the desktop; every other link is refused, the pane unchanged.
class WebView : public Control {
    Q_OBJECT
public:
    explicit WebView(vb::Container* container);
    // Shows the file at `path` (looked up without regard to case). False when it cannot be read or
    // is past the limits: the pane then shows the notice set for that case, or nothing.
    bool Navigate(const QString& path);
    // The page on show, or asked for last when it could not be shown.
    QString LocationURL() const { return location_; }
    QString documentText() const;
    void setNotices(const QString& unreadable, const QString& pastLimits);

    // Raised after a link in the page has brought another page into the pane.
    std::function<void()> LinkFollowed;

    bool isWindowed() const override { return true; }
    Control* clone() const override;

    // A page is laid out once in a process of its own, this program started again with a hidden
    // argument, before it is shown; main() hands its arguments here first. Nothing when they are
    // not that argument's, otherwise the process's exit code.
    static std::optional<int> runLayoutProcess(int argc, char** argv);
    // Tests: the command started in place of this program to lay a page out (the arguments
    // follow it), and what is done after each few milliseconds of real time the view waits for
    // it on the manual clock (which otherwise stands still while it waits).
    static void setLayoutProcessHooks(QStringList command, std::function<void()> whileWaiting);

private:
    bool show(const QString& path);
    // How laying a page out in a process of its own went; NotRun when the process could not be
    // started or got no further than starting, before it had the page.
    enum class LayoutRun { InTime, PastItsTime, NotRun };
    LayoutRun layOutApart(const QString& text, bool rich, const QString& folder) const;
    void follow(const QUrl& link);
    detail::PageBrowser* browser_;
    QString location_, root_;
    QString unreadableNotice_, pastLimitsNotice_;
};

} // namespace vb
