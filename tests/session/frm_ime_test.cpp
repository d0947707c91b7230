// The input-method option dialog: the stored option, its one reading, and the way back to the
// simulated window and the full panel whichever way the dialog closes.

#include "session/frm_ime.h"

#include "files/files.h"
#include "platform/input_methods.h"
#include "forms/msgbox.h"
#include "session/frm_tm.h"
#include "session/input_method_choice.h"
#include "simwindow/frm_main.h"
#include "support/dialog_fixture.h"
#include "support/fake_input_methods.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <vector>

using namespace vb;

namespace {

class FrmImeTest : public tsupport::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::setInputMethods(std::make_unique<tsupport::FakeInputMethods>(QList<platform::InputMethod>{{"kb", ""}}));
    }
    void TearDown() override
    {
        files::setSaveCommitHook(nullptr);
        setMsgBoxResponder({});
        platform::setInputMethods(platform::plainKeyboard());
        DialogTest::TearDown();
    }
    // Message boxes answered at once; each prompt noted with its buttons and icon.
    void noteBoxes()
    {
        setMsgBoxResponder([this](const QString& prompt, int buttons, const QString&) {
            boxes.emplace_back(prompt, buttons);
            return vbOK;
        });
    }
    std::vector<std::pair<QString, int>> boxes;

    QByteArray stored() const
    {
        QFile f(install.path(QStringLiteral("ksdata/288890.mxy")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    FrmIME& open()
    {
        FrmIME& dlg = frmIME();
        dlg.Show();
        return dlg;
    }
};

} // namespace

TEST_F(FrmImeTest, TheBoxWritesTheOptionAsOneLine)
{
    FrmIME& dlg = open();
    EXPECT_EQ(dlg.Check1->Value(), 0);
    EXPECT_EQ(stored(), QByteArray("(none)")) << "opening writes nothing while the option is off";
    EXPECT_EQ(dlg.Caption(), QStringLiteral("Talvesk练习系统——电子表格模块"));
    EXPECT_EQ(dlg.maximumSize(), dlg.size()) << "the window manager cannot maximise it";

    tsupport::click(*dlg.Check1);
    EXPECT_EQ(stored(), QByteArray("1\r\n"));
    EXPECT_EQ(S().ImeHelperOn, -1);
    tsupport::click(*dlg.Check1);
    EXPECT_EQ(stored(), QByteArray("0\r\n"));
    EXPECT_EQ(S().ImeHelperOn, 0);
}

TEST_F(FrmImeTest, AStoredOptionIsReadOneWay)
{
    struct Case {
        const char* stored;
        int ticked;
        const char* after;
    } cases[] = {{"1\r\n", 1, "1\r\n"}, {" 1\r\n", 1, "1\r\n"}, {"1 \r\n", 1, "1\r\n"}, {"0\r\n", 0, "0\r\n"}, {"", 0, ""}};
    for (const Case& c : cases) {
        install.writeBytes(QStringLiteral("ksdata/288890.mxy"), c.stored);
        S().ImeHelperOn = 0;
        FrmIME& dlg = open();
        EXPECT_EQ(dlg.Check1->Value(), c.ticked) << c.stored;
        EXPECT_EQ(S().ImeHelperOn, c.ticked ? -1 : 0) << c.stored;
        EXPECT_EQ(stored(), QByteArray(c.after)) << c.stored;
        EXPECT_EQ(session::imeOptionOn(QString::fromLatin1(c.stored).trimmed()), c.ticked == 1) << "the cover reads it alike";
        Unload(dlg);
        DoEvents();
    }
}

// The option that cannot be saved, by a failing save or by a folder in the file's place (which
// the save refuses even as root): the choice holds for the run, the run log says it, and the
// candidate is told once, in the usual warning box, that it is not kept. A save that goes
// through tells nothing.
TEST_F(FrmImeTest, AnOptionThatCannotBeSavedIsToldOnce)
{
    const QString file = QStringLiteral("ksdata/288890.mxy");
    const struct {
        const char* what;
        std::function<void()> fail;
        bool told;
    } cases[] = {
        {"the save failing", [] { files::setSaveCommitHook([](const QString& p) { return !p.endsWith(QStringLiteral("/288890.mxy")); }); }, true},
        {"a folder in its place", [&] { install.mkdir(file); }, true},
        {"nothing failing", [] {}, false},
    };
    S().RunLogPath = install.path(QStringLiteral("run.txt"));
    noteBoxes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(install.path(file)).removeRecursively();
        QFile::remove(install.path(file));
        S().ErrProc.clear();
        S().ImeHelperOn = 0;
        boxes.clear();
        c.fail();
        FrmIME& dlg = open();
        tsupport::click(*dlg.Check1);
        files::setSaveCommitHook(nullptr);
        EXPECT_EQ(S().ImeHelperOn, -1);
        EXPECT_TRUE(dlg.isLoaded());
        if (c.told) {
            EXPECT_EQ(boxes, (std::vector<std::pair<QString, int>>{{QStringLiteral("调用输入法的设置无法写入，没有保存，只在本次运行中有效。请检查磁盘空间和文件夹权限。"),
                                                                    vbOKOnly + vbExclamation}}));
            EXPECT_EQ(S().ErrProc, QStringLiteral("records"));
            EXPECT_NE(stored(), QByteArray("1\r\n"));
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(stored(), QByteArray("1\r\n"));
        }
        Unload(dlg);
        DoEvents();
    }
}

