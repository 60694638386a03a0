/*
 * Takes a results file chosen by the user, matches its rows to stored students, shows a preview,
 * then writes measures, medical columns and test results. importMassarSportWorkbook drives the
 * chain: pick, parse on a pool thread, match on the database worker, preview, then
 * importConfirmed. Preview and import both match through studentOf, but the import reads the
 * students again inside its transaction, so it acts on the data as it stands then. The service
 * holds nothing but three pointers, which lets the asynchronous steps work on a copy of it.
 */
#include "massar/MassarSportImport.h"

#include "app/ports/LocalMutationPort.h"
#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/MedicalRecordRepository.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"
#include "domain/massar/StudentFileParser.h"
#include "domain/physical_tests/DefaultBattery.h"
#include "domain/physical_tests/PhysicalTestRules.h"
#include "domain/physical_tests/ShuttleRun.h"
#include "massar/ImportPreviewDialog.h"
#include "massar/MassarQueries.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"
#include "platform/ui/FileDialogs.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <cmath>

namespace zoz::massar {

namespace {

using namespace std::chrono_literals;

// Absent, zero, negative and NaN values all come out as none, so callers need to test only for
// presence.
std::optional<double> positive(std::optional<double> v)
{
    return v && *v > 0 ? v : std::nullopt;
}

void upsertMedical(data::MedicalRecordRepository &medical, qint64 studentId, const QString &column,
                   const QVariant &value)
{
    // A refused write is turned into an exception, so that it undoes the whole import instead of
    // losing one column silently.
    if (!medical.upsertMedicalColumns(studentId, {{column, value}}))
        throw data::RepositoryError(QStringLiteral("Le carnet médical n'a pas pu être mis à jour."));
}

// One row's writes; true when the row changed something.
bool importRow(data::RepositoryHub &hub, data::Database &tx, const ImportedStudentRow &row,
               const data::StudentRecord &student, const QHash<QString, data::PhysicalTest> &catalogue,
               const QDate &today, QStringList &written)
{
    // The caller must have checked that the id is set.
    const qint64 id = *student.id;
    data::PhysicalTestRepository &tests = *hub.physicalTestRepository();
    data::MedicalRecordRepository &medical = *hub.medicalRecordRepository();
    bool updated = false;

    // Only known values: a measure missing from the row and from the student stays unknown.
    const std::optional<double> rowWeight = positive(row.measure(QStringLiteral("weight")));
    const std::optional<double> rowHeight = positive(row.measure(QStringLiteral("height")));
    // The row's measure wins, and the stored one only fills a gap: a row with just a weight is
    // combined with the height already known.
    const std::optional<double> weight = rowWeight ? rowWeight : positive(student.weightKg);
    const std::optional<double> height = rowHeight ? rowHeight : positive(student.heightCm);
    // Stored values alone start nothing; at least one measure must come from the row. Height is in
    // centimetres, hence the division by 100: 50 kg and 160 cm give 50 / 2.56 = 19.53125, kept as
    // 19.53.
    if ((rowWeight || rowHeight) && weight && height) {
        const double bmi = platform::roundHalfAwayFromZero(*weight / std::pow(*height / 100.0, 2), 2);
        tests.saveAnthropometryOn(today, bmi, physicaltests::bmiCategory(bmi), *height, id, *weight);
        updated = true;
    } else if (rowWeight || rowHeight) {
        // With only one of the two known there is no BMI to compute, so just the row's measure is
        // put on the student.
        updateImportedStudent(tx, id, rowHeight, rowWeight, std::nullopt);
        updated = true;
    }
    // A birth date that cannot be normalized gives none and leaves the stored one alone.
    if (const std::optional<QString> birth = StudentFileParser::normalizeDate(row.birthDate)) {
        updateImportedStudent(tx, id, std::nullopt, std::nullopt, birth);
        updated = true;
    }

    if (const std::optional<double> rate = positive(row.measure(QStringLiteral("heart_rate")))) {
        // The decimals are cut, not rounded: 72.9 is stored as 72.
        upsertMedical(medical, id, QStringLiteral("fc_repos"), qint64(std::trunc(*rate)));
        updated = true;
    }
    // Held back until the tests have been read, since a shuttle run can supply the value when the
    // row has none.
    std::optional<double> vma = positive(row.measure(QStringLiteral("vma")));

    for (const SportTestValue &result : sportTestValues(row)) {
        const auto test = catalogue.constFind(result.testCode);
        // An unknown test costs only its own result; the rest of the row is still written. As the
        // loop moves on here, such a test yields no VMA either.
        if (test == catalogue.constEnd()) {
            platform::Log::line(QStringLiteral("Massar Sport import: test ") + result.testCode +
                                QStringLiteral(" not in the catalogue, not written"));
            continue;
        }
        // The level comes from the catalogue entry: its direction and its three thresholds.
        const int level =
            physicaltests::performanceLevel(test->direction, result.value, test->th1, test->th2, test->th3);
        tests.saveTestResultOn(today, level, 1, id, result.testCode, result.value);
        // The list is shared by all rows of the import, so a test met in twenty rows is listed
        // once.
        if (!written.contains(result.testCode))
            written.append(result.testCode);
        // A VMA given by the row is never replaced by one derived from the shuttle run.
        if (result.testCode == u"END_SHUTTLE_20M" && !vma)
            vma = physicaltests::shuttleResultVma(result.value);
        updated = true;
    }
    if (vma) {
        upsertMedical(medical, id, QStringLiteral("vma"), platform::roundHalfAwayFromZero(*vma, 2));
        updated = true;
    }
    return updated;
}

} // namespace

// The hub and the file dialogs fall back on the shared instances; mutations may stay null and is
// tested before use.
MassarSportImportService::MassarSportImportService(MassarSportImportServices services)
    : m_hub(services.hub ? services.hub : &data::RepositoryHub::instance())
    , m_mutations(services.mutations)
    , m_files(services.files ? services.files : &platform::FileDialogs::instance())
{}

std::optional<std::pair<QByteArray, QString>> MassarSportImportService::pickFile(QWidget *parent) const
{
    // Cancelling, a read error, an empty file and a standard exception all end as none, and only
    // the error and the exception are logged. The caller therefore cannot tell them apart and
    // shows no message.
    try {
        const std::optional<platform::PickedFile> picked = m_files->pickFile(
            parent, {.title = QStringLiteral("Importer depuis Massar (Excel)"),
                     .extensions = {QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("csv")},
                     .withContent = true});
        if (!picked)
            return std::nullopt;
        if (!picked->error.isEmpty()) {
            platform::Log::line(
                QStringLiteral("ExcelImportService: Erreur lors de la sélection du fichier (") +
                picked->error + u')');
            return std::nullopt;
        }
        if (picked->content.isEmpty())
            return std::nullopt;
        return std::pair(picked->content, picked->name);
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("ExcelImportService: Erreur lors de la sélection du fichier (") +
                            platform::errorText(e) + u')');
        return std::nullopt;
    }
}

