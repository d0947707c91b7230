// The sample's help pages still show in the web view, laid out off the window first.
#include "forms/forms.h"
#include "web/view.h"

#include <gtest/gtest.h>

#include <QTextBrowser>

namespace {

// A form whose web view fills it exactly, so each page is laid out at one fixed size.
class Pane : public vb::Form {
public:
    vb::WebView* Web = new vb::WebView(this);
    Pane()
    {
        Move(0, 0, 9090, 5880);
        Web->Move(0, 0, 9090, 5880);
        // The test later requires that no page's text equals the second of these notices.
        Web->setNotices(QStringLiteral("unreadable"), QStringLiteral("past the limits"), QStringLiteral("not checked"));
    }
};

TEST(SampleHelpPages, EveryPageShows)
{
    auto& pane = vb::Forms::get<Pane>();
    pane.Show();
    // Five pages, whose names end in 0 to 4.
    for (int i = 0; i <= 4; ++i) {
        const QString path = QStringLiteral(TALVESK_SAMPLE_DIR "/data/l3818%1.mxy").arg(i);
        EXPECT_TRUE(pane.Web->Navigate(path)) << path.toStdString();
        const QString text = pane.Web->documentText();
        // More than 20 characters, so a page with no content fails.
        EXPECT_GT(text.size(), 20) << path.toStdString();
        EXPECT_NE(text, QStringLiteral("past the limits"));
    }
    // Unloads the pane so that it does not carry over into later tests.
    vb::Forms::unloadAll();
}

} // namespace
