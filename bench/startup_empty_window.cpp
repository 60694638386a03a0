// The yardstick of the start-up benchmark: an empty QMainWindow (an empty central widget), shown
// the way the program shows its own, with the same first-paint probe.
#include "app/startup/FirstPaintProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    zoz::app::FirstPaintProbe::installIfAsked();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZozidORE"));
    window.resize(1280, 820);
    window.setCentralWidget(new QWidget);
    window.show();
    return QApplication::exec();
}
