#include "session.h"

#include "bank.h"
#include "bars.h"
#include "model.h"
#include "panels.h"
#include "sheet.h"

#include <stdexcept>

namespace samplegen::session {

namespace {

// Pictures of the session.
const QString DefaultBack = QStringLiteral("310010"); // A1 active
const QString CommentD8 = QStringLiteral("310013");   // the comment of D8, an overlay
const QString NoteBorder = QStringLiteral("310014");  // the border D8's shown note is dragged by
const QString ShowA1B2 = QStringLiteral("310030");    // the illustration of question 2: its corner
const QString Keep = QStringLiteral("888888");


// Lines of the text table (sample/session/texts.txt) that the records name.
enum TextLine {
    HintClickB3 = 1,
    HintDoubleClickC5,
    HintHoverD8,
    HintCommentShown,
    HintRightClickA1,
    HintCtrlClickB2,
    AnswerC3,        // also the hint of the typing step
    HintDragB3D3,
    HintCopy,
    HintDialogOk,
    ListFunctions,
    HintChooseAverage,
    HintToolbarsFormat,
    HintFillYellow,
    HintPaletteRed,
    HintToolbarMenuDrawing,
    HintInsertAtB3,
    HintTaskPaneOpen,
    HintChartLine,
    HintDragComment,
    HintShiftDragB3D3,
    HintFormatDialog,
    AnswerEquals,    // also the hint of its typing step
    HintClickC3,
    ListChartTypes,
    HintChooseLine,
    HintShowCommentD8,
    LastTextLine = HintShowCommentD8
};

// Standard pointer 1 is the arrow, 2 the cross; cursor file 01 is the I-beam "ico01.CUR".
constexpr int ArrowPointer = 1;
constexpr int CrossPointer = 2;
constexpr int IBeamFile = 1;
// Cursor file 07 ("ico07.CUR") is the hand that a range drag of the demonstration shows.
constexpr int HandFile = 7;

TwipsRect cell(QStringView address)
{
    const auto r = sheet::cellRect(address);
    if (!r)
        throw std::invalid_argument("a step names a cell outside the drawn sheet");
    return {twips(r->left()), twips(r->top()), twips(r->width()), twips(r->height())};
}

// A step; its background is given by the question's run (Run::add) unless named here.
StepLine step(int n, QStringView code, const QString& back)
{
    StepLine s;
    s.stepNumber(n).zones(u"A7").code(code);
    if (!back.isEmpty())
        s.background(back);
    return s;
}

// A step that waits for an action on one cell, with the hint just right of the cell.
StepLine cellStep(int n, QStringView code, const QString& back, QStringView address, TextLine hint,
                  QChar pointerKind = u'S', int pointer = CrossPointer)
{
    const TwipsRect target = cell(address);
    StepLine s = step(n, code, back);
    s.target1(target).pointer(pointerKind, pointer).hint(hint, target.left + target.width + twips(8), target.top);
    return s;
}

// Where D8's comment note pops up, beside the cell.
QPoint commentPlace()
{
    const TwipsRect d8 = cell(u"D8");
    return {d8.left + d8.width, d8.top - twips(sheet::CommentAnchorY)};
}

// The comment pops up beside D8 and the step moves on by itself after a second.
StepLine commentStep(int n, const QString& back)
{
    const QPoint note = commentPlace();
    StepLine s = step(n, u"8888", back);
    s.overlay(1, note.x(), note.y(), CommentD8).hint(HintCommentShown, note.x(), note.y() + twips(64));
    return s;
}

// An answer typed into a cell, checked as it is typed.
StepLine typingStep(int n, QStringView address, TextLine answer)
{
    const TwipsRect at = cell(address);
    StepLine s = step(n, u"0020", DefaultBack);
    s.editor(at).texts(0, answer).hint(answer, at.left + at.width + twips(8), at.top);
    return s;
}

// A drag from B3 to D3 with the pointer that the step names.
StepLine rangeDragStep(int n, QStringView code, QChar pointerKind, int pointer, TextLine hint = HintDragB3D3)
{
    const TwipsRect b3 = cell(u"B3");
    const TwipsRect d3 = cell(u"D3");
    StepLine s = step(n, code, DefaultBack);
    s.zones(u"A7", u"EE").target2(b3).target1(d3).pointer(pointerKind, pointer)
        .hint(hint, d3.left + d3.width + twips(8), d3.top);
    return s;
}

// The dialog opens on its first tab; the step works on the second.
StepLine dialogTabStep(int n, const QString& back, panels::Sample sample)
{
    const int dialogLeft = twips(panels::DialogLeft);
    const int dialogTop = twips(panels::DialogTop);
    const QRect ok = panels::dialogOkButton();
    StepLine s = step(n, u"0001", back);
    s.overlay(1, dialogLeft, dialogTop, panels::dialogPageCode(2, false, sample))
        .target1({dialogLeft + twips(ok.left()), dialogTop + twips(ok.top()), twips(ok.width()), twips(ok.height())})
        .dialogTabs(panels::layoutLetter(false, sample), 1, 2, 1)
        // Beside the dialog, under the toolbars' panel, which would hide it.
        .hint(HintDialogOk, dialogLeft + twips(panels::DialogWidth + 8), twips(bars::ToolBarsTop + bars::ToolBarsHeight + 2));
    return s;
}

// The functions that the name box offers once a formula is begun: the list drops under the
// box, its second entry to choose.
StepLine listStep(int n, const QString& back)
{
    const QRect box = sheet::nameBoxRect();
    const TwipsRect list{twips(box.left()), twips(box.bottom() + 1), twips(140), twips(150)};
    StepLine s = step(n, QStringLiteral("L%1").arg(ListFunctions, 3, 10, QChar(u'0')), back);
    // The hint stands right of the list, over the empty rows under the table.
    s.editor(list).texts(0, 1).hint(HintChooseAverage, list.left + list.width + twips(8), cell(u"A9").top);
    return s;
}

// Steps with no target of their own show their hint at one place of the window, left of the
// question panel so that the longest of them is read whole, and below question 6's chart.
StepLine hintAside(StepLine s, TextLine hint)
{
    s.hint(hint, twips(100), twips(440));
    return s;
}

// A menu or toolbar choice: the code of the entry the candidate must reach.
StepLine menuStep(int n, QStringView target, TextLine hint)
{
    StepLine s = step(n, u"7000", DefaultBack);
    s.menuTarget(125, target);
    return hintAside(s, hint);
}

// A choice in a pane or palette that the step opens itself, at a place in twips.
StepLine paneStep(int n, QStringView target, int left, int top, TextLine hint)
{
    StepLine s = step(n, u"7000", DefaultBack);
    s.pane(target, left, top);
    return hintAside(s, hint);
}

// A question's run of states: every step's background is drawn from the state its earlier
// steps left (a picture of its own, 31QQSS), and each action's change is kept with it.
struct Run {
    int question;
    Question q;
    model::State s;
    std::vector<model::Traced> trace;
    std::vector<std::pair<QString, sheet::View>>* backs;

