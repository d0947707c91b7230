// The old toolkit's input semantics that the program's handlers rely on.

#include "support/events.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <memory>
#include <vector>

using namespace vb;

namespace {

using Log = std::vector<QString>;

// Logs every event of a control as "name.Event".
void record(Control& c, const QString& name, Log& log)
{
    // Each handler keeps `log` by reference and `name` by copy, so `log` must outlive the control.
    // Only the button number is appended, so a left press logs as "L.MouseDown1".
    c.MouseDown = [&log, name](int b, int, double, double) { log.push_back(name + ".MouseDown" + QString::number(b)); };
    c.MouseUp = [&log, name](int b, int, double, double) { log.push_back(name + ".MouseUp" + QString::number(b)); };
    c.Click = [&log, name] { log.push_back(name + ".Click"); };
    c.DblClick = [&log, name] { log.push_back(name + ".DblClick"); };
}

// A borderless form of 6000 x 4500 twips that logs only its own MouseDown and Click. It has no
// MouseUp override, so form hits log at most those two entries.
class Surface : public Form {
public:
    Surface()
    {
        setBorderStyle(0);
        Move(0, 0, 6000, 4500);
    }
    // Stays null until the fixture points it at its `log`, and both handlers check it first, so
    // the form can be built before any log exists.
    Log* log = nullptr;

protected:
    void Form_MouseDown(int b, int, double, double) override
    {
        if (log)
            log->push_back("Form.MouseDown" + QString::number(b));
    }
    void Form_Click() override
    {
        if (log)
            log->push_back("Form.Click");
    }
};

class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At 15 twips per pixel every twip position used below falls on a whole pixel, e.g. 300
        // twips is 20 px. TearDown passes 0, 0 again after unloading the forms.
        setTwipsPerPixelOverride(15, 15);
        // `Forms::get` loads the form on first use and returns the same instance after that.
        form = &Forms::get<Surface>();
        form->log = &log;
        form->Show();
    }
    void TearDown() override
    {
        Forms::unloadAll();
        setTwipsPerPixelOverride(0, 0);
    }
    Surface* form = nullptr;
    Log log;
};

TEST_F(Events, DoubleClickGivesTheOldOrder)
{
    auto* label = new Label(form);
    label->Move(300, 300, 1500, 600);
    record(*label, "L", log);
    tsupport::dblClick(*label);
    // The second press raises DblClick where a second MouseDown would come, so the pair gives one
    // Click and ends with the second MouseUp.
    EXPECT_EQ(log, (Log{"L.MouseDown1", "L.MouseUp1", "L.Click", "L.DblClick", "L.MouseUp1"}));
}

TEST_F(Events, ReleaseAfterDraggingOffReachesThePressedControlWithoutClick)
{
    auto* label = new Label(form);
    label->Move(300, 300, 1500, 600);
    auto* other = new Label(form);
    other->Move(3000, 300, 1500, 600);
    record(*label, "L", log);
    record(*other, "O", log);
    std::vector<std::pair<double, double>> moves;
    label->MouseMove = [&](int b, int, double x, double y) {
        if (b == vbLeftButton)
            moves.emplace_back(x, y);
    };

    tsupport::press(*label);
    // Moves and releases are sent in form coordinates while the button is held down on the first
    // label.
    tsupport::move(*form, vbLeftButton, 0, 3600, 600); // over the other label
    tsupport::release(*form, vbLeftButton, 0, 3600, 600);
    // The release reaches the pressed label even though it lands over the other one, which logs
    // nothing. L raises no Click because the release is off the control it pressed.
    EXPECT_EQ(log, (Log{"L.MouseDown1", "L.MouseUp1"}));
    // The form point 3600, 600 minus the label's origin 300, 300 gives 3300, 300 twips.
    ASSERT_EQ(moves.size(), 1u);
    // Relative to the pressed control, in twips.
    EXPECT_DOUBLE_EQ(moves[0].first, 3300);
    EXPECT_DOUBLE_EQ(moves[0].second, 300);

    log.clear();
    tsupport::click(*label, vbRightButton);
    // The right button gives Down and Up with button 2 and never a Click.
    EXPECT_EQ(log, (Log{"L.MouseDown2", "L.MouseUp2"})) << "no Click for the right button";
}

