// The favourites and wrong-question panels of the cover page: their counts and tick boxes, the
// practice of a list or of its part, and the clearing of a part.
#include "cover_fixture.h"

#include "controls/frm_qvmsgbox.h"
#include "cover/frm_fengmian.h"
#include "files/files.h"
#include "forms/forms.h"
#include "forms/msgbox.h"
#include "session/frm_tm.h"
#include "support/events.h"

using namespace covertest;
using vb::Forms;

namespace {

// Each test starts with a paper table declaring four units, banks for units 1 to 3 (unit 2's fifth
// question has two steps) and eight tick-box faces. Responders take the place of the modal box and
// the message box, so nothing waits for a click.
class ListPanelsTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        writeLines(data(QStringLiteral("288891")), {QStringLiteral("0004"), QStringLiteral("01010501")});
        writeBank(1, {1});
        writeBank(2, {1, 1, 1, 1, 2});
        writeBank(3, {1});
        // Faces told apart by their width.
        int width = 8;
        // Widths run 12, 16 and so on up to 40, and each face is four times its width in pixels,
        // so faceOf can name the face a box shows by its width alone.
        for (const char* name : {"l20040", "l20041", "l20042", "l20043", "l20090", "l20091", "l20092", "l20093"})
            faceWidths[QString::fromLatin1(name)] = writeFace(QString::fromLatin1(name), width += 4);
        // Every modal form is unloaded at once so the code under test goes on. A question box is
        // recorded as title|prompt and, when confirm is set, is answered by setting MsgBoxResult
        // to 1 before it closes.
        vb::setModalResponder([this](vb::Form& f) {
            if (auto* box = qobject_cast<FrmQVMSGBOX*>(&f)) {
                boxes << box->LblTitle->Caption() + u'|' + box->LblPrompt->Caption();
                if (confirm)
                    S().MsgBoxResult = 1;
            }
            vb::Unload(f);
        });
        // Plain message boxes are recorded with their button flags and are always answered OK.
        vb::setMsgBoxResponder([this](const QString& prompt, int buttons, const QString& title) {
            warnings << title + u'|' + prompt + u'|' + QString::number(buttons);
            return vb::vbOK;
        });
    }
    void TearDown() override
    {
        // Forms go first, then the save hook and the responders, so nothing set here outlives the
        // test.
        Forms::unloadAll();
        files::setSaveCommitHook(nullptr);
        vb::setModalResponder({});
        vb::setMsgBoxResponder({});
        InstallationTest::TearDown();
    }

    int writeFace(const QString& name, int width)
    {
        QImage image(4 * width, 4, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        image.save(data(name), "PNG");
        return width;
    }
    // The face a tick box shows, by its width.
    QString faceOf(int box)
    {
        const auto& p = frmFengmian().ClickBotn(box).Picture();
        for (auto it = faceWidths.cbegin(); it != faceWidths.cend(); ++it)
            if (p && p->width() == 4 * it.value())
                return it.key();
        return QStringLiteral("?");
    }
    // Writes the list as one line to the favourites record or, with wrong set, to the
    // wrong-question record, and writes its flags beside it. Passing no flags removes the flag
    // file, so the missing-file case can be built.
    void lists(const QString& list, const std::optional<QString>& flags, bool wrong = false)
    {
        writeLines(record(wrong ? QStringLiteral("288863") : QStringLiteral("288862")), {list});
        const QString flagFile = record(wrong ? QStringLiteral("288873") : QStringLiteral("288872"));
        if (flags)
            writeLines(flagFile, {*flags});
        else
            QFile::remove(flagFile);
    }
    QByteArray fileOf(const QString& number) { return fileBytes(record(number)); }

    QMap<QString, int> faceWidths;
    QStringList boxes;
    QStringList warnings; // message boxes: title, prompt and buttons
    bool confirm = false;
};

} // namespace

