/*
 * Fills the select lists of the Job User, Current User, IP Address and Group Profile pages by
 * calling a host program for the page and reading one column of its result rows. A fixed table
 * maps each page to its program, its named input parameters and the column to read. sourceOf looks
 * a page up in that table, hasList reports whether it is there, and values builds the call from
 * the entry and returns the column's values row by row.
 */
#include "usage/profiles/FilterValueLists.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Application.h"

#include <QList>
#include <QPair>

namespace {

// One page's host call: the program to run, its input parameters and the result column whose
// values fill the list.
struct Source
{
    FilterRules::Page page;
    const char *program;
    QList<QPair<QString, QString>> parms; // each a 10-character text
    const char *valueColumn;
};

// The table is a function-local static built on the first call, so the returned reference and the
// Source pointers taken from it stay valid; Job User and Current User share the same user-profile
// query.
const QList<Source> &sources()
{
    using FilterRules::Page;
    const QList<QPair<QString, QString>> profiles
        = {{QStringLiteral("LIBRARY"), QStringLiteral("QSYS")}, {QStringLiteral("OBJTYPE"), QStringLiteral("*USRPRF")}};
    static const QList<Source> list = {
        {Page::JobUser, "YKLSTOBJ", profiles, "OBJECTNAME"},
        {Page::CurrentUser, "YKLSTOBJ", profiles, "OBJECTNAME"},
        {Page::IpAddress, "YKLSTIPS", {}, "IPADDRESS"},
        {Page::GroupProfile, "YKLSTUSR", {{QStringLiteral("SUBSET"), QStringLiteral("*GROUP")}}, "PROFILE"},
    };
    return list;
}

const Source *sourceOf(FilterRules::Page page)
{
    // Linear search where the first entry for the page wins; a page not in the table, such as Job
    // Name or Subsystem, yields null.
    for (const Source &source : sources()) {
        if (source.page == page)
            return &source;
    }
    return nullptr;
}

} // namespace

bool FilterValueLists::hasList(FilterRules::Page page)
{
    return sourceOf(page) != nullptr;
}

QStringList FilterValueLists::values(TBsComm *connection, FilterRules::Page page)
{
    const Source *source = sourceOf(page);
    if (!source)
        return {};
    QList<QString> texts;
    // Each value is blank-padded to 10 characters, so QSYS becomes QSYS followed by six blanks.
    // texts is filled completely before any parameter takes the address of an element, so no later
    // append can move them.
    for (const auto &[name, value] : source->parms)
        texts << value.leftJustified(10);
    TBsDescriptor parms;
    for (int i = 0; i < source->parms.size(); ++i)
        parms.DefineParm(source->parms[i].first, &texts[i], Wire::RemoteChar, 10, Wire::UsageIn);
    std::unique_ptr<TBsResults> found;
    {
        // The busy cursor lasts only as long as the host call, because the inner block ends it
        // before any result is read.
        const Application::BusyCursor busy;
        found = HostQuery::call(connection, QLatin1String(source->program), parms);
    }
    const QString column = QLatin1String(source->valueColumn);
    QStringList values;
    // The column is looked up on every pass, and a result without that column gives an empty list.
    for (int row = 0; row < found->rowCount() && found->FindColumn(column); ++row)
        values << found->GetValue(column, row);
    return values;
}
