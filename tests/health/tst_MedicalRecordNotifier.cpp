/*
 * Follows a medical record from typed text to its row and back: first the conversions between form
 * and record alone, then the notifier that loads, edits and saves one student's record. Most
 * notifier cases start with loaded(), change the form, await save() and then look at the row
 * itself. Two rules run through them: a save is refused when a typed number cannot be read or the
 * record did not load, and a speed taken from a shuttle run is shown but not stored. The file
 * modes of the health data and the photo changes come last.
 */
#include "HealthFixture.h"
#include "data/repositories/MedicalRecordRepository.h"
#include "health/MedicalForm.h"
#include "health/MedicalRecordNotifier.h"
#include "health/MedicalReportPdf.h"
#include "platform/Log.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QImage>
#include <QSemaphore>
#include <QTest>

using namespace zoz;
using namespace zoz::health;
using testkit::await;

class TestMedicalRecordNotifier : public QObject
{
    Q_OBJECT

    HealthFixture f;
    // Filled by the sink that init() installs. The sink refers to this object, so cleanup() takes
    // it off again.
    QStringList m_log;

    // Null means that the load did not end. A load that ended in an error still returns a
    // notifier, with loadError set, which saveRefused needs.
    std::unique_ptr<MedicalRecordNotifier> loaded(const data::StudentRecord &s)
    {
        auto n = std::make_unique<MedicalRecordNotifier>(s, &f.mutations);
        if (!await(n->load()))
            return nullptr;
        return n;
    }
    // Reads through the repository and not through the notifier, so a value that only lives in the
    // form cannot pass for a saved one.
    std::optional<StudentMedicalRecord> stored(qint64 studentId)
    {
        return data::RepositoryHub::instance().medicalRecordRepository()->getMedicalRecord(studentId);
    }

private Q_SLOTS:
    void init()
    {
        f.setUp();
        m_log.clear();
        // Installed after setUp(), so m_log holds the lines of the case and not those of opening
        // the database.
        platform::Log::setSink([this](const QString &line) { m_log.append(line); });
    }
    void cleanup()
    {
        platform::Log::setSink(nullptr);
        f.tearDown();
    }

    // The last four columns are the values expected in the row; an invalid QVariant stands for
    // NULL.
    void formToRecord_data()
    {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("vma");
        QTest::addColumn<bool>("pai");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QVariant>("storedFc");
        QTest::addColumn<QVariant>("storedVma");
        QTest::addColumn<QVariant>("storedProtocol");
        QTest::addColumn<QVariant>("storedNotes");
        // A comma is read as the decimal sign. PAI is off, so the protocol that was typed is
        // dropped and its column ends as NULL.
        QTest::newRow("decimal comma") << "72"
                                       << "12,5" << false << "Ventoline"
                                       << "  " << QVariant(72) << QVariant(12.5) << QVariant() << QVariant();
        // 72.5 is not a whole number, so the heart rate becomes NULL, while the speed and the
        // notes are read without their outer blanks.
        QTest::newRow("heart rate not whole")
            << "72.5"
            << " 11.5 " << true << ""
            << " Vertiges " << QVariant() << QVariant(11.5) << QVariant(QString(""))
            << QVariant(QStringLiteral("Vertiges"));
        QTest::newRow("unreadable vma")
            << ""
            << "abc" << true << " Trousse "
            << "" << QVariant() << QVariant() << QVariant(QStringLiteral("Trousse")) << QVariant();
    }
    // The conversion itself refuses nothing: text it cannot read simply becomes NULL. Refusing is
    // the work of save(), covered by typedNumbers, and it keeps such a NULL from replacing a
    // stored value.
    void formToRecord()
    {
        QFETCH(QString, fc);
        QFETCH(QString, vma);
        QFETCH(bool, pai);
        QFETCH(QString, protocol);
        QFETCH(QString, notes);
        QFETCH(QVariant, storedFc);
        QFETCH(QVariant, storedVma);
        QFETCH(QVariant, storedProtocol);
        QFETCH(QVariant, storedNotes);
        MedicalForm form;
        form.fcText = fc;
        form.vmaText = vma;
        form.hasPai = pai;
        form.paiText = protocol;
        form.notesText = notes;
        const QVariantMap cols = formColumns(recordFromForm(form, 3, std::nullopt));
        // Null is compared on its own, because a NULL turned into a number reads as 0 and would
        // look like a stored 0.
        QCOMPARE(cols.value("fc_repos").isNull(), storedFc.isNull());
        if (!storedFc.isNull())
            QCOMPARE(cols.value("fc_repos").toLongLong(), storedFc.toLongLong());
        QCOMPARE(cols.value("vma").isNull(), storedVma.isNull());
        if (!storedVma.isNull())
            QCOMPARE(cols.value("vma").toDouble(), storedVma.toDouble());
        QCOMPARE(cols.value("pai_protocol").isNull(), storedProtocol.isNull());
        QCOMPARE(cols.value("pai_protocol").toString(), storedProtocol.toString());
        QCOMPARE(cols.value("medical_report").isNull(), storedNotes.isNull());
        QCOMPARE(cols.value("medical_report").toString(), storedNotes.toString());
        // The certificate columns are never the form's.
        QVERIFY(!cols.contains("has_medical_certificate"));
        QVERIFY(!cols.contains("certificate_path"));
    }

