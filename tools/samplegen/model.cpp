/*
 * Keeps the state of a simulated spreadsheet window and the operations that steps perform on it.
 * Each operation edits a State (its sheet::View, the open dialog or format dialog, the selection
 * range and the clipboard) and returns the Changes it made, each a kind with a where and a what.
 * shows() checks any Change against a State, and describe() renders one as text. things() lists
 * the named rectangles a state draws, topmost first, and thingAt and areaOf search that list in
 * that order. Cell addresses are a column letter followed by a row number, and ranges are
 * "first:last" or a single cell.
 */
#include "model.h"

#include "bars.h"
#include "panels.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace samplegen::model {

namespace {

using Kind = Change::Kind;

// Builds an address from its parts, e.g. 'C' and 7 give "C7"; columnOf and rowOf split one, so
// "B12" gives 'B' and 12.
QString address(QChar column, int row) { return QString(column) + QString::number(row); }
QChar columnOf(const QString& cell) { return cell.at(0); }
int rowOf(const QString& cell) { return QStringView(cell).mid(1).toInt(); }

// The sheet's cells that the tasks reach: A-L, rows 1-23.
constexpr char16_t LastColumn = u'L';
// These two bounds drive every scan of the sheet here: things, cellAt, and whole-column or
// whole-row selection.
constexpr int LastRow = 23;

// For "B2:D5" firstOf gives "B2" and lastOf gives "D5"; for a single cell "C4" both give "C4".
QString firstOf(const QString& range) { return range.section(u':', 0, 0); }
QString lastOf(const QString& range) { return range.contains(u':') ? range.section(u':', 1, 1) : range; }

// An unset colour gives an empty name, so a Change whose what is empty matches cells with no fill
// or ink; a set one gives the "#rrggbb" form.
QString colourName(const QColor& c) { return c.isValid() ? c.name() : QString(); }

// A cell missing from the map is tested as a default Cell, and a range with no cells passes.
bool allCells(const State& s, const QString& range, const std::function<bool(const sheet::Cell&)>& pred)
{
    for (const QString& c : cellsOf(range))
        if (!pred(s.view.cells.value(c)))
            return false;
    return true;
}

// Every cell of the range changed by f, as one change of the given kind.
std::vector<Change> format(State& s, Kind kind, const QString& what, const std::function<void(sheet::Cell&)>& f)
{
    // operator[] creates map entries for cells not yet stored, so formatting an empty cell still
    // records its format.
    for (const QString& c : cellsOf(s.range))
        f(s.view.cells[c]);
    return {{kind, s.range, what}};
}

// A formula's cell references moved as the cells they name move (a row inserted, a column
// taken out), so that it keeps giving the value it gave.
QString moveReferences(const QString& text, const std::function<QString(QChar, int)>& to)
{
    // Only formulas are rewritten; plain text and numbers pass through unchanged.
    if (!text.startsWith(u'='))
        return text;
    // A column letter A-L followed by digits, standing alone as a word, so "AB1" is not taken for
    // "B1".
    static const QRegularExpression reference(QStringLiteral("\\b([A-L])(\\d+)\\b"));
    QString out;
    qsizetype last = 0;
    // The text between references is copied unchanged and each reference is replaced by what `to`
    // maps it to, e.g. "=A1+B2" shifted one column and two rows reads "=B3+C4".
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last) + to(m.captured(1).at(0), m.captured(2).toInt());
        last = m.capturedEnd();
    }
    // The text after the last reference.
    return out + text.mid(last);
}

// A formula copied dc columns and dr rows away: its relative references move with it.
QString shifted(const QString& text, int dc, int dr)
{
    // For example, "=A1*2" filled three rows down becomes "=A4*2".
    return moveReferences(text, [dc, dr](QChar column, int row) { return address(QChar(column.unicode() + dc), row + dr); });
}

// The cells moved by an insertion or a removal: where each goes (nothing: it goes away).
void moveCells(State& s, const std::function<std::optional<QString>(QChar, int)>& to)
{
    // The cells are collected into a fresh map so that a cell moved onto an address not yet
    // visited does not overwrite it. For instance, on a row insertion A3 goes to A4 while A4 still
    // has to go to A5. Cells that `to` sends nowhere are dropped, and a formula reference to such
    // a cell keeps its old address.
    QMap<QString, sheet::Cell> moved;
    for (auto it = s.view.cells.cbegin(); it != s.view.cells.cend(); ++it)
        if (const auto at = to(columnOf(it.key()), rowOf(it.key()))) {
            sheet::Cell c = it.value();
            c.text = moveReferences(c.text, [&](QChar col, int row) { return to(col, row).value_or(address(col, row)); });
            moved[*at] = c;
        }
    s.view.cells = moved;
    QStringList comments;
    for (const QString& c : s.view.comments)
        if (const auto at = to(columnOf(c), rowOf(c)))
            comments << *at;
    s.view.comments = comments;
}

} // namespace

