/*
 * Extends the data grid to show remote locations as host names. resolveAddresses() creates the
 * resolver, and each reload hands it the sorted distinct IPADDR values. cellText() then replaces
 * the RMTLOC column's text with the cached name. SelectListItem() matches on that same shown text
 * and finds the column by its description.
 */
#include "monitor/activeusers/MonitorDataGrid.h"

#include "clientshell/widgets/TBsGridModel.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"

#include <QSet>

#include <algorithm>

namespace {

const QString addressColumn = QStringLiteral("IPADDR");
const QString locationColumn = QStringLiteral("RMTLOC");

} // namespace

MonitorDataGrid::MonitorDataGrid(QWidget *parent) : TBsDataGrid(parent)
{
}

MonitorDataGrid::~MonitorDataGrid() = default;

void MonitorDataGrid::resolveAddresses(TResolveIp::ReverseLookup lookup)
{
    m_resolver = std::make_unique<TResolveIp>(std::move(lookup));
    // Queued, so a name cached on the resolver's thread repaints the viewport on the grid's
    // thread. A second resolveAddresses() call replaces the resolver, and with it the connection.
    connect(m_resolver.get(), &TResolveIp::nameCached, viewport(), qOverload<>(&QWidget::update),
            Qt::QueuedConnection);
}

QStringList MonitorDataGrid::clientAddresses() const
{
    const TBsResults *results = ResultSet();
    const TBsColumn *address = results ? results->FindColumn(addressColumn) : nullptr;
    if (!address)
        return {};
    QSet<QString> distinct;
    // Blank addresses (jobs without one) are left out, and the set drops repeats before sorting.
    // For example, b, a, b gives a, b.
    for (int row = 0; row < results->rowCount(); ++row) {
        const QString value = results->value(*address, row);
        if (!value.isEmpty())
            distinct.insert(value);
    }
    QStringList sorted(distinct.begin(), distinct.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void MonitorDataGrid::rowsReloading()
{
    if (m_resolver)
        m_resolver->SetWorkList(clientAddresses());
}

QString MonitorDataGrid::cellText(int row, int column) const
{
    const auto *grid = static_cast<const TBsGridModel *>(model());
    const TBsColumn *source = grid->column(column);
    // Any column other than RMTLOC, or a grid without a resolver, shows the base text.
    if (!m_resolver || !source || source->Name != locationColumn)
        return TBsDataGrid::cellText(row, column);
    const TBsColumn *address = ResultSet()->FindColumn(addressColumn);
    const QString ip = address ? ResultSet()->value(*address, row) : QString();
    // The RMTLOC value itself is not shown: the text comes from the same row's IPADDR.
    return ip.isEmpty() ? QStringLiteral("*LOCAL") : m_resolver->LookupName(ip);
}

int MonitorDataGrid::GetListColumnIndex(const QString &name) const
{
    const TBsResults *results = ResultSet();
    // Searches every result column by exact name, hidden or not, whereas SelectListItem looks only
    // at the shown columns.
    for (int i = 0; i < int(results->ColList.size()); ++i) {
        if (results->ColList[i]->Name == name)
            return i;
    }
    return -1;
}

bool MonitorDataGrid::SelectListItem(const QString &value, const QString &columnName)
{
    const auto *grid = static_cast<const TBsGridModel *>(model());
    const TBsColumn *wanted = ResultSet()->FindColumn(columnName);
    int listColumn = -1;
    for (int section = 0; wanted && section < grid->columnCount(); ++section) {
        // The result column is matched to a shown column by description, so when two columns share
        // a description the first shown one is used.
        if (grid->column(section)->Desc == wanted->Desc) {
            listColumn = section;
            break;
        }
    }
    for (int row = 0; listColumn >= 0 && row < grid->rowCount(); ++row) {
        // Compares the shown text, so RMTLOC matches on host names; both sides are upper-cased so
        // letter case is ignored.
        if (QString::localeAwareCompare(cellText(row, listColumn).toUpper(), value.toUpper()) == 0) {
            clearSelection();
            selectRow(row);
            scrollTo(grid->index(row, listColumn));
            if (QWidget *owner = window())
                owner->raise();
            return true;
        }
    }
    // Reached when the column is unknown, is not shown, or no row matches.
    Dialogs::showMessage(QStringLiteral("Value ") + value + QStringLiteral(" not found in column ")
                         + (wanted ? wanted->Desc : columnName));
    return false;
}
