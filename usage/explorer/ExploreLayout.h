#pragma once

#include "usage/explorer/ExploreColumns.h"

#include <QList>
#include <QObject>

class QTreeWidget;

// The columns of the explorer's list. Views whose columns share out the list's width
// (the children, the metadata, "No information") follow the list as it changes size, as
// when the window opens beside a maximised one or is maximised later; every column is
// at least as wide as its heading and its texts.
class ExploreLayout : public QObject
{
    Q_OBJECT

public:
    using ByWidth = QList<ExploreColumns::Column> (*)(int listWidth);

    // The list's own layout, made at its first use.
    static ExploreLayout *of(QTreeWidget *list);

    void setColumns(const QList<ExploreColumns::Column> &columns);
    void setColumns(ByWidth columns);
    // Widens each column to its heading and texts; a view may be filled before the list
    // has its width.
    void showTextsWhole();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ExploreLayout(QTreeWidget *list);
    void apply(const QList<ExploreColumns::Column> &columns);
    int listWidth() const;

    QTreeWidget *m_list;
    ByWidth m_byWidth = nullptr;
    int m_appliedWidth = -1;
};
