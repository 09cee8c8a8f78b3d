#pragma once

#include <QStyledItemDelegate>

// The up-down editor of the post dialog's "Release first N " cells: its box is read-only,
// blue with white text, so that only its arrows change the count, from 0 to the row's
// "of MAX jobs" (the cell of the same row in column `maxColumn`).
class ReleaseCountDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ReleaseCountDelegate(int maxColumn, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int m_maxColumn;
};
