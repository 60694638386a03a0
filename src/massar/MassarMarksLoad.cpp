/*
 * Gathers what the fill needs from the database: students first, then the class's cycles, then one
 * synthesis per cycle, whose totals are stored by student id and cycle id. A separate step
 * averages those totals per student.
 */
#include "massar/MassarMarksLoad.h"

#include "classes/ClassQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/repositories/StudentRepository.h"
#include "marks/SynthesisComputation.h"
#include "platform/Log.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::massar {

MassarMarksLoad loadMassarMarks(data::RepositoryHub &hub, const data::Classroom &classroom,
                                const std::optional<QList<data::StudentRecord>> &students)
{
    MassarMarksLoad out;
    out.students = students ? *students : hub.studentRepository()->getStudentsByClassroom(classroom.id);
    const std::optional<data::SchoolYear> year = hub.schoolYearRepository()->getActiveSchoolYear();
    // Without an active school year, 0 is passed as the year id.
    out.cycles = classes::hubCycles(*hub.databaseHelper().database(), classroom.id, year ? year->id : 0);
    for (const data::Cycle &cycle : out.cycles) {
        // The try sits inside the loop, so one failing cycle doesn't cost the others their marks.
        try {
            const marks::SynthesisInputs inputs = marks::readSynthesisInputs(
                hub, cycle.id, classroom.level, cycle.sportName, cycle.sportType, out.students);
            for (const marks::CycleSynthesisRow &row : marks::computeSynthesisRows(inputs)) {
                // Rows without stored marks are left out, so their computed total can't pass for a
                // real mark or pull down the mean.
                if (row.student.id && marks::hasStoredMarks(inputs, *row.student.id))
                    out.cycleMarks[*row.student.id].insert(cycle.id, row.total);
            }
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error loading cycle synthesis: ") +
                                QString::fromUtf8(e.what()));
        }
    }
    return out;
}

QMap<qint64, double> globalMarksOf(const CycleMarks &cycleMarks)
{
    QMap<qint64, double> out;
    for (auto it = cycleMarks.constBegin(); it != cycleMarks.constEnd(); ++it) {
        // Avoids dividing by zero. Marks of 12, 13 and 15 sum to 40 and give 13.3333.
        if (it->isEmpty())
            continue;
        double sum = 0;
        for (double mark : *it)
            sum += mark;
        out.insert(it.key(), platform::roundHalfAwayFromZero(sum / it->size(), 4));
    }
    return out;
}

} // namespace zoz::massar