// Trimmed, " TTF " holds one F and two T, so F counts as not reviewed and T as reviewed. For the
// wrong list only the first line counts, and its lower-case t goes with the not-reviewed two. Both
// filters start at 1, so boxes 40 and 42 show ticked faces and 41 and 43 plain ones.
TEST_F(ListPanelsTest, TheBuildCountsTheFlagFilesAndTicksTheNotReviewedBoxes)
{
    writeLines(record(QStringLiteral("288872")), {QStringLiteral(" TTF ")});
    writeLines(record(QStringLiteral("288873")), {QStringLiteral("tF"), QStringLiteral("TTTT")});
    FrmFengmian& f = frmFengmian();
    EXPECT_EQ(f.LblBiaoZhiWei->Caption(), QStringLiteral("1"));
    EXPECT_EQ(f.LblBiaoZhiYI->Caption(), QStringLiteral("2"));
    EXPECT_EQ(f.LblCuoTiWei->Caption(), QStringLiteral("2"));
    EXPECT_EQ(f.LblCuoTiYI->Caption(), QStringLiteral("0"));
    EXPECT_EQ(f.FavouritesFilter, 1);
    EXPECT_EQ(f.WrongFilter, 1);
    EXPECT_EQ(faceOf(40), QStringLiteral("l20090"));
    EXPECT_EQ(faceOf(41), QStringLiteral("l20041"));
    EXPECT_EQ(faceOf(42), QStringLiteral("l20092"));
    EXPECT_EQ(faceOf(43), QStringLiteral("l20043"));
    // The two boxes of each pair share a column, the second one 450 below the first, which is
    // exactly one box height.
    for (int box : {40, 42}) {
        EXPECT_EQ(f.ClickBotn(box).Left(), 5775);
        EXPECT_EQ(f.ClickBotn(box).Top(), 2235);
        EXPECT_EQ(f.ClickBotn(box + 1).Top(), 2685);
        EXPECT_EQ(f.ClickBotn(box).Width(), 1200);
        EXPECT_EQ(f.ClickBotn(box).Height(), 450);
    }
    // Each count label sits beside its box, 150 below the box's top.
    for (vb::Label* l : {f.LblBiaoZhiWei, f.LblCuoTiWei})
        EXPECT_EQ(QPoint(l->Left(), l->Top()), QPoint(7140, 2385));
    for (vb::Label* l : {f.LblBiaoZhiYI, f.LblCuoTiYI})
        EXPECT_EQ(QPoint(l->Left(), l->Top()), QPoint(7140, 2835));
}

TEST_F(ListPanelsTest, MissingFlagFilesCountNothingAndReportNothing)
{
    frmFengmian();
    const QString before = log();
    Forms::unloadAll();
    writeLines(record(QStringLiteral("288872")), {QStringLiteral("TF")});
    writeLines(record(QStringLiteral("288873")), {QStringLiteral("TF")});
    frmFengmian();
    // The log is compared by its count of the build's entries: the first build ran without flag
    // files, so the second must add exactly as many entries.
    EXPECT_EQ(log().count(QStringLiteral("fengmaincsh")), 2 * before.count(QStringLiteral("fengmaincsh")))
        << "a build without the flag files reports exactly what one with them does";
    Forms::unloadAll();
    QFile::remove(record(QStringLiteral("288872")));
    QFile::remove(record(QStringLiteral("288873")));
    FrmFengmian& f = frmFengmian();
    for (vb::Label* l : {f.LblBiaoZhiWei, f.LblBiaoZhiYI, f.LblCuoTiWei, f.LblCuoTiYI})
        EXPECT_EQ(l->Caption(), QStringLiteral("0"));
}

TEST_F(ListPanelsTest, TickBoxesToggleTheirBitAndFaceAndBothOffDoesNothing)
{
    lists(QStringLiteral("010102050301"), QStringLiteral("TFT"));
    FrmFengmian& f = frmFengmian();
    // Box 41 adds bit 2 to the favourites filter, taking it from 1 to 3. Clicking a ticked box
    // removes its bit, so 40 and 41 together bring the filter to 0. The wrong boxes work the same
    // on their own filter, and 43 then 42 leave it at 2.
    f.ClickBotn_Click(41);
    EXPECT_EQ(f.FavouritesFilter, 3);
    EXPECT_EQ(faceOf(41), QStringLiteral("l20091"));
    f.ClickBotn_Click(40);
    f.ClickBotn_Click(41);
    EXPECT_EQ(f.FavouritesFilter, 0);
    EXPECT_EQ(faceOf(40), QStringLiteral("l20040"));
    EXPECT_EQ(faceOf(41), QStringLiteral("l20041"));
    f.ClickBotn_Click(43);
    f.ClickBotn_Click(42);
    EXPECT_EQ(f.WrongFilter, 2);
    EXPECT_EQ(faceOf(42), QStringLiteral("l20042"));
    EXPECT_EQ(faceOf(43), QStringLiteral("l20093"));

    // With both favourites boxes off, practising (22) and clearing (23) do nothing even with
    // confirm set: no box is asked, the form stays and the list file keeps its bytes.
    confirm = true;
    f.ClickBotn_Click(22);
    f.ClickBotn_Click(23);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
    EXPECT_EQ(fileOf(QStringLiteral("288862")), QByteArray("010102050301\r\n"));
}