TEST_F(Events, MouseArgumentsCarryButtonShiftAndTwips)
{
    // At 12 twips per pixel, 600, 240 twips is 50, 20 px, and the handler must get the twips back
    // exactly. The Shift and Ctrl mask passes through unchanged.
    setTwipsPerPixelOverride(12, 12);
    auto* label = new Label(form);
    label->Move(1200, 1200, 2400, 1200);
    int button = 0, shift = 0;
    double x = 0, y = 0;
    label->MouseDown = [&](int b, int s, double px, double py) {
        button = b;
        shift = s;
        x = px;
        y = py;
    };
    tsupport::press(*label, vbRightButton, vbShiftMask | vbCtrlMask, 600, 240);
    tsupport::release(*label, vbRightButton, 0, 600, 240);
    EXPECT_EQ(button, vbRightButton);
    EXPECT_EQ(shift, vbShiftMask | vbCtrlMask);
    EXPECT_DOUBLE_EQ(x, 600);
    EXPECT_DOUBLE_EQ(y, 240);
}

TEST_F(Events, TransparentLabelTakesTheMouseAndShapeNever)
{
    auto* pic = new PictureBox(form);
    pic->setBorderStyle(0);
    pic->Move(0, 0, 6000, 4500);
    record(*pic, "P", log);
    auto* label = new Label(pic);
    label->setBackStyle(0);
    label->Move(300, 300, 1500, 900);
    record(*label, "L", log);
    auto* shape = new Shape(pic); // created later: above the label, yet transparent to the mouse
    shape->Move(0, 0, 6000, 4500);
    record(*shape, "S", log);

    // Transparent BackStyle 0 still takes a click at a corner with no caption drawn, although the
    // later shape covers the whole picture. The second click, outside the label, falls to the
    // picture; the shape logs nothing.
    tsupport::click(*label, vbLeftButton, 0, 30, 30); // a corner: nothing drawn there
    tsupport::click(*pic, vbLeftButton, 0, 4500, 3000);
    EXPECT_EQ(log, (Log{"L.MouseDown1", "L.MouseUp1", "L.Click", "P.MouseDown1", "P.MouseUp1", "P.Click"}));
}

TEST_F(Events, HiddenDisabledOrOneTwipControlsCannotBeHit)
{
    struct Case {
        const char* what;
        std::function<void(Label&)> make;
    };
    const std::vector<Case> cases{
        {"hidden", [](Label& l) { l.setVisible(false); }},
        {"disabled", [](Label& l) { l.setEnabled(false); }},
        {"1 x 1 twip", [](Label& l) { l.Move(300, 300, 1, 1); }},
    };
    // Each case clicks the form at 300, 300, the label's own top-left corner, so only a label that
    // cannot be hit lets the form log the press. The label is deleted before the next case.
    for (const auto& c : cases) {
        auto* label = new Label(form);
        label->Move(300, 300, 1500, 900);
        c.make(*label);
        log.clear();
        record(*label, "L", log);
        tsupport::click(*form, vbLeftButton, 0, 300, 300);
        EXPECT_EQ(log, (Log{"Form.MouseDown1", "Form.Click"})) << c.what;
        delete label;
    }
    auto* tiny = new Label(form);
    tiny->Move(300, 300, 1, 1);
    // The control keeps 1 twip, but at 15 twips per pixel its widget is 0 px wide, which is why it
    // cannot be hit.
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
    EXPECT_EQ(tiny->widget()->width(), 0);
}

TEST_F(Events, WindowedControlsLieAboveLabelsAndZOrderWorksWithinALayer)
{
    auto* pic = new PictureBox(form);
    pic->Move(0, 0, 1500, 1500);
    record(*pic, "P", log);
    auto* label = new Label(form); // created later, still beneath the picture box
    label->Move(0, 0, 3000, 3000);
    record(*label, "L", log);
    // At 750, 750 the picture box (0..1500) and the later label (0..3000) overlap, and the picture
    // box wins.
    tsupport::press(*form, vbLeftButton, 0, 750, 750);
    EXPECT_EQ(log, (Log{"P.MouseDown1"}));

    auto* label2 = new Label(form); // the later label lies above the earlier one
    label2->Move(0, 0, 3000, 3000);
    record(*label2, "L2", log);
    log.clear();
    // At 2250 only the labels cover the point. L2 answers first, ZOrder(0) brings L to the front,
    // and ZOrder(1) sends L back behind L2.
    tsupport::press(*form, vbLeftButton, 0, 2250, 2250);
    label->ZOrder(0);
    tsupport::press(*form, vbLeftButton, 0, 2250, 2250);
    label->ZOrder(1);
    tsupport::press(*form, vbLeftButton, 0, 2250, 2250);
    // ZOrder(1) moves the box to the back of its own layer only, so at 750, 750 it still beats
    // both labels.
    pic->ZOrder(1); // to the back of the windowed layer: still above every label
    tsupport::press(*form, vbLeftButton, 0, 750, 750);
    EXPECT_EQ(log, (Log{"L2.MouseDown1", "L.MouseDown1", "L2.MouseDown1", "P.MouseDown1"}));
}

