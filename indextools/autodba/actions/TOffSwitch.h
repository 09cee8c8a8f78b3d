#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class TBsComm;
class TBsDataGrid;

// The master permission switch shown above the console's grid in the Permissions
// view: YKCONFIG property 83 says whether the individual permissions are in effect.
// While it is off the grid is disabled, so the permissions cannot be changed. It
// always shows the state the host holds: after a click it reads the property back.
class TOffSwitch : public QWidget
{
    Q_OBJECT

public:
    TOffSwitch(QWidget *owner, TBsDataGrid *grid, TBsComm *connection);

    // The console may free its grid first.
    QPointer<TBsDataGrid> AutoDbaGrid;
    QPushButton *BitBtn1 = nullptr;
    QList<QIcon> ImageList1; // 0 off, 1 on

    static QString enableCaption();  // "Enable permissions"
    static QString disableCaption(); // "Disable permissions"

    // Reads the switch again and applies it to the grid.
    void Refresh();
    void RefreshOffSwitch();
    // True when property 83 holds "*YES".
    bool GetBigSwitchPermissionSetting();
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TBsComm *m_connection;
    void applyToGrid();

    bool m_on = false;
};
