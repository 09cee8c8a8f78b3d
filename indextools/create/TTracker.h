#pragma once

// The object of one item of the create-index dialog's category list: the history
// category's identifier in YKIXMCAT.
struct TTracker
{
    int CatId = -1;
};