// A 280x110 box centred in the dialog, in the dialog's own coordinates. A 400x300 dialog puts it
// at (60,95).
QRect Dialog::messageBox() const
{
    const QSize box(280, 110);
    return QRect(QPoint((size.width() - box.width()) / 2, (size.height() - box.height()) / 2), box);
}

// The 80x24 OK button, centred under the box's middle, with its top 32 pixels above the box's
// bottom edge.
QRect Dialog::messageOk() const
{
    const QRect box = messageBox();
    return QRect(box.center().x() - 40, box.bottom() - 32, 80, 24);
}

// Matches only a rectangle that equals a field's mapped rectangle exactly, not one that lies
// inside it; -1 if none does.
int Dialog::fieldAt(const QRect& px) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (on(fields[i].second) == px)
            return static_cast<int>(i);
    return -1;
}

namespace {

// Everything a state draws that a step may name, from the top down.
std::vector<std::pair<QString, QRect>> things(const State& s)
{
    // The order is what lets thingAt pick the topmost item: message before dialog, dialogs before
    // the sheet, and cells last. A point over a dialog therefore names the dialog's control, not
    // the cell beneath it.
    std::vector<std::pair<QString, QRect>> out;
    if (s.dialog && !s.dialog->message.isEmpty()) {
        // The OK button comes before the message box because it lies inside it.
        out.emplace_back(QStringLiteral("message 确定"), s.dialog->on(s.dialog->messageOk()));
        out.emplace_back(QStringLiteral("message"), s.dialog->on(s.dialog->messageBox()));
    }
    if (s.dialog) {
        for (const auto& [caption, r] : s.dialog->buttons)
            out.emplace_back(QStringLiteral("button ") + caption, s.dialog->on(r));
        // Fields are named by their index, the same index that fieldAt returns and typeIntoField
        // takes.
        for (std::size_t i = 0; i < s.dialog->fields.size(); ++i)
            out.emplace_back(QStringLiteral("field %1").arg(i), s.dialog->on(s.dialog->fields[i].second));
        // The whole dialog comes after its controls, in window coordinates, so a point on a
        // control names the control.
        out.emplace_back(QStringLiteral("dialog"), QRect(s.dialog->pos, s.dialog->size));
    }
    if (s.formatDialog) {
        // The format dialog sits at a fixed place, and its button rectangles are given relative to
        // it, hence the translation.
        const QPoint at(panels::DialogLeft, panels::DialogTop);
        out.emplace_back(QStringLiteral("format ok"), panels::dialogOkButton().translated(at));
        out.emplace_back(QStringLiteral("format merge"), panels::mergeBox().translated(at));
        out.emplace_back(QStringLiteral("format dialog"), QRect(at, QSize(panels::DialogWidth, panels::DialogHeight)));
    }
    if (s.view.chart) {
        // The chart image's size is taken once, on the first call, and reused.
        static const QSize chartSize = sheet::chart().size();
        out.emplace_back(QStringLiteral("chart"), QRect(*s.view.chart, chartSize));
    }
    out.emplace_back(QStringLiteral("name box"), sheet::nameBoxRect());
    // The dock's rectangle depends on whether the formatting bar is shown.
    out.emplace_back(QStringLiteral("toolbar dock"), bars::toolBarsDock(s.view.formatBar));
    for (char16_t c = u'A'; c <= LastColumn; ++c)
        out.emplace_back(QStringLiteral("column ") + QChar(c), sheet::columnHeaderRect(QChar(c)));
    for (int row = 1; row <= LastRow; ++row)
        out.emplace_back(QStringLiteral("row %1").arg(row), sheet::rowHeaderRect(row));
    // Tabs are numbered from 1 up to the number of sheet names.
    for (int tab = 1; tab <= s.view.sheetNames.size(); ++tab)
        out.emplace_back(QStringLiteral("tab %1").arg(tab), sheet::sheetTabRect(tab));
    for (char16_t c = u'A'; c <= LastColumn; ++c)
        for (int row = 1; row <= LastRow; ++row) {
            const QString address = QChar(c) + QString::number(row);
            out.emplace_back(address, *sheet::cellRect(address));
        }
    return out;
}

} // namespace

