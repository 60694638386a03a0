#pragma once

#include <QObject>

#include <functional>

namespace zoz::testkit {

// Each test class of an executable registers itself; the executable's main runs them all.
int registerTestClass(const char *name, std::function<QObject *()> factory);
int runAll(int argc, char **argv);

} // namespace zoz::testkit

#define ZOZ_TEST_CLASS(Class)                                                                                \
    static const int zoz_registered_##Class =                                                                \
        ::zoz::testkit::registerTestClass(#Class, [] { return static_cast<QObject *>(new Class); });
