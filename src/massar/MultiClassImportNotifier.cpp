/*
 * Keeps the teacher's choices for a two-step school import and turns them into the request that
 * MassarExcelSyncService previews or runs. A class is known throughout by its position in the
 * sheet list, which keys its tick, its slots and its stored id. load() adds what the school year
 * already holds. Each change of ticks or slots runs validateSlots() before changed() goes out, and
 * startImport() does nothing while that check reports a clash. Failures of the load and of the
 * import end up in the log or the state, not in the returned future.
 */
#include "massar/MultiClassImportNotifier.h"

#include "data/RepositoryHub.h"
#include "data/DatabaseHelper.h"
#include "domain/classes/ScheduleRules.h"
#include "massar/MassarDifferentialSyncNotifier.h"
#include "massar/MultiClassImportQueries.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::massar {

namespace {

// Every position starts from this same pair, so two new classes hold the same hours until the
// teacher moves one of them. Both ranges must be spelled as slotOptions() spells them, or a
// drop-down would not find them.
const WeeklySlotChoice kFirstDefault{QStringLiteral("Lundi"), QStringLiteral("08:00 - 09:00")};
const WeeklySlotChoice kSecondDefault{QStringLiteral("Mercredi"), QStringLiteral("10:00 - 11:00")};

// Gives the choices the shape validateWeeklySlots() takes, in the same order, with each range text
// split into its start and end.
QList<data::ScheduleSlot> scheduleSlots(const QList<WeeklySlotChoice> &choices)
{
    QList<data::ScheduleSlot> out;
    for (const WeeklySlotChoice &choice : choices) {
        const auto [start, end] = slotTimes(choice.slot);
        data::ScheduleSlot slot;
        slot.dayOfWeek = choice.day;
        slot.startTime = start;
        slot.endTime = end;
        out.append(slot);
    }
    return out;
}

// Where the school year is read; the program's hub when none is given.
class YearReader
{
public:
    explicit YearReader(data::RepositoryHub *hub);
    data::RepositoryHub *hub;
};

YearReader::YearReader(data::RepositoryHub *given)
    : hub(given ? given : &data::RepositoryHub::instance())
{}

} // namespace

QFuture<qint64> MultiClassImportNotifier::activeSchoolYearId(MassarSyncServices services)
{
    // There is no notifier yet when the year is asked for, so the hub fallback is resolved here as
    // well as in the constructor. The reader only carries the pointer and does not own the hub.
    return YearReader(services.hub).hub->getActiveSchoolYearId();
}

MultiClassImportNotifier::MultiClassImportNotifier(QList<MassarClassSheet> sheets, qint64 schoolYearId,
                                                   MassarSyncServices services, QObject *parent)
    : QObject(parent)
    , m_sheets(std::move(sheets))
    , m_schoolYearId(schoolYearId)
    , m_services(services)
{
    // load() dereferences the hub without a test, so it is settled here once.
    if (!m_services.hub)
        m_services.hub = &data::RepositoryHub::instance();
    // All classes begin ticked, in sheet order, with the default pair.
    for (int p = 0; p < m_sheets.size(); ++p) {
        m_state.personalClassIndexes.append(p);
        m_state.slotsByClass.insert(p, {kFirstDefault, kSecondDefault});
    }
    // No timetable is read yet, so this first check only sets the sheets against one another.
    validateSlots();
}

const QStringList &MultiClassImportNotifier::dayOptions()
{
    return classes::schoolDays();
}

const QStringList &MultiClassImportNotifier::slotOptions()
{
    // Built once, ten ranges from "08:00 - 09:00" to "17:00 - 18:00". The padding to two digits
    // keeps 8 as "08", the form the defaults use.
    static const QStringList options = [] {
        QStringList out;
        for (int h = 8; h < 18; ++h)
            out << QStringLiteral("%1:00 - %2:00").arg(h, 2, 10, QChar(u'0')).arg(h + 1, 2, 10, QChar(u'0'));
        return out;
    }();
    return options;
}

void MultiClassImportNotifier::emitChanged()
{
    Q_EMIT changed();
}

