#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

// What the autonomic DBA console takes from the program's main window: the host's
// OS level and program library, the privilege gate, the PTF check and the grid's
// font and colour.
struct AutoDbaEnvironment
{
    QString as400Version;
    QString programLibrary;
    std::function<bool(const QString &code)> checkPriv;
    std::function<bool(const QString &ptf, const QString &product)> checkPtf;
    QFont gridFont;
    QColor gridColor = Qt::white;

    // The database program's main window.
    static AutoDbaEnvironment fromMainForm();
};
