/*
 * Keeps a tree widget's header in step with the chosen columns. A fixed column list is applied
 * once. A width function is applied again whenever the viewport's width changes, and each column
 * is then widened to fit its contents.
 */
#include "usage/explorer/ExploreLayout.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

ExploreLayout *ExploreLayout::of(QTreeWidget *list)
{
    // There is one layout per list. The first call creates it as a child of the list and later
    // calls find it, so it lives and dies with the list.
    auto *layout = list->findChild<ExploreLayout *>(QString(), Qt::FindDirectChildrenOnly);
    return layout ? layout : new ExploreLayout(list);
}

ExploreLayout::ExploreLayout(QTreeWidget *list) : QObject(list), m_list(list)
{
    list->viewport()->installEventFilter(this);
}

void ExploreLayout::setColumns(const QList<ExploreColumns::Column> &columns)
{
    // Clearing the width function stops the resize filter from reapplying an earlier view's
    // columns.
    m_byWidth = nullptr;
    apply(columns);
}

void ExploreLayout::setColumns(ByWidth columns)
{
    m_byWidth = columns;
    m_appliedWidth = listWidth();
    apply(m_byWidth(m_appliedWidth));
}

void ExploreLayout::apply(const QList<ExploreColumns::Column> &columns)
{
    QStringList titles;
    for (const ExploreColumns::Column &column : columns)
        titles << column.title;
    m_list->setColumnCount(int(columns.size()));
    m_list->setHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i)
        m_list->header()->resizeSection(i, columns.at(i).width);
}

void ExploreLayout::showTextsWhole()
{
    QHeaderView *header = m_list->header();
    for (int column = 0; column < m_list->columnCount(); ++column) {
        const int given = header->sectionSize(column);
        m_list->resizeColumnToContents(column);
        // Each column keeps whichever is wider: its given width or the width of its contents.
        header->resizeSection(column, std::max(given, header->sectionSize(column)));
    }
}

bool ExploreLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_byWidth && listWidth() != m_appliedWidth) {
        m_appliedWidth = listWidth();
        apply(m_byWidth(m_appliedWidth));
        showTextsWhole();
    }
    return QObject::eventFilter(watched, event);
}

int ExploreLayout::listWidth() const
{
    return m_list->viewport()->width();
}
