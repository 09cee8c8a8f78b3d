#pragma once

#include "platform/NumberReader.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

// The rows a report's query returned, as the driver gave them.
struct ReportData
{
    QStringList columns; // result column names
    QList<QVariantList> rows;
};

// The value at `index` of a row; null where the row has none.
inline QVariant cellAt(const QVariantList &row, int index)
{
    return index >= 0 && index < row.size() ? row.at(index) : QVariant();
}

// Whether a value is of a number kind: it holds its number already (its text reads
// back as that).
inline bool holdsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        break;
    }
    return false;
}

// What a value reads as: its number, or the number in its trimmed `text` as
// QString::toDouble reads it, if any.
inline std::optional<double> numberOf(const QVariant &value, const QString &text, const NumberReader &numbers)
{
    if (value.isNull())
        return std::nullopt;
    if (holdsNumber(value))
        return value.toDouble();
    double read = 0;
    return numbers.read(QStringView(text), &read) ? std::optional<double>(read) : std::nullopt;
}

// The same, making the text only for a value that is not of a number kind.
inline std::optional<double> numberOf(const QVariant &value, const NumberReader &numbers)
{
    const bool needsText = !value.isNull() && !holdsNumber(value);
    return numberOf(value, needsText ? value.toString().trimmed() : QString(), numbers);
}