TEST_F(ListPanelsTest, PractiseTheWholeListOrOnePart)
{
    struct Case {
        int filter;
        int kind, setIndex;
        std::vector<int> ids, states;
        const char* done;
    } cases[] = {
        // Every favourite starts marked; the panel's load visits question 1.
        {3, 9, 10, {101, 205, 301}, {7, 2, 6}, "TFT"},
        {1, 10, 9, {205}, {3}, "F"},
        {2, 11, 8, {101, 301}, {7, 6}, "TT"},
    };
    // Filter 3 is the whole list, 1 the not-reviewed part (only the F question, 205) and 2 the
    // reviewed part (101 and 301), each with its own session kind and set index. Ids are read four
    // digits at a time, so 0205 gives 205, and they are stored from index 1. The state of 205 is 2
    // in the whole list but 3 where it stands first.
    for (const Case& c : cases) {
        lists(QStringLiteral("010102050301"), QStringLiteral("TFT"));
        FrmFengmian& f = frmFengmian();
        if (c.filter != 1)
            f.ClickBotn_Click(41);
        if (c.filter == 2)
            f.ClickBotn_Click(40);
        f.ClickBotn_Click(22);
        SCOPED_TRACE(c.filter);
        const SessionState& s = S();
        EXPECT_EQ(s.SessionKind, c.kind);
        EXPECT_EQ(s.SetIndex, c.setIndex);
        EXPECT_EQ(s.DisplayMode, 2);
        ASSERT_EQ(s.QuestionCount, static_cast<int>(c.ids.size()));
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(s.QuestionId[i + 1], c.ids[i]);
            EXPECT_EQ(s.QuestionState[i + 1], c.states[i]);
            EXPECT_EQ(s.QuestionDoneText[i + 1], QString(QLatin1Char(c.done[i])));
        }
        // The practice writes one line per question to this data file, and the cover gives way to
        // the question form.
        EXPECT_EQ(fileLines(data(QStringLiteral("288869"))).size(), static_cast<int>(c.ids.size()));
        EXPECT_FALSE(Forms::isLoaded<FrmFengmian>());
        EXPECT_TRUE(Forms::isLoaded<FrmTm>());
        Forms::unloadAll();
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ListPanelsTest, WrongQuestionsPractiseAsTheirOwnKinds)
{
    lists(QStringLiteral("010102050301"), QStringLiteral("TFT"), true);
    FrmFengmian& f = frmFengmian();
    // Box 24 practises the wrong-question list under its starting filter of 1, so only 205 of the
    // three is taken.
    f.ClickBotn_Click(24);
    EXPECT_EQ(S().SessionKind, 13);
    EXPECT_EQ(S().SetIndex, 6);
    EXPECT_EQ(S().QuestionCount, 1);
    EXPECT_EQ(S().QuestionState[1], 1) << "visited, not a favourite";
}

TEST_F(ListPanelsTest, AListWithoutFlagsIsPractisedAsNotReviewed)
{
    // With no flag file, every question counts as not reviewed, so the starting filter takes all
    // three.
    lists(QStringLiteral("010102050301"), std::nullopt);
    frmFengmian().ClickBotn_Click(22);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(S().SessionKind, 10);
    EXPECT_EQ(S().QuestionCount, 3);
}

TEST_F(ListPanelsTest, NothingToPractiseGivesTheNotice)
{
    struct Case {
        bool wrong;
        const char *list, *flags;
        const char* box;
    } cases[] = {
        {false, "", "", "收藏题目练习|\r\n\r\n\r\n您还没有已收藏题目！"},
        {true, "", "T", "错题复习|\r\n\r\n\r\n您还没有错题记录！"},
        {false, "01010205", "TT", "收藏题目练习|\r\n\r\n\r\n您没有未复习的收藏题目！"},
        {true, "01010205", "TT", "错题复习|\r\n\r\n\r\n您还没有未复习的错题记录！"},
    };
    // An empty list gives the no-records notice whatever its flags. A list whose flags are all T
    // leaves the starting not-reviewed part empty and gives the other notice. Either way the cover
    // stays loaded.
    for (const Case& c : cases) {
        lists(QString::fromLatin1(c.list), QString::fromLatin1(c.flags), c.wrong);
        boxes.clear();
        frmFengmian().ClickBotn_Click(c.wrong ? 24 : 22);
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.box)});
        EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
    }
}

