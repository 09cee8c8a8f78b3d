/*
 * Keeps a report's values as fixed-size cells in raw blocks that never move, and keeps texts as
 * UTF-16 runs in separate character blocks. Each text cell addresses its run as block index << 32
 * | offset. Values of other kinds are kept whole in m_others, and the cell holds their index.
 * m_starts holds each row's first cell index, so a row ends where the next row starts, or at the
 * cell count for the last row. Copies share the blocks through a shared_ptr, and writableBlocks
 * deep-copies them before the first write while they are shared.
 */
#include "platform/report/ReportRows.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Cell::length is a quint32, so any text longer than this is kept in m_others instead of a block.
constexpr qsizetype longestText = std::numeric_limits<quint32>::max();
// Cells and texts are kept in blocks that never move: growing copies nothing, and
// each page of memory is touched once. The first block of each is small, for the many
// small reports; the others are big enough to be had a huge page at a time, where
// the system offers them, rather than a page fault for every 4 KB.
constexpr qsizetype firstCells = 4096;
// Splits a cell index past the first block: index >> 17 picks the block and index & (cellsPerBlock
// - 1) gives the cell within it, so each later block holds 131072 cells.
constexpr int cellBlockBits = 17;
constexpr qsizetype cellsPerBlock = qsizetype(1) << cellBlockBits;
constexpr qsizetype firstChars = 32 * 1024;
// A full-size text block holds HugeSize bytes, counted here in UTF-16 units.
constexpr qsizetype charsPerBlock = RowBlock::HugeSize / qsizetype(sizeof(char16_t));

qsizetype charsIn(const RowBlock &block)
{
    return block.size() / qsizetype(sizeof(char16_t));
}

} // namespace

// Copies each block at its own size, so the copy keeps the same block layout and cellPlace and
// textAt address it the same way.
ReportRows::Blocks::Blocks(const Blocks &other)
    : cellCount(other.cellCount)
    , textsUsed(other.textsUsed)
{
    const auto copy = [](const std::vector<RowBlock> &from, std::vector<RowBlock> &to) {
        for (const RowBlock &block : from) {
            to.emplace_back(block.size());
            std::memcpy(to.back().data(), block.data(), size_t(block.size()));
        }
    };
    copy(other.cells, cells);
    copy(other.texts, texts);
}

ReportRows::ReportRows(const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows)
        append(row);
}

ReportRows::ReportRows(std::initializer_list<QVariantList> rows)
{
    for (const QVariantList &row : rows)
        append(row);
}

QVariantList ReportRows::at(qsizetype row) const
{
    // Example: with m_starts {0, 3} and 5 cells, row 0 spans cells 0 to 2 and row 1 spans cells 3
    // to 4.
    const qsizetype end = row + 1 < m_starts.size() ? m_starts.at(row + 1) : cellCount();
    QVariantList values;
    values.reserve(end - m_starts.at(row));
    for (int column = 0; m_starts.at(row) + column < end; ++column)
        values << value(row, column);
    return values;
}

void ReportRows::append(const QVariantList &row)
{
    startRow();
    for (const QVariant &value : row)
        addValue(value);
}

ReportRows &ReportRows::operator<<(const QVariantList &row)
{
    append(row);
    return *this;
}

void ReportRows::startRow()
{
    // Marks the current cell count as the new row's first cell, so every value added after this
    // belongs to the row until the next startRow.
    m_starts.append(cellCount());
}

qsizetype ReportRows::cellCount() const
{
    return blocks().cellCount;
}

const ReportRows::Blocks &ReportRows::blocks() const
{
    // Lets reads on an object that was never written see zero cells without allocating anything.
    static const Blocks none;
    return m_blocks ? *m_blocks : none;
}

ReportRows::Blocks &ReportRows::writableBlocks()
{
    // Copy on write: blocks still shared with another ReportRows are deep-copied first, so views
    // that object handed out into its texts stay valid.
    if (!m_blocks)
        m_blocks = std::make_shared<Blocks>();
    else if (m_blocks.use_count() > 1)
        m_blocks = std::make_shared<Blocks>(*m_blocks);
    return *m_blocks;
}

