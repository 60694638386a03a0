// The program's code as a module: the launcher (main.cpp) loads it while the empty window
// paints its first frame, then hands the window over.
#include "main/Assembly.h"

#include <QMainWindow>

extern "C" Q_DECL_EXPORT QObject *zozidoreStart(QMainWindow *window, QObject *hold)
{
    return zoz::app::startProgram(std::unique_ptr<QMainWindow>(window), hold, zoz::assembly::programParts());
}
