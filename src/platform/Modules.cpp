/*
 * Finds a function in a module through a table that keeps the outcome of the module's first load,
 * a library or null. moduleSymbol() holds the mutex from the lookup through loading to resolving,
 * so two threads that ask for the same module load it once.
 */
#include "platform/Modules.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMutex>

namespace zoz::platform {

namespace {

QMutex g_mutex;

// Never destroyed: a loaded module stays for the life of the process. Null: could not be loaded.
QHash<QString, QLibrary *> &modules()
{
    static auto *loaded = new QHash<QString, QLibrary *>;
    return *loaded;
}

QStringList folders()
{
    QStringList list;
    // Qt knows the program's folder only once the application object exists. Before that only the
    // build folder is tried, and a failure then is remembered too.
    if (QCoreApplication::instance())
        list << QCoreApplication::applicationDirPath();
    // Cleaned so that it compares equal to the program's folder when both are the same, which is
    // then tried once.
    const QString built = QDir::cleanPath(QStringLiteral(ZOZ_MODULE_DIR));
    if (!list.contains(built))
        list << built;
    return list;
}

QLibrary *load(const QString &module)
{
    QStringList errors;
    for (const QString &folder : folders()) {
        auto *library = new QLibrary(QDir(folder).filePath(module));
        if (library->load())
            return library;
        // Kept until every folder has failed; a module found in the second folder logs nothing
        // about the first.
        errors << library->errorString();
        delete library;
    }
    Log::program(QStringLiteral("module ") + module + QStringLiteral(" not loaded (") +
                 errors.join(QStringLiteral("; ")) + u')');
    return nullptr;
}

} // namespace

QFunctionPointer moduleSymbol(const QString &module, const char *symbol)
{
    QMutexLocker lock(&g_mutex);
    auto it = modules().find(module);
    if (it == modules().end())
        it = modules().insert(module, load(module));
    if (!*it)
        return nullptr;
    const QFunctionPointer found = (*it)->resolve(symbol);
    if (!found)
        Log::program(QStringLiteral("module ") + module + QStringLiteral(" has no ") +
                     QString::fromLatin1(symbol));
    return found;
}

} // namespace zoz::platform