ReportRows::Cell *ReportRows::cellPlace(qsizetype index) const
{
    const std::vector<RowBlock> &cells = blocks().cells;
    // Example: index 135173 gives 135173 - 4096 = 131077, which is block 1 + (131077 >> 17) = 2 at
    // cell 131077 & 131071 = 5.
    if (index < firstCells)
        return reinterpret_cast<Cell *>(cells.front().data()) + index;
    index -= firstCells;
    return reinterpret_cast<Cell *>(cells[size_t(1 + (index >> cellBlockBits))].data()) + (index & (cellsPerBlock - 1));
}

const ReportRows::Cell &ReportRows::cellAt(qsizetype index) const
{
    return *cellPlace(index);
}

void ReportRows::push(const Cell &cell)
{
    static_assert(std::is_trivially_copyable_v<Cell> && qsizetype(sizeof(Cell)) * cellsPerBlock == RowBlock::HugeSize);
    Blocks &blocks = writableBlocks();
    // The capacity is 4096 cells in the first block plus 131072 for each later block. Only when
    // every cell is used is a new block added: the small block first, then HugeSize blocks.
    const qsizetype room = blocks.cells.empty() ? 0 : firstCells + qsizetype(blocks.cells.size() - 1) * cellsPerBlock;
    if (blocks.cellCount == room)
        blocks.cells.emplace_back(blocks.cells.empty() ? firstCells * qsizetype(sizeof(Cell)) : RowBlock::HugeSize);
    // The block is raw memory, so the cell is constructed in place rather than assigned.
    std::construct_at(cellPlace(blocks.cellCount), cell);
    ++blocks.cellCount;
}

void ReportRows::add(Kind kind, qint64 integer)
{
    Cell cell;
    cell.integer = integer;
    cell.kind = kind;
    push(cell);
}

char16_t *ReportRows::textAt(qint64 place) const
{
    // The high 32 bits of place pick the text block and the low 32 bits give the offset in
    // characters.
    return reinterpret_cast<char16_t *>(blocks().texts[size_t(place >> 32)].data()) + (place & 0xFFFFFFFF);
}

QStringView ReportRows::textOf(const Cell &cell) const
{
    return QStringView(textAt(cell.integer), cell.length);
}

qint64 ReportRows::room(qsizetype size)
{
    Blocks &blocks = writableBlocks();
    // Opens a new block when the last one lacks room; any unused tail of the old block is left
    // behind. A text bigger than a standard block gets a block of its own exact size. Example:
    // with 8 characters left, a request for 10 returns (1 << 32) | 0.
    if (blocks.texts.empty() || charsIn(blocks.texts.back()) - blocks.textsUsed < size) {
        const qsizetype chars = std::max(blocks.texts.empty() ? firstChars : charsPerBlock, size);
        blocks.texts.emplace_back(chars * qsizetype(sizeof(char16_t)));
        blocks.textsUsed = 0;
    }
    const qint64 at = (qint64(blocks.texts.size() - 1) << 32) | blocks.textsUsed;
    blocks.textsUsed += size;
    return at;
}

// Puts `text` (and then `more`) at the end of a block with room for both.
qint64 ReportRows::place(QStringView text, QStringView more)
{
    // Reserves room for both parts together, so the text and its continuation end up contiguous.
    const qint64 at = room(text.size() + more.size());
    char16_t *const to = std::copy(text.utf16(), text.utf16() + text.size(), textAt(at));
    std::copy(more.utf16(), more.utf16() + more.size(), to);
    return at;
}

