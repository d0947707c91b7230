/*
 * Lays out a drawn context menu and its submenu from a menu file, answering with rectangles and
 * points for the window to show rather than drawing anything. readMenuBlock takes one block of 15
 * lines out of the file, and menuEntries splits a line at its bars into entries. drawContextMenu
 * places the captions and entry groups below the pointer and shifts the whole menu to stay inside
 * the window. It then picks the point the pointer aims at and the frame around that row.
 * drawContextSubmenu hangs the submenu off the menu body's right edge, at the top of the caption
 * that opens it.
 */
#include "demo/context_menu_draw.h"

#include "demo/player_rules.h"
#include "files/files.h"

namespace demo {

namespace {

// Anything but an ASCII digit, or a place past the code's end, reads as 0.
int digitAt(QStringView code, int i)
{
    return i < code.size() && code[i].isDigit() && code[i].unicode() < 128 ? code[i].unicode() - u'0' : 0;
}

// The block line of each menu position (index 1-9).
constexpr std::array<int, 10> PositionLine{0, 2, 4, 5, 7, 8, 10, 11, 13, 15};

// The block line of each submenu's entries (by position).
int submenuEntriesLine(int g)
{
    switch (g) {
    case 1: return 3;
    case 3: return 6;
    case 5: return 9;
    case 7: return 12;
    case 8: return 14;
    default: return 0;
    }
}

// The row a code's entry index names: its own place, separators included, or the group's last
// place when the group has fewer entries.
const MenuEntry* entryAt(const std::vector<MenuEntry>& entries, int index)
{
    if (entries.empty())
        return nullptr;
    // The index is clamped: index 5 in a group of 3 entries gives the third, and a negative index
    // gives the first.
    return &entries[std::min<std::size_t>(std::size_t(std::max(index, 0)), entries.size() - 1)];
}

// rowTop is where the next row starts and moves down as rows are laid; widest is the widest label
// so far, which sets the body's width.
struct Column {
    int rowTop = 0;
    int widest = 0;
};

// Lays the entries of one line out from the column's row top down: labels 270 apart, separators
// 135. Separator places take the column's width once it is known.
void layEntries(const QStringList& entries, int labelLeft, Column& col, const LabelSize& labelSize,
                std::vector<MenuEntry>& out, std::vector<int>& separatorTops)
{
    for (const QString& e : entries) {
        MenuEntry m;
        m.caption = e;
        // A lone dash is a separator: it starts with width 0, and its top is kept for the rule
        // drawn across the body.
        if (e == u"-") {
            m.separator = true;
            m.rect = QRect(labelLeft, col.rowTop, 0, 135);
            separatorTops.push_back(col.rowTop);
            col.rowTop += 135;
        } else {
            const QSize size = labelSize(e);
            m.rect = QRect(QPoint(labelLeft, col.rowTop), size);
            // Only labels widen the column; separators never do.
            col.widest = std::max(col.widest, size.width());
            col.rowTop += 270;
        }
        out.push_back(std::move(m));
    }
}

// Run after a whole column is laid, so every separator gets the width of the widest label.
void widenSeparatorPlaces(std::vector<MenuEntry>& entries, int widest)
{
    for (MenuEntry& m : entries)
        if (m.separator)
            m.rect.setWidth(widest);
}

} // namespace

// "3512" gives 1, 5, 1, 2; a missing or non-digit first character gives -2 for the first field.
ContextCode contextCode(QStringView operationCode)
{
    return {digitAt(operationCode, 0) - 2, digitAt(operationCode, 1), digitAt(operationCode, 2),
            digitAt(operationCode, 3)};
}

// Positions 1, 3, 5, 7 and 8 carry a caption that opens a submenu, and 2, 4, 6 and 9 carry a group
// of entries; the two sets never overlap.
bool isSubmenuPosition(int g) { return g == 1 || g == 3 || g == 5 || g == 7 || g == 8; }
bool isGroupPosition(int g) { return g == 2 || g == 4 || g == 6 || g == 9; }

// Lines outside 1..15 read as empty.
QString MenuBlock::line(int k) const { return k >= 1 && k <= 15 ? lines[std::size_t(k - 1)] : QString(); }

int blockStartLine(int set, int menu) { return (menu - 1) * 15 + (set - 1) * 135; }

MenuBlock menuBlockFrom(const QStringList& fileLines, int set, int menu)
{
    MenuBlock b;
    const int start = blockStartLine(set, menu);
    for (int k = 1; k <= 15; ++k) {
        const int n = start + k; // 1-based file line
        // Lines past the file's end stay empty, so a short or unreadable file gives a block of
        // empty lines rather than a failure.
        if (n >= 1 && n <= fileLines.size())
            b.lines[std::size_t(k - 1)] = fileLines[n - 1];
    }
    return b;
}

MenuBlock readMenuBlock(const QString& path, int set, int menu)
{
    // The block's 15 lines follow its start: none after them is decoded.
    return menuBlockFrom(files::readFirstLines(files::resolvePath(path), blockStartLine(set, menu) + 15).value_or(QStringList()), set, menu);
}

QStringList menuEntries(QStringView line)
{
    QStringList out;
    qsizetype from = 0;
    // At most 10 entries: text after a tenth bar is dropped, and a line without a bar, even an
    // empty one, gives one entry.
    for (int i = 1; i <= 10; ++i) {
        const qsizetype bar = line.indexOf(u'|', from);
        if (bar < 0) {
            out << line.mid(from).toString();
            break;
        }
        out << line.mid(from, bar - from).toString();
        from = bar + 1;
    }
    return out;
}

DrawnMenu drawContextMenu(const MenuBlock& block, const ContextCode& code, QPoint pointer, QSize window,
                          double scaleY, const LabelSize& labelSize, QPoint previous)
{
    DrawnMenu m;
    const int left = pointer.x();
    const int top = pointer.y();
    // Rows start 90 below the pointer, and the body's height includes that margin.
    Column col{top + 90, 0};
    std::vector<int> separatorTops;
    for (int p = 1; p <= 9; ++p) {
        const QString line = block.line(PositionLine[std::size_t(p)]);
        // A line of "0" leaves the position out, and it takes no row.
        if (line == u"0")
            continue;
        if (isSubmenuPosition(p)) {
            // A caption's width does not widen the menu.
            m.captionTexts[std::size_t(p)] = line;
            m.captions[std::size_t(p)] = QRect(QPoint(left + 300, col.rowTop), labelSize(line));
            // The triangle's x waits until the body's width is known after the loop.
            m.triangles[std::size_t(p)] = QPoint(0, col.rowTop + 30);
            col.rowTop += 270;
        } else {
            layEntries(menuEntries(line), left + 300, col, labelSize, m.groups[std::size_t(p)], separatorTops);
        }
    }
    // Labels start 300 in from the body's left, leaving 390 to the right of the widest one, where
    // triangles stand 180 in from the right edge.
    m.body = QRect(left, top, col.widest + 690, col.rowTop - top);
    for (auto& t : m.triangles)
        if (t)
            t->setX(m.body.x() + m.body.width() - 180);
    for (auto& g : m.groups)
        widenSeparatorPlaces(g, col.widest);
    // Ten separator lines; more still take their room but draw nothing.
    for (std::size_t i = 0; i < separatorTops.size() && i < 10; ++i)
        m.separators.push_back({left + 60, separatorTops[i], left + 60 + m.body.width() - 120, separatorTops[i]});

    // Kept inside the window: opened to the left of the pointer near the right edge, raised near
    // the bottom edge.
    int dx = 0, dy = 0;
    const int w = m.body.width(), h = m.body.height();
    // With a window 12000 wide and a body 2000 wide, a body at x 8000 or more opens to the left of
    // the pointer, shifted by its own width.
    if (m.body.x() + w >= window.width() - w)
        dx = -w;
    // With scaleY 1 and a window 9000 high, a body at y 8000 and 1000 high ends at 9000, which is
    // at or past 8700; dy is then -(9000 - 8400) = -600, so its bottom lands at 8400.
    if (m.body.y() + h >= window.height() - roundHalfEven(300 * scaleY))
        dy = -((m.body.y() + h) - roundHalfEven(window.height() - 600 * scaleY));
    // Every part moves by the same offset, so captions, triangles, entries and rules stay aligned
    // with the body.
    if (dx != 0 || dy != 0) {
        m.body.translate(dx, dy);
        for (auto& c : m.captions)
            if (c)
                c->translate(dx, dy);
        for (auto& t : m.triangles)
            if (t)
                *t += QPoint(dx, dy);
        for (auto& g : m.groups)
            for (MenuEntry& e : g)
                e.rect.translate(dx, dy);
        for (Rule& r : m.separators)
            r = {r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy};
    }

    // The target stays at the previous point when the code names no laid-out entry or caption, for
    // instance a position whose line was "0".
    m.target = previous;
    const int g = code.position;
    if (isGroupPosition(g)) {
        if (const MenuEntry* e = entryAt(m.groups[std::size_t(g)], code.entry))
            m.target = centreOf(e->rect);
    } else if (isSubmenuPosition(g) && m.captions[std::size_t(g)]) {
        m.target = centreOf(*m.captions[std::size_t(g)]);
    }
    // The frame spans the body's width and 270 scaled by scaleY, centred on the target's row.
    m.frame = QRect(m.body.x(), roundHalfEven(m.target.y() - 135 * scaleY), m.body.width(), roundHalfEven(270 * scaleY));
    return m;
}

DrawnSubmenu drawContextSubmenu(const MenuBlock& block, const ContextCode& code, const QRect& menuBody,
                                int captionTop, const LabelSize& labelSize)
{
    DrawnSubmenu s;
    // The submenu overlaps the menu's right edge by 60 and starts at the caption's top, with its
    // rows beginning 135 below that top.
    const int left = menuBody.x() + menuBody.width() - 60;
    const int top = captionTop;
    Column col{top + 135, 0};
    std::vector<int> separatorTops;
    layEntries(menuEntries(block.line(submenuEntriesLine(code.position))), left + 300, col, labelSize, s.entries,
               separatorTops);
    s.body = QRect(left, top, col.widest + 690, col.rowTop - top);
    widenSeparatorPlaces(s.entries, col.widest);
    // Up to six rules are drawn here, against ten in the main menu.
    for (std::size_t i = 0; i < separatorTops.size() && i < 6; ++i)
        s.separators.push_back({left + 60, separatorTops[i], left + 60 + s.body.width() - 120, separatorTops[i]});
    const MenuEntry* e = entryAt(s.entries, code.entry); // never empty: a line gives one entry at least
    s.target = centreOf(e->rect);
    // This frame is not scaled: it starts 60 above the entry and is 285 high.
    s.frame = QRect(left, e->rect.y() - 60, s.body.width(), 285);
    return s;
}

} // namespace demo
