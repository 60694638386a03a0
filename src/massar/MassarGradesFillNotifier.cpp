/*
 * Drives the marks fill from loading to the written copy, keeping everything in one state value
 * that is copied, changed and stored again. The marks load runs through the hub; scans and fills
 * run on Qt's thread pool with their own copies of the data. A landed scan sets the semester and
 * hands over to autoMapColumns, whose mapping fill() later snapshots together with the scan and
 * the marks. Load and scan counters drop outdated results, while a third counter tells a scan that
 * newer students arrived while it ran.
 */
#include "massar/MassarGradesFillNotifier.h"

#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "massar/MassarMarksFile.h"
#include "massar/MassarMarksLoad.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/ui/FileDialogs.h"

#include <QtConcurrent/QtConcurrentRun>

namespace zoz::massar {

namespace {

// Mapping value of a column that gets no cycle; canFill wants at least one value that differs from
// it.
const QString kIgnore = QStringLiteral("ignore");
const QString kUnreadable = QStringLiteral("Impossible de lire les octets du fichier sélectionné.");
const QString kDefaultName = QStringLiteral("export_notesCC.xlsx");

// Comes back in three forms: no bytes and an error when nothing could be read, bytes and an error
// when the parser refused them, bytes and a scan on success.
struct ScanOutcome
{
    std::optional<QByteArray> bytes; // none: the file could not be read
    std::optional<MassarGradeSheetScan> scan;
    QString error;
};

// The callback tests error, then a zero count, then exists; path matters only when none of the
// three applies.
struct FillOutcome
{
    QString path;
    QString error;
    int studentsWithMarks = 0;
    bool exists = false; // the copy is there and was not to be replaced: nothing written
};

} // namespace

// Refuses while any task that could change the inputs is running. With the mapping {5: "ignore",
// 7: "cycle_12"} the loop stops at column 7 and returns true; an empty mapping gives false.
bool MassarGradesFillState::canFill() const
{
    if (!scan || scan->matchedRows <= 0 || !templateBytes || filling || loadingMarks || picking)
        return false;
    for (const QString &value : columnMapping) {
        if (value != kIgnore)
            return true;
    }
    return false;
}

MassarGradesFillNotifier::MassarGradesFillNotifier(const data::Classroom &classroom,
                                                   const QList<data::StudentRecord> &students,
                                                   QObject *parent, data::RepositoryHub *hub,
                                                   platform::FileDialogs *dialogs)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_dialogs(dialogs ? dialogs : &platform::FileDialogs::instance())
{
    m_state.classroom = classroom;
    m_state.students = students;
}

// Callers copy m_state, change the copy and move it in here. changed() goes out on each call, even
// when nothing differs, so a handler sees the complete new state and not a half-made one.
void MassarGradesFillNotifier::setState(MassarGradesFillState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QString MassarGradesFillNotifier::cycleLabel(const data::Cycle &cycle)
{
    return QStringLiteral("Cycle %1 : %2 (S%3)")
        .arg(cycle.cycleNumber)
        .arg(cycle.sportName)
        .arg(cycle.semester);
}

// Built from the cycle's id, not its number or position, so a chosen mapping still means the same
// cycle when the list order changes: id 12 gives "cycle_12".
QString MassarGradesFillNotifier::mappingValue(const data::Cycle &cycle)
{
    return QStringLiteral("cycle_") + QString::number(cycle.id);
}

void MassarGradesFillNotifier::start()
{
    loadClassrooms();
    loadCycleMarks();
}

void MassarGradesFillNotifier::loadClassrooms()
{
    platform::whenDone(
        m_hub->run([](data::RepositoryHub &hub) { return hub.classroomRepository()->getAllClassrooms(); }),
        this,
        [this](QList<data::Classroom> classrooms) {
            // The state is copied when the result lands, not when the load starts; otherwise
            // changes made in between would be overwritten.
            MassarGradesFillState s = m_state;
            s.classrooms = std::move(classrooms);
            setState(std::move(s));
        },
        [](const std::exception_ptr &error) {
            platform::Log::line(QStringLiteral("Error loading classrooms: ") + platform::errorText(error));
        });
}

void MassarGradesFillNotifier::loadCycleMarks()
{
    // Each call makes the earlier loads outdated; both callbacks compare their captured number
    // with the member before touching the state.
    const quint64 generation = ++m_loadGeneration;
    MassarGradesFillState s = m_state;
    s.loadingMarks = true;
    s.errorMessage.reset();
    std::optional<QList<data::StudentRecord>> students;
    // The known students are reused only if the first one belongs to the current class. Otherwise
    // the optional stays empty and loadMassarMarks reads them itself.
    if (!s.students.isEmpty() && s.students.first().classroomId == s.classroom.id)
        students = s.students;
    const data::Classroom classroom = s.classroom;
    setState(std::move(s));
    platform::whenDone(
        m_hub->run([classroom, students](data::RepositoryHub &hub) {
            return loadMassarMarks(hub, classroom, students);
        }),
        this,
        [this, generation](MassarMarksLoad loaded) {
            if (generation != m_loadGeneration)
                return; // another class was chosen meanwhile
            // Raised before the scanTemplate call below, so that the new scan records the number
            // of the students it really uses.
            ++m_dataGeneration;
            MassarGradesFillState next = m_state;
            next.loadingMarks = false;
            next.students = std::move(loaded.students);
            next.cycles = std::move(loaded.cycles);
            // Must come before the next line, which moves cycleMarks out of the loaded result.
            next.globalMarks = globalMarksOf(loaded.cycleMarks);
            next.cycleMarks = std::move(loaded.cycleMarks);
            // Stored before the rescan because startScan takes the students from m_state. While a
            // picked file is still being scanned no rescan starts here; that scan's callback
            // compares the data numbers instead.
            setState(std::move(next));
            // A scan still running sees the new students when it lands.
            if (m_state.templateBytes && !m_state.picking)
                scanTemplate();
        },
        [this, generation](const std::exception_ptr &error) {
            if (generation != m_loadGeneration)
                return;
            platform::Log::line(QStringLiteral("Erreur chargement notes classe: ") +
                                platform::errorText(error));
            MassarGradesFillState next = m_state;
            next.loadingMarks = false;
            next.errorMessage = QStringLiteral(
                "Erreur lors du calcul des notes : les notes de la classe n'ont pas pu être lues.");
            setState(std::move(next));
        });
}

void MassarGradesFillNotifier::selectClassroom(std::optional<qint64> classroomId)
{
    if (!classroomId || *classroomId == m_state.classroom.id)
        return;
    MassarGradesFillState s = m_state;
    bool found = false;
    // The class is taken from the loaded list, so an id that is not in it leaves the state as it
    // was and starts no load.
    for (const data::Classroom &c : s.classrooms) {
        if (c.id == *classroomId) {
            s.classroom = c;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    // An empty list makes loadCycleMarks pass no students, which forces a read for the new class.
    s.students.clear();
    setState(std::move(s));
    loadCycleMarks();
}

void MassarGradesFillNotifier::pickTemplate(QWidget *parent)
{
    MassarGradesFillState s = m_state;
    s.errorMessage.reset();
    setState(std::move(s));
    // The dialog returns the file without its content, so the read happens in startScan's task and
    // not here.
    const std::optional<platform::PickedFile> picked =
        m_dialogs->pickFile(parent, {.title = QStringLiteral("Sélectionner le template Massar (.xlsx)"),
                                     .extensions = {QStringLiteral("xlsx"), QStringLiteral("xls")},
                                     .withContent = false});
    if (picked)
        openTemplate(*picked);
}

void MassarGradesFillNotifier::openTemplate(const platform::PickedFile &file)
{
    MassarGradesFillState s = m_state;
    // Blocks canFill until the scan lands. The earlier template's bytes stay in the state until
    // the new ones have been read.
    s.picking = true;
    s.errorMessage.reset();
    setState(std::move(s));
    startScan(file.content, file);
}

// Passes no picked file, so the callback keeps the stored name and bytes and replaces only the
// scan, the semester and the mapping.
void MassarGradesFillNotifier::scanTemplate()
{
    if (!m_state.templateBytes)
        return;
    startScan(*m_state.templateBytes, std::nullopt);
}

void MassarGradesFillNotifier::startScan(QByteArray bytes, std::optional<platform::PickedFile> picked)
{
    // The two numbers answer different questions: the first whether this scan is still the latest,
    // the second whether its students are still the current ones.
    const quint64 generation = ++m_scanGeneration;
    const quint64 dataGeneration = m_dataGeneration;
    platform::whenDone(
        QtConcurrent::run([bytes = std::move(bytes), picked, students = m_state.students]() mutable {
            ScanOutcome out;
            // Only a picked file that came without content is read here. An error already set on
            // it, or an empty path, skips the read and ends in the unreadable message below.
            if (picked && bytes.isEmpty()) {
                platform::PickedFile file = *picked;
                if (file.error.isEmpty() && !file.path.isEmpty())
                    platform::FileDialogs::readContent(file);
                if (!file.error.isEmpty())
                    platform::Log::line(QStringLiteral("Massar template not read: ") + file.error);
                bytes = file.content;
            }
            if (bytes.isEmpty()) {
                out.error = kUnreadable;
                return out;
            }
            out.bytes = bytes;
            auto scan = MassarGradeSheetParser::parse(bytes, students);
            if (scan)
                out.scan = std::move(*scan);
            else
                out.error = scan.error();
            return out;
        }),
        this,
        [this, generation, dataGeneration, picked](ScanOutcome outcome) {
            if (generation != m_scanGeneration)
                return; // a later pick or scan replaced this one
            MassarGradesFillState s = m_state;
            s.picking = false;
            // Nothing was read, so the template fields keep their earlier values; clearing the
            // scan and the mapping is what keeps canFill false.
            if (!outcome.bytes) {
                s.errorMessage =
                    QString(QStringLiteral("Erreur lors de l'analyse du fichier : ") + outcome.error);
                s.scan.reset();
                s.columnMapping.clear();
                setState(std::move(s));
                return;
            }
            // Stored even if the parser refused the file, so the state names the file the error
            // message is about.
            if (picked) {
                s.templateBytes = outcome.bytes;
                s.templateName = picked->name;
                s.pickedFile = MassarTemplateFile{picked->name, outcome.bytes->size(), picked->path};
            }
            if (!outcome.scan) {
                // No stale scan beside another file's bytes.
                s.errorMessage = QString(QStringLiteral("Fichier Excel non compatible : ") + outcome.error);
                s.scan.reset();
                s.columnMapping.clear();
                setState(std::move(s));
                return;
            }
            // The semester found in the sheet replaces the selected one, since autoMapColumns
            // filters the cycles by it.
            s.semester = outcome.scan->semester;
            s.scan = std::move(outcome.scan);
            // Assigned without setState: autoMapColumns reads the scan from m_state and then sends
            // the single changed() for both steps.
            m_state = std::move(s);
            autoMapColumns();
            // Skipped while marks are loading, because that load starts its own scan when it
            // lands, picking being false by now.
            if (dataGeneration != m_dataGeneration && !m_state.loadingMarks)
                scanTemplate(); // the students changed while it was scanned
        },
        [this, generation](const std::exception_ptr &error) {
            if (generation != m_scanGeneration)
                return;
            platform::Log::line(QStringLiteral("Massar template scan failed: ") + platform::errorText(error));
            MassarGradesFillState s = m_state;
            s.picking = false;
            s.scan.reset();
            s.columnMapping.clear();
            s.errorMessage =
                QStringLiteral("Erreur lors de l'analyse du fichier : le fichier n'a pas pu être lu.");
            setState(std::move(s));
        });
}

void MassarGradesFillNotifier::autoMapColumns()
{
    MassarGradesFillState s = m_state;
    s.noticeMessage.reset();
    if (s.scan) {
        QList<data::Cycle> candidates;
        for (const data::Cycle &c : s.cycles) {
            if (c.semester == s.semester)
                candidates.append(c);
        }
        // With no cycle in the selected semester, the cycles of both semesters are offered
        // instead.
        if (candidates.isEmpty())
            candidates = s.cycles;
        s.columnMapping.clear();
        // Pairs columns and candidates by position; surplus columns are ignored. Columns with
        // indexes 5, 7 and 9 and cycles with ids 12 and 15 give 5 to "cycle_12", 7 to "cycle_15"
        // and 9 to "ignore".
        for (int j = 0; j < s.scan->columns.size(); ++j)
            s.columnMapping.insert(s.scan->columns.at(j).index,
                                   j < candidates.size() ? mappingValue(candidates.at(j)) : kIgnore);
    }
    setState(std::move(s));
}

void MassarGradesFillNotifier::selectSemester(int semester)
{
    if (semester != 1 && semester != 2)
        return;
    // The mapping is rebuilt for the new semester, so columns chosen by hand are lost.
    // autoMapColumns emits changed().
    m_state.semester = semester;
    autoMapColumns();
}

void MassarGradesFillNotifier::setColumnMapping(int columnIndex, const std::optional<QString> &value)
{
    if (!value)
        return;
    MassarGradesFillState s = m_state;
    s.noticeMessage.reset();
    s.columnMapping.insert(columnIndex, *value);
    setState(std::move(s));
}

void MassarGradesFillNotifier::setFillAppreciations(std::optional<bool> fill)
{
    MassarGradesFillState s = m_state;
    s.fillAppreciations = fill.value_or(true);
    setState(std::move(s));
}

QString MassarGradesFillNotifier::filledName() const
{
    const QString name = m_state.templateName ? *m_state.templateName
                         : m_state.pickedFile ? m_state.pickedFile->name
                                              : kDefaultName;
    return filledCopyName(name, m_state.classroom.name, m_state.semester);
}

void MassarGradesFillNotifier::fill(bool replace)
{
    // Also guarantees that scan and templateBytes hold values, which are dereferenced below
    // without another test.
    if (!m_state.canFill())
        return;
    MassarGradesFillState s = m_state;
    s.filling = true;
    s.errorMessage.reset();
    s.noticeMessage.reset();

    MassarFillInput input;
    input.columnMapping = s.columnMapping;
    input.fillAppreciations = s.fillAppreciations;
    input.scan = *s.scan;
    input.cycleMarks = s.cycleMarks;
    input.semesterMarks =
        MassarGradeSheetParser::semesterMarks(s.students, s.cycles, s.semester, s.cycleMarks);
    const QString fileName = filledName();
    // Kept for the notice, as the selected semester can change while the task runs.
    const int semester = s.semester;
    setState(s);
    platform::whenDone(
        QtConcurrent::run([bytes = *s.templateBytes, input = std::move(input), fileName, replace] {
            FillOutcome out;
            auto filled = MassarGradeSheetParser::patchTemplate(bytes, input);
            if (!filled) {
                out.error = filled.error();
                return out;
            }
            out.studentsWithMarks = filled->studentsWithMarks;
            // Tested before the existence check, so nobody is asked to replace a copy when there
            // is no mark to write.
            if (out.studentsWithMarks == 0)
                return out; // no mark to write: no copy
            if (!replace && filledCopyExists(fileName)) {
                out.exists = true;
                return out;
            }
            const exportkit::ExportResult written = writeFilledTemplate(filled->bytes, fileName);
            out.path = written.path;
            out.error = written.error;
            return out;
        }),
        this,
        [this, fileName, semester](FillOutcome outcome) {
            if (!outcome.error.isEmpty() || outcome.studentsWithMarks == 0 || outcome.exists) {
                MassarGradesFillState next = m_state;
                next.filling = false;
                if (!outcome.error.isEmpty())
                    next.errorMessage =
                        QString(QStringLiteral("Échec de la génération du fichier : ") + outcome.error);
                else if (outcome.studentsWithMarks == 0)
                    next.noticeMessage =
                        QStringLiteral("Aucun fichier n'a été écrit : aucun élève reconnu n'a de note "
                                       "dans les cycles choisis du semestre %1.")
                            .arg(semester);
                setState(std::move(next));
                // Emitted after filling is false again; a handler that calls fill(true) directly
                // would otherwise be stopped by canFill.
                if (outcome.exists)
                    Q_EMIT replaceRequested(fileName);
                return;
            }
            // The state is not updated on success: filling stays true, and this notifier accepts
            // no further fill.
            Q_EMIT filled(
                outcome.path,
                QStringLiteral("Les notes de %1 élève(s) ont été injectées avec succès dans le fichier "
                               "officiel Massar.")
                    .arg(outcome.studentsWithMarks));
        },
        [this](const std::exception_ptr &error) {
            platform::Log::line(QStringLiteral("Massar marks fill failed: ") + platform::errorText(error));
            MassarGradesFillState next = m_state;
            next.filling = false;
            next.errorMessage =
                QStringLiteral("Échec de la génération du fichier : le fichier n'a pas pu être écrit.");
            setState(std::move(next));
        });
}

} // namespace zoz::massar
