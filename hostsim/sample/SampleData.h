#pragma once

#include <QString>

class SqliteConnection;

// The sample library's tables and rows: customers, items, orders and order lines,
// tens of thousands of rows made by a fixed pseudo-random sequence, so that every
// host made by init holds the same data.
class SampleData
{
public:
    static QString schema();
    static bool fill(SqliteConnection *library, QString *error);

    static constexpr int Customers = 5000;
    static constexpr int Items = 1000;
    static constexpr int Orders = 20000;
    static constexpr int LinesPerOrder = 3;
};
