#pragma once

#include "app/ZozidoreApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/TempProfile.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>

namespace zoz::testkit {

// A fresh profile without a backend, in which the program's real parts start. Whatever the
// screens still ask of the database ends before the profile goes.
class ProgramProfile
{
public:
    ProgramProfile()
        : m_profile((qunsetenv("ZOZIDORE_BACKEND_URL"), qunsetenv("ZOZIDORE_BACKEND_KEY"),
                     std::make_unique<TempProfile>()))
    {
        // Repositories built by an earlier test of this executable hold its closed connection.
        data::RepositoryHub::instance().reinitialize().waitForFinished();
    }
    ~ProgramProfile()
    {
        data::RepositoryHub::instance().run([](data::RepositoryHub &) {}).waitForFinished();
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<TempProfile> m_profile;
};

// A class of this school year with `students` numbered students (boys and girls in turn) and a
// cycle of its own; gives the class and cycle ids.
inline std::pair<qint64, qint64> seedClassWithCycle(const QString &name, const QString &level, int students,
                                                    const QString &sport)
{
    auto &hub = data::RepositoryHub::instance();
    const qint64 year = hub.getActiveSchoolYearId().result();
    return hub
        .run([=](data::RepositoryHub &h) {
            auto &db = *h.databaseHelper().database();
            const qint64 cls =
                db.insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                        {QStringLiteral("level"), level},
                                                        {QStringLiteral("school_year_id"), year}});
            for (int i = 1; i <= students; ++i)
                db.insert(QStringLiteral("student"),
                          {{QStringLiteral("classroom_id"), cls},
                           {QStringLiteral("name"), QStringLiteral("Élève %1").arg(i)},
                           {QStringLiteral("numero"), QString::number(i)},
                           {QStringLiteral("gender"), i % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
            const qint64 cycle = db.insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                                     {QStringLiteral("classroom_id"), cls},
                                                                     {QStringLiteral("cycle_number"), 1},
                                                                     {QStringLiteral("semester"), 1},
                                                                     {QStringLiteral("sport_name"), sport}});
            return std::pair(cls, cycle);
        })
        .result();
}

// Starts the program as the executable does; a failure to start fails the test.
inline void startProgram(app::Startup &startup)
{
    QSignalSpy started(&startup, &app::Startup::started);
    QSignalSpy failed(&startup, &app::Startup::failed);
    startup.start();
    QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty() || !failed.isEmpty(), 20000);
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
}

// The tour seen and the onboarding done, as for a teacher who has used the program before.
inline void passFirstStart(const app::ZozidoreApp &program)
{
    const app::ShellContext &context = program.context();
    const QFuture<void> seen = context.guidance->markProductTourSeen();
    const QFuture<void> onboarded = context.account->markOnboardingCompleted();
    QTRY_VERIFY(seen.isFinished() && onboarded.isFinished());
}

// The screen the program's window shows, when it is a Screen.
template <typename Screen = QWidget> Screen *shownPage(const app::ZozidoreApp &program)
{
    auto *view = qobject_cast<app::RouterView *>(program.window()->centralWidget());
    return view ? qobject_cast<Screen *>(view->currentPage()) : nullptr;
}

} // namespace zoz::testkit
