#pragma once

#include <QString>

// A record the product's own programs keep (a tracking or audit log) and the column
// that names the profile each row is of: a user reads it whole only with its privilege,
// else only its own rows (see OwnRowsTable).
struct RecordTable
{
    QString library;
    QString table;
    QString profileColumn;
};
