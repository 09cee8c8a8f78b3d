#pragma once

#include <QString>

// One line of SQLite's EXPLAIN QUERY PLAN.
struct PlanNode
{
    int id = 0;
    int parent = 0;
    QString detail;
};