// Opening the dialog writes back the option it read in its plain form; a file that cannot take
// it but reads as the option all the same keeps the option, and nothing is told. Switching the
// option then is not kept, and is told.
TEST_F(FrmImeTest, AFileThatReadsAsTheOptionKeepsIt)
{
    install.writeBytes(QStringLiteral("ksdata/288890.mxy"), " 1\r\n");
    noteBoxes();
    files::setSaveCommitHook([](const QString&) { return false; });
    FrmIME& dlg = open();
    EXPECT_EQ(dlg.Check1->Value(), 1);
    EXPECT_TRUE(boxes.empty());
    tsupport::click(*dlg.Check1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(stored(), QByteArray(" 1\r\n"));
    EXPECT_EQ(S().ImeHelperOn, 0);
}

TEST_F(FrmImeTest, TheNoticeOfNoFrameworkShowsOnlyWithoutOne)
{
    EXPECT_FALSE(open().Label1(1).Visible());
    Unload(frmIME());
    DoEvents();
    platform::setInputMethods(platform::plainKeyboard());
    FrmIME& dlg = open();
    EXPECT_TRUE(dlg.Label1(1).Visible());
    EXPECT_EQ(dlg.Label1(1).Caption(), session::NoInputMethodNotice);
}

TEST_F(FrmImeTest, EveryCloseBringsBackTheWindowAndTheFullPanel)
{
    for (int way = 0; way < 3; ++way) {
        FrmMain& window = frmMain();
        window.Show();
        FrmTm& panel = frmTm();
        panel.Show();
        panel.Move(300, 450, 2000, 600); // a strip somewhere else
        window.setWindowState(vbMinimized);
        FrmIME& dlg = open();
        if (way < 2)
            tsupport::click(dlg.LblClick(way));
        else
            Unload(dlg);
        DoEvents();
        SCOPED_TRACE(way);
        EXPECT_FALSE(Forms::isLoaded<FrmIME>());
        EXPECT_EQ(window.WindowState(), vbNormal);
        EXPECT_TRUE(window.Visible());
        EXPECT_EQ(panel.Width(), 4980);
        EXPECT_EQ(panel.Height(), 3630);
        EXPECT_EQ(panel.Left() + panel.Width(), window.Left() + window.Width());
        EXPECT_EQ(panel.Top() + panel.Height(), window.Top() + window.Height());
    }
}

TEST_F(FrmImeTest, OnlyTheLeftButtonDragsTheStrip)
{
    EXPECT_EQ(dragsByButton(*open().lblMove), std::make_pair(0, 1));
}
