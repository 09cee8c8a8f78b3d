#include "platform/report/ReportRows.h"

#include <limits>

namespace {

constexpr qsizetype longestText = std::numeric_limits<quint32>::max();

} // namespace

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
    const qsizetype end = row + 1 < m_starts.size() ? m_starts.at(row + 1) : m_cells.size();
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
    m_starts.append(m_cells.size());
}

void ReportRows::add(Kind kind, qint64 integer)
{
    Cell cell;
    cell.integer = integer;
    cell.kind = kind;
    m_cells.append(cell);
}

void ReportRows::addValue(const QVariant &value)
{
    const bool null = value.isNull();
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
    add(Kind::Null, type.id());
}

void ReportRows::addNumber(int value)
{
    add(Kind::Int, value);
}

void ReportRows::addNumber(uint value)
{
    add(Kind::UInt, value);
}

void ReportRows::addNumber(qlonglong value)
{
    add(Kind::LongLong, value);
}

void ReportRows::addNumber(qulonglong value)
{
    Cell cell;
    cell.unsignedInteger = value;
    cell.kind = Kind::ULongLong;
    m_cells.append(cell);
}

void ReportRows::addNumber(double value)
{
    Cell cell;
    cell.number = value;
    cell.kind = Kind::Double;
    m_cells.append(cell);
}

void ReportRows::addText(QStringView text)
{
    if (text.size() > longestText) {
        m_others.append(text.toString());
        return add(Kind::Other, m_others.size() - 1);
    }
    add(Kind::Text, m_texts.size());
    m_cells.last().length = quint32(text.size());
    m_texts.append(text);
}

void ReportRows::extendText(QStringView more)
{
    Cell &last = m_cells.last();
    if (last.kind == Kind::Other) {
        m_others.last() = m_others.last().toString().append(more);
        return;
    }
    if (last.length + more.size() > longestText) {
        // Too long to keep in place: kept aside, as very long texts are.
        m_others.append(QStringView(m_texts).mid(last.integer, last.length).toString().append(more));
        m_texts.truncate(last.integer);
        last.integer = m_others.size() - 1;
        last.kind = Kind::Other;
        last.length = 0;
        return;
    }
    last.length += quint32(more.size());
    m_texts.append(more);
}

const ReportRows::Cell *ReportRows::cell(qsizetype row, int column) const
{
    if (row < 0 || row >= m_starts.size() || column < 0)
        return nullptr;
    const qsizetype index = m_starts.at(row) + column;
    const qsizetype end = row + 1 < m_starts.size() ? m_starts.at(row + 1) : m_cells.size();
    return index < end ? &m_cells.at(index) : nullptr;
}

QVariant ReportRows::value(qsizetype row, int column) const
{
    const Cell *found = cell(row, column);
    if (!found)
        return QVariant();
    switch (found->kind) {
    case Kind::Null: return QVariant(QMetaType(int(found->integer)));
    case Kind::Int: return QVariant(int(found->integer));
    case Kind::UInt: return QVariant(uint(found->integer));
    case Kind::LongLong: return QVariant(qlonglong(found->integer));
    case Kind::ULongLong: return QVariant(qulonglong(found->unsignedInteger));
    case Kind::Double: return QVariant(found->number);
    case Kind::Text: return QVariant(QStringView(m_texts).mid(found->integer, found->length).toString());
    case Kind::Other: break;
    }
    return m_others.at(found->integer);
}

bool ReportRows::isNull(qsizetype row, int column) const
{
    const Cell *found = cell(row, column);
    return !found || found->kind == Kind::Null || (found->kind == Kind::Other && m_others.at(found->integer).isNull());
}

bool ReportRows::holdsNumber(qsizetype row, int column) const
{
    const Cell *found = cell(row, column);
    return found && found->kind != Kind::Null && found->kind != Kind::Text && found->kind != Kind::Other;
}

double ReportRows::numberIn(const Cell &cell) const
{
    switch (cell.kind) {
    case Kind::ULongLong: return double(cell.unsignedInteger);
    case Kind::Double: return cell.number;
    default: break;
    }
    return double(cell.integer);
}

QStringView ReportRows::trimmedText(qsizetype row, int column, QString *made) const
{
    const Cell *found = cell(row, column);
    if (found && found->kind == Kind::Text)
        return QStringView(m_texts).mid(found->integer, found->length).trimmed();
    *made = value(row, column).toString().trimmed();
    return *made;
}

std::optional<double> ReportRows::numberOf(qsizetype row, int column, QStringView text,
                                           const NumberReader &numbers) const
{
    if (isNull(row, column))
        return std::nullopt;
    if (holdsNumber(row, column))
        return numberIn(*cell(row, column));
    double read = 0;
    return numbers.read(text, &read) ? std::optional<double>(read) : std::nullopt;
}

std::optional<double> ReportRows::numberOf(qsizetype row, int column, const NumberReader &numbers) const
{
    if (isNull(row, column) || holdsNumber(row, column))
        return numberOf(row, column, QStringView(), numbers);
    QString made;
    return numberOf(row, column, trimmedText(row, column, &made), numbers);
}
