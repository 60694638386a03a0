#include "platform/ui/FileDialogs.h"
#include "testkit/TestMain.h"

#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace zoz::platform;

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window that asked for a file goes while the dialog runs its own loop (a screen reader
    // can close a sheet under a modal dialog): the dialog goes with it and the pick is cancelled.
    void ownerClosedDuringThePick()
    {
        auto *owner = new QWidget;
        owner->show();
        QPointer<QFileDialog> seen;
        QTimer::singleShot(0, owner, [&] {
            // Polled: the dialog is up once its loop runs.
            auto *poll = new QTimer(owner);
            connect(poll, &QTimer::timeout, owner, [&, owner] {
                if (auto *dialog = owner->findChild<QFileDialog *>(); dialog && dialog->isVisible()) {
                    seen = dialog;
                    owner->deleteLater();
                }
            });
            poll->start(20);
        });
        const auto picked = FileDialogs::instance().pickFile(
            owner, {QStringLiteral("Choisir la liste des élèves"), {QStringLiteral("csv")}, true});
        QVERIFY(!picked);
        QTRY_VERIFY(seen.isNull()); // gone with its owner, never freed as a stack object
    }
};

ZOZ_TEST_CLASS(TestFileDialogs)
#include "tst_FileDialogs.moc"