    void add(StepLine st)
    {
        const QString code = QStringLiteral("31%1%2").arg(10 + question).arg(trace.size() + 1, 2, 10, QChar(u'0'));
        st.background(code).zones(QStringLiteral("A%1").arg(sheet::barPanels(s.view)), st.text().mid(5, 2));
        backs->emplace_back(code, s.view);
        trace.push_back({st.text().mid(7, 4), 1, s, {}});
        q.steps.push_back(std::move(st));
    }
    void after(const std::vector<model::Change>& changes)
    {
        trace.back().changes.insert(trace.back().changes.end(), changes.begin(), changes.end());
    }
};

// The dialog stands open in the step's overlay, on its first tab; the step works on the second
// and closes it.
void dialogTabs(Run& r, int n)
{
    const auto sample = panels::sampleOf(sheet::shownText(r.s.view.cells, r.s.view.active));
    if (!sample)
        throw std::invalid_argument("the format dialog has no layout with the active cell's value as its 示例");
    r.add(dialogTabStep(n, {}, *sample));
    r.after(model::closeDialog(r.s));
}

// Ctrl+1 opens the format dialog, which the next step shows.
void openFormatDialog(Run& r, int n)
{
    r.add(hintAside(step(n, u"6249", {}), HintFormatDialog));
    r.after(model::openFormatDialog(r.s));
}

// The function arguments that open over F3 once AVERAGE is chosen from the name box: the
// program offers the numbers left of the cell.
const QString ArgumentsF3 = QStringLiteral("310050");
const model::Dialog& argumentsF3()
{
    static const model::Dialog d = bank::functionArguments({40, 200}, QStringLiteral("B3:E3"));
    return d;
}

// The 图表类型 dialog of question 6, over the sheet left of the question panel: as it opens, and
// with 折线图 chosen.
const QString ChartTypeList = QStringLiteral("310051");
const QString ChartTypeLine = QStringLiteral("310052");
const model::Dialog& chartTypeDialog()
{
    static const model::Dialog d = bank::chartType({150, 100});
    return d;
}

// "=" typed into F3 makes the name box offer the functions; AVERAGE chosen from its list
// opens the function's arguments, over which the question ends.
void functionFromNameBox(Run& r, int n)
{
    model::startTyping(r.s, QStringLiteral("F3"));
    r.add(typingStep(n, u"F3", AnswerEquals));
    r.after(model::setText(r.s, QStringLiteral("F3"), QStringLiteral("=")));
    r.after(model::nameBox(r.s, QStringLiteral("SUM")));
    r.add(listStep(n + 1, {}));
    r.after(model::showDialog(r.s, argumentsF3()));
    // 函数参数 edits the formula begun in F3, as 插入函数's does: the status bar reads 编辑.
    r.after(model::edit(r.s, QStringLiteral("F3")));
    r.after(model::nameBox(r.s, QStringLiteral("AVERAGE")));
    r.s.view.editorText = QStringLiteral("=AVERAGE(B3:E3)");
    const model::Dialog& d = argumentsF3();
    StepLine end = step(n + 2, u"9999", {});
    end.overlay(2, twips(d.pos.x()), twips(d.pos.y()), ArgumentsF3);
    r.add(end);
}

// The chart of question 6 stands under the table, left of the question panel.
const QPoint ChartAt(60, 282);

// Clicks, a double click and a hover that shows a comment.
void clickEditHover(Run& r)
{
    r.add(cellStep(1, u"0001", {}, u"B3", HintClickB3));
    r.after(model::activate(r.s, QStringLiteral("B3")));
    r.add(cellStep(2, u"0002", {}, u"C5", HintDoubleClickC5, u'M', IBeamFile));
    r.after(model::edit(r.s, QStringLiteral("C5")));
    r.add(cellStep(3, u"0030", {}, u"D8", HintHoverD8));
    r.after(model::stays(QStringLiteral("the next step shows D8's comment")));
    r.add(commentStep(4, {}));
    r.after(model::stays(QStringLiteral("moves on by itself")));
    StepLine s5 = step(5, u"9999", {});
    s5.overlay(1, commentPlace().x(), commentPlace().y(), Keep);
    r.add(s5);
}

void rightClickCtrlClick(Run& r)
{
    model::activate(r.s, QStringLiteral("B3"));
    r.add(cellStep(1, u"0003", {}, u"A1", HintRightClickA1));
    r.after(model::activate(r.s, QStringLiteral("A1")));
    r.add(cellStep(2, u"9201", {}, u"B2", HintCtrlClickB2));
    r.after(model::select(r.s, QStringLiteral("B2"), QStringLiteral("B2"), true));
    r.add(step(3, u"9999", {}));
}

// Typing into a cell, a range drag, a shortcut, a dialog tab and a list choice.
void typeDragKeyTabList(Run& r)
{
    model::startTyping(r.s, QStringLiteral("C3"));
    r.add(typingStep(1, u"C3", AnswerC3));
    r.after(model::setText(r.s, QStringLiteral("C3"), QStringLiteral("92")));
    // Ctrl is not needed: the drag runs from B3 to D3 with no modifier.
    r.add(rangeDragStep(2, u"0040", u'S', CrossPointer));
    r.after(model::select(r.s, QStringLiteral("B3"), QStringLiteral("D3")));
    const TwipsRect d3 = cell(u"D3");
    r.add(step(3, u"6267", {}).hint(HintCopy, d3.left + d3.width + twips(8), d3.top));
    r.after(model::copy(r.s, false));
    openFormatDialog(r, 4);
    dialogTabs(r, 5);
    functionFromNameBox(r, 6);
}

// The menus: a cascade of the View menu, the fill colour palette, a palette that the step
// opens itself, the toolbars' context menu and the cell's context menu. The window starts
// without the formatting and the drawing toolbars, which its steps show.
void menusAndPalettes(Run& r)
{
    r.s.view.formatBar = false;
    r.s.view.drawingBar = false;
    r.add(menuStep(1, u"H030402000", HintToolbarsFormat));
    r.after(model::formatBar(r.s, true));
    r.add(menuStep(2, u"H842700000", HintFillYellow));
    r.after(model::fill(r.s, QColor(255, 255, 0)));
    r.add(paneStep(3, u"H341700000", twips(300), twips(200), HintPaletteRed));
    r.after(model::ink(r.s, QColor(255, 0, 0)));
    // The toolbars' menu opens on the blank end of their dock, as on any of their buttons.
    const QRect dock = bars::toolBarsDock(true);
    StepLine s4 = step(4, u"3427", {});
    s4.target1({twips(dock.left()), twips(dock.top()), twips(dock.width()), twips(dock.height())})
        .pointer(u'S', ArrowPointer)
        // Over row 1 right of the title, clear of the column headers, its 24 characters ending
        // before the dock.
        .hint(HintToolbarMenuDrawing, twips(dock.left() - 2 - 24 * 16), twips(sheet::columnHeaderRect(u'A').bottom() + 2));
    r.add(s4);
    r.after(model::drawingBar(r.s, true));
    r.add(cellStep(5, u"3140", {}, u"B3", HintInsertAtB3));
    r.after(model::insertCell(r.s, QStringLiteral("B3")));
    r.after(model::activate(r.s, QStringLiteral("B3")));
    r.add(step(6, u"9999", {}));
}

// A tour of what a demonstration shows: a menu with its cascade, the task pane's list, a
// dialog's tabs and a list.
void demonstrationTour(Run& r)
{
    r.s.view.formatBar = false;
    r.add(menuStep(1, u"H030402000", HintToolbarsFormat));
    r.after(model::formatBar(r.s, true));
    const QPoint pane = sheet::taskPanePlace();
    r.add(paneStep(2, u"H320700000", twips(pane.x()), twips(pane.y()), HintTaskPaneOpen));
    r.after(model::taskPane(r.s, QStringLiteral("新建工作簿")));
    openFormatDialog(r, 3);
    dialogTabs(r, 4);
    functionFromNameBox(r, 5);
}

// Every kind of action in one question, for a demonstration from its first step to its last:
// clicks, typing, a menu's cascade, a context menu that opens a dialog, a list, a context menu
// that shows a comment, a picture drag, a shortcut, a range drag and a dialog tab. The chart
// stands on the sheet, and the formatting toolbar that step 5 shows is hidden until then.
void everyAction(Run& r)
{
    r.s.view.chart = ChartAt;
    r.s.view.formatBar = false;
    r.add(cellStep(1, u"0001", {}, u"B3", HintClickB3));
    r.after(model::activate(r.s, QStringLiteral("B3")));
    // Typing goes into the active cell: C3 is clicked first. The double click on C5 comes after
    // it, as the release that ends a double click passes a click step that follows it.
    r.add(cellStep(2, u"0001", {}, u"C3", HintClickC3));
    r.after(model::activate(r.s, QStringLiteral("C3")));
    model::startTyping(r.s, QStringLiteral("C3"));
    r.add(typingStep(3, u"C3", AnswerC3));
    r.after(model::setText(r.s, QStringLiteral("C3"), QStringLiteral("92")));
    r.add(cellStep(4, u"0002", {}, u"C5", HintDoubleClickC5, u'M', IBeamFile));
    r.after(model::edit(r.s, QStringLiteral("C5")));
    r.add(menuStep(5, u"H030402000", HintToolbarsFormat));
    r.after(model::formatBar(r.s, true));
    // The chart's context menu (set 1, menu 6): 图表类型(Y)..., the second entry of its first
    // plain group, opens the 图表类型 dialog. A right click anywhere on the chart opens it.
    const QImage chart = sheet::chart();
    StepLine s6 = step(6, u"3621", {});
    s6.target1({twips(ChartAt.x()), twips(ChartAt.y()), twips(chart.width()), twips(chart.height())})
        .hint(HintChartLine, twips(ChartAt.x() + chart.width() + 8), twips(ChartAt.y()));
    r.add(s6);
    // The click on the chart ends C5's editing.
    r.after(model::activate(r.s, QStringLiteral("C5")));
    r.after(model::showDialog(r.s, chartTypeDialog()));
    // 折线图 chosen in the dialog's list, then 确定.
    const model::Dialog& d = chartTypeDialog();
    const QRect list = d.on(d.fields[0].second);
    StepLine s7 = step(7, QStringLiteral("L%1").arg(ListChartTypes, 3, 10, QChar(u'0')), {});
    s7.overlay(2, twips(d.pos.x()), twips(d.pos.y()), ChartTypeList)
        .editor({twips(list.left()), twips(list.top()), twips(list.width()), twips(list.height())})
        .texts(0, 2)
        .hint(HintChooseLine, twips(d.pos.x() + d.size.width() + 8), twips(d.pos.y() + 40));
    r.add(s7);
    r.after(model::typeIntoField(r.s, 0, QStringLiteral("折线图")));
    const QRect ok = d.on(d.buttons[0].second);
    StepLine s8 = step(8, u"0001", {});
    s8.overlay(2, twips(d.pos.x()), twips(d.pos.y()), ChartTypeLine)
        .target1({twips(ok.left()), twips(ok.top()), twips(ok.width()), twips(ok.height())})
        .pointer(u'S', ArrowPointer)
        .hint(HintDialogOk, twips(d.pos.x() + d.size.width() + 8), twips(d.pos.y() + 40));
    r.add(s8);
    r.after(model::closeDialog(r.s));
    r.after(model::lineChart(r.s));
    // A comment that only pops up while the pointer rests on its cell hides as the pointer
    // leaves it: the note is shown for good from D8's context menu (set 1, menu 8: the cell's
    // menu where the cell carries a comment), 显示/隐藏批注(O), the third entry of its third
    // plain group, before it can be dragged. The right click ends the chart's selection and
    // makes D8 the active cell.
    const QPoint note = commentPlace();
    r.add(cellStep(9, u"3862", {}, u"D8", HintShowCommentD8));
    r.after(model::activate(r.s, QStringLiteral("D8")));
    r.after(model::showNote(r.s, note / 15, sheet::D8Comment));
    // A drag to the right by the note's border, the band along its top edge: only the x the
    // code tests is given, so that the demonstration keeps the band on its row. Dropped with
    // the box's left edge in column F, the note stays where the drag left it.
    const int columnF = cell(u"F12").left / 15;
    const int bandReach = sheet::CommentBoxLeft - sheet::CommentBorderBand / 2;
    StepLine s10 = step(10, u"8002", {});
    s10.dragPicture(note.x() + twips(bandReach), note.y() - twips(sheet::CommentBorderBand / 2), NoteBorder)
        .dragPoint(twips(columnF + bandReach), 0)
        .hint(HintDragComment, note.x(), note.y() - twips(24));
    r.add(s10);
    r.after(model::showNote(r.s, QPoint(columnF, note.y() / 15), sheet::D8Comment));
    // B3 is made active again: the copy takes it and the Shift drag extends from it.
    r.add(cellStep(11, u"0001", {}, u"B3", HintClickB3));
    r.after(model::activate(r.s, QStringLiteral("B3")));
    r.add(hintAside(step(12, u"6267", {}), HintCopy));
    r.after(model::copy(r.s, false));
    // Held Shift: the step says so, since the drag alone does not pass. Shift extends the
    // selection from the active cell, B3.
    r.add(rangeDragStep(13, u"0041", u'M', HandFile, HintShiftDragB3D3));
    r.after(model::select(r.s, r.s.view.active, QStringLiteral("D3")));
    openFormatDialog(r, 14);
    dialogTabs(r, 15);
    r.add(step(16, u"9999", {}));
}

struct Built {
    std::vector<Question> questions;
    std::vector<std::vector<model::Traced>> traces;
    std::vector<std::pair<QString, sheet::View>> backs;
};

const Built& built()
{
    static const Built b = [] {
        Built out;
        const std::pair<const char*, void (*)(Run&)> scripts[] = {
            {"0001", clickEditHover},     {"0002", rightClickCtrlClick}, {"0003", typeDragKeyTabList},
            {"0004", menusAndPalettes},   {"0005", demonstrationTour},  {"0006", everyAction},
        };
        int n = 0;
        for (const auto& [id, script] : scripts) {
            Run r{++n, Question{QString::fromLatin1(id), {}}, {}, {}, &out.backs};
            script(r);
            out.questions.push_back(std::move(r.q));
            out.traces.push_back(std::move(r.trace));
        }
        return out;
    }();
    return b;
}

} // namespace

std::vector<Question> questions() { return built().questions; }

std::vector<std::vector<model::Traced>> traces() { return built().traces; }

int textLinesUsed()
{
    return LastTextLine;
}

std::vector<std::pair<QString, QImage>> pictures()
{
    sheet::View a1b2;
    a1b2.active = QStringLiteral("B2");
    a1b2.alsoSelected = {QStringLiteral("A1")};
    std::vector<std::pair<QString, QImage>> out{
        // The window's default background, which a first step of "888888" loads.
        {DefaultBack, sheet::window({})},
        {CommentD8, sheet::commentNote(QStringLiteral("教师"), sheet::D8Comment)},
        {NoteBorder, sheet::commentBorder()},
        {ShowA1B2, sheet::window(a1b2).copy(0, 0, 360, 240)},
        {ArgumentsF3, bank::dialogPicture(argumentsF3())},
    };
    for (const auto& [code, chosen] : {std::pair{ChartTypeList, QStringLiteral("柱形图")}, std::pair{ChartTypeLine, QStringLiteral("折线图")}}) {
        model::Dialog d = chartTypeDialog();
        d.values[0] = chosen;
        out.emplace_back(code, bank::dialogPicture(d));
    }
    for (const auto& [code, view] : built().backs)
        out.emplace_back(code, sheet::window(view));
    return out;
}

} // namespace samplegen::session
