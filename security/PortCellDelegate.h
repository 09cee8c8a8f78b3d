#pragma once

#include <QStyledItemDelegate>

// The port cells of the policy editor's interface grid: typed characters other than
// digits are refused with the system's message and never reach the cell. Editing keys
// (backspace, Enter, Escape, Tab, the arrows) keep their meaning; a pasted value is
// checked when the cell takes it.
class PortCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QString refusal();

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;
};