// The first thing in things' top-down order whose rectangle holds the point; nothing if the point
// lies outside them all.
std::optional<QString> thingAt(const State& s, QPoint px)
{
    for (const auto& [name, r] : things(s))
        if (r.contains(px))
            return name;
    return std::nullopt;
}

// The rectangle of the first thing with that exact name.
std::optional<QRect> areaOf(const State& s, const QString& thing)
{
    for (const auto& [name, r] : things(s))
        if (name == thing)
            return r;
    return std::nullopt;
}

// The cell whose drawn rectangle equals px exactly, scanning each column from row 1 down.
std::optional<QString> cellAt(const QRect& px)
{
    for (char16_t c = u'A'; c <= LastColumn; ++c)
        for (int row = 1; row <= LastRow; ++row)
            if (sheet::cellRect(address(QChar(c), row)) == px)
                return address(QChar(c), row);
    return std::nullopt;
}

QStringList cellsOf(const QString& range)
{
    // An empty or one-character range has no cells.
    if (range.size() < 2)
        return {};
    const QString a = firstOf(range);
    const QString b = lastOf(range);
    QStringList out;
    // Row by row and left to right within each row, so "B2:C3" gives B2, C2, B3, C3. A range whose
    // first cell lies below or right of its last gives no cells.
    for (int row = rowOf(a); row <= rowOf(b); ++row)
        for (char16_t c = columnOf(a).unicode(); c <= columnOf(b).unicode(); ++c)
            out << address(QChar(c), row);
    return out;
}

bool shows(const State& s, const Change& c)
{
    const sheet::View& v = s.view;
    switch (c.kind) {
    case Kind::Active: return v.active == c.where;
    // Holds when every cell of the range is active or also selected; further selected cells do not
    // make it fail.
    case Kind::Selected: {
        const QStringList cells = cellsOf(c.where);
        return std::all_of(cells.begin(), cells.end(),
                           [&](const QString& a) { return a == v.active || v.alsoSelected.contains(a); });
    }
    case Kind::CellText: return v.cells.value(c.where).text == c.what;
    case Kind::Editing: return v.editing && v.active == c.where;
    case Kind::TextSelected: return v.editing && v.active == c.where && v.editSelection == c.what;
    // A what of "1" asks for bold and anything else for not bold, across the whole range.
    case Kind::Bold: return allCells(s, c.where, [&](const sheet::Cell& x) { return x.bold == (c.what == u"1"); });
    case Kind::Fill: return allCells(s, c.where, [&](const sheet::Cell& x) { return colourName(x.fill) == c.what; });
    case Kind::Ink: return allCells(s, c.where, [&](const sheet::Cell& x) { return colourName(x.ink) == c.what; });
    // Face and Size look only at the single cell in where, not at a range.
    case Kind::Face: return v.cells.value(c.where).face == c.what;
    case Kind::Size: return QString::number(v.cells.value(c.where).size) == c.what;
    case Kind::Merged:
        // The range must be merged, and its first cell's centring must agree with whether what
        // reads "centred".
        return v.merged.contains(c.where) && v.cells.value(firstOf(c.where)).centred == (c.what == u"centred");
    case Kind::RowInserted: {
        // Where is the inserted row. Column A of that row must be empty and the row below must
        // hold the text that stood there before. If "Jan" was in A5 and row 5 was inserted, A5 is
        // empty and A6 reads "Jan".
        const int row = c.where.toInt();
        return v.cells.value(address(u'A', row)).text.isEmpty() && v.cells.value(address(u'A', row + 1)).text == c.what;
    }
    // Where is the removed column's letter. Its row 2 must now show the heading that deleteColumn
    // read from the column to its right.
    case Kind::ColumnDeleted: return v.cells.value(c.where + u'2').text == c.what;
    case Kind::ColumnHidden: return v.hiddenColumns.contains(c.where);
    case Kind::Copied: return v.copied == c.where;
    // Compares the chart's top-left corner as "x,y" text, and fails when there is no chart.
    case Kind::ChartAt: return v.chart && QStringLiteral("%1,%2").arg(v.chart->x()).arg(v.chart->y()) == c.what;
    case Kind::ChartLines: return v.chart && v.lineChart;
    case Kind::RowHeight: return QString::number(v.rowHeights.value(c.where.toInt())) == c.what;
    case Kind::ColumnWidth: return QString::number(v.columnWidths.value(c.where.at(0))) == c.what;
    case Kind::NoteAt: return v.noteAt && QStringLiteral("%1,%2").arg(v.noteAt->x()).arg(v.noteAt->y()) == c.what;
    case Kind::SheetNames: return v.sheetNames.join(u',') == c.what;
    case Kind::Title: return v.title == c.what;
    case Kind::FieldText: {
        // Where reads "key:index". The check fails when no dialog is open or when a different
        // dialog is open.
        if (!s.dialog || s.dialog->key != c.where.section(u':', 0, 0))
            return false;
        const auto it = s.dialog->values.find(c.where.section(u':', 1, 1).toInt());
        return it != s.dialog->values.end() && it->second == c.what;
    }
    case Kind::Ticked: return s.formatDialog && s.mergeTicked;
    // The key "format" stands for the format dialog; any other key is matched against the open
    // dialog's key.
    case Kind::DialogShown: return c.where == u"format" ? s.formatDialog : s.dialog && s.dialog->key == c.where;
    case Kind::DialogClosed: return !s.dialog && !s.formatDialog;
    case Kind::FormulaBar: return v.formulaBar == (c.what == u"1");
    case Kind::FormatBar: return v.formatBar == (c.what == u"1");
    case Kind::DrawingBar: return v.drawingBar == (c.what == u"1");
    case Kind::AutoFilter: return v.autoFilter;
    case Kind::Frozen: return v.frozenAt == c.where;
    case Kind::Zoom: return QString::number(v.zoom) == c.what;
    case Kind::Comment: return v.comments.contains(c.where);
    case Kind::TaskPane: return v.taskPane == c.what;
    case Kind::NameBox: return v.nameBox == c.what;
    case Kind::Message: return s.dialog && s.dialog->message == c.what;
    // A step expected to change nothing holds as long as it gives a reason.
    case Kind::Stays: return !c.what.isEmpty();
    }
    // Reached only for a value outside the listed kinds.
    return false;
}