void ReportRows::addValue(const QVariant &value)
{
    const bool null = value.isNull();
    // A null Int, UInt, LongLong, ULongLong, Double or QString is kept as a Null cell that
    // remembers its type. Any other type, null or not, is kept whole in m_others.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return addNull(QMetaType());
    case QMetaType::Int:
        return null ? addNull(value.metaType()) : addNumber(value.toInt());
    case QMetaType::UInt:
        return null ? addNull(value.metaType()) : addNumber(value.toUInt());
    case QMetaType::LongLong:
        return null ? addNull(value.metaType()) : addNumber(value.toLongLong());
    case QMetaType::ULongLong:
        return null ? addNull(value.metaType()) : addNumber(value.toULongLong());
    case QMetaType::Double:
        return null ? addNull(value.metaType()) : addNumber(value.toDouble());
    case QMetaType::QString:
        if (null)
            return addNull(value.metaType());
        return addText(value.toString());
    default:
        break;
    }
    m_others.append(value);
    add(Kind::Other, m_others.size() - 1);
}

void ReportRows::addNull(QMetaType type)
{
    // Keeps the type id so that value() rebuilds a null QVariant of the same type, or an invalid
    // one for QMetaType().
    add(Kind::Null, type.id());
}

void ReportRows::addNumber(int value)
{
    add(Kind::Int, value);
}

void ReportRows::addNumber(uint value)
{
    // A uint fits a qint64 without loss, and value() casts it back to uint.
    add(Kind::UInt, value);
}

void ReportRows::addNumber(qlonglong value)
{
    add(Kind::LongLong, value);
}

void ReportRows::addNumber(qulonglong value)
{
    // Stored through unsignedInteger, so values above the qint64 maximum come back unchanged.
    Cell cell;
    cell.unsignedInteger = value;
    cell.kind = Kind::ULongLong;
    push(cell);
}

void ReportRows::addNumber(double value)
{
    Cell cell;
    cell.number = value;
    cell.kind = Kind::Double;
    push(cell);
}

void ReportRows::addText(QStringView text)
{
    if (text.size() > longestText) {
        m_others.append(text.toString());
        return add(Kind::Other, m_others.size() - 1);
    }
    Cell cell;
    // The text is placed on its own; extendText may later grow it at the end of its block.
    cell.integer = place(text, QStringView());
    cell.length = quint32(text.size());
    cell.kind = Kind::Text;
    push(cell);
}

// Reserves the room first and widens the bytes while ORing them together, so a single pass both
// copies and detects any non-ASCII byte.
bool ReportRows::addAsciiText(QByteArrayView ascii)
{
    if (ascii.size() > longestText)
        return false;
    const qint64 at = room(ascii.size());
    char16_t *const to = textAt(at);
    unsigned char seen = 0;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ascii[i]);
        seen |= byte;
        to[i] = byte;
    }
    if (seen >= 0x80) { // not ASCII after all: the room goes back
        // Only the reserved characters are returned, and nothing is pushed, so no cell refers to
        // the abandoned copy.
        writableBlocks().textsUsed -= ascii.size();
        return false;
    }
    Cell cell;
    cell.integer = at;
    cell.length = quint32(ascii.size());
    cell.kind = Kind::Text;
    push(cell);
    return true;
}

void ReportRows::extendText(QStringView more)
{
    Blocks &blocks = writableBlocks();
    // Works only on the last cell added, which must be a text, either in a block or kept aside in
    // m_others.
    Cell &last = *cellPlace(blocks.cellCount - 1);
    if (last.kind == Kind::Other) {
        m_others.last() = m_others.last().toString().append(more);
        return;
    }
    // The text added last ends the last block: it grows in place when there is room.
    if (charsIn(blocks.texts.back()) - blocks.textsUsed >= more.size()) {
        std::copy(more.utf16(), more.utf16() + more.size(), textAt(last.integer) + last.length);
        blocks.textsUsed += more.size();
        last.length += quint32(more.size());
        return;
    }
    // Copies the text out so it is read from the copy while room and place rearrange the text
    // blocks.
    const QString text = textOf(last).toString();
    // Returns the old text's room to the last block before the combined text is placed again.
    blocks.textsUsed = last.integer & 0xFFFFFFFF;
    if (text.size() + more.size() > longestText) {
        // Too long to keep in a block: kept aside, as very long texts are.
        m_others.append(QString(text).append(more));
        last.integer = m_others.size() - 1;
        // The length is cleared because an Other cell reads its value from m_others, not from a
        // block.
        last.kind = Kind::Other;
        last.length = 0;
        return;
    }
    // The offset moves to the new place, and the length grows by the added part.
    last.integer = place(text, more);
    last.length += quint32(more.size());
}