std::optional<bool> MassarSportImportService::showPreview(QWidget *context,
                                                          const QList<ImportedStudentRow> &rows,
                                                          const QList<bool> &matched)
{
    // exec() blocks here until the dialog closes, so this has to be called on the UI thread.
    ImportPreviewDialog dialog(rows, matched, context);
    dialog.exec();
    return dialog.answer();
}

namespace {

std::optional<data::StudentRecord> studentOf(const ImportedStudentRow &row, const ClassComparison &students)
{
    // The class first; then the other students of its school year, never last year's.
    if (auto inClass = ExcelImportService::findStudent(row, students.classStudents))
        return inClass;
    return ExcelImportService::findStudent(row, students.year.students);
}

} // namespace

QFuture<QList<bool>> MassarSportImportService::matchRows(qint64 classroomId,
                                                         const QList<ImportedStudentRow> &rows) const
{
    // The rows are captured by value because the work runs later on the worker, when the caller's
    // list may be gone.
    return m_hub->run([classroomId, rows](data::RepositoryHub &hub) {
        const ClassComparison students = readClassComparison(*hub.databaseHelper().database(), classroomId);
        QList<bool> matched;
        matched.reserve(rows.size());
        // One answer per row in the same order, as the preview pairs the two lists by position.
        for (const ImportedStudentRow &row : rows)
            matched.append(studentOf(row, students).has_value());
        return matched;
    });
}

SportImportOutcome MassarSportImportService::importTransaction(data::RepositoryHub &hub, qint64 classroomId,
                                                               const QList<ImportedStudentRow> &rows,
                                                               const QDate &today)
{
    SportImportOutcome out;
    // Leaves before the transaction, so an empty import does not touch the chosen tests either.
    if (rows.isEmpty())
        return out;
    // Indexed by code once, so that each result is looked up without another query.
    QHash<QString, data::PhysicalTest> catalogue;
    for (const data::PhysicalTest &test : hub.physicalTestRepository()->getPhysicalTests())
        catalogue.insert(test.testCode, test);

    data::Database &db = *hub.databaseHelper().database();
    db.transaction([&](data::Database &tx) {
        const ClassComparison students = readClassComparison(tx, classroomId);
        for (const ImportedStudentRow &row : rows) {
            // A row without measures is skipped before matching, even if it carries a birth date.
            if (row.measures.isEmpty())
                continue;
            const std::optional<data::StudentRecord> student = studentOf(row, students);
            // An unmatched row is skipped without an error; if no row matches, the count stays 0
            // and importConfirmed warns the user.
            if (!student || !student->id)
                continue;
            if (importRow(hub, tx, row, *student, catalogue, today, out.writtenTests))
                ++out.updatedStudents;
        }
        // A class that chose no tests was shown the default battery: it keeps it, with the
        // imported tests added.
        const QStringList chosen =
            readChosenTests(tx, classroomId).value_or(physicaltests::defaultBatteryCodes());
        // Runs after the rows because writtenTests is complete only then. The stored choice is
        // rewritten only when there is an extended list to save.
        if (const std::optional<QStringList> extended = extendChosenTests(chosen, out.writtenTests))
            writeChosenTests(tx, classroomId, *extended);
    });
    return out;
}

