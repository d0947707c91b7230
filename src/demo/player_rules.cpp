/*
 * Window-free rules for the drawn demonstration pointer: aiming and per-tick steps, the arrival
 * test, ring colour, targets in editors and lists, where a dragged picture is dropped, the action
 * chosen from a step's code, typing ticks, note height, jump steps and the arrow's segments. Every
 * function takes points, rectangles, scale factors or a step code and returns a value that the
 * window then applies. Figures are rounded half to even, and per-tick steps are held to a 16-bit
 * range. The code tests run in a fixed order, so the first family that matches wins.
 */
#include "demo/player_rules.h"

#include "simwindow/input_rules.h"
#include "simwindow/jump_code.h"
#include "simwindow/text_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace demo {

namespace {

// The old 16-bit step variables: a value past their range is held at its edge.
int to16(double v)
{
    // Rounds first, then clamps to -32768..32767, so 40000.4 gives 32767; a NaN fails r == r and
    // gives 0.
    const double r = std::nearbyint(v);
    if (!(r == r))
        return 0;
    return static_cast<int>(std::clamp(r, -32768.0, 32767.0));
}

// An empty code never matches; otherwise the code's first character is looked up among the
// characters of `firsts`.
bool startsWithAny(QStringView code, QStringView firsts)
{
    return !code.isEmpty() && firsts.contains(code.front());
}

} // namespace

