#pragma once

#include <QIcon>
#include <QString>

// The 32 by 32 pictures of the console's advice categories: an index, marked with what
// the category advises (created, unused, select/omit, duplicate, 1TB, large pages,
// clustered, forced to disk). Drawn, so that each kind has a picture of its own.
class CategoryPictures
{
public:
    // By the category's MSGCAT code; an unknown code gets the plain index.
    static QIcon of(const QString &msgcat);
};
