/*
 * Loads Qt's French catalogue and installs it on the application, or logs the folder searched and
 * returns null.
 */
#include "app/startup/QtTranslations.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zoz::app {

QTranslator *installQtTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Language, prefix and separator make the file name, as in qtbase_fr.qm.
    if (!translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        platform::Log::line(QStringLiteral("Qt's French translations not found in ") + folder);
        // Deleted at once, since its parent would keep it until the application ends.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace zoz::app
