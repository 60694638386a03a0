#pragma once

class QCoreApplication;
class QTranslator;

namespace zoz::app {

// Loads Qt's own French texts (file dialogs, context menus, standard buttons) from Qt's
// translations folder, so that the dialogs Qt draws speak as the rest of the program does.
// Returns the translator installed on app (owned by app), or null when none could be read.
QTranslator *installQtTranslations(QCoreApplication &app);

} // namespace zoz::app
