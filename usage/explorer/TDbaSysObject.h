#pragma once

#include "usage/explorer/TDbaObject.h"

class ResultValues;
class TBsDescriptor;

// A node whose children and views come from the host.
class TDbaSysObject : public TDbaObject
{
public:
    using TDbaObject::TDbaObject;

    QString ObjName;

    // In a list of row values: the type text of the row's DBXATR and DBXUNQ, and the
    // keys of a grouped index.
    static const QString TypeText;
    static const QString KeysText;

    // Adds the child that one row of the result set describes; nodes whose children
    // do not come from rows add none.
    virtual void AddChild(const ResultValues &values, int row);
    // The type text of a catalogue attribute (DBXATR) and uniqueness (DBXUNQ).
    static QString ReturnIdxType(const QString &attribute, const QString &uniqueness);
    static int ReturnFileImage(const QString &attribute);

protected:
    bool LoadChildrenFromSql(const QString &sql);
    bool LoadChildrenFromProgram(const QString &program, const QString &library, TBsDescriptor *parameters);
    // One list row per result row, of the given columns (or TypeText), with the
    // image of the row's attribute.
    void listRows(const QString &sql, const QList<ExploreColumns::Column> &columns, const QStringList &values);
    // One list row per index of the rows (grouped by the name and library columns),
    // the values taken from the group's last row and KeysText its keys.
    void listIndexes(const QString &sql, const QList<ExploreColumns::Column> &columns, const QStringList &values,
                     const QString &nameColumn, const QString &libraryColumn);

private:
    bool addChildren(const TBsResults &results);
    QStringList rowValues(const TBsResults &results, int row, const QStringList &values, const QString &keys) const;
};
