/*
 * Draws a still picture of a spreadsheet window from a View: title bar, menu and tool bars,
 * formula bar, column and row headers, grid, cell contents, selection, sheet tabs, scroll bars and
 * status bar. It also gives the rectangles of hot spots such as cells, headers, tabs and the name
 * box. Cell text is shown through a small evaluator for the formulas the sample's tasks enter. Two
 * file-scope globals, `shown` (how far the sheet reaches) and `drawn` (column widths and row
 * heights), are read by parse, columnLeft, rowTop and so cellRect. window() changes them only
 * through three guard objects that put the defaults back when they are destroyed. So cellRect
 * follows a view's sizes and zoom only while window() runs, and the design's at all other times.
 */
#include "sheet.h"

#include "bars.h"
#include "draw.h"
#include "icons.h"
#include "menus.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace samplegen::sheet {

namespace {

// Pixel geometry of the window image; the y values mark the tops of bands, so the formula bar is
// 122 - 102 = 20 px high and the header row 140 - 122 = 18 px.
constexpr int TitleHeight = 28;
constexpr int FormulaTop = 102;
constexpr int HeaderTop = 122;
constexpr int GridTop = 140;
constexpr int RowHeaderWidth = 30;
constexpr int ColumnWidth = 64;
constexpr int RowHeight = 17;
constexpr int Columns = 12;      // A-L
constexpr int Rows = 23;         // fully visible rows
constexpr int GridBottom = 538;  // first row of the sheet-tab bar
constexpr int TabsLeft = 66;     // the first sheet tab, and the distance to the next
constexpr int TabStep = 56;
constexpr int ScrollLeft = 783;
constexpr int StatusTop = 580;
// A zoom below 100 % shows more of the sheet: room for this many columns and rows at 50 %.
constexpr int MaxColumns = 2 * Columns + 2;
// With the defaults this gives 26 columns (A-Z, the letters parse can reach) and 48 rows.
constexpr int MaxRows = 2 * Rows + 2;

// The part of the sheet a window shows: the design's columns and rows up to the scroll bars,
// or, while a zoomed window is drawn, the larger part that the zoom brings in. The hot spots
// always use the design's.
struct Extent {
    // The defaults are the design's; every guard's destructor assigns a fresh Extent, which brings
    // these back.
    int columns = Columns;
    int rows = Rows;
    int right = ScrollLeft;
    int bottom = GridBottom;
};
// Read by parse, headers, grid, selection and window; only the guard classes below write it.
Extent shown;

struct Address {
    int column;
    int row;
};

// Accepts one column letter and a row number from 1: "C5" gives column 2, row 4. "AA1" fails
// because "A1" is no number, and lower case fails because it lies above 'A' + columns. The limits
// come from `shown`, so more cells parse while a zoomed or raised window is drawn.
std::optional<Address> parse(QStringView address)
{
    if (address.size() < 2 || address[0] < u'A' || address[0] >= QChar(u'A' + shown.columns))
        return std::nullopt;
    bool ok = false;
    const int row = address.mid(1).toInt(&ok);
    if (!ok || row < 1 || row > shown.rows)
        return std::nullopt;
    return Address{address[0].unicode() - u'A', row - 1};
}

// The sizes of the drawn columns and rows (from 0): the design's, or while a window is drawn,
// the view's own where a task changed them. The hot spots always use the design's.
struct Sizes {
    // The row array holds one entry more than MaxRows, because headers and grid reach one row past
    // the shown ones, into the partly visible row.
    int column[MaxColumns];
    int row[MaxRows + 1];
    Sizes()
    {
        std::fill(std::begin(column), std::end(column), ColumnWidth);
        std::fill(std::begin(row), std::end(row), RowHeight);
    }
};
Sizes drawn;

// Sums the drawn widths left of column c; with default widths columnLeft(2) = 30 + 64 + 64 = 158.
// Columns past the array count only the widths stored in it.
int columnLeft(int c)
{
    int x = RowHeaderWidth;
    for (int i = 0; i < c && i < MaxColumns; ++i)
        x += drawn.column[i];
    return x;
}
// Beyond the array every column has the standard width.
int columnWidth(int c) { return c < MaxColumns ? drawn.column[c] : ColumnWidth; }
// Sums the drawn heights above row r; with default heights rowTop(3) = 140 + 3 * 17 = 191.
int rowTop(int r)
{
    int y = GridTop;
    for (int i = 0; i < r && i <= MaxRows; ++i)
        y += drawn.row[i];
    return y;
}
int rowHeight(int r) { return r <= MaxRows ? drawn.row[r] : RowHeight; }

// Sets the view's sizes for as long as one window is drawn.
class DrawnSizes {
public:
    // Row keys run from 1 and column keys are letters, so row 1 goes to index 0 and 'A' to index
    // 0. Only rows 1 to 24 and columns A to L are taken; other keys are ignored. This must be
    // built before ZoomedExtent, whose loops measure with these sizes.
    explicit DrawnSizes(const View& v)
    {
        for (auto it = v.rowHeights.cbegin(); it != v.rowHeights.cend(); ++it)
            if (it.key() >= 1 && it.key() <= Rows + 1)
                drawn.row[it.key() - 1] = it.value();
        for (auto it = v.columnWidths.cbegin(); it != v.columnWidths.cend(); ++it)
            if (it.key() >= u'A' && it.key().unicode() < u'A' + Columns)
                drawn.column[it.key().unicode() - u'A'] = it.value();
    }
    // Restores every size at once. Copying is deleted so that the reset runs only once, when the
    // one guard is destroyed.
    ~DrawnSizes() { drawn = Sizes(); }
    DrawnSizes(const DrawnSizes&) = delete;
    DrawnSizes& operator=(const DrawnSizes&) = delete;
};

// Sets the part of the sheet a window at a zoom shows, for as long as it is drawn: the sheet's
// area holds 100 / zoom times as much, and as many more columns and rows as fill it.
class ZoomedExtent {
public:
    // Only zooms between 1 and 99 change anything. At 50 % with default sizes: right = 783 * 100 /
    // 50 = 1566 and bottom = 122 + 416 * 2 = 954. Columns grow while the next column starts left
    // of 1566, so they stop at 24 (columnLeft(24) = 1566). Rows grow while rowTop(rows) < 954,
    // which takes them to the cap of 48.
    explicit ZoomedExtent(int zoom)
    {
        if (zoom <= 0 || zoom >= 100)
            return;
        shown.right = ScrollLeft * 100 / zoom;
        shown.bottom = HeaderTop + (GridBottom - HeaderTop) * 100 / zoom;
        shown.columns = Columns;
        while (shown.columns < MaxColumns && columnLeft(shown.columns) < shown.right)
            ++shown.columns;
        shown.rows = Rows;
        while (shown.rows < MaxRows && rowTop(shown.rows) < shown.bottom)
            ++shown.rows;
    }
    ~ZoomedExtent() { shown = Extent(); }
    ZoomedExtent(const ZoomedExtent&) = delete;
    ZoomedExtent& operator=(const ZoomedExtent&) = delete;
};

// Without the formula bar the sheet's area moves up into its place, and shows that much more
// of the sheet, for as long as a window is drawn.
constexpr int FormulaBarHeight = HeaderTop - FormulaTop;
class RaisedExtent {
public:
    // It adds the formula bar's 20 px to whatever bottom is set already, so it must be built after
    // ZoomedExtent. With default sizes the bottom goes from 538 to 558, and rows grow from 23 to
    // 25 (rowTop(24) = 548 < 558, rowTop(25) = 565).
    explicit RaisedExtent(bool raised)
    {
        if (!raised)
            return;
        shown.bottom += FormulaBarHeight;
        while (shown.rows < MaxRows && rowTop(shown.rows) < shown.bottom)
            ++shown.rows;
    }
    ~RaisedExtent() { shown = Extent(); }
    RaisedExtent(const RaisedExtent&) = delete;
    RaisedExtent& operator=(const RaisedExtent&) = delete;
};

// Uses the drawn sizes, so a cell's rectangle follows a view's changed widths and heights while
// that view is drawn.
QRect cellAt(int column, int row)
{
    return QRect(columnLeft(column), rowTop(row), columnWidth(column), rowHeight(row));
}

// The cells of a range "B3:D7" in reading order.
QStringList cellsOf(QStringView range)
{
    const qsizetype colon = range.indexOf(u':');
    const QStringView from = colon < 0 ? range : range.left(colon);
    const QStringView to = colon < 0 ? range : range.mid(colon + 1);
    const auto a = parse(from);
    const auto b = parse(to);
    QStringList out;
    if (!a || !b)
        return out;
    for (int row = a->row; row <= b->row; ++row)
        for (int column = a->column; column <= b->column; ++column)
            out << QString(QChar(u'A' + column)) + QString::number(row + 1);
    return out;
}

// Declared ahead because evaluate and valueOf call each other for cells that hold formulas.
std::optional<double> valueOf(const QMap<QString, Cell>& cells, const QString& address);

// A formula of the kinds the sample's tasks enter: SUM, AVERAGE, MAX and MIN of a range, or
// cells and numbers joined by "+".
std::optional<double> evaluate(const QMap<QString, Cell>& cells, QString formula)
{
    // Drops the leading '=' and upper-cases, so "=average(b3:b7)" becomes "AVERAGE(B3:B7)".
    formula = formula.mid(1).trimmed().toUpper();
    const qsizetype open = formula.indexOf(u'(');
    // A function form needs a name before '(' and must end in ')'; anything else is read as a sum
    // of terms.
    if (open > 0 && formula.endsWith(u')')) {
        const QString name = formula.left(open);
        // The text between the parentheses: both brackets are cut off.
        const QStringList range = cellsOf(QStringView(formula).mid(open + 1, formula.size() - open - 2));
        if (range.isEmpty())
            return std::nullopt;
        // Empty and text cells count for nothing, as in the spreadsheet: over a range left
        // without numbers SUM, MAX and MIN give 0 and AVERAGE divides by none (#DIV/0!).
        QList<double> values;
        for (const QString& a : range)
            if (const auto v = valueOf(cells, a))
                values << *v;
        // With the sample's B3:B7 (86, 90, 78, 88, 95) the sum is 437, so AVERAGE gives 87.4. A
        // NaN from a nested AVERAGE over no numbers stays in the sum and so reaches the result.
        double sum = 0;
        for (const double v : values)
            sum += v;
        if (name == u"SUM")
            return sum;
        if (name == u"AVERAGE")
            return values.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : sum / values.size();
        if (name == u"MAX")
            return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
        if (name == u"MIN")
            return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
        // Any other function name makes the formula fail; shownText then shows the formula text
        // itself.
        return std::nullopt;
    }
    // "=B3+C3+5" with the sample gives 86 + 92 + 5 = 183. A term that is no number is looked up as
    // a cell, and one that names no number makes the whole formula fail.
    double sum = 0;
    for (const QString& term : formula.split(u'+')) {
        bool ok = false;
        const double number = term.toDouble(&ok);
        if (ok) {
            sum += number;
            continue;
        }
        const auto v = valueOf(cells, term.trimmed());
        if (!v)
            return std::nullopt;
        sum += *v;
    }
    return sum;
}

std::optional<double> valueOf(const QMap<QString, Cell>& cells, const QString& address)
{
    // A missing address gives an empty Cell, whose text is no number, so it counts for nothing in
    // a range.
    const QString text = cells.value(address).text;
    if (text.startsWith(u'='))
        return evaluate(cells, text);
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// A number as the spreadsheet's general format shows it in a column of the standard width: as
// many decimals as it has, rounded to the eight characters the column holds.
QString general(double v)
{
    // Tries 8 decimals first, then fewer, keeping the first text that fits. 87.4 gives
    // "87.40000000", which is trimmed to "87.4". 1/3 needs 6 decimals, "0.333333", to reach 8
    // characters. At 0 decimals the text is returned even when it is too long, as in "123456789".
    constexpr int Fits = 8;
    for (int decimals = Fits; decimals >= 0; --decimals) {
        QString text = QString::number(v, 'f', decimals);
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        if (text.size() <= Fits || decimals == 0)
            return text;
    }
    return {};
}

// Any formula counts as a number, even one that fails to evaluate, so its text stands right.
bool isNumber(const QMap<QString, Cell>& cells, const QString& address)
{
    const QString text = cells.value(address).text;
    return text.startsWith(u'=') || valueOf(cells, address).has_value();
}

// The three window buttons are 21 px wide at 23 px steps, and the last ends 3 px from the right
// edge, so the first starts at Width - 72.
void titleBar(QPainter& p, const QString& book)
{
    const QRect bar(0, 0, Width, TitleHeight);
    fillVertical(p, bar, colours::TitleLight, colours::TitleDark);
    p.fillRect(0, TitleHeight - 1, Width, 1, QColor(0, 50, 150));
    drawSheetGlyph(p, QPoint(6, 6));
    drawText(p, QRect(28, 0, 500, TitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("Microsoft Excel - ") + book, Qt::white, uiFont(13, true));
    // Minimise, maximise and close, in the operating system's look.
    const int top = 4;
    for (int i = 0; i < 3; ++i) {
        const QRect b(Width - 3 * 23 - 3 + i * 23, top, 21, 21);
        const bool close = i == 2;
        fillVertical(p, b, close ? QColor(230, 120, 90) : QColor(100, 160, 255),
                     close ? QColor(200, 60, 30) : QColor(30, 90, 230));
        outline(p, b, Qt::white);
        p.setPen(QPen(Qt::white, 2));
        if (i == 0)
            p.drawLine(b.left() + 5, b.bottom() - 5, b.left() + 11, b.bottom() - 5);
        else if (i == 1)
            p.drawRect(b.adjusted(5, 5, -6, -6));
        else {
            p.drawLine(b.left() + 6, b.top() + 6, b.right() - 6, b.bottom() - 6);
            p.drawLine(b.right() - 6, b.top() + 6, b.left() + 6, b.bottom() - 6);
        }
    }
}

// The name box shows the view's own name box text if it has one, and otherwise the active address.
// The cancel and enter marks appear only while a cell is being edited.
void formulaBar(QPainter& p, const View& view, const QString& activeText)
{
    const QRect bar(0, FormulaTop, Width, HeaderTop - FormulaTop);
    fillVertical(p, bar, QColor(238, 243, 250), QColor(214, 226, 245));
    field(p, nameBoxRect(), view.nameBox.isEmpty() ? view.active : view.nameBox, true);
    int x = 112;
    if (view.editing) {
        drawText(p, QRect(x, FormulaTop + 2, 16, 16), Qt::AlignCenter, QStringLiteral("×"), QColor(200, 0, 0),
                 uiFont(13, true));
        drawText(p, QRect(x + 18, FormulaTop + 2, 16, 16), Qt::AlignCenter, QStringLiteral("✓"),
                 QColor(0, 130, 0), uiFont(13, true));
    }
    x += 50;
    QFont fx = uiFont(12, false);
    fx.setItalic(true);
    drawText(p, QRect(x, FormulaTop + 2, 24, 16), Qt::AlignCenter, QStringLiteral("fx"), colours::Text, fx);
    // The edit bar lies where the window puts its own edit field in typing steps.
    const QRect edit(192, FormulaTop + 2, Width - 192 - 17, 16);
    p.fillRect(edit, Qt::white);
    outline(p, edit, colours::FieldBorder);
    drawText(p, edit.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, activeText, colours::Text, uiFont(12));
}

// The letter of the c-th drawn column: hidden columns are skipped.
QChar columnLetter(int c, const QString& hidden)
{
    for (char16_t letter = u'A';; ++letter)
        if (!hidden.contains(QChar(letter)) && c-- == 0)
            return QChar(letter);
}

// Columns and rows of every selected address that parses are highlighted in the headers. Rows run
// one past `shown.rows`, so the partly visible row also gets a header.
void headers(QPainter& p, const QStringList& selected, const QString& hidden)
{
    QList<int> activeColumns;
    QList<int> activeRows;
    for (const QString& a : selected)
        if (const auto addr = parse(a)) {
            activeColumns << addr->column;
            activeRows << addr->row;
        }
    const QRect corner(0, HeaderTop, RowHeaderWidth, GridTop - HeaderTop);
    fillVertical(p, corner, colours::HeaderFace, QColor(200, 214, 236));
    p.setPen(QColor(158, 182, 206));
    for (int c = 0; c < shown.columns; ++c) {
        const QRect h(columnLeft(c), HeaderTop, columnWidth(c), GridTop - HeaderTop);
        if (activeColumns.contains(c))
            fillVertical(p, h, QColor(255, 236, 190), colours::HeaderActive);
        else
            fillVertical(p, h, colours::HeaderFace, QColor(200, 214, 236));
        p.setPen(QColor(158, 182, 206));
        p.drawLine(h.right(), h.top(), h.right(), h.bottom());
        drawText(p, h, Qt::AlignCenter, QString(columnLetter(c, hidden)), colours::Text, uiFont(12));
        // Where two neighbouring letters are more than one apart, a column is hidden between them,
        // and a dark bar marks the join.
        if (c > 0 && columnLetter(c, hidden).unicode() - columnLetter(c - 1, hidden).unicode() > 1)
            p.fillRect(h.left() - 1, h.top(), 2, h.height(), QColor(90, 110, 140));
    }
    for (int r = 0; r <= shown.rows; ++r) {
        const QRect h(0, rowTop(r), RowHeaderWidth, rowHeight(r));
        if (activeRows.contains(r))
            fillHorizontal(p, h, QColor(255, 236, 190), colours::HeaderActive);
        else
            fillHorizontal(p, h, colours::HeaderFace, QColor(210, 222, 240));
        p.setPen(QColor(158, 182, 206));
        p.drawLine(h.left(), h.bottom(), h.right(), h.bottom());
        drawText(p, h, Qt::AlignCenter, QString::number(r + 1), colours::Text, uiFont(12));
    }
    p.setPen(QColor(158, 182, 206));
    p.drawLine(0, GridTop - 1, shown.right, GridTop - 1);
    p.drawLine(RowHeaderWidth - 1, HeaderTop, RowHeaderWidth - 1, shown.bottom - 1);
}

// A line is drawn at the right edge of every column and below every row, including the extra
// partly visible row, one pixel inside the next cell's start.
void grid(QPainter& p)
{
    p.fillRect(QRect(RowHeaderWidth, GridTop, shown.right - RowHeaderWidth, shown.bottom - GridTop), Qt::white);
    p.setPen(colours::GridLine);
    for (int c = 1; c <= shown.columns; ++c) {
        const int x = columnLeft(c) - 1;
        p.drawLine(x, GridTop, x, shown.bottom - 1);
    }
    for (int r = 1; r <= shown.rows + 1; ++r) {
        const int y = rowTop(r) - 1;
        p.drawLine(RowHeaderWidth, y, shown.right - 1, y);
    }
}

// A size of 0 or less means the standard 12. A set face is followed by a fallback family for
// glyphs the face lacks.
QFont cellFont(const Cell& cell)
{
    QFont f = uiFont(cell.size > 0 ? cell.size : 12, cell.bold);
    if (!cell.face.isEmpty())
        f.setFamilies({cell.face, QStringLiteral("WenQuanYi Micro Hei")});
    return f;
}

// A cell's text; merged is the whole merged area when the cell heads one.
void cellText(QPainter& p, const QRect& r, const Cell& cell, const QString& shown, bool number,
              const std::optional<QRect>& merged)
{
    if (cell.fill.isValid())
        p.fillRect((merged ? *merged : r).adjusted(0, 0, -1, -1), cell.fill);
    const QColor ink = cell.ink.isValid() ? cell.ink : colours::Text;
    // Numbers stand right, error values and centred cells in the middle; text may run on into
    // the empty cells to its right, as in the real program. A merged cell keeps its alignment
    // across the merged area.
    const bool error = number && shown.startsWith(u'#');
    const int align = Qt::AlignVCenter | (error || cell.centred ? Qt::AlignHCenter : number ? Qt::AlignRight : Qt::AlignLeft);
    const QRect area = merged ? merged->adjusted(2, 0, -3, 0)
                       : number || cell.centred ? r.adjusted(2, 0, -3, 0)
                                                : QRect(r.left() + 2, r.top(), 3 * ColumnWidth, r.height());
    drawText(p, area, align, shown, ink, cellFont(cell));
}

// A 4 px red triangle in the cell's top right corner. It leaves the painter with no pen and a red
// brush.
void commentMarker(QPainter& p, const QRect& cell)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawPolygon(QPolygon({QPoint(cell.right() - 5, cell.top()), QPoint(cell.right() - 1, cell.top()),
                            QPoint(cell.right() - 1, cell.top() + 4)}));
}

// Whole columns are taken letter by letter from all entries joined, so one entry may name several
// columns. Whole rows count from 1. The bands are half-transparent, so the grid and text show
// through them.
void selection(QPainter& p, const View& view, const std::optional<QRect>& activeArea)
{
    const QColor band(182, 202, 234, 150);
    for (const QChar c : view.wholeColumns.join(QString()))
        if (const auto top = cellRect(QString(c) + u'1'))
            p.fillRect(QRect(top->left(), GridTop, top->width() - 1, shown.bottom - GridTop), band);
    for (const int row : view.wholeRows)
        p.fillRect(QRect(RowHeaderWidth, rowTop(row - 1), shown.right - RowHeaderWidth, rowHeight(row - 1) - 1), band);
    // A cell of a whole column or row selected lies under that band already: a second layer
    // would wash its text out.
    for (const QString& a : view.alsoSelected)
        if (const auto r = cellRect(a); r && !view.wholeColumns.contains(a.left(1)) && !view.wholeRows.contains(a.mid(1).toInt()))
            p.fillRect(r->adjusted(0, 0, -1, -1), band);
    const auto active = activeArea;
    if (!active)
        return;
    // While editing, the cell turns into an editor: a white box widened to the text's width plus 8
    // px, an optional highlight of the edit selection when the text begins with it, and a
    // one-pixel caret after the text.
    if (view.editing) {
        const QString text = activeText(view);
        const QFontMetrics metrics(uiFont(12));
        const QRect box(active->left(), active->top(),
                        std::max(active->width(), metrics.horizontalAdvance(text) + 8), active->height());
        p.fillRect(box.adjusted(0, 0, -1, -1), Qt::white);
        if (!view.editSelection.isEmpty() && text.startsWith(view.editSelection))
            p.fillRect(active->left() + 2, active->top() + 2, metrics.horizontalAdvance(view.editSelection),
                       active->height() - 4, QColor(49, 106, 197));
        drawText(p, box.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text, colours::Text, uiFont(12));
        if (!view.editSelection.isEmpty() && text.startsWith(view.editSelection))
            drawText(p, active->adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, view.editSelection, Qt::white,
                     uiFont(12));
        const int caretX = active->left() + 3 + metrics.horizontalAdvance(text);
        p.fillRect(caretX, active->top() + 2, 1, active->height() - 4, Qt::black);
    }
    // With one cell selected it gets the thick border and the fill handle; the handle is left out
    // while editing. With several cells selected the active one gets only a thin outline.
    if (view.alsoSelected.isEmpty()) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(active->adjusted(0, 0, -1, -1));
        if (!view.editing) {
            p.fillRect(active->right() - 2, active->bottom() - 2, 5, 5, Qt::white);
            p.fillRect(active->right() - 1, active->bottom() - 1, 4, 4, Qt::black);
        }
    } else {
        outline(p, *active, Qt::black);
    }
}

// The vertical bar runs from the sheet's top to GridBottom: an up button, a down button and a 40
// px thumb. The up arrow is the down arrow turned 180° about the corner (ScrollLeft + 17, top +
// 17), which brings it back onto the top 17 × 17 square.
void scrollBars(QPainter& p, int top)
{
    const QRect vertical(ScrollLeft, top, Width - ScrollLeft, GridBottom - top);
    fillHorizontal(p, vertical, QColor(243, 241, 236), QColor(254, 254, 251));
    for (const QRect& b : {QRect(ScrollLeft, top, 17, 17), QRect(ScrollLeft, GridBottom - 17, 17, 17),
                           QRect(ScrollLeft + 1, top + 18, 15, 40)}) {
        fillHorizontal(p, b, QColor(202, 220, 252), QColor(180, 202, 245));
        outline(p, b, QColor(164, 185, 231));
    }
    dropArrow(p, QRect(ScrollLeft, GridBottom - 17, 17, 17), QColor(77, 97, 133));
    p.save();
    p.translate(ScrollLeft + 17, top + 17);
    p.rotate(180);
    dropArrow(p, QRect(0, 0, 17, 17), QColor(77, 97, 133));
    p.restore();
}

// activeSheet counts from 0 here, while sheetTabRect counts from 1. Tab i starts at 66 + 56 * i
// and is 64 px wide, so neighbours overlap by 8 px. The inactive tabs are painted from right to
// left, so each covers the slope of the tab to its right.
void sheetTabs(QPainter& p, const QStringList& names, int activeSheet)
{
    const QRect bar(0, GridBottom, Width, bars::DrawingBarTop - GridBottom);
    fillVertical(p, bar, QColor(236, 233, 216), QColor(222, 218, 200));
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, GridBottom, Width, GridBottom);
    // The four buttons that scroll the row of tabs.
    for (int i = 0; i < 4; ++i) {
        const QRect b(2 + i * 15, GridBottom + 3, 14, 12);
        p.save();
        p.translate(b.center() + QPoint(1, 1));
        p.rotate(i < 2 ? 90 : -90);
        dropArrow(p, QRect(-7, -7, 14, 14), QColor(60, 60, 60));
        p.restore();
    }
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) {
        if (i == activeSheet)
            continue;
        const int left = TabsLeft + i * TabStep;
        const QPolygon tab({QPoint(left, GridBottom), QPoint(left + 8, GridBottom + 16),
                            QPoint(left + 56, GridBottom + 16), QPoint(left + 64, GridBottom)});
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(236, 233, 216));
        p.drawPolygon(tab);
        drawText(p, QRect(left + 8, GridBottom, 48, 16), Qt::AlignCenter, names[i], colours::Text, uiFont(12));
    }
    // The active tab stands in front of its neighbours.
    if (activeSheet >= 0 && activeSheet < names.size()) {
        const int left = TabsLeft + activeSheet * TabStep;
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(left, GridBottom), QPoint(left + 8, GridBottom + 16), QPoint(left + 56, GridBottom + 16),
                                QPoint(left + 64, GridBottom)}));
        drawText(p, QRect(left + 4, GridBottom, 56, 16), Qt::AlignCenter, names[activeSheet], colours::Text,
                 uiFont(12, true));
    }
    const QRect hscroll(420, GridBottom + 1, ScrollLeft - 420, 16);
    fillVertical(p, hscroll, QColor(243, 241, 236), QColor(254, 254, 251));
    outline(p, QRect(420, GridBottom + 1, 17, 16), QColor(164, 185, 231));
    outline(p, QRect(ScrollLeft - 17, GridBottom + 1, 17, 16), QColor(164, 185, 231));
}