    // The way from numbers to text: a decimal measure shows at least one decimal, so 12 becomes
    // "12.0", and 7.25 keeps both of its own. The heart rate is whole and has none.
    void recordToForm()
    {
        StudentMedicalRecord r;
        r.studentId = 1;
        r.vma = 12;
        r.ird = 7.25;
        r.fcRepos = 64;
        r.lateraliteMain = QStringLiteral("côté");
        const MedicalForm form = formFromRecord(r);
        QCOMPARE(form.vmaText, QStringLiteral("12.0"));
        QCOMPARE(form.irdText, QStringLiteral("7.25"));
        QCOMPARE(form.fcText, QStringLiteral("64"));
        // An odd laterality is kept as it is.
        QCOMPARE(recordFromForm(form, 1, r).lateraliteMain, QStringLiteral("côté"));
        // withCondition() gives nothing back when there is nothing to add: a condition already
        // listed, compared without outer blanks, or a blank one. Otherwise it returns the longer
        // list.
        QCOMPARE(withCondition({"Asthme d'effort"}, " Asthme d'effort "), std::nullopt);
        QCOMPARE(withCondition({}, "   "), std::nullopt);
        QCOMPARE(withCondition({"A"}, " B "), (QStringList{"A", "B"}));
    }

    // Up to stage 25 the speeds follow 8 + 0.5 × stage: stage 9 gives 12.50 and stage 25 gives
    // 20.50. A larger result, such as 30, is taken as a speed already in km/h.
    void shuttleVma_data()
    {
        QTest::addColumn<QVariant>("storedVma");
        QTest::addColumn<QList<double>>("results"); // oldest first, one day apart
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("run");
        QTest::newRow("none") << QVariant() << QList<double>{} << ""
                              << "";
        QTest::newRow("stage 0 gives nothing") << QVariant() << QList<double>{0} << ""
                                               << "";
        QTest::newRow("stage 9") << QVariant() << QList<double>{9} << ""
                                 << "12.50 km/h d'après le test navette du 01/01/2025";
        QTest::newRow("stage 25") << QVariant() << QList<double>{25} << ""
                                  << "20.50 km/h d'après le test navette du 01/01/2025";
        QTest::newRow("a speed above 25") << QVariant() << QList<double>{30} << ""
                                          << "30.00 km/h d'après le test navette du 01/01/2025";
        // The date decides and not the better result: the older stage 12 would have given 14.00.
        QTest::newRow("the newest") << QVariant() << QList<double>{12, 9} << ""
                                    << "12.50 km/h d'après le test navette du 02/01/2025";
        // A stored 0 counts as no measure, so the run is still offered beside it; a stored 11.5 in
        // the next row hides it.
        QTest::newRow("stored 0 shown beside") << QVariant(0.0) << QList<double>{9} << "0.0"
                                               << "12.50 km/h d'après le test navette du 01/01/2025";
        QTest::newRow("stored 11.5 kept") << QVariant(11.5) << QList<double>{9} << "11.5"
                                          << "";
    }
    // A run's VMA is shown as such beside the field; the field holds the stored VMA only.
    void shuttleVma()
    {
        QFETCH(QVariant, storedVma);
        QFETCH(QList<double>, results);
        QFETCH(QString, field);
        QFETCH(QString, run);
        const data::StudentRecord s = f.addStudent(QStringLiteral("Ali"));
        // Without a stored value no row is inserted at all, so those cases also cover a student
        // who has no record yet.
        if (storedVma.isValid())
            f.db().execute(
                QStringLiteral("INSERT INTO student_medical_record (student_id, vma) VALUES (?, ?)"),
                {*s.id, storedVma});
        // The first result falls on 1 January 2025 and each later one a day after, under its own
        // session number.
        for (int i = 0; i < results.size(); ++i)
            f.addShuttle(*s.id, results.at(i), QDate(2025, 1, 1 + i).toString(Qt::ISODate), i + 1);
        auto n = loaded(s);
        QVERIFY(n);
        QCOMPARE(n->state().form.vmaText, field);
        // No run at all is compared as an empty text.
        QCOMPARE(n->state().runVma ? runVmaText(*n->state().runVma) : QString(), run);
        QVERIFY(n->state().canSave());
    }

