#pragma once

#include <QString>
#include <QStringList>

// One column of a result set: the field as the host describes it, how a grid shows
// it, and the mapping of raw values to shown texts (ValueList[i] is shown as
// SubstList[i]).
class TBsColumn
{
public:
    // DataPos of a column that no record description of the current refresh named:
    // its values read as empty.
    static constexpr int NotDescribed = -1;

    QString Name;           // the field name as the host describes it
    QString Desc;           // heading
    bool Visible = false;
    int DataPos = NotDescribed;
    int NativeType = 0;     // remote kind; 0 until described
    int NativeLen = 0;      // remote length
    int MaxBytes = 1;       // widest value in bytes
    int DspWidth = 0;       // display width
    QStringList ValueList;
    QStringList SubstList;

    // The text shown for a raw value: its mapping when the trimmed value is mapped
    // (compared without regard to case), else the trimmed value.
    QString GetMap(const QString &value) const;
    // The raw value of a shown text: the reverse of GetMap.
    QString UnMap(const QString &text) const;
};