// The mode text stands at the left, and a fixed label at x 680.
void statusBar(QPainter& p, const QString& mode)
{
    const QRect bar(0, StatusTop, Width, Height - StatusTop);
    fillVertical(p, bar, QColor(196, 218, 250), QColor(158, 190, 245));
    p.setPen(QColor(106, 140, 203));
    p.drawLine(0, StatusTop, Width, StatusTop);
    drawText(p, bar.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
             mode, colours::Text, uiFont(12));
    drawText(p, QRect(680, StatusTop, 100, Height - StatusTop), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("数字"), colours::Text, uiFont(12));
}

} // namespace

// When several entries name the active cell, the last one wins. While editing, the editor's own
// text, when it is set, replaces the held text.
QString activeText(const View& view)
{
    QString held = view.cells.value(view.active).text;
    for (const auto& [address, text] : view.entries)
        if (address == view.active)
            held = text;
    return view.editing ? view.editorText.value_or(held) : held;
}

// Three states: one label when not editing, and while editing one for entering and one for
// changing a cell's text.
QString statusMode(const View& view)
{
    if (!view.editing)
        return QStringLiteral("就绪");
    return view.entering ? QStringLiteral("输入") : QStringLiteral("编辑");
}

// Only what differs from the defaults is set, so barPanels can compare the result with an empty
// Boxes. The size reads in points: a 16 px cell gives 16 * 72 / 96 = 12.
bars::Boxes toolBoxes(const View& view)
{
    bars::Boxes boxes;
    boxes.zoom = QStringLiteral("%1%").arg(view.zoom);
    const Cell active = view.cells.value(view.active);
    if (!active.face.isEmpty())
        boxes.font = active.face;
    // The size box reads points; the sheet draws pixels at 96 dots an inch.
    if (active.size > 0)
        boxes.size = QString::number(qRound(active.size * 72 / 96.0));
    return boxes;
}