QFuture<void> MultiClassImportNotifier::load()
{
    // Copied so that the query does not touch this object while the hub runs it.
    const qint64 year = m_schoolYearId;
    return platform::onContext(m_services.hub->run([year](data::RepositoryHub &hub) {
               return readYearTimetable(*hub.databaseHelper().database(), year);
           }),
                               this)
        .then([this](QFuture<YearTimetable> done) {
            // Taking the future rather than its value lets a failed read be caught here, so
            // callers of load() see it complete normally.
            YearTimetable timetable;
            try {
                timetable = done.result();
            } catch (const std::exception &e) {
                // The import still finds the classes itself; only their slots start from the defaults.
                platform::Log::line(QStringLiteral("MultiClassImportDialog: timetable not read (") +
                                    platform::errorText(e) + u')');
                // timetableRead stays false and changed() is not emitted: the choices stand as
                // they were.
                return;
            }
            m_yearSlots = timetable.slots;
            for (const YearClass &c : timetable.classes) {
                if (c.archived)
                    m_archivedClasses.insert(c.id);
            }
            for (int p = 0; p < m_sheets.size(); ++p) {
                const QString name = m_sheets[p].className.trimmed();
                // The match is exact on the trimmed sheet name. Classes come ordered by id, so the
                // lowest id wins when two share a name, the same pick as findYearClass().
                const auto found = std::find_if(timetable.classes.cbegin(), timetable.classes.cend(),
                                                [&](const YearClass &c) { return c.name == name; });
                if (found == timetable.classes.cend())
                    continue;
                m_state.existingClasses.insert(p, found->id);
                QList<WeeklySlotChoice> stored;
                for (const QVariantMap &row : m_yearSlots) {
                    if (row.value(QStringLiteral("classroom_id")).toLongLong() != found->id)
                        continue;
                    stored.append({row.value(QStringLiteral("day_of_week")).toString(),
                                   row.value(QStringLiteral("start_time")).toString() +
                                       QStringLiteral(" - ") +
                                       row.value(QStringLiteral("end_time")).toString()});
                }
                // Slots edited before the timetable arrived win over the stored ones. A class
                // without any stored slot keeps the defaults and stays out of m_storedSlots, so
                // those defaults will be written for it.
                if (!stored.isEmpty() && !m_editedSlots.contains(p)) {
                    m_state.slotsByClass.insert(p, stored);
                    m_storedSlots.insert(p);
                }
            }
            m_state.timetableRead = true;
            // Ids, stored slots and the year's other classes are known only now, so an earlier
            // verdict may change either way.
            validateSlots();
            emitChanged();
        });
}

bool MultiClassImportNotifier::isTicked(int position) const
{
    return m_state.personalClassIndexes.contains(position);
}

void MultiClassImportNotifier::setTicked(int position, bool ticked)
{
    // Setting a box to the state it already has emits nothing, so a view that sets its boxes on
    // changed() does not loop.
    if (position < 0 || position >= m_sheets.size() || ticked == isTicked(position))
        return;
    if (ticked)
        m_state.personalClassIndexes.append(position);
    else
        m_state.personalClassIndexes.removeAll(position);
    validateSlots();
    emitChanged();
}

void MultiClassImportNotifier::tickAll()
{
    for (int p = 0; p < m_sheets.size(); ++p) {
        if (!isTicked(p))
            m_state.personalClassIndexes.append(p);
    }
    validateSlots();
    emitChanged();
}

void MultiClassImportNotifier::untickAll()
{
    m_state.personalClassIndexes.clear();
    validateSlots();
    emitChanged();
}

void MultiClassImportNotifier::setStep(int step)
{
    if (m_state.importing || (step != 1 && step != 2))
        return;
    m_state.step = step;
    emitChanged();
}

// A class with one stored slot has no second entry, so its second row shows the default although
// that default is not part of its entries.
WeeklySlotChoice MultiClassImportNotifier::shownSlot(int position, int seance) const
{
    const QList<WeeklySlotChoice> entries = m_state.slotsByClass.value(position);
    if (seance < entries.size())
        return entries[seance];
    return seance == 0 ? kFirstDefault : kSecondDefault;
}