    // A save never stores the run's VMA, so a later run shows; a typed VMA is the teacher's.
    void runVmaNeverStored()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Ali"));
        f.addShuttle(*s.id, 9, QStringLiteral("2025-01-10"), 1);
        auto n = loaded(s);
        QVERIFY(await(n->save()));
        // The save did create a row, but its speed stays empty although the screen showed 12.50
        // from the run.
        QCOMPARE(stored(*s.id)->vma, std::nullopt);
        // Stage 11 gives 8 + 5.5 = 13.50. Had the first save stored 12.50, that value would now
        // hide this newer run.
        f.addShuttle(*s.id, 11, QStringLiteral("2025-03-02"), 2);
        auto later = loaded(s);
        QCOMPARE(runVmaText(*later->state().runVma),
                 QStringLiteral("13.50 km/h d'après le test navette du 02/03/2025"));
        // What gets printed: with no speed of the teacher's own, the run's speed is used, and the
        // note says where it comes from.
        const ShownVma printed = shownVma(later->recordFromForm(), later->state().runVma);
        QCOMPARE(printed.kmh, 13.5);
        QCOMPARE(printed.note, QStringLiteral("d'après le test navette du 02/03/2025"));
        later->setVmaText(QStringLiteral("12,75"));
        QVERIFY(await(later->save()));
        QCOMPARE(stored(*s.id)->vma, 12.75);
        auto typed = loaded(s);
        // Once a speed is stored the run is no longer offered, and the printed speed carries no
        // note.
        QCOMPARE(typed->state().runVma, std::nullopt);
        QCOMPARE(shownVma(typed->recordFromForm(), std::nullopt).note, QString());
    }

    // Two runs on one date: the one added last wins, so stage 11 gives 13.5 and not the 12.5 of
    // stage 9.
    void sameDayLargerIdWins()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Ali"));
        f.addShuttle(*s.id, 9, QStringLiteral("2025-01-01"), 1);
        f.addShuttle(*s.id, 11, QStringLiteral("2025-01-01"), 2);
        // Another test on a later day is no shuttle run; one named so is.
        f.addShuttle(*s.id, 5, QStringLiteral("2025-02-01"), 3, QStringLiteral("SPRINT_60M"),
                     QStringLiteral("Vitesse 60 m"));
        auto n = loaded(s);
        // The sprint is newer than both runs; taken for a shuttle run, its 5 would have given
        // 10.5.
        QCOMPARE(n->state().runVma->kmh, 13.5);
        // The code is not the shuttle test's, but the name contains "Navette", and that is enough.
        // Stage 4 gives 10.0.
        f.addShuttle(*s.id, 4, QStringLiteral("2025-03-01"), 4, QStringLiteral("ENDU_X"),
                     QStringLiteral("Navette du lycée"));
        QCOMPARE(loaded(s)->state().runVma->kmh, 10.0);
    }

    // A typed number that cannot be read refuses the save and names it; the stored row stays.
    // An emptied field is stored empty; decimals read with "," or "." where the measure has them.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QVariant>("after");
        // A QString, never a string builder: the table checks the column's type.
        const auto refused = [](const char *reason) -> QString {
            return QString::fromUtf8(reason) + QStringLiteral(" Le carnet n'est pas enregistré.");
        };
        // Refused rows expect the value that typedNumbers() put in beforehand: 64, 6.5 or 14.
        QTest::newRow("heart rate with decimals")
            << "fc_repos"
            << "72.5" << refused("FC au repos (bpm) : « 72.5 » n'est pas un nombre entier lisible.")
            << QVariant(64);
        // The message quotes the text without its outer blanks, but with the unit that made it
        // unreadable.
        QTest::newRow("heart rate with its unit")
            << "fc_repos"
            << " 72 bpm " << refused("FC au repos (bpm) : « 72 bpm » n'est pas un nombre entier lisible.")
            << QVariant(64);
        QTest::newRow("recovery index with a letter")
            << "ird"
            << "7,5x" << refused("Indice Ruffier (IRD) : « 7,5x » n'est pas un nombre lisible.")
            << QVariant(6.5);
        QTest::newRow("vma with its unit")
            << "vma"
            << "12.5 km/h" << refused("VMA (km/h) : « 12.5 km/h » n'est pas un nombre lisible.")
            << QVariant(14.0);
        // A lone comma is neither an empty field nor a zero, so it is refused like any other
        // unreadable text.
        QTest::newRow("vma a lone comma")
            << "vma"
            << "," << refused("VMA (km/h) : « , » n'est pas un nombre lisible.") << QVariant(14.0);
        // A field of blanks counts as emptied on purpose: the save goes through and the old 64
        // becomes NULL.
        QTest::newRow("heart rate emptied") << "fc_repos"
                                            << "  "
                                            << "" << QVariant();
        QTest::newRow("vma emptied") << "vma"
                                     << ""
                                     << "" << QVariant();
        QTest::newRow("vma decimal comma") << "vma"
                                           << "12,5"
                                           << "" << QVariant(12.5);
        QTest::newRow("recovery index decimal point") << "ird"
                                                      << " 7.25 "
                                                      << "" << QVariant(7.25);
        QTest::newRow("heart rate whole") << "fc_repos"
                                          << "58"
                                          << "" << QVariant(58);
    }
    void typedNumbers()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, after);
        const data::StudentRecord s = f.addStudent(QStringLiteral("Omar"));
        f.db().execute(QStringLiteral("INSERT INTO student_medical_record (student_id, fc_repos, ird, vma) "
                                      "VALUES (?, 64, 6.5, 14)"),
                       {*s.id});
        auto n = loaded(s);
        if (column == QStringLiteral("fc_repos"))
            n->setFcText(typed);
        else if (column == QStringLiteral("ird"))
            n->setIrdText(typed);
        else
            n->setVmaText(typed);
        QFuture<MedicalRecordNotifier::SaveOutcome> saved = n->save();
        QVERIFY(await(saved));
        // A refusal is an ordinary result and not a failed future: saved is false and the message
        // names the field.
        QCOMPARE(saved.result().saved, refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(saved.result().message, refusal);
        QCOMPARE(n->state().isSaving, false);
        // Only a save that wrote something may announce a change.
        QCOMPARE(f.mutations.count, refusal.isEmpty() ? 1 : 0);
        // A column name cannot be bound as a parameter, so it is put into the text; it comes from
        // the table above.
        const QVariant back = f.db().scalar(
            QStringLiteral("SELECT %1 FROM student_medical_record WHERE student_id = ?").arg(column),
            {*s.id});
        QCOMPARE(back.isNull(), after.isNull());
        if (!after.isNull())
            QCOMPARE(back.toDouble(), after.toDouble());
        // The other measures are untouched either way.
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT count(*) FROM student_medical_record WHERE student_id = ? "
                                       "AND (fc_repos = 64 OR ? = 'fc_repos') AND (ird = 6.5 OR ? = "
                                       "'ird') AND (vma = 14 OR ? = 'vma')"),
                        {*s.id, column, column, column})
                .toInt(),
            1);
    }

    // The certificate columns another screen wrote stay; one row per student.
    void saveKeepsOtherColumns()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Sara"), QStringLiteral("F"));
        auto n = loaded(s);
        // No row exists at load time. That matters below, where one appears before the save.
        QVERIFY(n->state().existingRecord == std::nullopt);
        n->setVmaText(QStringLiteral("12,5"));
        n->setHasPai(true);
        QVERIFY(n->addCondition(QStringLiteral("Asthme d'effort")));
        BodyInjury knee;
        knee.zoneId = QStringLiteral("knee_l");
        knee.label = QStringLiteral("Genou G");
        knee.injuryType = QStringLiteral("entorse");
        n->setInjuries({knee});
        // Written by the exempted-students screen while the dialog is open.
        f.db().execute(
            QStringLiteral("INSERT INTO student_medical_record (student_id, has_medical_certificate, "
                           "certificate_path) VALUES (?, 1, 'cert.png')"),
            {*s.id});
        // The notifier still knows of no row, so the save has to find the one made in the meantime
        // and update it; inserting would give the student a second one or fail.
        QFuture<MedicalRecordNotifier::SaveOutcome> saved = n->save();
        QVERIFY(await(saved));
        QVERIFY(saved.result().saved);
        QCOMPARE(saved.result().message, QStringLiteral("Carnet médical enregistré avec succès"));
        QCOMPARE(f.mutations.count, 1);
        StudentMedicalRecord back = *stored(*s.id);
        QCOMPARE(back.vma, 12.5);
        QVERIFY(back.hasPai);
        QCOMPARE(back.maladies, QStringList{QStringLiteral("Asthme d'effort")});
        QCOMPARE(back.bodyInjuries, QList<BodyInjury>{knee});
        QVERIFY(back.hasMedicalCertificate);
        QCOMPARE(back.certificatePath, QStringLiteral("cert.png"));

        auto again = loaded(s);
        QCOMPARE(again->state().form.vmaText, QStringLiteral("12.5"));
        QVERIFY(await(again->save()));
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT count(*) FROM student_medical_record WHERE student_id = ?"),
                        {*s.id})
                .toInt(),
            1);
        // The same id shows that the second save updated the row in place and did not delete and
        // insert it again.
        QCOMPARE(stored(*s.id)->id, back.id);
        // No health value in the log.
        for (const QString &line : std::as_const(m_log))
            QVERIFY2(!line.contains(QStringLiteral("12.5")) && !line.contains(QStringLiteral("Asthme")),
                     qPrintable(line));
    }

    // A record that cannot be read is never saved over; nor is one still loading.
    void saveRefused()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Omar"));
        f.db().execute(QStringLiteral("INSERT INTO student_medical_record (student_id, vma, medical_report) "
                                      "VALUES (?, 14, 'suivi')"),
                       {*s.id});
        // The worker is held while the record loads.
        QSemaphore gate;
        // This job occupies the hub's worker until the gate opens, so the load started next has to
        // wait behind it and the loading state can be looked at.
        QFuture<int> held = data::RepositoryHub::instance().run([&gate](data::RepositoryHub &) {
            gate.acquire();
            return 0;
        });
        MedicalRecordNotifier loading(s, &f.mutations);
        QFuture<void> pending = loading.load();
        QVERIFY(loading.state().isLoading);
        QVERIFY(!loading.state().canSave());
        QFuture<MedicalRecordNotifier::SaveOutcome> early = loading.save();
        // The worker is still blocked, so a future that has already ended shows that the save was
        // turned down at once and not queued behind the load.
        QVERIFY(early.isFinished());
        QVERIFY(!early.result().saved);
        gate.release();
        QVERIFY(await(held));
        QVERIFY(await(pending));
        QCOMPARE(loading.state().form.notesText, QStringLiteral("suivi"));

        // With its table renamed the load fails. The name is put back before the save is tried, so
        // a save that was not refused would reach the row and change "suivi".
        f.db().execute(QStringLiteral("ALTER TABLE student_medical_record RENAME TO moved_away"));
        auto failed = loaded(s);
        f.db().execute(QStringLiteral("ALTER TABLE moved_away RENAME TO student_medical_record"));
        QVERIFY(!failed->state().loadError.isEmpty());
        QVERIFY(!failed->state().canSave());
        // Read without waiting, as this refusal too is immediate.
        QVERIFY(!failed->save().result().saved);
        QCOMPARE(stored(*s.id)->medicalReport, QStringLiteral("suivi"));
        QCOMPARE(f.mutations.count, 0);
        QVERIFY(m_log.join(u'\n').contains(QStringLiteral("Erreur chargement carnet médical")));
    }

    // The data folder, the database, the photos and the medical sheets are the user's alone.
    void healthFilesOwnerOnly()
    {
#ifndef Q_OS_UNIX
        QSKIP("file modes are Unix ones");
#else
        // Qt reports the current user's rights beside the owner's. The user bits are taken out so
        // that owner, group and others can be compared exactly.
        const auto mode = [](const QString &path) {
            return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        const QFile::Permissions folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QFile::Permissions file = QFile::ReadOwner | QFile::WriteOwner;
        const data::StudentRecord s = f.addStudent(QStringLiteral("Hiba"), QStringLiteral("F"));
        const QString database = data::DatabaseHelper::instance().getDatabasePath();
        QCOMPARE(mode(QFileInfo(database).absolutePath()), folder);
        QCOMPARE(mode(database), file);
        // SQLite keeps recent writes in this companion file, so it holds the same health data as
        // the database and needs the same mode.
        QVERIFY(QFile::exists(database + QStringLiteral("-wal")));
        QCOMPARE(mode(database + QStringLiteral("-wal")), file);

        const QString picked = f.profile().path(QStringLiteral("picked.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picked, "PNG"));
        // The source is made readable to others on purpose: a copy that just took over its mode
        // would fail the check below.
        QVERIFY(QFile::setPermissions(picked, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                  QFile::ReadOther));
        auto n = loaded(s);
        QFuture<MedicalRecordNotifier::SaveOutcome> done = n->pickPhoto(picked);
        QVERIFY(await(done));
        const QString photo = *n->state().photoPath;
        QCOMPARE(mode(photo), file);
        QCOMPARE(mode(QFileInfo(photo).absolutePath()), folder);
        QCOMPARE(mode(f.profile().applicationSupport()), folder);

        // The bytes are no complete PDF; only the place and the mode of the written file count
        // here.
        const exportkit::ExportResult sheet = MedicalReportPdf::writeToMedicalFolder("%PDF", "fiche.pdf");
        QVERIFY(sheet.ok());
        QCOMPARE(mode(sheet.path), file);
        QCOMPARE(mode(QFileInfo(sheet.path).absolutePath()), folder);
#endif
    }

    void photoChanges()
    {
        const data::StudentRecord s = f.addStudent(QStringLiteral("Hiba"), QStringLiteral("F"));
        // The extension is in capitals to show that the stored copy gets ".png" in lower case.
        const QString picked = f.profile().path(QStringLiteral("picked.PNG"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picked, "PNG"));
        auto n = loaded(s);
        QFuture<MedicalRecordNotifier::SaveOutcome> done = n->pickPhoto(picked);
        QVERIFY(await(done));
        QVERIFY(done.result().saved);
        QCOMPARE(done.result().message, QStringLiteral("✅ Photo de l'élève mise à jour"));
        const QString path = n->state().photoPath.value_or(QString());
        // The student's id is part of the copy's name, so the photos of two students do not share
        // a file name.
        QVERIFY(path.contains(QStringLiteral("/student_photos/student_") + QString::number(*s.id) + u'_'));
        QVERIFY(path.endsWith(QStringLiteral(".png")));
        // The row, the notifier's state and the shown student must all name the same copy.
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT photo_path FROM student WHERE id = ?"), {*s.id}).toString(),
            path);
        QCOMPARE(n->shownStudent().photoPath, path);
        QCOMPARE(f.mutations.count, 1);

        QVERIFY(await(n->removePhoto()));
        QCOMPARE(n->state().photoPath, std::nullopt);
        // Removing the photo leaves NULL in the row, and counts as a second change to announce.
        QVERIFY(
            f.db().scalar(QStringLiteral("SELECT photo_path FROM student WHERE id = ?"), {*s.id}).isNull());
        QCOMPARE(f.mutations.count, 2);

        // A file that is no picture changes nothing.
        const QString text = f.profile().path(QStringLiteral("notes.jpg"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        QVERIFY(!n->pickPhoto(text).result().saved);
        // Still two: the pick and the removal were announced, the refused file was not.
        QCOMPARE(f.mutations.count, 2);
    }
};

ZOZ_TEST_CLASS(TestMedicalRecordNotifier)
#include "tst_MedicalRecordNotifier.moc"