// Each bar adds its own distinct amount, so every combination gives a different number from 1 to
// 7. With the formatting bar shown and default boxes, plus the drawing bar, it gives 1 + 2 + 4 =
// 7.
int barPanels(const View& view)
{
    // The toolbar panel is one fixed picture with the boxes as a sheet opens: where the state's
    // boxes read otherwise, the background shows both rows and the panel stays hidden.
    const bool panel = view.formatBar && toolBoxes(view) == bars::Boxes();
    return 1 + (panel ? 2 : 0) + (view.drawingBar ? 4 : 0);
}

// formulaBar draws the name box here as well, so the hot spot and the picture agree.
QRect nameBoxRect() { return QRect(2, FormulaTop + 2, 100, 16); }

// Uses the fixed design width and ignores hidden and resized columns: 'C' gives x 30 + 2 * 64 =
// 158.
QRect columnHeaderRect(QChar column)
{
    return QRect(RowHeaderWidth + (column.unicode() - u'A') * ColumnWidth, HeaderTop, ColumnWidth, GridTop - HeaderTop);
}

// Rows count from 1, so row 1 starts at GridTop.
QRect rowHeaderRect(int row) { return QRect(0, GridTop + (row - 1) * RowHeight, RowHeaderWidth, RowHeight); }

// The tabs are trapezoids; the hot part is the text between the slopes.
QRect sheetTabRect(int sheet) { return QRect(TabsLeft + (sheet - 1) * TabStep + 8, GridBottom, 48, 16); }

