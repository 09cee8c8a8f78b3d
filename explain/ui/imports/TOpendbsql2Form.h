#pragma once

#include "explain/ui/imports/ProfileImport.h"

#include <QDialog>

class LazyComboBox;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TBsComm;

// "Import database profile information": picks statements out of a database profile's
// collected data by ranking, job, program, file and operations. Import makes the views
// in QTEMP that select them and leaves the SELECT that reads them in SourceSql; the
// explain window then loads the statements. The choices are kept for the next import.
class TOpendbsql2Form : public QDialog
{
    Q_OBJECT

public:
    explicit TOpendbsql2Form(TBsComm *connection, QWidget *parent = nullptr);

    QString SourceSql;

    QTreeWidget *ProfList;
    QLabel *NoProfiles;
    QPushButton *ImportButton;
    // SQL
    QRadioButton *AllSql, *CommonSql, *NewSql, *TopSql, *IOSql, *LongSql;
    QLineEdit *MaxSql;
    // Job, program, file
    LazyComboBox *JobUser, *JobName, *JobNumber, *PgmName, *PgmLib, *Lib, *Fil;
    QRadioButton *SqlFile, *PfFile, *IdxFile;
    QCheckBox *ReuseOdp;
    // Operations
    QCheckBox *TableScan, *UsedIndex, *TempIndex, *TempFile, *TimeOut, *DataConv, *OrderBy, *GroupBy, *Join, *Union,
        *SubQuery;
    QRadioButton *OrClause, *AndClause;
    // Statistics (a hidden page whose settings are kept)
    QRadioButton *TotSql, *AvgSql, *IndSql, *TotStat, *LimitStat;
    QCheckBox *PrepTime, *OpenTime, *FetchTime, *CloseTime, *OptTime, *OdpTime;
    QGroupBox *ElapsedTime;

    // ...\Corvellinthra\SqlExplain\ : the 31 choices.
    static QString key();

    void Button1Click(); // "Import"
    // The dialog's choices as the views are built from them.
    ProfileImport::Choice choice() const;

private:
    TBsComm *m_connection;

    void createControls();
    QWidget *sqlPage();
    QWidget *jobPage();
    QWidget *programPage();
    QWidget *filePage();
    QWidget *operationsPage();
    QWidget *statisticsPage();
    void connectLists();
    void loadProfiles();
    void fill(LazyComboBox *list, const QString &select, const QString &column);
    void rankingChanged();
    void updateImport();
    void readSettings();
    void writeSettings() const;
    // The 31 settings: the check boxes and radio buttons under their value names.
    QList<std::pair<QString, QAbstractButton *>> settingButtons() const;
    bool runViews(const QStringList &statements);

    QTabWidget *m_pages = nullptr;
};