int roundHalfEven(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode: halves to even
    // NaN gives 0, and the clamp keeps the cast to int inside int's range.
    if (!(r == r))
        return 0;
    return static_cast<int>(std::clamp(r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

QPoint centreOf(const QRect& r)
{
    // Halves go to even: a rect at x 100 and width 101 has its centre at 150.5, which gives 150.
    return {roundHalfEven(r.x() + r.width() / 2.0), roundHalfEven(r.y() + r.height() / 2.0)};
}

QPoint startPosition(double scaleX, double scaleY)
{
    // At scale 1 the pointer starts at (7680, 5760).
    return {roundHalfEven(7680 * scaleX), roundHalfEven(5760 * scaleY)};
}

Aim aimAt(QPoint pointer, QPoint target)
{
    const double dx = double(target.x()) - pointer.x();
    const double dy = double(target.y()) - pointer.y();
    Aim a;
    // The longer axis moves the full speed per tick, and the shorter one moves in proportion.
    // Example: from (0,0) to (300,400) the distance is 500 and the speed is 33.33; y is longer, so
    // stepY is 33 and stepX is 300 × 33.33 / 400 = 25.
    a.speed = std::sqrt(dx * dx + dy * dy) / 15;
    const double ax = std::abs(dx), ay = std::abs(dy);
    if (ay == 0 && ax == 0)
        return a; // already there: no step, and no division by a zero difference
    if (ax > ay) {
        a.stepX = to16(a.speed);
        a.stepY = to16(ay * a.speed / ax);
    } else {
        a.stepX = to16(ax * a.speed / ay);
        a.stepY = to16(a.speed);
    }
    // The magnitudes are computed first, and the signs are set afterwards from the target's side.
    if (target.x() < pointer.x())
        a.stepX = -a.stepX;
    if (target.y() < pointer.y())
        a.stepY = -a.stepY;
    return a;
}

bool hasArrived(QPoint pointer, QPoint target, double speed, double scaleX)
{
    const double dx = double(pointer.x()) - target.x();
    const double dy = double(pointer.y()) - target.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    // With speed 0 (aim at the pointer itself) dx and dy are 0, so this holds at once. The 120 ×
    // scaleX floor on the distance stops short, slow travels from overshooting.
    if (std::abs(dx) <= 1.2 * speed && std::abs(dy) <= 1.2 * speed)
        return true;
    return d < 1.5 * speed || d < 120 * scaleX;
}

int clickRingColour(QStringView code)
{
    if (code == u"0002")
        return 65280;
    if (code == u"0003" || startsWithAny(code, u"34"))
        return 65535;
    return 255;
}

// Reads the 0x00BBGGRR layout: 65535 gives QColor(255, 255, 0).
QColor colourOf(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QPoint ringCorner(QPoint pointer) { return {pointer.x() - 180, pointer.y() - 180}; }

bool tabStepWithOtherTab(QStringView tabSpec)
{
    // The size check comes before indexing. For "XA12" the 3rd and 4th characters differ, so this
    // is true.
    return tabSpec.startsWith(u'X') && tabSpec.size() >= 4 && tabSpec[2] != tabSpec[3];
}

AimKind aimKind(QStringView code, bool tabStepWithOtherTab)
{
    if (tabStepWithOtherTab)
        return AimKind::DialogTab;
    // The tab test comes first. "0030" and codes beginning with 3, 4, 5 or 9 aim at the main
    // target, before the 004/005 range test.
    if (code == u"0001" || code == u"0002" || code == u"0003" || code == u"0030" || startsWithAny(code, u"3459"))
        return AimKind::MainTarget;
    if (code.startsWith(u"004") || code.startsWith(u"005"))
        return AimKind::RangeStart;
    if (code.startsWith(u"002"))
        return AimKind::Editor;
    if (code.startsWith(u"800"))
        return AimKind::DragPicture;
    if (code == u"7000")
        return AimKind::MenuElement;
    if (code.startsWith(u'6'))
        return AimKind::KeyPause;
    if (code == u"8888")
        return AimKind::AutoPause;
    if (code.startsWith(u'L'))
        return AimKind::List;
    if (code.startsWith(u'K'))
        return AimKind::LocationList;
    return AimKind::Unchanged;
}

QPoint editorTarget(const QRect& editor)
{
    return {editor.x() + 300, roundHalfEven(editor.y() + editor.height() / 2.0)};
}

QPoint listEntryTarget(const QRect& list, const QRect& row)
{
    const QPoint centre = centreOf(list);
    // An empty row means no such entry was drawn, so the pointer aims at the list's centre.
    return row.isEmpty() ? centre : QPoint(centre.x(), centreOf(row).y());
}

QPoint locationListTarget(const QRect& list, double scaleY)
{
    return {roundHalfEven(list.x() + list.width() / 2.0), roundHalfEven(list.y() + 165 * scaleY)};
}

QPoint locationEntryTarget(const QRect& list, int entry, double scaleY)
{
    // Entry 0 sits 255 × scaleY below the list's top, and each further entry adds 255 × scaleY.
    return {roundHalfEven(list.x() + list.width() / 2.0), roundHalfEven(list.y() + 255.0 * (entry + 1) * scaleY)};
}

int openLocationListHeight(double scaleY) { return roundHalfEven(3720 * scaleY); }

QPoint dropPoint(QPoint pointer, QPoint corner, int code, QPoint point)
{
    const std::optional<simwindow::DragPos> dropped =
        simwindow::pictureDropped(code, {corner.x(), corner.y()}, {point.x(), point.y()});
    // When the simulated window does not accept the drop, the pointer stays where it is.
    if (!dropped)
        return pointer;
    // An axis whose point is 0 keeps the pointer's coordinate; any other axis moves by the
    // corner's shift.
    return {pointer.x() + (point.x() != 0 ? dropped->left - corner.x() : 0),
            pointer.y() + (point.y() != 0 ? dropped->top - corner.y() : 0)};
}

Arrival arrivalAction(QStringView code, bool tabStepWithOtherTab, bool secondLeg)
{
    // Once on its second leg, a tab step falls through to Advance below.
    if (tabStepWithOtherTab && !secondLeg)
        return Arrival::TabClick;
    if (code == u"0001" || code == u"0002" || code == u"0003" || code == u"0030" || secondLeg)
        return Arrival::Advance;
    if (code.startsWith(u'L'))
        return Arrival::ListChoice;
    if (code.startsWith(u"004") || code.startsWith(u"005"))
        return Arrival::RangeDrag;
    if (code.startsWith(u'K'))
        return Arrival::LocationListOpen;
    // "9999" is left out here and ends as Unnamed.
    if (code.startsWith(u'9') && code != u"9999")
        return Arrival::AdvanceClick;
    if (startsWithAny(code, u"345"))
        return Arrival::ContextMenu;
    if (code.startsWith(u"002"))
        return Arrival::Typing;
    if (code.startsWith(u"800"))
        return Arrival::PictureDrag;
    if (code == u"7000")
        return Arrival::MenuClick;
    return Arrival::Unnamed;
}

bool arrivalHidesMarquee(Arrival a)
{
    return a != Arrival::TabClick && a != Arrival::Advance && a != Arrival::ListChoice && a != Arrival::RangeDrag;
}

bool showsDragCursor(QStringView code, bool secondLeg)
{
    return code.startsWith(u"004") || (code.startsWith(u"005") && secondLeg);
}

bool growsMarquee(QStringView code, bool dragLeg) { return code.startsWith(u"004") && dragLeg; }

QString dragCursorFile(QStringView cursorSpec)
{
    if (cursorSpec.startsWith(u'S'))
        return QStringLiteral("ico01.CUR");
    // Takes characters 3 and 4 of the field: "C0012" gives "ico12.CUR".
    return QStringLiteral("ico") + cursorSpec.mid(3, 2).toString() + QStringLiteral(".CUR");
}

QString typingText(QStringView answerText) { return simwindow::splitAnswers(answerText).first; }

int typingStart(QStringView typeText, QStringView editorText)
{
    // The comparison is case-sensitive: "=SUM(A1)" over "=SU" starts at 3, and over "=su" starts
    // at 0. An empty editor starts at 0.
    return typeText.startsWith(editorText) ? static_cast<int>(editorText.size()) : 0;
}

TypingEditor typingEditor(QStringView code)
{
    if (code == u"0023")
        return TypingEditor::None;
    if (code == u"0021")
        return TypingEditor::Text2;
    if (code == u"0027")
        return TypingEditor::Text3;
    return code.startsWith(u"002") ? TypingEditor::Text1 : TypingEditor::None;
}

TypingTick typingTick(QStringView code, int typePos, QStringView typeText)
{
    TypingTick t;
    if (code == u"0023") {
        // A selection types nothing and ends at its first tick, however long its text.
        t.done = true;
        return t;
    }
    // Each tick shows one more character. For "abc" at typePos 0 it shows "a" with pos 1; at
    // typePos 2 it shows "abc", is done, and pos returns to 0. Empty text is done at once.
    const int pos = typePos + 1;
    t.shown = typeText.left(pos).toString();
    t.done = pos >= typeText.size();
    t.pos = t.done ? 0 : pos;
    return t;
}

int noteHeight(int textLength, double scaleY)
{
    // Integer division: 30 characters at scale 1 give (2 + 1) × 180 + 15 = 555.
    return roundHalfEven(((textLength / 14) + 1) * 180 * scaleY + 15 * scaleY);
}

std::optional<int> jumpStep(int stepNo, QStringView code)
{
    const std::optional<int> offset = simwindow::jumpOffset(code);
    // A code with no offset (such as "0") gives nothing, and the caller keeps the current step.
    if (!offset)
        return std::nullopt;
    return stepNo + *offset;
}

Arrow arrowAt(QPoint pointer, double scaleX, double scaleY)
{
    const auto seg = [&](int x1, int y1, int x2, int y2) {
        return Segment{roundHalfEven(pointer.x() + x1 * scaleX), roundHalfEven(pointer.y() + y1 * scaleY),
                       roundHalfEven(pointer.x() + x2 * scaleX), roundHalfEven(pointer.y() + y2 * scaleY)};
    };
    Arrow a;
    // Offsets are unscaled twips from the pointer's tip, each axis scaled on its own and then
    // rounded. Slot 7 is a placeholder, filled in below.
    a.outline = {seg(60, 0, 60, 240),    seg(60, 240, 120, 180), seg(120, 180, 180, 300),
                 seg(150, 150, 225, 285), seg(165, 150, 240, 150), seg(60, -15, 240, 165),
                 seg(195, 300, 225, 270), Segment{}};
    // The tail's bottom joins the lines already placed: from the end of the tail's left side to
    // the start of its right end.
    a.outline[7] = {a.outline[2].x2, a.outline[2].y2, a.outline[6].x1, a.outline[6].y1};
    a.fill = {seg(75, 15, 75, 210),   seg(105, 45, 105, 180),  seg(135, 75, 135, 150),
              seg(165, 105, 165, 135), seg(195, 120, 195, 135), seg(135, 165, 210, 300)};
    return a;
}

} // namespace demo
