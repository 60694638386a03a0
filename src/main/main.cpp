#include "data/DatabaseHelper.h"
#include "data/sql/SqlError.h"
#include "platform/Log.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZozidORE"));
    QApplication::setApplicationVersion(QStringLiteral(ZOZ_VERSION));

    using namespace zoz;
    data::DatabaseHelper::initDatabaseFactory();
    try {
        data::DatabaseHelper::instance().database();
    } catch (const data::DatabaseFileError &e) {
        platform::Log::program(QStringLiteral("cannot open the database: ") + e.message());
        QMessageBox::critical(nullptr, QStringLiteral("ZozidORE"), e.userMessage());
        return 1;
    } catch (const std::exception &e) {
        platform::Log::program(QStringLiteral("cannot open the database: ") + QString::fromUtf8(e.what()));
        QMessageBox::critical(nullptr, QStringLiteral("ZozidORE"),
                              QStringLiteral("Impossible d'ouvrir la base de données locale."));
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZozidORE"));
    window.setCentralWidget(new QLabel(QStringLiteral("ZozidORE"), &window));
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