TEST_F(ListPanelsTest, ClearingAsksThenKeepsTheOtherPart)
{
    // A record file of another name, checked after all cases to show that clearing never touches
    // it.
    writeLines(record(QStringLiteral("182405")), {QStringLiteral("0101")});
    struct Case {
        bool wrong;
        int filter;
        std::optional<QString> flags;
        const char *list, *keptFlags;
        const char* box;
    } cases[] = {
        {false, 1, QStringLiteral("TFT"), "01010301", "TT", "清除收藏的题目|\r\n\r\n\r\n您确实要清除未复习的收藏题目吗？"},
        {false, 2, QStringLiteral("TFT"), "0205", "F", "清除收藏的题目|\r\n\r\n\r\n您确实要清除已复习的收藏题目吗？"},
        {false, 3, QStringLiteral("TFT"), "", "", "清除收藏的题目|\r\n\r\n\r\n您确实要清除全部收藏题目吗？"},
        {false, 3, std::nullopt, "", "", "清除收藏的题目|\r\n\r\n\r\n您确实要清除全部收藏题目吗？"},
        {true, 1, QStringLiteral("tTt"), "0205", "T", "清除我的错题|\r\n\r\n\r\n您确实要清除未学习的我的错题题目吗？"},
        {true, 2, std::nullopt, "010102050301", "FFF", "清除我的错题|\r\n\r\n\r\n您确实要清除已学习的我的错题题目吗？"},
        {true, 3, QStringLiteral("T"), "", "", "清除我的错题|\r\n\r\n\r\n您确实要清除全部我的错题题目吗？"},
    };
    confirm = true;
    for (const Case& c : cases) {
        // Clearing removes the chosen part from both files. With flags TFT, part 1 drops 0205 and
        // keeps TT, part 2 keeps 0205 with F, and part 3 leaves both files holding one empty line.
        // Lower-case t counts as not reviewed, so it is cleared with part 1. With no flag file
        // every question is not reviewed, so part 2 keeps all three and writes FFF.
        lists(QStringLiteral("010102050301"), c.flags, c.wrong);
        FrmFengmian& f = frmFengmian();
        const int box = c.wrong ? 42 : 40;
        if (c.filter != 1)
            f.ClickBotn_Click(box + 1);
        if (c.filter == 2)
            f.ClickBotn_Click(box);
        vb::Label* notReviewed = c.wrong ? f.LblCuoTiWei : f.LblBiaoZhiWei;
        vb::Label* reviewed = c.wrong ? f.LblCuoTiYI : f.LblBiaoZhiYI;
        // The part that stays keeps the count of the flag file.
        const QString notReviewedBefore = notReviewed->Caption(), reviewedBefore = reviewed->Caption();
        boxes.clear();
        f.ClickBotn_Click(c.wrong ? 25 : 23);
        SCOPED_TRACE(testing::Message() << c.wrong << " " << c.filter);
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.box)});
        EXPECT_EQ(fileOf(c.wrong ? QStringLiteral("288863") : QStringLiteral("288862")), QByteArray(c.list) + "\r\n");
        EXPECT_EQ(fileOf(c.wrong ? QStringLiteral("288873") : QStringLiteral("288872")), QByteArray(c.keptFlags) + "\r\n");
        EXPECT_EQ(notReviewed->Caption(), c.filter == 2 ? notReviewedBefore : QStringLiteral("0"));
        EXPECT_EQ(reviewed->Caption(), c.filter == 1 ? reviewedBefore : QStringLiteral("0"));
        Forms::unloadAll();
    }
    EXPECT_EQ(fileOf(QStringLiteral("182405")), QByteArray("0101\r\n"));
}