QString describe(const Change& c)
{
    // Indexed by the kind's integer value, so the names must follow Change::Kind's order; an
    // output looks like "cell text B3 Total".
    static const char* const names[] = {"active", "selected", "cell text", "editing", "text selected", "bold",
                                        "fill", "ink", "face", "size", "merged", "row inserted", "column deleted",
                                        "column hidden", "copied", "chart at", "chart lines", "row height", "column width", "note at", "sheet names", "title", "field text",
                                        "ticked", "dialog shown", "dialog closed", "formula bar", "format bar",
                                        "drawing bar", "auto filter", "frozen", "zoom", "comment", "task pane", "name box", "message", "stays"};
    return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(names[static_cast<int>(c.kind)]), c.where, c.what);
}

// Collapses the selection, editing state, pending editor text and name box onto the one cell.
// Other operations call it first to start from that clean state.
std::vector<Change> activate(State& s, const QString& cell)
{
    s.view.active = cell;
    s.view.alsoSelected.clear();
    s.view.wholeColumns.clear();
    s.view.wholeRows.clear();
    s.view.editing = false;
    s.view.entering = false;
    s.view.editSelection.clear();
    s.view.editorText.reset();
    s.view.nameBox.clear();
    s.range = cell;
    return {{Kind::Active, cell, {}}};
}

std::vector<Change> select(State& s, const QString& from, const QString& to, bool addToSelection)
{
    QStringList keep;
    // The earlier selection must be saved now, because activate below clears it.
    if (addToSelection)
        keep = QStringList(s.view.alsoSelected) << s.view.active;
    activate(s, from);
    // A single cell stays a plain address rather than "B2:B2".
    const QString range = from == to ? from : from + u':' + to;
    for (const QString& c : cellsOf(range))
        if (c != from)
            s.view.alsoSelected << c;
    // Kept cells are appended without duplicates. s.range covers only the new block, but each kept
    // cell is reported too.
    for (const QString& c : keep)
        if (!s.view.alsoSelected.contains(c) && c != from)
            s.view.alsoSelected << c;
    s.range = range;
    std::vector<Change> out{{Kind::Selected, range, {}}};
    for (const QString& c : keep)
        out.push_back({Kind::Selected, c, {}});
    return out;
}

