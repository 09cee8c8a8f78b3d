#pragma once

#include "clientshell/IdxListRow.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class TBsComm;

// What a tool takes from the main window of the program it runs in, given to it when it
// opens: the connected system and its connection, which the tool's reads go through
// (changing the connection closes every tool first), the levels and product libraries
// the host named at sign-on, how the tool was opened, the grid's look, the privilege
// gate and the main window's commands. The hand-offs are how one tool opens another without knowing it:
// the program that links both fills them in. An empty function is a command the
// program does not offer.
struct ToolContext
{
    QString system; // the active system when the tool opened
    TBsComm *connection = nullptr; // its connection; none when no system is connected
    QString as400Version;
    QString serverVersion = QStringLiteral("DBA1.0.000");
    QString programLibrary;
    QString dataLibrary;
    // "WIZARD" when the tool was opened from the welcome chooser, "NORMAL" from the
    // menus and tool bar.
    QString assistLevel;
    QFont gridFont;
    QColor gridColor = Qt::white;

    std::function<bool(const QString &code)> checkPriv;
    std::function<bool(const QString &ptf, const QString &product)> checkPtf;
    // The tool window of the view, brought to the front or opened; nullptr when none.
    std::function<QWidget *(const QString &viewId)> activateView;
    // A catalogue report over a table; empty, or the report engine's error.
    std::function<QString(const QString &reportId, const QString &table)> activateReport3;
    // An analysis report over a table; errors are shown in a box.
    std::function<void(const QString &report, const QString &table)> activateReport4;
    // Opens the collection schedule editor of a profile modally.
    std::function<void(QWidget *parent, qint64 profileId, const QString &caption)> scheduleProfile;

    // The explain hand-off: an explain window with `statements` in its SQL pane; false
    // when none could be opened.
    std::function<bool(const QStringList &statements)> explainStatements;
    // The index hand-off: the create-index dialog with `rows`, filed under `category`.
    std::function<void(QWidget *owner, const QList<IdxListRow> &rows, const QString &category)> createIndexes;

    // The main window's fields that name the open analysis navigation window and
    // "Reports and filters" tool window; each window sets and clears its own.
    QPointer<QWidget> *ResultPaine = nullptr;
    QPointer<QWidget> *MgrPaine = nullptr;

    // Asks the gate; on a refusal (or without a gate) shows `refusal` and gives false.
    bool allowed(const QString &code, const QString &refusal) const;
    // Changing the shared analysis catalogue is for whoever may change the product's
    // options; without a gate, anyone.
    bool mayChangeCatalogue() const { return !checkPriv || checkPriv(QStringLiteral("DBAOPT")); }
};
