#pragma once

#include <QString>
#include <QStringList>

// One index definition handed to the create-index dialog: the index name as caption
// and seven sub-items: index library, description, file library, file, type code,
// key list and distinct-value count.
struct IdxListRow
{
    QString caption;
    QStringList subItems;
};