TEST_F(Events, KeysGoThroughTheFormFirstWithKeyPreview)
{
    // The handlers take the code by reference; KeyDown sets it to 0 when `swallow` is on, and the
    // control's KeyPress rewrites the character.
    class Keyed : public Form {
    public:
        Log* log = nullptr;
        bool swallow = false;

    protected:
        void Form_KeyDown(int& k, int s) override
        {
            // Logged as code/shift, so Return with Shift gives "13/1".
            log->push_back(QString("Form.KeyDown%1/%2").arg(k).arg(s));
            if (swallow)
                k = 0;
        }
        void Form_KeyPress(int& a) override { log->push_back(QString("Form.KeyPress%1").arg(a)); }
        void Form_KeyUp(int& k, int) override { log->push_back(QString("Form.KeyUp%1").arg(k)); }
    };
    auto& f = Forms::get<Keyed>();
    f.log = &log;
    f.Show();
    auto* text = new TextBox(&f);
    text->Move(0, 0, 3000, 400);
    text->KeyDown = [&](int& k, int) { log.push_back(QString("T.KeyDown%1").arg(k)); };
    text->KeyPress = [&](int& a) {
        log.push_back(QString("T.KeyPress%1").arg(a));
        if (a == 'a')
            a = 'b'; // a handler may change the character typed
    };
    text->KeyUp = [&](int& k, int) { log.push_back(QString("T.KeyUp%1").arg(k)); };

    // Without KeyPreview only the control's handlers run. The 'a' the handler turns into 'b' is
    // what ends up in the text.
    tsupport::key(*text, vbKeyA);
    EXPECT_EQ(log, (Log{"T.KeyDown65", "T.KeyPress97", "T.KeyUp65"}));
    EXPECT_EQ(text->Text(), "b");

    log.clear();
    f.setKeyPreview(true);
    tsupport::key(*text, vbKeyReturn, vbShiftMask);
    EXPECT_EQ(log, (Log{"Form.KeyDown13/1", "T.KeyDown13", "Form.KeyPress13", "T.KeyPress13", "Form.KeyUp13", "T.KeyUp13"}));

    log.clear();
    f.swallow = true;
    // A KeyDown zeroed by the form skips the control's KeyDown and both KeyPress events, but KeyUp
    // still reaches the form and then the control.
    tsupport::key(*text, vbKeyC);
    EXPECT_EQ(log, (Log{"Form.KeyDown67/0", "Form.KeyUp67", "T.KeyUp67"}));
    EXPECT_EQ(text->Text(), "b") << "a swallowed key types nothing";

    log.clear();
    tsupport::key(f, vbKeyF1); // no control in the way: the form itself, once
    EXPECT_EQ(log, (Log{"Form.KeyDown112/0", "Form.KeyUp112"}));
}

TEST_F(Events, AHiddenControlGivesTheKeyboardToItsForm)
{
    auto* box = new PictureBox(form);
    box->Move(0, 0, 3000, 1500);
    auto* text = new TextBox(box);
    text->Move(0, 0, 2000, 400);
    auto* other = new TextBox(form);
    other->Move(0, 2000, 2000, 400);
    // The events are processed after activation so that the window can take focus before SetFocus.
    form->activateWindow();
    QApplication::processEvents();
    // The focused control itself, and a container holding it.
    text->SetFocus();
    ASSERT_TRUE(text->HasFocus());
    // Hiding the focused control, or later the container holding it, moves Qt's focus widget to
    // the form itself.
    text->setVisible(false);
    EXPECT_EQ(QApplication::focusWidget(), form);
    text->setVisible(true);
    text->SetFocus();
    box->setVisible(false);
    EXPECT_EQ(QApplication::focusWidget(), form);
    // Hiding a control without the focus leaves the focus where it is.
    other->SetFocus();
    text->setVisible(false);
    EXPECT_TRUE(other->HasFocus());
}

TEST_F(Events, ChangeFiresForTypedAndProgrammaticText)
{
    auto* text = new TextBox(form);
    text->Move(0, 0, 3000, 400);
    Log changes;
    text->Change = [&] { changes.push_back(text->Text()); };
    text->setText("12");
    // setText raises Change once ("12"), and typing "3中" raises it once per character, giving
    // "123" and then "123中".
    tsupport::typeText(*text, "3中");
    text->setText("12");
    text->setText("12"); // unchanged: no event
    EXPECT_EQ(changes, (Log{"12", "123", "123中", "12"}));
    text->setSelStart(1);
    // With text "12" and SelStart 1, only one character follows, so the requested length of 5 is
    // clipped to 1.
    text->setSelLength(5);
    EXPECT_EQ(text->SelLength(), 1);
    EXPECT_EQ(text->SelText(), "2");
}

