/*
 * Takes one picked file through a chain of stages kept in m_state, from reading to a class changed
 * in the database. start() reads the file on a pool thread, then finds the sheet of the target
 * class or stops for chooseSheet(); both roads meet in compare(), which stores the difference for
 * the preview. confirm(), or confirmOtherClass() after it, leads to apply(), which sends that
 * stored difference back to the service. The public steps test the current stage first, so a call
 * that comes out of turn leaves the state alone. Exceptions from the asynchronous work end in
 * failWith() and the Failed stage.
 */
#include "massar/MassarDifferentialSyncNotifier.h"

#include "data/repositories/RepositorySupport.h"
#include "domain/massar/MassarSheetChoice.h"
#include "domain/massar/StudentFileParser.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QtConcurrent/QtConcurrentRun>

namespace zoz::massar {

namespace {

const QString kUnreadable = QStringLiteral("Impossible de lire le fichier sélectionné.");
const QString kNoStudents = QStringLiteral("Aucune donnée d'élève valide trouvée dans ce fichier.");

// What the pool thread hands back, read in this order: readable false gives the unreadable
// message; readable with no sheet gives the reader's reason or, without one, kNoStudents;
// otherwise the sheets are used.
struct FileRead
{
    bool readable = false;
    QList<MassarClassSheet> sheets;
    QString reason; // the reader's, when it refused the file
};

} // namespace

QList<MassarClassSheet> readClassListSheets(const QByteArray &bytes, const QString &fileName,
                                            const QString &className, const QString &level, QString *reason)
{
    QList<MassarClassSheet> sheets = MassarExcelSyncService::parseWorkbook(bytes);
    if (!sheets.isEmpty())
        return sheets;
    // The second reader is tried only when the workbook reader found no sheet, and the reason can
    // come only from it: parseWorkbook is called without asking for its own.
    const StudentListRead read = StudentFileParser::read(bytes, fileName);
    // The rows decide, not the error: an error that comes along with rows is dropped. With no rows
    // and no error, reason is left as the caller set it.
    if (read.rows.isEmpty()) {
        if (reason && read.error)
            *reason = *read.error;
        return {};
    }
    MassarClassSheet sheet;
    sheet.sheetName = fileName;
    sheet.className = className;
    sheet.level = level;
    sheet.schoolYear = QStringLiteral("En cours");
    sheet.students = read.rows;
    return {sheet};
}

// Rethrows to choose the text by exception type, so error must hold an exception: rethrowing a
// null pointer is undefined. Only a RepositoryError speaks for itself; the details of other
// exceptions are kept from the teacher.
QString massarFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const data::RepositoryError &e) {
        return e.message();
    } catch (...) {
    }
    return QStringLiteral("l'opération n'a pas pu aboutir (détail dans le journal).");
}

