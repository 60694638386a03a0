#include "app/widgets/BottomSheet.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"

#include "testkit/TestMain.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zoz::app;
using namespace std::chrono_literals;

class TestSharedWidgets : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_window->show();
    }
    void cleanup() { m_window.reset(); }

    void snackBarTakesItsToneAndGoesAway()
    {
        SnackBar *bar = SnackBar::show(m_window.get(), QStringLiteral("✅ Appel enregistré avec succès !"),
                                       {.duration = 100ms});
        QCOMPARE(bar->background(), QColor(0x15, 0x8A, 0x3D));
        QCOMPARE(bar->accessibleName(), QStringLiteral("✅ Appel enregistré avec succès !"));
        QVERIFY(bar->geometry().bottom() <= m_window->height());
        QCOMPARE(SnackBar::current(m_window.get()), bar);
        QTRY_VERIFY(!SnackBar::current(m_window.get()));
    }

    void newSnackBarReplacesTheShownOne()
    {
        QPointer<SnackBar> first = SnackBar::show(m_window.get(), QStringLiteral("❌ Erreur"));
        QCOMPARE(first->duration(), 4000ms);
        SnackBar *second =
            SnackBar::show(m_window.get(), QStringLiteral("Info"), {.background = QColor(Qt::blue)});
        QCOMPARE(SnackBar::current(m_window.get()), second);
        QCOMPARE(second->background(), QColor(Qt::blue));
        QTRY_VERIFY(!first);
    }

    void snackBarActionRunsOnce()
    {
        int opened = 0;
        SnackBar *bar = SnackBar::show(
            m_window.get(), QStringLiteral("Fichier exporté"),
            {.duration = 5000ms, .actionLabel = QStringLiteral("Ouvrir"), .action = [&] { ++opened; }});
        auto *button = bar->findChild<QPushButton *>();
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("Ouvrir"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QTRY_VERIFY(!SnackBar::current(m_window.get()));
    }

    void bottomSheetGivesItsResult()
    {
        auto *content = new QPushButton(QStringLiteral("Choisir"));
        BottomSheet *sheet =
            BottomSheet::open(m_window.get(), content, {.accessibleName = QStringLiteral("Choix")});
        QCOMPARE(BottomSheet::of(content), sheet);
        QVERIFY(sheet->panel()->geometry().bottom() >= m_window->height() - 1);
        QVERIFY(sheet->panel()->height() <= m_window->height() * 9 / 16);
        QFuture<QVariant> result = sheet->result();
        connect(content, &QPushButton::clicked, sheet, [content] { BottomSheet::of(content)->close(42); });
        QTest::mouseClick(content, Qt::LeftButton);
        QVERIFY(result.isFinished());
        QCOMPARE(result.result(), QVariant(42));
    }

    void backdropDismissesOnlyADismissibleSheet()
    {
        BottomSheet *locked =
            BottomSheet::open(m_window.get(), new QLabel(QStringLiteral("A")), {.dismissible = false});
        QTest::mouseClick(locked, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!locked->result().isFinished());
        locked->close();

        BottomSheet *open = BottomSheet::open(m_window.get(), new QLabel(QStringLiteral("B")));
        QFuture<QVariant> result = open->result();
        QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(result.isFinished());
        QVERIFY(!result.result().isValid());
    }

    void confirmDialogAnswers_data()
    {
        QTest::addColumn<int>("how"); // 0 confirm, 1 cancel, 2 close
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm") << 0 << true;
        QTest::newRow("cancel") << 1 << false;
        QTest::newRow("closed without a button") << 2 << false;
    }
    void confirmDialogAnswers()
    {
        QFETCH(int, how);
        QFETCH(bool, answer);
        QFuture<bool> reply =
            ConfirmDialog::ask(m_window.get(), {.title = QStringLiteral("Supprimer la classe ? ⚠️"),
                                                .message = QStringLiteral("Êtes-vous sûr ?"),
                                                .confirmLabel = QStringLiteral("Supprimer"),
                                                .destructive = true});
        auto *dialog = m_window->findChild<ConfirmDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->confirmButton()->property("kind").toString(), QStringLiteral("danger"));
        if (how == 0)
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else if (how == 1)
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else
            dialog->close();
        QTRY_VERIFY(reply.isFinished());
        QCOMPARE(reply.result(), answer);
    }
};

ZOZ_TEST_CLASS(TestSharedWidgets)
#include "tst_Widgets.moc"