void MultiClassImportNotifier::setSlot(int position, int seance, const QString &day, const QString &slot)
{
    if (position < 0 || position >= m_sheets.size() || (seance != 0 && seance != 1))
        return;
    const WeeklySlotChoice entry{day, slot};
    QList<WeeklySlotChoice> entries = m_state.slotsByClass.value(position);
    if (seance == 0) {
        if (entries.isEmpty())
            entries = {entry, kSecondDefault};
        else
            entries[0] = entry;
    } else if (entries.size() >= 2) {
        // Only this row's entry changes; a class with three stored slots keeps its third.
        entries[1] = entry;
    } else {
        // Séance 1 as shown stays: a class's one stored slot is not replaced by the default.
        entries = {shownSlot(position, 0), entry};
    }
    m_state.slotsByClass.insert(position, entries);
    // This mark makes writesSlots() true for a class that exists and stops load() from putting the
    // stored slots back.
    m_editedSlots.insert(position);
    validateSlots();
    emitChanged();
}

// A class keeps its rows untouched only if it exists, its entries were loaded from it and nobody
// edited them. validateSlots() and request() both ask this, so the slots checked are the slots
// sent.
bool MultiClassImportNotifier::writesSlots(int position) const
{
    return !m_state.existingClasses.contains(position) || !m_storedSlots.contains(position) ||
           m_editedSlots.contains(position);
}

// Builds the timetable as it would stand after the import, then checks each class whose slots are
// written against it.
void MultiClassImportNotifier::validateSlots()
{
    // A new class has no id yet, so it gets a negative one that differs by position: 0 gives -1, 3
    // gives -4.
    const auto idOf = [this](int p) -> qint64 { return m_state.existingClasses.value(p, -(p + 1)); };
    QSet<qint64> replaced;
    QSet<qint64> reused;
    for (int p : m_state.personalClassIndexes) {
        if (!m_state.existingClasses.contains(p))
            continue;
        reused.insert(idOf(p));
        if (writesSlots(p))
            replaced.insert(idOf(p));
    }
    QList<QVariantMap> world;
    for (const QVariantMap &row : m_yearSlots) {
        const qint64 id = row.value(QStringLiteral("classroom_id")).toLongLong();
        // Rows about to be replaced must not clash with their own successors. An archived class
        // takes up no hours unless it is ticked, since reuseClass() makes it active again.
        if (replaced.contains(id) || (m_archivedClasses.contains(id) && !reused.contains(id)))
            continue;
        world.append(row);
    }
    // All written classes join the timetable before the first one is checked; otherwise a class
    // would not be compared with those ticked after it.
    for (int p : m_state.personalClassIndexes) {
        if (!writesSlots(p))
            continue;
        for (const WeeklySlotChoice &choice : m_state.slotsByClass.value(p)) {
            const auto [start, end] = slotTimes(choice.slot);
            world.append({{QStringLiteral("classroom_id"), idOf(p)},
                          {QStringLiteral("day_of_week"), choice.day},
                          {QStringLiteral("start_time"), start},
                          {QStringLiteral("end_time"), end},
                          {QStringLiteral("classroom_name"), m_sheets[p].className.trimmed()}});
        }
    }
    m_state.slotConflict.reset();
    for (int p : m_state.personalClassIndexes) {
        // A class that keeps its slots is not checked itself, though its rows remain for others to
        // clash with. An old clash between two untouched classes therefore does not block the
        // import.
        if (!writesSlots(p))
            continue;
        const classes::ScheduleConflict conflict =
            classes::validateWeeklySlots(world, scheduleSlots(m_state.slotsByClass.value(p)), idOf(p));
        if (conflict.hasConflict) {
            m_state.slotConflict = m_sheets[p].className.trimmed() + QStringLiteral(" — ") +
                                   conflict.message.value_or(QStringLiteral("Conflit d'horaire détecté."));
            return;
        }
    }
}

QString MultiClassImportNotifier::detectedText() const
{
    return QString::number(m_sheets.size()) + QStringLiteral(" classes détectées");
}

