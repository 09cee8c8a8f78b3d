#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The four estimated-time thresholds of a policy, in seconds. "*NOMAX" leaves a
// threshold unused, and every threshold after it as well; the finite ones rise
// strictly, and each covers the times up to the next one's value minus 1.
class Thresholds
{
public:
    using Boxes = std::array<QString, 4>;

    static QString noMax(); // "*NOMAX"
    static bool isNoMax(const QString &text); // whatever the case
    static const QStringList &choices(); // the boxes' lists: "10" .. "1200", "*NOMAX"
    static Boxes initial();              // "20", "60", "300", "*NOMAX"

    struct Outcome
    {
        enum class Kind {
            Incomplete, // a box is empty: nothing is derived yet
            Invalid,    // `problem` says why; the boxes stay as they were
            Valid
        };
        Kind kind = Kind::Incomplete;
        QString problem;
        Boxes boxes;                   // as they must read
        Boxes labels;                  // "to 59", "and higher"; empty while hidden
        std::array<bool, 4> pages{};   // the threshold's page of actions is shown

        bool isValid() const { return kind == Kind::Valid; }
    };

    // From box 4 down to box 1: a "*NOMAX" box makes every later one "*NOMAX", and a
    // finite box that is not below the next is lowered to the next one's value minus 1.
    // A box that is neither "*NOMAX" nor a whole number of 1 or more, or one lowered
    // below 1, makes the whole set invalid.
    static Outcome validate(const Boxes &boxes);
};
