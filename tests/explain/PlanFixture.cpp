/*
 * Reads a plan fixture file made of "[NAME]" sections and turns it into the inputs PlanBuilder
 * needs, then builds the plan and returns its PlanDump text. fromText collects the sections.
 * monitorRows turns MONITOR lines into rows, context supplies the SQL, index-type lookups keyed
 * "lib/index" and a collector for shown boxes, and build joins these up.
 */
#include "tests/explain/PlanFixture.h"

#include "explain/build/PlanBuilder.h"
#include "explain/input/MonitorCursor.h"
#include "tests/explain/PlanDump.h"

#include <QFile>
#include <QMap>

MonitorRows PlanFixture::monitorRows(const QStringList &lines)
{
    // Every column the builder reads exists, as in the monitor select of an explain.
    QStringList columns;
    for (int i = 0; i < int(MonitorColumn::Count); ++i)
        columns.append(monitorColumnName(MonitorColumn(i)));
    QList<QMap<QString, QString>> values;
    for (const QString &line : lines) {
        QMap<QString, QString> row;
        // Pairs are split on blanks, so a value cannot hold a blank. The value is everything after
        // the first '=', so "A=b=c" gives column A the value "b=c".
        for (const QString &pair : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString column = pair.section(QLatin1Char('='), 0, 0);
            row.insert(column, pair.section(QLatin1Char('='), 1));
            // Column names not in MonitorColumn are kept too, appended after the known ones.
            if (!columns.contains(column))
                columns.append(column);
        }
        values.append(row);
    }
    MonitorRows rows(columns);
    for (const auto &row : values) {
        QStringList cells;
        // A column a line does not name gets an empty cell.
        for (const QString &column : columns)
            cells.append(row.value(column));
        rows.addRow(cells);
    }
    return rows;
}

PlanFixture PlanFixture::fromText(const QString &text)
{
    QMap<QString, QStringList> sections;
    QString current;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
            // Touching the entry makes a heading with no lines still count as a section.
            sections[current];
        } else if (!current.isEmpty()) {
            sections[current].append(line);
        }
    }
    for (QStringList &lines : sections) {
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    PlanFixture fixture;
    fixture.sql = sections.value(QStringLiteral("SQL")).join(QLatin1Char('\n'));
    fixture.messages = sections.value(QStringLiteral("MESSAGES"));
    fixture.rows = monitorRows(sections.value(QStringLiteral("MONITOR")));
    for (const QString &line : sections.value(QStringLiteral("INDEXTYPES")))
        fixture.indexTypes.insert(line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), 1));
    fixture.overallTime = sections.value(QStringLiteral("TIME")).join(QString());
    const QStringList plan = sections.value(QStringLiteral("PLAN"));
    // The trailing newline matches PlanDump output, which ends every line with one.
    fixture.plan = plan.isEmpty() ? QString() : plan.join(QLatin1Char('\n')) + QLatin1Char('\n');
    fixture.boxes = sections.value(QStringLiteral("BOXES"));
    return fixture;
}

PlanFixture PlanFixture::load(const QString &name)
{
    QFile file(QStringLiteral(PLANFIXTURES) + name + QStringLiteral(".plan"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return fromText(QString::fromUtf8(file.readAll()));
}

PlanContext PlanFixture::context(QStringList *shownBoxes, int *lookups) const
{
    PlanContext context;
    context.statement = sql;
    // The lookup keeps its own copy of the map, so it stays valid after the fixture is gone.
    const QHash<QString, QString> types = indexTypes;
    context.indexType = [types, lookups](const QString &index, const QString &lib) {
        if (lookups)
            ++*lookups;
        return types.value(lib + QLatin1Char('/') + index);
    };
    context.showBox = [shownBoxes](const QString &text) { shownBoxes->append(text); };
    return context;
}

QString PlanFixture::build(QStringList *shownBoxes, QString *overallTime) const
{
    const PlanContext planContext = context(shownBoxes);
    PlanBuilder builder(planContext, &rows);
    const std::unique_ptr<TSqlPlan> plan = builder.BuildPlan(messages);
    if (overallTime)
        *overallTime = builder.OverallTime();
    // Returns the dumped text of the built plan, and fills overallTime only when a pointer is
    // given.
    return PlanDump::dump(plan.get());
}