std::vector<Change> selectColumn(State& s, QChar column)
{
    // select's own changes are discarded, and wholeColumns is set after it because activate inside
    // select clears it.
    select(s, address(column, 1), address(column, LastRow));
    s.view.wholeColumns = {QString(column)};
    return {{Kind::Selected, address(column, 1) + u':' + address(column, LastRow), {}}};
}

std::vector<Change> selectRow(State& s, int row)
{
    select(s, address(u'A', row), address(LastColumn, row));
    // Set after select for the same reason as in selectColumn.
    s.view.wholeRows = {row};
    return {{Kind::Selected, address(u'A', row) + u':' + address(LastColumn, row), {}}};
}

std::vector<Change> edit(State& s, const QString& cell)
{
    activate(s, cell);
    // Entering edit mode goes through activate, so any wider selection collapses first.
    s.view.editing = true;
    return {{Kind::Editing, cell, {}}};
}

std::vector<Change> setText(State& s, const QString& cell, const QString& text)
{
    s.view.cells[cell].text = text;
    // Typing into the active cell drops its pending editor text so that the stored text shows; the
    // active cell does not move.
    if (cell == s.view.active)
        s.view.editorText.reset();
    return {{Kind::CellText, cell, text}};
}

std::vector<Change> startTyping(State& s, const QString& cell)
{
    auto changes = edit(s, cell);
    // An empty string, unlike no value, marks that typing starts fresh and replaces the cell's
    // text.
    s.view.editorText = QString();
    s.view.entering = true;
    return changes;
}

std::vector<Change> selectText(State& s, const QString& cell, const QString& part)
{
    edit(s, cell);
    // The Editing change from edit is dropped, since TextSelected already requires editing.
    s.view.editSelection = part;
    return {{Kind::TextSelected, cell, part}};
}

std::vector<Change> typeIntoField(State& s, int field, const QString& text)
{
    // Without a dialog, or with fieldAt's -1 for no field, nothing changes.
    if (!s.dialog || field < 0)
        return {};
    s.dialog->values[field] = text;
    // Where is "key:index", the form that shows reads back for FieldText.
    return {{Kind::FieldText, s.dialog->key + u':' + QString::number(field), text}};
}

std::vector<Change> showDialog(State& s, const Dialog& d)
{
    // Replaces any dialog already open.
    s.dialog = d;
    return {{Kind::DialogShown, d.key, {}}};
}

std::vector<Change> closeDialog(State& s)
{
    // Closes both kinds of dialog and clears the merge tick, so the next format dialog opens
    // unticked.
    s.dialog.reset();
    s.formatDialog = false;
    s.mergeTicked = false;
    return {{Kind::DialogClosed, {}, {}}};
}

std::vector<Change> message(State& s, const QString& text)
{
    // A message needs an open dialog to appear in; otherwise nothing changes.
    if (!s.dialog)
        return {};
    s.dialog->message = text;
    return {{Kind::Message, {}, text}};
}

std::vector<Change> copy(State& s, bool cut)
{
    // The range is held until paste, together with whether it was cut; copied gives it the moving
    // border.
    s.clipboard = s.range;
    s.cut = cut;
    s.view.copied = s.range;
    return {{Kind::Copied, s.range, {}}};
}