QFuture<int> MassarSportImportService::importIntoClass(qint64 classroomId,
                                                       const QList<ImportedStudentRow> &rows) const
{
    // Taken before the work is queued, so all results of one import carry the same date even if
    // the worker starts after midnight.
    const QDate today = platform::Clock::today();
    return m_hub->run([classroomId, rows, today](data::RepositoryHub &hub) {
        return importTransaction(hub, classroomId, rows, today).updatedStudents;
    });
}

QFuture<bool> MassarSportImportService::importMassarSportWorkbook(QWidget *context, qint64 classroomId) const
{
    // The message can promise that nothing was saved because the writes share one transaction.
    // Without an anchor the error is still logged.
    const auto failed = [](QWidget *anchor, const QString &detail) {
        platform::Log::line(QStringLiteral("ZozidORE: Erreur lors de l'import Massar (") + detail + u')');
        if (anchor)
            app::SnackBar::show(
                anchor, QStringLiteral("Erreur lors de l'importation : aucune donnée n'a été enregistrée."),
                {.duration = 4000ms, .background = app::colors::error});
    };
    const std::optional<std::pair<QByteArray, QString>> picked = pickFile(context);
    if (!picked)
        return platform::readyFuture(false);
    struct Read
    {
        QList<ImportedStudentRow> rows;
        QString reason; // the reader's, when it refused the file
    };
    // The steps below run after this function has returned: the guard turns null when the screen
    // is destroyed, and the copy of the service stands in for this object.
    QPointer<QWidget> guard(context);
    const MassarSportImportService service = *this;
    QObject *application = QCoreApplication::instance();
    // A large file is read off the UI thread; the caller shows its busy state until the end.
    QFuture<Read> read = QtConcurrent::run([file = *picked] {
        Read out;
        out.rows = ExcelImportService::parseFile(file.first, file.second, &out.reason);
        return out;
    });
    return platform::onContext(read, application)
        .then([guard, service, classroomId](Read file) -> QFuture<bool> {
            // The screen closed while the file was being read: nothing has been written yet, so
            // the import just stops.
            if (!guard)
                return platform::readyFuture(false);
            // The reader's own reason is preferred; the general message serves a file that was
            // read but held no rows.
            if (file.rows.isEmpty()) {
                app::SnackBar::show(
                    guard,
                    file.reason.isEmpty()
                        ? QStringLiteral("Aucun élève ni test physique détecté dans le fichier sélectionné.")
                        : file.reason,
                    {.duration = 4000ms, .background = app::colors::accent});
                return platform::readyFuture(false);
            }
            return platform::onContext(service.matchRows(classroomId, file.rows),
                                       QCoreApplication::instance())
                .then([guard, service, classroomId, rows = file.rows](QList<bool> matched) -> QFuture<bool> {
                    // Tested in this order: the screen still exists, the user confirmed, and the
                    // screen still exists after the preview, whose event loop may have run for
                    // long. A dialog closed without an answer counts as a refusal.
                    if (!guard || !showPreview(guard, rows, matched).value_or(false) || !guard)
                        return platform::readyFuture(false);
                    return service.importConfirmed(guard, classroomId, rows);
                });
        })
        .onFailed([guard, failed](const std::exception &e) {
            // Errors from the steps above arrive here, including those of importConfirmed, which
            // handles none itself. They become false, so the caller's future does not throw for
            // them.
            failed(guard, platform::errorText(e));
            return false;
        });
}

QFuture<bool> MassarSportImportService::importConfirmed(QWidget *context, qint64 classroomId,
                                                        const QList<ImportedStudentRow> &rows) const
{
    QPointer<QWidget> guard(context);
    // Copied out so that the continuation does not need this object. Unlike the widget it has no
    // guard, so the port must outlive the import.
    app::LocalMutationPort *mutations = m_mutations;
    // Continued on the application object: a committed import is told to the sync even when the
    // screen closed meanwhile.
    return platform::onContext(importIntoClass(classroomId, rows), QCoreApplication::instance())
        .then([guard, mutations](int count) {
            // With no student updated, the sync is not notified and false tells the screen that it
            // need not reload.
            if (count == 0) {
                if (guard)
                    app::SnackBar::show(
                        guard,
                        QStringLiteral("⚠️ Aucune ligne du fichier ne correspond à un élève "
                                       "de la classe : rien n'a été enregistré."),
                        {.duration = 4000ms, .background = app::colors::warning});
                return false;
            }
            // Comes before the widget test and does not depend on it; only the message needs the
            // screen.
            if (mutations)
                mutations->notifyLocalMutation();
            if (guard)
                app::SnackBar::show(
                    guard,
                    QStringLiteral("✅ ") + QString::number(count) +
                        QStringLiteral(" élèves mis à jour avec succès dans la base de données."),
                    {.duration = 4000ms, .background = app::colors::success});
            return true;
        });
}

} // namespace zoz::massar
