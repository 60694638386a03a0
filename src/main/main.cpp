// The launcher: the empty window and its first frame with Qt Widgets alone, while the program's
// code (Program.cpp, a module beside this executable with every library it needs) is loaded on a
// thread of its own; the window is then handed over to it.
#include "app/startup/FirstFrame.h"
#include "app/startup/FirstPaintProbe.h"
#include "platform/HeapTuning.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <QMessageBox>

#include <thread>

namespace {

using StartFunction = QObject *(*)(QMainWindow *, QObject *);

} // namespace

int main(int argc, char *argv[])
{
    // Before QApplication starts any thread: the heap setting holds for the whole process.
    zoz::platform::keepFreedHeapMemory();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZozidORE"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZozidORE"));
    QApplication::setApplicationVersion(QStringLiteral(ZOZ_VERSION));
    zoz::app::FirstPaintProbe::installIfAsked();

    QLibrary program(QCoreApplication::applicationDirPath() + QStringLiteral("/zoz_program"));
    std::unique_ptr<QMainWindow> window;
    QObject *hold = nullptr;
    QObject *started = nullptr;
    std::thread loader;
    const auto handOver = [&] {
        loader.join();
        const auto start = reinterpret_cast<StartFunction>(program.resolve("zozidoreStart"));
        if (!start) {
            QMessageBox::critical(
                nullptr, QStringLiteral("ZozidORE"),
                QStringLiteral("Le programme n'a pas pu être chargé depuis le dossier %1.\n\n%2")
                    .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()),
                         program.errorString()));
            QCoreApplication::exit(1);
            return;
        }
        started = start(window.release(), hold);
    };
    auto first = zoz::app::showFirstWindow(zoz::app::kFirstFrameHoldLimit);
    window = std::move(first.window);
    hold = first.hold;
    // After the show, which loads Qt's own plugins: they would wait for the module's loading.
    loader = std::thread([&] {
        program.load();
        QMetaObject::invokeMethod(&application, handOver, Qt::QueuedConnection);
    });

    const int code = QApplication::exec();
    if (loader.joinable())
        loader.join();
    delete started;
    return code;
}