MassarDifferentialSyncNotifier::MassarDifferentialSyncNotifier(DifferentialSyncTarget target,
                                                               MassarSyncServices services, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_services(services)
{}

// Null until a valid index is set. The pointer leads into m_state.sheets, so it is good only until
// start() resets the state or the list is replaced.
const MassarClassSheet *MassarDifferentialSyncNotifier::sheet() const
{
    if (!m_state.sheetIndex || *m_state.sheetIndex < 0 || *m_state.sheetIndex >= m_state.sheets.size())
        return nullptr;
    return &m_state.sheets[*m_state.sheetIndex];
}

// Emits at once, and a directly connected listener reads the state inside that call. Whatever
// belongs to a stage must therefore be stored before the stage is set, as fail() does with the
// message and tone.
void MassarDifferentialSyncNotifier::setStage(DifferentialStage stage)
{
    m_state.stage = stage;
    Q_EMIT changed();
}

void MassarDifferentialSyncNotifier::fail(const QString &message, SyncTone tone)
{
    m_state.message = message;
    m_state.tone = tone;
    setStage(DifferentialStage::Failed);
}

// Splits the failure in two: the full error text goes to the log, while the teacher gets the fixed
// opening followed by the sentence of massarFailureText().
void MassarDifferentialSyncNotifier::failWith(const std::exception_ptr &error)
{
    platform::Log::line(QStringLiteral("MassarDifferentialDialogHelper: Erreur (") +
                        platform::errorText(error) + u')');
    fail(QStringLiteral("Erreur lors de la synchronisation Massar : ") + massarFailureText(error),
         SyncTone::Failure);
}

QFuture<void> MassarDifferentialSyncNotifier::start(platform::PickedFile file)
{
    // Drops the sheets, difference, warning and message of an earlier run, so none of them can
    // show up beside the new file.
    m_state = {};
    m_state.fileName = file.name;
    setStage(DifferentialStage::Reading);
    // Copied out of m_target so that the task on the pool thread never touches this object, which
    // belongs to another thread and may go away first.
    const QString className = m_target.className;
    const QString level = m_target.level;
    QFuture<FileRead> read = QtConcurrent::run([file = std::move(file), className, level]() mutable {
        // Read from the path only when there is neither content nor an error yet. readContent()
        // fills file in place, which is why the lambda is mutable.
        if (file.content.isEmpty() && file.error.isEmpty() && !file.path.isEmpty())
            platform::FileDialogs::readContent(file);
        FileRead out;
        // Empty content counts as unreadable even when no error was given; in that case nothing is
        // logged.
        if (!file.error.isEmpty() || file.content.isEmpty()) {
            if (!file.error.isEmpty())
                platform::Log::line(QStringLiteral("MassarDifferentialDialogHelper: file not read (") +
                                    file.error + u')');
            return out;
        }
        out.readable = true;
        out.sheets = readClassListSheets(file.content, file.name, className, level, &out.reason);
        return out;
    });
    // The continuation itself returns a future, so that when the sheet is already known the caller
    // also waits for the comparison.
    return platform::onContext(read, this).then([this](QFuture<FileRead> done) -> QFuture<void> {
        FileRead result;
        try {
            // result() throws again here what was thrown on the pool thread; without the catch the
            // stage would stay at Reading.
            result = done.result();
        } catch (...) {
            failWith(std::current_exception());
            return platform::readyFuture();
        }
        if (!result.readable) {
            fail(kUnreadable, SyncTone::Plain);
            return platform::readyFuture();
        }
        if (result.sheets.isEmpty()) {
            fail(result.reason.isEmpty() ? kNoStudents : result.reason, SyncTone::Plain);
            return platform::readyFuture();
        }
        m_state.sheets = result.sheets;
        m_state.sheetIndex = sheetIndexForClass(m_state.sheets, m_target.className);
        if (!m_state.sheetIndex) {
            setStage(DifferentialStage::ChoosingSheet);
            return platform::readyFuture();
        }
        return compare();
    });
}

// index is a position in state().sheets. Outside ChoosingSheet, or out of range, the call does
// nothing and returns a finished future.
QFuture<void> MassarDifferentialSyncNotifier::chooseSheet(int index)
{
    if (m_state.stage != DifferentialStage::ChoosingSheet || index < 0 || index >= m_state.sheets.size())
        return platform::readyFuture();
    m_state.sheetIndex = index;
    return compare();
}

QFuture<void> MassarDifferentialSyncNotifier::compare()
{
    // Used below without a null test: both callers must have put a valid sheetIndex in the state
    // first.
    const MassarClassSheet *chosen = sheet();
    m_state.otherClassWarning.reset();
    // Only the sheet of a one-sheet file is taken unasked: several sheets were matched by key or
    // picked by the teacher.
    if (m_state.sheets.size() == 1 && !sheetMatchesClass(*chosen, m_target.className))
        m_state.otherClassWarning = QStringLiteral("Attention : ce fichier concerne la classe ") +
                                    chosen->className + QStringLiteral(", pas ") + m_target.className + u'.';
    setStage(DifferentialStage::Comparing);
    return platform::onContext(
               MassarExcelSyncService(m_services).computeClassDiff(chosen->students, m_target.classroomId),
               this)
        .then([this](QFuture<MassarClassDiff> done) {
            try {
                // Stored before Previewing is announced, because that stage promises a difference
                // to the preview and to apply().
                m_state.diff = done.result();
            } catch (...) {
                failWith(std::current_exception());
                return;
            }
            setStage(DifferentialStage::Previewing);
        });
}

QFuture<void> MassarDifferentialSyncNotifier::confirm()
{
    if (m_state.stage != DifferentialStage::Previewing)
        return platform::readyFuture();
    // Another class's sheet takes two answers. The change of stage makes a second confirm() a
    // no-op, so from here only confirmOtherClass() leads to apply().
    if (m_state.otherClassWarning) {
        setStage(DifferentialStage::ConfirmingOtherClass);
        return platform::readyFuture();
    }
    return apply();
}

QFuture<void> MassarDifferentialSyncNotifier::confirmOtherClass()
{
    if (m_state.stage != DifferentialStage::ConfirmingOtherClass)
        return platform::readyFuture();
    return apply();
}

void MassarDifferentialSyncNotifier::cancel()
{
    // A change already sent to the database is not called back from here, and a finished one keeps
    // its summary.
    if (m_state.stage == DifferentialStage::Applying || m_state.stage == DifferentialStage::Finished)
        return;
    setStage(DifferentialStage::Cancelled);
}

QFuture<void> MassarDifferentialSyncNotifier::apply()
{
    // Needs the difference that compare() stored. The copy travels with the continuation, so the
    // summary counts what was applied even if m_state has changed meanwhile.
    const MassarClassDiff diff = *m_state.diff;
    setStage(DifferentialStage::Applying);
    return platform::onContext(MassarExcelSyncService(m_services)
                                   .applyClassDiff(diff, sheet()->students, m_target.classroomId),
                               this)
        .then([this, diff](QFuture<void> done) {
            try {
                // The future has no value to fetch. It is already finished, so this does not
                // block; it is here to throw a failure again.
                done.waitForFinished();
            } catch (...) {
                failWith(std::current_exception());
                return;
            }
            m_state.message = summaryText(m_target.className, diff);
            m_state.tone = SyncTone::Success;
            setStage(DifferentialStage::Finished);
        });
}

// Counts come straight from the four lists, and the words stay plural whatever the number. With 28
// kept, 1 transferred, 2 newcomers and 1 struck off: "28 maintenus, 1 transférés, 2 nouveaux, 1
// radiés."
QString MassarDifferentialSyncNotifier::summaryText(const QString &className, const MassarClassDiff &diff)
{
    return QStringLiteral("✅ Classe ") + className + QStringLiteral(" synchronisée : ") +
           QString::number(diff.kept.size()) + QStringLiteral(" maintenus, ") +
           QString::number(diff.transferred.size()) + QStringLiteral(" transférés, ") +
           QString::number(diff.newcomers.size()) + QStringLiteral(" nouveaux, ") +
           QString::number(diff.struckOff.size()) + QStringLiteral(" radiés.");
}

} // namespace zoz::massar