std::vector<Change> paste(State& s)
{
    const QStringList from = cellsOf(s.clipboard);
    const QString at = s.view.active;
    // The offset from the clipboard's first cell to the active cell. A clipboard B2:C3 pasted at
    // E5 gives dc=3 and dr=3, so B2 lands on E5 and C3 on F6.
    const int dc = columnOf(at).unicode() - columnOf(firstOf(s.clipboard)).unicode();
    const int dr = rowOf(at) - rowOf(firstOf(s.clipboard));
    // Sources are read from this snapshot, so overlapping source and target blocks still take the
    // original values. After a cut the sources are removed first, so a cell that is both source
    // and target keeps its pasted value.
    const QMap<QString, sheet::Cell> before = s.view.cells;
    std::vector<Change> out;
    if (s.cut)
        for (const QString& c : from)
            s.view.cells.remove(c);
    for (const QString& c : from) {
        const QString to = address(QChar(columnOf(c).unicode() + dc), rowOf(c) + dr);
        // A cut formula moves as it is, still naming the cells it named; a copied one names the
        // cells as far from it as those it copied from.
        sheet::Cell cell = before.value(c);
        if (!s.cut)
            cell.text = shifted(cell.text, dc, dr);
        s.view.cells[to] = cell;
        out.push_back({Kind::CellText, to, cell.text});
    }
    // Cut sources that no pasted cell landed on are reported as empty.
    if (s.cut)
        for (const QString& c : from)
            if (!s.view.cells.contains(c))
                out.push_back({Kind::CellText, c, {}});
    // Comments go with their cells.
    for (const QString& c : from)
        if (s.view.comments.contains(c)) {
            // A cut moves the comment; a copy leaves it and adds one at the target.
            if (s.cut)
                s.view.comments.removeAll(c);
            const QString to = address(QChar(columnOf(c).unicode() + dc), rowOf(c) + dr);
            if (!s.view.comments.contains(to))
                s.view.comments << to;
            out.push_back({Kind::Comment, to, {}});
        }
    // The pasted block is selected from the active cell to the clipboard's last cell moved by the
    // same offset, and select's changes are appended.
    const QString last = address(QChar(columnOf(lastOf(s.clipboard)).unicode() + dc), rowOf(lastOf(s.clipboard)) + dr);
    for (const Change& c : select(s, at, last))
        out.push_back(c);
    if (s.cut) {
        s.clipboard.clear();
        s.view.copied.clear();
    } else {
        // After a paste the copied range keeps its moving border.
        s.view.copied = s.clipboard;
    }
    return out;
}

std::vector<Change> clear(State& s)
{
    std::vector<Change> out;
    // Only the texts are emptied and the formats stay; each cell gets a change, including cells
    // not stored before.
    for (const QString& c : cellsOf(s.range)) {
        s.view.cells[c].text.clear();
        out.push_back({Kind::CellText, c, {}});
    }
    return out;
}

std::vector<Change> clearFormats(State& s)
{
    // Only the formats go: the texts stay. An empty brace would pick QColor's assignment from
    // Qt::GlobalColor (color0, white), so the colours are reset by name.
    return format(s, Kind::Bold, QStringLiteral("0"), [](sheet::Cell& c) {
        c.bold = false;
        c.fill = QColor();
        c.ink = QColor();
        c.face.clear();
        c.size = 0;
    });
}

std::vector<Change> fillDown(State& s)
{
    // Each column of the range is filled separately, with its top cell as the source; a one-row
    // range changes nothing.
    const QString first = firstOf(s.range);
    const QString last = lastOf(s.range);
    std::vector<Change> out;
    for (char16_t col = columnOf(first).unicode(); col <= columnOf(last).unicode(); ++col) {
        const sheet::Cell top = s.view.cells.value(address(QChar(col), rowOf(first)));
        for (int row = rowOf(first) + 1; row <= rowOf(last); ++row) {
            sheet::Cell filled = top;
            // Formulas move by the row distance: with "=A2*2" in B2 and the range B2:B4, B3 gets
            // "=A3*2" and B4 gets "=A4*2".
            filled.text = shifted(top.text, 0, row - rowOf(first));
            s.view.cells[address(QChar(col), row)] = filled;
            out.push_back({Kind::CellText, address(QChar(col), row), filled.text});
        }
    }
    return out;
}

std::vector<Change> merge(State& s, bool centre)
{
    // Only the range's first cell carries the centring, which is the cell that shows reads.
    s.view.merged << s.range;
    if (centre)
        s.view.cells[firstOf(s.range)].centred = true;
    // The merged cell is active and alone selected.
    const QString range = s.range;
    // activate narrows s.range to one cell, so the merged range is restored after it.
    activate(s, firstOf(range));
    s.range = range;
    return {{Kind::Merged, range, centre ? QStringLiteral("centred") : QString()}};
}

std::vector<Change> bold(State& s, bool on)
{
    return format(s, Kind::Bold, on ? QStringLiteral("1") : QStringLiteral("0"), [on](sheet::Cell& c) { c.bold = on; });
}

std::vector<Change> fill(State& s, const QColor& colour)
{
    return format(s, Kind::Fill, colour.name(), [colour](sheet::Cell& c) { c.fill = colour; });
}

std::vector<Change> ink(State& s, const QColor& colour)
{
    return format(s, Kind::Ink, colour.name(), [colour](sheet::Cell& c) { c.ink = colour; });
}

std::vector<Change> face(State& s, const QString& face)
{
    // Applies to the active cell alone, not to the whole range.
    s.view.cells[s.view.active].face = face;
    return {{Kind::Face, s.view.active, face}};
}

