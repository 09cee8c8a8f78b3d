#pragma once

#include "platform/NumberReader.h"
#include "platform/RowBlock.h"

#include <QByteArrayView>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// A report's rows, kept compactly: sixteen bytes per value, whole numbers and doubles
// as they are, texts side by side in large buffers, values of other kinds aside. Reading a
// large result allocates no memory per value, and the rows are read back without
// copying their texts. Each value comes back as the QVariant it was made of.
class ReportRows
{
public:
    ReportRows() = default;
    ReportRows(const QList<QVariantList> &rows);
    ReportRows(std::initializer_list<QVariantList> rows);

    qsizetype size() const { return m_starts.size(); }
    bool isEmpty() const { return m_starts.isEmpty(); }
    QVariantList at(qsizetype row) const;
    void append(const QVariantList &row);
    ReportRows &operator<<(const QVariantList &row);

    class const_iterator
    {
    public:
        const_iterator(const ReportRows *rows, qsizetype row) : m_rows(rows), m_row(row) {}
        QVariantList operator*() const { return m_rows->at(m_row); }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_row != other.m_row; }

    private:
        const ReportRows *m_rows;
        qsizetype m_row;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Building: a row, then its values in order.
    void startRow();
    void addValue(const QVariant &value);
    void addNull(QMetaType type);
    void addNumber(int value);
    void addNumber(uint value);
    void addNumber(qlonglong value);
    void addNumber(qulonglong value);
    void addNumber(double value);
    void addText(QStringView text);
    // The same from one byte a character, widened where it is kept; false, and nothing
    // added, when a byte is not ASCII.
    bool addAsciiText(QByteArrayView ascii);
    // Appends to the text added last.
    void extendText(QStringView more);

    // The value at `column` of a row; null where the row has none.
    QVariant value(qsizetype row, int column) const;
    bool isNull(qsizetype row, int column) const;
    // Whether the value is of a number kind (its text reads back as its number).
    bool holdsNumber(qsizetype row, int column) const;
    // The value's trimmed text, as QVariant::toString gives it; a text's is read where
    // it is kept, any other is made into `made`, which must outlive the view.
    QStringView trimmedText(qsizetype row, int column, QString *made) const;
    // What the value reads as: its number, or the number in its trimmed `text` as
    // QString::toDouble reads it, if any.
    std::optional<double> numberOf(qsizetype row, int column, QStringView text, const NumberReader &numbers) const;
    // The same, making the text only for a value that is not of a number kind.
    std::optional<double> numberOf(qsizetype row, int column, const NumberReader &numbers) const;

private:
    enum class Kind : quint8 { Null, Int, UInt, LongLong, ULongLong, Double, Text, Other };

    struct Cell
    {
        union {
            qint64 integer; // Int, LongLong; Null: the type's id; Text: block << 32 | offset; Other: the index
            quint64 unsignedInteger;
            double number;
        };
        quint32 length = 0; // Text
        Kind kind = Kind::Null;
    };

    const Cell *cell(qsizetype row, int column) const;
    const Cell &cellAt(qsizetype index) const;
    qsizetype cellCount() const;
    void push(const Cell &cell);
    void add(Kind kind, qint64 integer);
    qint64 place(QStringView text, QStringView more);
    // Room for `size` characters at the end of a block with room for them.
    qint64 room(qsizetype size);
    QStringView textOf(const Cell &cell) const;
    double numberIn(const Cell &cell) const;
    bool isNull(const Cell *found) const;
    static bool holdsNumber(const Cell *found);
    std::optional<double> numberOf(const Cell *found, QStringView text, const NumberReader &numbers) const;

    // The cells and texts, shared by copies until one of them changes.
    struct Blocks
    {
        Blocks() = default;
        Blocks(const Blocks &other);

        std::vector<RowBlock> cells; // a small block, then blocks of a fixed size
        qsizetype cellCount = 0;
        std::vector<RowBlock> texts; // each filled up to its size
        qsizetype textsUsed = 0;     // in the last block, in characters
    };

    const Blocks &blocks() const;
    Blocks &writableBlocks();
    Cell *cellPlace(qsizetype index) const;
    char16_t *textAt(qint64 place) const;

    std::shared_ptr<Blocks> m_blocks;
    QList<qsizetype> m_starts; // each row's first cell
    QVariantList m_others;
};
