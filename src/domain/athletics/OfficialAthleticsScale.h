#pragma once

#include <QString>

#include <array>
#include <span>

namespace zoz::athletics {

// The built-in official athletics scale: for each school level, gender and event, twenty
// performances and the points each earns. Fixed data compiled into the program, never written,
// so it can be read from any thread.
class OfficialAthleticsScale
{
public:
    struct Row
    {
        // In the event's unit; the runs as one minutes.seconds number (2.47 is 2 min 47 s).
        double performance;
        double points;
    };

    struct List
    {
        const char *level;  // "TC", "1BAC", "2BAC", "1AC", "2AC", "3AC"
        const char *gender; // "M" or "F"
        const char *event;  // "1000m" or "600m", "Vitesse", "Saut en longueur", ...
        std::array<Row, 20> rows;
    };

    // Points the performance earns for that event or sport name, gender and school level: those
    // of the nearest row it reaches, never below the worst row's nor above the best row's; 0 for
    // a performance not above 0 or a name without an official list. A run accepts
    // minutes.seconds below 60 and seconds from 60 up (225 and 3.45 score alike). Performances
    // are compared with the rows to the hundredth (of a second for the runs).
    static double scoreFor(const QString &eventOrSport, const QString &gender, const QString &level,
                           double performance);

    // "F" when data::normalizeGender reads the text as a girl, else "M".
    static QString genderKey(const QString &gender);
    // The level, trimmed and upper-cased, when it is one of the six; else "TC".
    static QString levelKey(const QString &level);
    // The event key an event or sport name reaches for a gender key; empty when none.
    static QString eventKey(const QString &eventOrSport, const QString &genderKey);

    // Every list of the table, in no meaningful order.
    static std::span<const List> table();
    // The rows of one list as stored; empty when the table has no such list.
    static std::span<const Row> rows(const QString &level, const QString &genderKey, const QString &eventKey);
};

} // namespace zoz::athletics