QString MultiClassImportNotifier::counterText() const
{
    const qsizetype k = m_state.personalClassIndexes.size();
    // Both words take the plural from two up: "0 classe cochée", "1 classe cochée", "2 classes
    // cochées".
    const QString s = k >= 2 ? QStringLiteral("s") : QString();
    return QString::number(k) + QStringLiteral(" classe") + s + QStringLiteral(" cochée") + s;
}

QString MultiClassImportNotifier::nextButtonText() const
{
    if (m_state.personalClassIndexes.isEmpty())
        return QStringLiteral("Continuer vers vivier ASS");
    return QStringLiteral("Suivant (") + QString::number(m_state.personalClassIndexes.size()) + u')';
}

QString MultiClassImportNotifier::importButtonText() const
{
    // Counts every sheet, not just the ticked ones, because request() sends them all.
    return QStringLiteral("Lancer l'importation (") + QString::number(m_sheets.size()) +
           QStringLiteral(" classes)");
}

MultiClassImportRequest MultiClassImportNotifier::request() const
{
    MultiClassImportRequest out;
    out.sheets = m_sheets;
    out.personalClassIndexes = m_state.personalClassIndexes;
    out.schoolYearId = m_schoolYearId;
    for (int p : m_state.personalClassIndexes) {
        // A ticked class missing from slotsByClass is one whose stored slots are to stay as they
        // are.
        if (writesSlots(p))
            out.slotsByClass.insert(p, m_state.slotsByClass.value(p));
    }
    return out;
}

QString MultiClassImportNotifier::changeLine(const ClassImportChange &change)
{
    return change.className + QStringLiteral(" : ") + QString::number(change.kept) +
           QStringLiteral(" maintenus, ") + QString::number(change.transferred) +
           QStringLiteral(" transférés, ") + QString::number(change.newcomers) +
           QStringLiteral(" nouveaux, ") + QString::number(change.struckOff) + QStringLiteral(" radiés");
}

QFuture<QList<ClassImportChange>> MultiClassImportNotifier::previewExistingClasses()
{
    // Uses the same request() as startImport(), so the changes confirmed are those of the import
    // as long as the choices do not move in between. A failure skips the filter below and reaches
    // the caller through the future.
    return platform::onContext(MassarExcelSyncService(m_services).previewMultiClass(request()), this)
        .then([](MultiClassImportOutcome outcome) {
            QList<ClassImportChange> existing;
            // A new class that takes pupils from a stored one is shown too.
            for (const ClassImportChange &change : outcome.classes) {
                if (change.existing || change.transferred > 0)
                    existing.append(change);
            }
            return existing;
        });
}

QFuture<void> MultiClassImportNotifier::startImport()
{
    // A second start or a pending clash gets a finished future, with no signal and no change of
    // state.
    if (m_state.importing || m_state.slotConflict)
        return platform::readyFuture();
    // Set before the call so that a repeated click is turned away above.
    m_state.importing = true;
    m_state.statusText = QStringLiteral("Démarrage de la transaction d'importation...");
    m_state.error.reset();
    emitChanged();
    return platform::onContext(MassarExcelSyncService(m_services).importMultiClass(request()), this)
        .then([this](QFuture<MultiClassImportCounts> done) {
            // Cleared before the result is read, so a failed import can be started again.
            m_state.importing = false;
            try {
                const MultiClassImportCounts counts = done.result();
                m_state.importedText =
                    QStringLiteral("✅ Importation terminée : ") + QString::number(counts.personalCount) +
                    QStringLiteral(" classes configurées, ") + QString::number(counts.assCount) +
                    QStringLiteral(" classes enregistrées dans le vivier ASS (") +
                    QString::number(counts.totalStudents) + QStringLiteral(" élèves).");
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                platform::Log::line(QStringLiteral("MultiClassImportDialog: Erreur lors de l'importation (") +
                                    platform::errorText(error) + u')');
                m_state.error = QStringLiteral("Erreur lors de l'importation : ") + massarFailureText(error);
            }
            // changed() goes first, so whoever handles importFailed() already finds the state idle
            // with its error set.
            emitChanged();
            if (m_state.error)
                Q_EMIT importFailed(*m_state.error);
        });
}

} // namespace zoz::massar
