#pragma once

#include <QString>

namespace zoz::platform {

// The folders the program reads and writes. Tests redirect each one to a temporary folder.
class KnownFolders
{
public:
    enum class Folder { AppData, ApplicationSupport, Documents, Databases };

    // The folder named by APPDATA (roaming application data); empty when the variable is unset or empty.
    static QString appData();
    // The program's own application-support folder; empty when the system gives none.
    static QString applicationSupport();
    static QString documents();
    // Where the database layer keeps databases by default: a folder of the program's own.
    static QString databases();

    // True in a run under our test runner (ZOZIDORE_TEST_RUN set), unless a test overrides it.
    static bool isTestRun();

    static void setOverride(Folder folder, const QString &path);
    static void clearOverrides();
    static void setTestRunOverride(int value); // -1: from the environment, 0: no, 1: yes
};

} // namespace zoz::platform
