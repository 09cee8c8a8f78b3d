/*
 * Builds five label panels in a horizontal layout, each with stretch 1 and a Minimum width policy.
 * showCounts writes caption plus count into the panels by index, so captions() and m_panels must
 * stay in the same order.
 */
#include "indextools/autodba/console/AdviceStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

const QString moneyGreen = QStringLiteral("#C0DCC0");

const QStringList &captions()
{
    static const QStringList list = {QStringLiteral("Total advised:   "), QStringLiteral("Total displayed:   "),
                                     QStringLiteral("High:            "), QStringLiteral("Medium:          "),
                                     QStringLiteral("Low:             ")};
    return list;
}

} // namespace

AdviceStatusBar::AdviceStatusBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background-color: %1; font-family: Tahoma; font-weight: bold;").arg(moneyGreen));
    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < captions().size(); ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        bar->addWidget(panel, 1);
        m_panels << panel;
    }
}

void AdviceStatusBar::showCounts(const QStringList &counts)
{
    // counts.value(i) yields an empty string for a missing entry, so a list shorter than five
    // leaves only the caption in the later panels.
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setText(captions().at(i) + counts.value(i));
}

QString AdviceStatusBar::text(int panel) const
{
    // value() gives nullptr for an index out of range, which returns an empty string instead of
    // reading past the list.
    return m_panels.value(panel) ? m_panels.at(panel)->text() : QString();
}