TEST_F(ListPanelsTest, ClearingChangesNothingWithoutAConfirmationOrAList)
{
    lists(QStringLiteral("010102050301"), QStringLiteral("TFT"));
    FrmFengmian& f = frmFengmian();
    // Without confirm the box is shown but not confirmed, so both files and the count stay as they
    // were.
    f.ClickBotn_Click(23);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(fileOf(QStringLiteral("288862")), QByteArray("010102050301\r\n"));
    EXPECT_EQ(fileOf(QStringLiteral("288872")), QByteArray("TFT\r\n"));
    EXPECT_EQ(f.LblBiaoZhiWei->Caption(), QStringLiteral("1"));

    confirm = true;
    // This time the clearing is confirmed but there is no wrong-question list to clear: the box is
    // still shown, and no file is made for the list or its flags.
    QFile::remove(record(QStringLiteral("288863")));
    f.ClickBotn_Click(25);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_FALSE(QFile::exists(record(QStringLiteral("288863"))));
    EXPECT_FALSE(QFile::exists(record(QStringLiteral("288873"))));
}

// The flags tell the parts apart: with the list or its flags unreadable (a folder in the
// file's place) clearing a part would clear the wrong questions, so nothing is cleared.
TEST_F(ListPanelsTest, AnUnreadableListOrFlagFileClearsNothing)
{
    struct Case {
        const char *unreadable, *other, *otherBytes;
    } cases[] = {{"288872", "288862", "010102050301\r\n"}, {"288862", "288872", "TFT\r\n"}};
    confirm = true;
    for (const Case& c : cases) {
        // A folder made at the record's path makes that record unreadable. The clearing is
        // confirmed, then refused with a warning whose buttons are OK-only plus the exclamation
        // flag, and the other file keeps its bytes.
        lists(QStringLiteral("010102050301"), QStringLiteral("TFT"));
        const QString path = record(QString::fromLatin1(c.unreadable));
        QFile::remove(path);
        QDir().mkpath(path);
        boxes.clear();
        warnings.clear();
        frmFengmian().ClickBotn_Click(23);
        SCOPED_TRACE(c.unreadable);
        EXPECT_EQ(boxes.size(), 1) << "the confirmation only";
        EXPECT_EQ(warnings, QStringList{QStringLiteral("清除收藏的题目|记录文件无法读取，没有清除题目。|%1").arg(vb::vbOKOnly + vb::vbExclamation)});
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(fileOf(QString::fromLatin1(c.other)), QByteArray(c.otherBytes));
        Forms::unloadAll();
        QDir(path).removeRecursively();
    }
}

// Either save of a clearing failing: nothing is cleared, the counts stay, and the candidate is
// told in a warning box with its one button, not asked again.
TEST_F(ListPanelsTest, AClearingThatCannotBeSavedIsToldAsAWarning)
{
    confirm = true;
    for (const char* failing : {"288863.mxy", "288873.mxy"}) {
        SCOPED_TRACE(failing);
        lists(QStringLiteral("010102050301"), QStringLiteral("TFT"), true);
        FrmFengmian& f = frmFengmian();
        f.Show();
        const QString notReviewed = f.LblCuoTiWei->Caption();
        boxes.clear();
        warnings.clear();
        // The hook refuses only the commit of the path ending with the failing name. Whichever of
        // the two saves fails, both files must keep their bytes and the count its value.
        files::setSaveCommitHook([&](const QString& path) { return !path.endsWith(QString::fromLatin1(failing)); });
        f.ClickBotn_Click(25);
        files::setSaveCommitHook(nullptr);
        EXPECT_EQ(boxes.size(), 1) << "the confirmation only";
        EXPECT_EQ(warnings, QStringList{QStringLiteral("清除我的错题|记录文件无法写入，没有清除题目。|%1").arg(vb::vbOKOnly + vb::vbExclamation)});
        EXPECT_EQ(fileOf(QStringLiteral("288863")), QByteArray("010102050301\r\n"));
        EXPECT_EQ(fileOf(QStringLiteral("288873")), QByteArray("TFT\r\n"));
        EXPECT_EQ(f.LblCuoTiWei->Caption(), notReviewed);
        Forms::unloadAll();
    }
}

TEST_F(ListPanelsTest, TheListIsWrittenBeforeItsFlags)
{
    lists(QStringLiteral("010102050301"), QStringLiteral("TFT"));
    FrmFengmian& f = frmFengmian();
    QStringList saves;
    // The hook refuses nothing and records the name of each committed file, which shows that the
    // list is saved before its flags.
    files::setSaveCommitHook([&saves](const QString& path) {
        saves << QFileInfo(path).fileName();
        return true;
    });
    confirm = true;
    f.ClickBotn_Click(23);
    files::setSaveCommitHook(nullptr);
    EXPECT_EQ(saves, (QStringList{"288862.mxy", "288872.mxy"}));
}