std::vector<Change> size(State& s, int pixels)
{
    s.view.cells[s.view.active].size = pixels;
    std::vector<Change> out{{Kind::Size, s.view.active, QString::number(pixels)}};
    // The row's height follows its largest font, with the margin the sheet's 12-pixel font has
    // in its 17-pixel rows.
    const int row = rowOf(s.view.active);
    // A 20-pixel font needs 26 pixels. The height only grows, and a row with no height of its own
    // is taken as 17.
    const int needed = pixels + 6;
    if (needed > s.view.rowHeights.value(row, 17)) {
        s.view.rowHeights[row] = needed;
        out.push_back({Kind::RowHeight, QString::number(row), QString::number(needed)});
    }
    return out;
}

std::vector<Change> insertRow(State& s, int row)
{
    // Read before moving, so that the change can show this text one row lower.
    const QString firstText = s.view.cells.value(address(u'A', row)).text;
    // Every cell at or below the row moves down one, and formula references move with them.
    moveCells(s, [row](QChar c, int r) -> std::optional<QString> { return address(c, r >= row ? r + 1 : r); });
    return {{Kind::RowInserted, QString::number(row), firstText}};
}

std::vector<Change> insertCell(State& s, const QString& cell)
{
    const QChar column = columnOf(cell);
    const int row = rowOf(cell);
    const QString below = s.view.cells.value(cell).text;
    // Only the cells of that one column at or below the cell move down.
    moveCells(s, [column, row](QChar c, int r) -> std::optional<QString> {
        return address(c, c == column && r >= row ? r + 1 : r);
    });
    return {{Kind::CellText, cell, {}}, {Kind::CellText, address(column, row + 1), below}};
}

// The columns right of a removed one move one to the left.
std::function<std::optional<QString>(QChar, int)> closingUp(QChar column)
{
    // Cells of the removed column are dropped, and the columns to its right shift one letter left.
    return [column](QChar c, int r) -> std::optional<QString> {
        if (c == column)
            return std::nullopt;
        return address(c > column ? QChar(c.unicode() - 1) : c, r);
    };
}

std::vector<Change> deleteColumn(State& s, QChar column)
{
    // The heading in row 2 of the next column; after the shift it stands under the removed
    // column's letter.
    const QString heading = s.view.cells.value(address(QChar(column.unicode() + 1), 2)).text;
    moveCells(s, closingUp(column));
    return {{Kind::ColumnDeleted, QString(column), heading}};
}

std::vector<Change> hideColumn(State& s, QChar column)
{
    // The drawn columns close up over the hidden one; its letter leaves the headers.
    moveCells(s, closingUp(column));
    s.view.hiddenColumns += column;
    return {{Kind::ColumnHidden, QString(column), {}}};
}

std::vector<Change> moveChart(State& s, QPoint topLeft)
{
    // Setting a position also makes the chart present, so things lists it from then on.
    s.view.chart = topLeft;
    return {{Kind::ChartAt, {}, QStringLiteral("%1,%2").arg(topLeft.x()).arg(topLeft.y())}};
}

std::vector<Change> lineChart(State& s)
{
    s.view.lineChart = true;
    return {{Kind::ChartLines, {}, {}}};
}

std::vector<Change> rowHeight(State& s, int row, int points)
{
    // Points to pixels at 96 per 72, with the 36 added before dividing to round; for example 13
    // points gives 17 pixels.
    const int pixels = (points * 96 + 36) / 72;
    s.view.rowHeights[row] = pixels;
    return {{Kind::RowHeight, QString::number(row), QString::number(pixels)}};
}

std::vector<Change> columnWidth(State& s, QChar column, int characters)
{
    // The sheet's 64-pixel columns hold 8.43 characters of its font: 7 pixels a character and 5
    // of margin.
    const int pixels = characters * 7 + 5;
    s.view.columnWidths[column] = pixels;
    return {{Kind::ColumnWidth, QString(column), QString::number(pixels)}};
}

std::vector<Change> showNote(State& s, QPoint topLeft, const QString& text)
{
    s.view.noteAt = topLeft;
    s.view.noteText = text;
    return {{Kind::NoteAt, {}, QStringLiteral("%1,%2").arg(topLeft.x()).arg(topLeft.y())}};
}

