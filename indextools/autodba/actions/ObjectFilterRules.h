#pragma once

#include <QString>
#include <QStringList>

// The object filters of the autonomic DBA: the advice categories of the filter
// dialog with their codes, the choices of stage and filter action that follow each
// other, the checks of the filter and discovery dialogs, and the host commands.
namespace ObjectFilterRules {

struct Category
{
    QString text;
    QString code;
};

// In the order of the filter dialog's list: "Index advice discovery" first.
const QList<Category> &categories();
// The code of a category text; "*INVALID_INPUT" for any other text.
QString ConvertCategory(const QString &text);
// The list position of a code; -1 for any other code.
int ConvertToCategory(const QString &code);

QString indexAdviceDiscovery(); // "Index advice discovery"

struct Choices
{
    QStringList stages;
    QString stage;
    QStringList filters;
    QString filter;
};
// The lists a category starts with.
Choices forCategory(const QString &categoryText);
// The filter list that a stage allows, with the one selected.
Choices forStage(const QString &stage);
// The stage list that a filter action allows, with the one selected.
Choices forFilter(const QString &filter);

// "*DISCOVERY" for "D", "*ACTION" for "A"; empty for any other marker.
QString stageOfMarker(const QString &marker);
// "*INCLUDE" for "I", "*EXCLUDE" for "E"; empty for any other marker.
QString filterOfMarker(const QString &marker);

// The first rule the filter breaks, as its message; empty when it passes. Names
// that are neither special values nor host names (or generic names) are refused too.
QString verifyFilter(const QString &categoryText, const QString &library, const QString &object,
                     const QString &stage, const QString &filter);
QString verifyDiscover(const QString &library, const QString &object);
// Whether a category code from a filter row may go into a command.
bool isValidCode(const QString &code);

QString addCommand(const QString &code, const QString &library, const QString &object, const QString &stage,
                   const QString &filter);
QString removeCommand(const QString &code, const QString &library, const QString &object, const QString &stage,
                      const QString &filter);
QString discoverCommand(const QString &library, const QString &object);

} // namespace ObjectFilterRules
