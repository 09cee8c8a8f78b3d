#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

// The console's status bar, under the tree and the grid so that its counts have the
// window's whole width: five panels in money green, "Total advised", "Total displayed",
// "High", "Medium" and "Low", each its caption and its count, in equal shares of the
// bar and never narrower than its text.
class AdviceStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit AdviceStatusBar(QWidget *parent = nullptr);

    // The five counts, in the panels' order.
    void showCounts(const QStringList &counts);
    QString text(int panel) const;

private:
    QList<QLabel *> m_panels;
};