// The window always shows the task pane's head at 9090, 1905 twips, whatever the step says.
QPoint taskPanePlace() { return {606, 127}; }

// Depends on `shown` and `drawn`, so inside window() it reaches the zoomed extent and the view's
// sizes.
std::optional<QRect> cellRect(QStringView address)
{
    const auto a = parse(address);
    if (!a)
        return std::nullopt;
    return cellAt(a->column, a->row);
}

// The guards must stay in this order: the zoom's loops need the view's sizes, and the raised
// extent adds to the zoomed bottom. All three are undone at return, in reverse order.
QImage window(const View& view)
{
    const DrawnSizes sizes(view);
    const ZoomedExtent extent(view.zoom);
    const RaisedExtent raised(!view.formulaBar);
    const int sheetTop = view.formulaBar ? HeaderTop : FormulaTop;
    QImage image = canvas(Width, Height, Qt::white);
    QPainter p(&image);
    // Entries are laid over a copy of the cells, so formulas see the entered values.
    QMap<QString, Cell> content = view.cells;
    for (const auto& [address, text] : view.entries)
        content[address].text = text;
    // The merged areas: the first cell holds the text, the others are covered.
    QMap<QString, QRect> mergedAt;
    QStringList covered;
    // A merged area is keyed by its first cell in reading order, its top left. cellsOf gives only
    // parsed addresses, so the dereferenced cellRect holds a value.
    for (const QString& range : view.merged) {
        const QStringList cells = cellsOf(range);
        if (cells.isEmpty())
            continue;
        QRect area;
        for (const QString& c : cells)
            area = area.united(*cellRect(c));
        mergedAt[cells.first()] = area;
        covered << cells.mid(1);
    }
    const auto areaOf = [&](const QString& address) -> std::optional<QRect> {
        if (mergedAt.contains(address))
            return mergedAt[address];
        return cellRect(address);
    };

    titleBar(p, view.title);
    fillHorizontal(p, QRect(0, TitleHeight, Width, FormulaTop - TitleHeight), colours::DockLeft, colours::DockRight);
    p.drawImage(0, bars::MenuBarTop, bars::menuBar());
    // Without the formatting row the standard row stands alone on the dock.
    const QImage toolBars = bars::toolBars(toolBoxes(view));
    // Without the formatting bar only the top half of the tool-bar image, the standard row, is
    // drawn.
    p.drawImage(0, bars::ToolBarsTop, view.formatBar ? toolBars : toolBars.copy(0, 0, Width, bars::ToolBarsHeight / 2));
    if (view.formulaBar)
        formulaBar(p, view, activeText(view));

    // The sheet's area, headers included, drawn at the zoom: what lies beyond the design's
    // columns and rows comes into it.
    p.save();
    // Without the formula bar sheetTop is 102, and the shift of -20 draws the header row where the
    // formula bar would be.
    p.setClipRect(QRect(0, sheetTop, ScrollLeft, GridBottom - sheetTop));
    p.translate(0, sheetTop - HeaderTop);
    // Scaling about y = HeaderTop keeps the header row's top in place. At 50 % the zoomed bottom
    // 954 maps to 122 + 832 / 2 = 538 = GridBottom, and the zoomed right edge 1566 maps to 783 =
    // ScrollLeft, so the widened extent exactly fills the area.
    if (view.zoom > 0 && view.zoom < 100) {
        p.translate(0, HeaderTop);
        p.scale(view.zoom / 100.0, view.zoom / 100.0);
        p.translate(0, -HeaderTop);
    }
    grid(p);
    // Merged areas are whitened so that the grid lines inside them disappear.
    for (auto it = mergedAt.cbegin(); it != mergedAt.cend(); ++it)
        p.fillRect(it.value().adjusted(0, 0, -1, -1), Qt::white);
    for (auto it = content.cbegin(); it != content.cend(); ++it)
        if (const auto r = cellRect(it.key()); r && !covered.contains(it.key()) && !(view.editing && it.key() == view.active)) {
            const auto merged = mergedAt.contains(it.key()) ? std::optional<QRect>(mergedAt[it.key()]) : std::nullopt;
            cellText(p, *r, it.value(), shownText(content, it.key()), isNumber(content, it.key()), merged);
        }
    for (const QString& c : view.comments)
        if (const auto r = cellRect(c))
            commentMarker(p, *r);
    if (view.autoFilter)
        for (const QString& c : cellsOf(u"A2:E2")) {
            const QRect r = *cellRect(c);
            const QRect arrow(r.right() - 14, r.top() + 1, 14, r.height() - 3);
            fillVertical(p, arrow, QColor(243, 243, 239), QColor(214, 214, 206));
            outline(p, arrow, QColor(150, 150, 150));
            dropArrow(p, arrow);
        }
    if (!view.frozenAt.isEmpty())
        if (const auto r = cellRect(view.frozenAt)) {
            // A freeze is drawn as black lines along the top and left edges of the frozen cell,
            // across the whole shown sheet.
            p.fillRect(QRect(RowHeaderWidth, r->top() - 1, shown.right - RowHeaderWidth, 1), Qt::black);
            p.fillRect(QRect(r->left() - 1, GridTop, 1, shown.bottom - GridTop), Qt::black);
        }
    if (view.chart)
        p.drawImage(*view.chart, chart(view.lineChart));
    if (view.noteAt)
        p.drawImage(*view.noteAt, commentNote(QStringLiteral("教师"), view.noteText));
    // Drawn after the contents, so the editor and bands lie over the text; the copy marquee and
    // the headers come after it.
    selection(p, view, areaOf(view.active));
    if (!view.copied.isEmpty()) {
        QRect area;
        for (const QString& c : cellsOf(view.copied))
            area = area.united(*cellRect(c));
        // The moving border of a copy, caught at one moment.
        p.setPen(QPen(Qt::black, 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(area.adjusted(1, 1, -1, -1));
    }
    // Headers come last inside the clip, so nothing drawn into the grid covers them. The active
    // cell is added so that its column and row light up too.
    headers(p, QStringList(view.alsoSelected) << view.active, view.hiddenColumns);
    p.restore();
    // After restore, so the scroll bars and everything below are drawn unscaled.
    scrollBars(p, sheetTop);
    sheetTabs(p, view.sheetNames, view.activeSheet);
    if (!view.taskPane.isEmpty())
        p.drawImage(taskPanePlace(), menus::taskPane(view.taskPane, GridBottom - taskPanePlace().y()));
    if (view.drawingBar)
        p.drawImage(0, bars::DrawingBarTop, bars::drawingBar());
    else
        fillVertical(p, QRect(0, bars::DrawingBarTop, Width, StatusTop - bars::DrawingBarTop), QColor(236, 233, 216),
                     QColor(222, 218, 200));
    statusBar(p, statusMode(view));
    return image;
}

QImage chart(bool lines)
{
    // The marks are the same as those in sampleCells. A mark m stands (m - 60) * 2 px above the
    // axis at y 110, so 95 reaches y 40.
    QImage image = canvas(200, 130, Qt::white);
    QPainter p(&image);
    outline(p, image.rect(), Qt::black);
    drawText(p, QRect(0, 4, 200, 16), Qt::AlignCenter, QStringLiteral("成绩图表"), colours::Text, uiFont(12, true));
    const QColor series[] = {QColor(153, 153, 255), QColor(153, 51, 102), QColor(255, 204, 0)};
    const int marks[5][3] = {{86, 92, 78}, {90, 85, 88}, {78, 95, 91}, {88, 76, 84}, {95, 89, 93}};
    p.setPen(QColor(128, 128, 128));
    p.drawLine(20, 110, 190, 110);
    if (lines) {
        p.setRenderHint(QPainter::Antialiasing, true);
        for (int k = 0; k < 3; ++k) {
            QPolygonF line;
            for (int r = 0; r < 5; ++r)
                line << QPointF(36 + r * 33, 110 - (marks[r][k] - 60) * 2);
            p.setPen(QPen(series[k].darker(120), 2));
            p.drawPolyline(line);
            p.setBrush(series[k]);
            for (const QPointF& pt : line)
                p.drawRect(QRectF(pt.x() - 2.5, pt.y() - 2.5, 5, 5));
        }
        return image;
    }
    // Each student's group has three 8 px bars at 9 px steps, and groups are 33 px apart. The
    // third series is filled with a pale yellow instead of its line colour.
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k) {
            const int h = (marks[r][k] - 60) * 2;
            const QRect bar(26 + r * 33 + k * 9, 110 - h, 8, h);
            p.fillRect(bar, k == 2 ? QColor(255, 255, 204) : series[k]);
            outline(p, bar, Qt::black);
        }
    return image;
}

QMap<QString, Cell> sampleCells()
{
    // Each entry sets only text and boldness; every other attribute keeps the Cell default.
    const auto entry = [](const QString& text, bool bold = false) {
        Cell c;
        c.text = text;
        c.bold = bold;
        return c;
    };
    QMap<QString, Cell> c;
    c[QStringLiteral("A1")] = entry(QStringLiteral("学生成绩表"), true);
    const QStringList heads = {QStringLiteral("姓名"), QStringLiteral("语文"), QStringLiteral("数学"),
                               QStringLiteral("英语"), QStringLiteral("总分")};
    for (int i = 0; i < heads.size(); ++i)
        c[QString(QChar(u'A' + i)) + u'2'] = entry(heads[i], true);
    struct Row {
        const char16_t* name;
        int marks[3];
    };
    static constexpr Row rows[] = {
        {u"张明", {86, 92, 78}}, {u"李华", {90, 85, 88}}, {u"王芳", {78, 95, 91}},
        {u"赵强", {88, 76, 84}}, {u"陈静", {95, 89, 93}},
    };
    // Rows 3 to 7 hold names, three marks and the total, which is stored as a plain number and not
    // as a formula: 86 + 92 + 78 = 256 for row 3.
    for (int r = 0; r < 5; ++r) {
        const QString row = QString::number(r + 3);
        c[QStringLiteral("A") + row] = entry(QString::fromUtf16(rows[r].name));
        int total = 0;
        for (int k = 0; k < 3; ++k) {
            c[QString(QChar(u'B' + k)) + row] = entry(QString::number(rows[r].marks[k]));
            total += rows[r].marks[k];
        }
        c[QStringLiteral("E") + row] = entry(QString::number(total));
    }
    c[QStringLiteral("A8")] = entry(QStringLiteral("平均分"), true);
    // B8 to E8 average rows 3 to 7. E8 gives (256 + 263 + 264 + 248 + 277) / 5 = 261.6.
    for (int k = 0; k < 4; ++k) {
        const QString column(QChar(u'B' + k));
        c[column + u'8'] = entry(QStringLiteral("=AVERAGE(%1:%2)").arg(column + u'3', column + u'7'));
    }
    return c;
}

// Plain text is shown as it is, and a formula that fails to evaluate shows its own text.
QString shownText(const QMap<QString, Cell>& cells, const QString& address)
{
    const QString text = cells.value(address).text;
    if (!text.startsWith(u'='))
        return text;
    const auto v = evaluate(cells, text);
    if (!v)
        return text;
    // A division by nothing gives no number; what depends on it shows the same error.
    if (std::isnan(*v))
        return QStringLiteral("#DIV/0!");
    return general(*v);
}

QImage commentNote(const QString& author, const QString& text)
{
    QImage image = canvas(164, 60);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    // Only the leader line from the anchor to the box is antialiased; the box keeps sharp edges.
    p.drawLine(QPointF(0, CommentAnchorY), QPointF(14, 3));
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect note(CommentBoxLeft, 0, CommentBoxWidth, 58);
    p.fillRect(note, QColor(255, 255, 225));
    outline(p, note, Qt::black);
    drawText(p, note.adjusted(5, 3, -4, 0), Qt::AlignTop | Qt::AlignLeft, author + u':', colours::Text, uiFont(12, true));
    drawText(p, note.adjusted(5, 20, -4, -3), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, text, colours::Text,
             uiFont(12));
    return image;
}

// A band as wide as the note box plus one band, filled with a grey diagonal hatch over white.
QImage commentBorder()
{
    QImage image = canvas(CommentBoxWidth + CommentBorderBand, CommentBorderBand, Qt::white);
    QPainter p(&image);
    p.fillRect(image.rect(), QBrush(QColor(96, 96, 96), Qt::BDiagPattern));
    return image;
}

} // namespace samplegen::sheet
