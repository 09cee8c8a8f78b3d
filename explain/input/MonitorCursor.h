#pragma once

#include "explain/input/MonitorRows.h"

#include <array>

// The monitor columns the plan builder reads.
enum class MonitorColumn {
    QQRID, QQTOTR, QQREST, QQEPT, QQEPT2, QQRCOD, QQDSS, QQKP, QQTMPR, QQRSS, QQRIDX,
    QQC21, QQC22, QQC23, QQAJN, QQI1, QQI2, QQI3, QQI4, QQI5,
    Count
};

QString monitorColumnName(MonitorColumn column);

// The builder's forward-only position in the monitor rows. Before each message that
// pairs with a row it moves to the next row of an accepted QQRID; rows passed over are
// not seen again. Values are read only while the row belongs to the message.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class MonitorCursor
{
public:
    explicit MonitorCursor(const MonitorRows *rows = nullptr);

    void ProcDbMon(const QString &Msg);

    // The current row's value; empty when no row belongs to the message. A column that
    // the row lacks reads as empty and is noted.
    QStringView value(MonitorColumn column) const;
    // The columns the paired rows lacked since the last call, by name.
    QStringList takeMissing();

    int DbMonIdx = 0;
    bool DbMonAvailable = false;

private:
    const MonitorRows *m_rows = nullptr;
    std::array<int, int(MonitorColumn::Count)> m_columns{};
    mutable QStringList m_missing;
};
