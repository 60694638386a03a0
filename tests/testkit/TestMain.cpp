/*
 * Collects test class factories by name and runs them in one process under one QApplication.
 * Static initialisers fill the registry before main starts; runAll then goes through it in name
 * order, and each test object is destroyed before the next is built.
 */
#include "testkit/TestMain.h"

#include "platform/Log.h"

#include <QApplication>
#include <QTest>
#include <QThreadPool>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace zoz::testkit {

namespace {
// A local static is built on first use, so registration works whatever order the source files are
// initialised in.
std::map<std::string, std::function<QObject *()>> &registry()
{
    static std::map<std::string, std::function<QObject *()>> r;
    return r;
}
} // namespace

int registerTestClass(const char *name, std::function<QObject *()> factory)
{
    registry()[name] = std::move(factory);
    return 0;
}

// Usage: tst_x [-class Name] [Qt Test options...]
int runAll(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZozidORE"));
    platform::Log::setQuiet(qEnvironmentVariableIsEmpty("ZOZ_TEST_LOG"));
    QStringList args = QApplication::arguments();
    QString only;
    const int at = int(args.indexOf(QStringLiteral("-class")));
    // Both words are removed because Qt Test would reject an option it does not know.
    if (at >= 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.remove(at, 2);
    }
    int failures = 0;
    for (auto &[name, factory] : registry()) {
        if (!only.isEmpty() && only != QString::fromStdString(name))
            continue;
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), args);
    }
    // No worker left running while the process exits and the leak check stops every thread.
    QThreadPool::globalInstance()->waitForDone();
    return failures == 0 ? 0 : 1;
}

} // namespace zoz::testkit

int main(int argc, char **argv)
{
    return zoz::testkit::runAll(argc, argv);
}