const ReportRows::Cell *ReportRows::cell(qsizetype row, int column) const
{
    // Returns null for a row out of range, a negative column, or a column past the row's last
    // value. Example: a row with 3 values gives null for column 3, because its index equals the
    // row's end.
    if (row < 0 || row >= m_starts.size() || column < 0)
        return nullptr;
    const qsizetype index = m_starts.at(row) + column;
    const qsizetype end = row + 1 < m_starts.size() ? m_starts.at(row + 1) : cellCount();
    return index < end ? &cellAt(index) : nullptr;
}

QVariant ReportRows::value(qsizetype row, int column) const
{
    const Cell *found = cell(row, column);
    if (!found)
        return QVariant();
    switch (found->kind) {
    // Type id 0 gives QMetaType() and therefore an invalid QVariant. Any other id gives a null
    // value of that type.
    case Kind::Null: return QVariant(QMetaType(int(found->integer)));
    case Kind::Int: return QVariant(int(found->integer));
    case Kind::UInt: return QVariant(uint(found->integer));
    case Kind::LongLong: return QVariant(qlonglong(found->integer));
    case Kind::ULongLong: return QVariant(qulonglong(found->unsignedInteger));
    case Kind::Double: return QVariant(found->number);
    // The QString copies the characters, so the returned value does not depend on the blocks.
    case Kind::Text: return QVariant(textOf(*found).toString());
    case Kind::Other: break;
    }
    return m_others.at(found->integer);
}

bool ReportRows::isNull(qsizetype row, int column) const
{
    return isNull(cell(row, column));
}

bool ReportRows::isNull(const Cell *found) const
{
    // A missing cell counts as null, and an Other cell is null when its stored QVariant is.
    return !found || found->kind == Kind::Null || (found->kind == Kind::Other && m_others.at(found->integer).isNull());
}

bool ReportRows::holdsNumber(qsizetype row, int column) const
{
    return holdsNumber(cell(row, column));
}

bool ReportRows::holdsNumber(const Cell *found)
{
    // True for Int, UInt, LongLong, ULongLong and Double cells.
    return found && found->kind != Kind::Null && found->kind != Kind::Text && found->kind != Kind::Other;
}

double ReportRows::numberIn(const Cell &cell) const
{
    switch (cell.kind) {
    case Kind::ULongLong: return double(cell.unsignedInteger);
    case Kind::Double: return cell.number;
    default: break;
    }
    // Int, UInt and LongLong cells all keep their value in the signed integer field.
    return double(cell.integer);
}

QStringView ReportRows::trimmedText(qsizetype row, int column, QString *made) const
{
    const Cell *found = cell(row, column);
    if (found && found->kind == Kind::Text)
        return textOf(*found).trimmed();
    *made = value(row, column).toString().trimmed();
    return *made;
}

// Each value is looked up once: a sort and the widths ask this of every row.
std::optional<double> ReportRows::numberOf(const Cell *found, QStringView text, const NumberReader &numbers) const
{
    // Null comes first, then a stored number; only other values are parsed from the text the
    // caller passes.
    if (isNull(found))
        return std::nullopt;
    if (holdsNumber(found))
        return numberIn(*found);
    double read = 0;
    return numbers.read(text, &read) ? std::optional<double>(read) : std::nullopt;
}

std::optional<double> ReportRows::numberOf(qsizetype row, int column, QStringView text,
                                           const NumberReader &numbers) const
{
    return numberOf(cell(row, column), text, numbers);
}

std::optional<double> ReportRows::numberOf(qsizetype row, int column, const NumberReader &numbers) const
{
    const Cell *found = cell(row, column);
    if (found && found->kind == Kind::Text)
        return numberOf(found, textOf(*found).trimmed(), numbers);
    if (isNull(found) || holdsNumber(found))
        return numberOf(found, QStringView(), numbers);
    QString made;
    return numberOf(found, trimmedText(row, column, &made), numbers);
}
