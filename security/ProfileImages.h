#pragma once

#include <QIcon>

// The pictures of the security program's profile lists, numbered as in its image list:
// a user profile, and a group profile (also *PUBLIC, which stands for every profile).
class ProfileImages
{
public:
    enum Image { User = 5, Group = 6 };

    static QIcon icon(Image image);
    static QIcon forProfile(bool isGroup) { return icon(isGroup ? Group : User); }
};
