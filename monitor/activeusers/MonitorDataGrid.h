#pragma once

#include "clientshell/widgets/TBsDataGrid.h"
#include "monitor/activeusers/TResolveIp.h"

#include <memory>

// The monitor's grid: the shared grid plus, for the active users list, the client
// addresses shown as host names. Each reload of the rows hands the distinct
// addresses (IPADDR) to the resolver thread; the remote-location column (RMTLOC)
// shows "*LOCAL" for a job without an address, else the cached name or, until the
// name is known, the address. The list is repainted as names arrive, so nothing on
// the user-interface thread waits for a lookup.
class MonitorDataGrid : public TBsDataGrid
{
    Q_OBJECT

public:
    // With a lookup the grid resolves addresses (the active users list); tests give
    // their own lookup, the window the platform's.
    explicit MonitorDataGrid(QWidget *parent = nullptr);
    void resolveAddresses(TResolveIp::ReverseLookup lookup = {});
    ~MonitorDataGrid() override;

    TResolveIp *Resolver() const { return m_resolver.get(); }

    // Selects the first row whose value in `columnName` equals `value` (letter case
    // ignored) and shows it; reports "not found" when none does or the current view
    // does not show the column.
    bool SelectListItem(const QString &value, const QString &columnName);
    // Position of the result column of exactly that name, hidden ones counted; -1 when none.
    int GetListColumnIndex(const QString &name) const;

    // The distinct client addresses of the rows, sorted.
    QStringList clientAddresses() const;

    QString cellText(int row, int column) const override;

protected:
    void rowsReloading() override;

private:
    std::unique_ptr<TResolveIp> m_resolver;
};