std::vector<Change> sheetNames(State& s, const QStringList& names, int active)
{
    s.view.sheetNames = names;
    s.view.activeSheet = active;
    return {{Kind::SheetNames, {}, names.join(u',')}};
}

std::vector<Change> newBook(State& s, const QString& book)
{
    // A fresh default view. Cells and comments are then cleared as well, and the range follows the
    // default active cell.
    s.view = sheet::View{};
    s.view.cells.clear();
    s.view.comments.clear();
    s.view.title = book;
    s.range = s.view.active;
    return {{Kind::Title, {}, book}, {Kind::CellText, QStringLiteral("A1"), {}}};
}

std::vector<Change> title(State& s, const QString& book)
{
    s.view.title = book;
    return {{Kind::Title, {}, book}};
}

std::vector<Change> formulaBar(State& s, bool shown)
{
    s.view.formulaBar = shown;
    return {{Kind::FormulaBar, {}, shown ? QStringLiteral("1") : QStringLiteral("0")}};
}

std::vector<Change> formatBar(State& s, bool shown)
{
    s.view.formatBar = shown;
    return {{Kind::FormatBar, {}, shown ? QStringLiteral("1") : QStringLiteral("0")}};
}

std::vector<Change> drawingBar(State& s, bool shown)
{
    s.view.drawingBar = shown;
    return {{Kind::DrawingBar, {}, shown ? QStringLiteral("1") : QStringLiteral("0")}};
}

std::vector<Change> autoFilter(State& s)
{
    s.view.autoFilter = true;
    return {{Kind::AutoFilter, {}, {}}};
}

std::vector<Change> freeze(State& s)
{
    // Panes freeze at whichever cell is active at the time.
    s.view.frozenAt = s.view.active;
    return {{Kind::Frozen, s.view.active, {}}};
}

std::vector<Change> zoom(State& s, int percent)
{
    s.view.zoom = percent;
    return {{Kind::Zoom, {}, QString::number(percent)}};
}

std::vector<Change> comment(State& s, const QString& cell)
{
    // A comment is recorded once per cell, however often it is added.
    if (!s.view.comments.contains(cell))
        s.view.comments << cell;
    return {{Kind::Comment, cell, {}}};
}

std::vector<Change> sortDescending(State& s, QChar byColumn, int firstRow, int lastRow)
{
    struct Row {
        QMap<QChar, sheet::Cell> cells;
        double key;
    };
    std::vector<Row> rows;
    for (int r = firstRow; r <= lastRow; ++r) {
        Row row;
        for (char16_t c = u'A'; c <= LastColumn; ++c)
            if (s.view.cells.contains(address(QChar(c), r)))
                row.cells[QChar(c)] = s.view.cells.value(address(QChar(c), r));
        // The sort key is the cell's shown text read as a number, so text that is not a number
        // sorts as 0.
        row.key = sheet::shownText(s.view.cells, address(byColumn, r)).toDouble();
        rows.push_back(row);
    }
    // A stable sort keeps rows with equal keys in their original order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key > b.key; });
    std::vector<Change> out;
    for (int r = firstRow; r <= lastRow; ++r) {
        const Row& row = rows[static_cast<std::size_t>(r - firstRow)];
        for (auto it = row.cells.cbegin(); it != row.cells.cend(); ++it)
            s.view.cells[address(it.key(), r)] = it.value();
        // Each row is reported by its column A text, which identifies the row that landed there.
        out.push_back({Kind::CellText, address(u'A', r), row.cells.value(u'A').text});
    }
    return out;
}

std::vector<Change> openFormatDialog(State& s)
{
    s.formatDialog = true;
    // Each opening starts with the merge box unticked.
    s.mergeTicked = false;
    return {{Kind::DialogShown, QStringLiteral("format"), {}}};
}

std::vector<Change> tickMerge(State& s)
{
    s.mergeTicked = true;
    return {{Kind::Ticked, {}, {}}};
}

std::vector<Change> taskPane(State& s, const QString& pane)
{
    s.view.taskPane = pane;
    return {{Kind::TaskPane, {}, pane}};
}

std::vector<Change> nameBox(State& s, const QString& reads)
{
    // activate clears this, so it holds only until the next cell is activated.
    s.view.nameBox = reads;
    return {{Kind::NameBox, {}, reads}};
}

// Changes no state; the Change carries only the reason the step leaves the window as it was.
std::vector<Change> stays(const QString& why) { return {{Kind::Stays, {}, why}}; }

} // namespace samplegen::model
