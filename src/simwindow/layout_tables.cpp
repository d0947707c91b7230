/*
 * Reads two data-folder tables line by line into fixed arrays and decodes the fields of each line
 * by column. The font-and-colour table gives, for a digit d from 0 to 9, a font name from entry d,
 * a fore colour from entry 10+d and a back colour from entry 20+d. The tab-layout table holds one
 * line per letter A-U, which forLetter wraps in a TabLayout. A TabLayout reads that line's tab
 * count, its header row, each tab's picture and left edge, and a back area. Missing lines or an
 * unreadable file leave entries empty.
 */
#include "simwindow/layout_tables.h"

#include "files/files.h"
#include "session_state/codes.h"
#include "simwindow/text_table.h"

#include <algorithm>

namespace simwindow {

using codes::field;
using codes::numField;

namespace {

// Line k of the file becomes entry k; lines past the table are ignored. False when the file
// cannot be read (every entry stays empty).
template <std::size_t N>
bool readEntries(const QString& path, std::array<QString, N>& entries)
{
    const auto lines = files::readFirstLines(path, static_cast<qsizetype>(N));
    if (!lines)
        return false;
    // Entries past the lines read stay empty, and a file with fewer than N lines still counts as
    // read.
    std::copy(lines->cbegin(), lines->cend(), entries.begin());
    return true;
}

} // namespace

FontColorTable FontColorTable::read(const QString& path)
{
    FontColorTable t;
    t.present = readEntries(path, t.entries);
    return t;
}

FontColorTable FontColorTable::fromDataDir(const QString& dataDir)
{
    return read(dataDir + QStringLiteral("288905.mxy"));
}

QString FontColorTable::entry(int i) const
{
    return i >= 0 && i < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(i)] : QString();
}

namespace {
bool isDigit(int d) { return d >= 0 && d <= 9; }
} // namespace

// The trimmed entry's first character is dropped, and a d outside 0-9 gives an empty name.
QString FontColorTable::fontName(int d) const { return isDigit(d) ? codes::trimSpaces(entry(d)).mid(1) : QString(); }

QColor FontColorTable::foreColor(int d) const { return entryColor(isDigit(d) ? entry(10 + d) : QString()); }

QColor FontColorTable::backColor(int d) const { return entryColor(isDigit(d) ? entry(20 + d) : QString()); }

QColor entryColor(QStringView entry)
{
    const QString e = codes::trimSpaces(entry);
    // Each part is a three-character number at columns 2, 5 and 8 of the trimmed entry, capped at
    // 255, so a part reading 300 gives 255.
    const auto part = [&e](int col) { return std::min(numField(e, col, 3), 255); };
    return QColor(part(2), part(5), part(8));
}

int TabLayout::tabCount() const
{
    const QString c = field(line, 2, 1);
    if (c.size() != 1)
        return 0;
    const char16_t ch = c[0].unicode();
    // Column 2 counts tabs: digits 1-9 count as themselves and A-D as 10-13, so 'C' gives 12; any
    // other character gives no tabs.
    if (ch >= u'1' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'D')
        return 10 + (ch - u'A');
    return 0;
}

int TabLayout::headerTop() const { return numField(line, 3, 4); }

int TabLayout::headerHeight() const { return numField(line, 7, 3); }

// Tab i owns a 10-column slot that starts at column 10i, with its picture in the first six columns
// and its header's left edge in the next four.
QString TabLayout::pagePicture(int i) const { return i >= 1 ? field(line, 10 * i, 6) : QString(); }

int TabLayout::headerLeft(int i) const { return i >= 1 ? numField(line, 10 * i + 6, 4) : 0; }

int TabLayout::headerWidth(int i) const
{
    // A header ends where the next one begins, so lefts 100 and 350 give a width of 250; a
    // negative difference falls back to 990.
    const int w = headerLeft(i + 1) - headerLeft(i);
    return w < 0 ? 990 : w;
}

QRect TabLayout::headerRect(int i) const { return {headerLeft(i), headerTop(), headerWidth(i), headerHeight()}; }

int TabLayout::backLeft() const { return numField(line, 140, 4); }

int TabLayout::backTop() const { return numField(line, 144, 4); }

int TabLayout::backWidth() const { return numField(line, 148, 4); }

int TabLayout::backHeight() const { return numField(line, 142, 4); }

QRect TabLayout::backArea() const { return {backLeft(), backTop(), backWidth(), backHeight()}; }

TabLayoutTable TabLayoutTable::read(const QString& path)
{
    TabLayoutTable t;
    // The read result is not kept, so an unreadable file just leaves every line empty.
    readEntries(path, t.entries);
    return t;
}

TabLayoutTable TabLayoutTable::fromDataDir(const QString& dataDir)
{
    return read(dataDir + QStringLiteral("288906.mxy"));
}

std::optional<TabLayout> TabLayoutTable::forLetter(QStringView letter) const
{
    if (letter.size() != 1 || letter[0] < u'A' || letter[0] > u'U')
        return std::nullopt;
    // Letter A is entry 0, so U is entry 20.
    return TabLayout{entries[static_cast<std::size_t>(letter[0].unicode() - u'A')]};
}

} // namespace simwindow