TEST_F(Events, ButtonCheckBoxAndListRaiseClickTheOldWay)
{
    auto* button = new CommandButton(form);
    button->Move(0, 0, 1500, 450);
    record(*button, "B", log);
    tsupport::click(*button);
    // Space on the focused button raises Click with no mouse events, so the log holds a second
    // Click.
    tsupport::key(*button, vbKeySpace);
    EXPECT_EQ(log, (Log{"B.MouseDown1", "B.MouseUp1", "B.Click", "B.Click"}));

    auto* list = new ListBox(form);
    list->Move(0, 600, 1500, 1500);
    for (const char* item : {"a", "b", "c"})
        list->AddItem(item);
    log.clear();
    record(*list, "List", log);
    // Choosing an index in code raises Click. The out-of-range index and Clear raise nothing, and
    // reading a missing item gives "".
    list->setListIndex(2);
    EXPECT_EQ(log, (Log{"List.Click"}));
    list->setListIndex(7); // out of range: ignored
    list->Clear();
    EXPECT_EQ(log, (Log{"List.Click"}));
    EXPECT_EQ(list->List(9), "");

    auto* check = new CheckBox(form);
    log.clear();
    record(*check, "C", log);
    // Setting Value in code raises Click, as a mouse click would.
    check->setValue(1);
    EXPECT_EQ(log, (Log{"C.Click"}));
    EXPECT_EQ(check->Value(), 1);
}

// Where a list draws each item is where a click chooses it, wherever the list stands.
TEST_F(Events, AClickInsideAnItemsBoundsChoosesThatItem)
{
    auto* list = new ListBox(form);
    list->Move(450, 600, 1500, 1800);
    for (const char* item : {"a", "b", "c", "d"})
        list->AddItem(item);
    // Starting at index 0 and clicking from 3 down means every click changes the selection.
    list->setListIndex(0);
    int lastBottom = list->Top();
    for (int i = 3; i >= 0; --i) {
        const QRect row = list->ItemBounds(i);
        ASSERT_FALSE(row.isEmpty()) << i;
        EXPECT_TRUE(bounds(*list).contains(row)) << i;
        // ItemBounds is in the list's parent coordinates, so the row centre minus the list's Left
        // and Top gives list-relative twips.
        tsupport::click(*list, vbLeftButton, 0, row.center().x() - list->Left(), row.center().y() - list->Top());
        EXPECT_EQ(list->ListIndex(), i);
    }
    // Rows must be in order and must not overlap, starting below the list's Top.
    for (int i = 0; i < 4; ++i) {
        const QRect row = list->ItemBounds(i);
        EXPECT_GE(row.top(), lastBottom) << "item " << i << " overlaps the one above";
        lastBottom = row.top() + row.height();
    }
    EXPECT_TRUE(list->ItemBounds(4).isEmpty());
    EXPECT_TRUE(list->ItemBounds(-1).isEmpty());
}

TEST_F(Events, HandlerMayUnloadTheArrayMemberItRunsFor)
{
    ControlArray<Label> labels;
    // Member 0 is created directly. Load(3) adds a hidden member that takes member 0's width, so
    // indices 1 and 2 stay empty.
    labels.create(0, static_cast<Container*>(form))->Move(0, 0, 1500, 450);
    Label* added = labels.Load(3);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->Visible()) << "a loaded member starts hidden";
    EXPECT_EQ(added->Width(), 1500);
    added->Move(0, 600);
    added->setVisible(true);
    Log clicks;
    // The array handler gets the member index first. Unloading member 3 inside its own MouseUp
    // must stop its Click, even after DoEvents.
    labels.MouseUp = [&](int i, int, int, double, double) {
        clicks.push_back(QString("up%1").arg(i));
        labels.Unload(i);
        DoEvents(); // even processing events here must not delete it under our feet
    };
    labels.Click = [&](int i) { clicks.push_back(QString("click%1").arg(i)); };
    tsupport::click(*added);
    EXPECT_EQ(clicks, (Log{"up3"})) << "an unloaded member raises nothing more";
    EXPECT_FALSE(labels.exists(3));
    // With 3 unloaded, only member 0 is left, so ubound falls to 0.
    EXPECT_EQ(labels.ubound(), 0);
    DoEvents();
    labels(3).setCaption("missing member: a harmless stand-in");
    EXPECT_EQ(labels.count(), 1);
}

} // namespace
