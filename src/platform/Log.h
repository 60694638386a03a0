#pragma once

#include <QString>

#include <functional>

namespace zoz::platform {

// The one debug log of the program. Lines go to standard error and, when set, to a log file.
class Log
{
public:
    // A line of the program itself: "ZozidORE: " + text.
    static void program(const QString &text);
    // A line written as given (service lines carry their own "Name: " prefix).
    static void line(const QString &text);

    // A short stand-in for a value no line may hold (a user id, an e-mail address): the same
    // value always gives the same eight hex digits, which tell accounts apart without naming them.
    static QString digest(const QString &value);

    static void setLogFile(const QString &path);
    // Receives every line as well (tests read what was logged); null to remove.
    static void setSink(std::function<void(const QString &)> sink);
    static void setQuiet(bool quiet); // no standard-error output
};

} // namespace zoz::platform
