#pragma once

#include "domain/massar/MassarGradeSheetParser.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/StudentRecord.h"

#include <QByteArray>
#include <QObject>

#include <optional>

class QWidget;

namespace zoz::data {
class RepositoryHub;
}
namespace zoz::platform {
class FileDialogs;
struct PickedFile;
} // namespace zoz::platform

namespace zoz::massar {

struct MassarTemplateFile
{
    QString name;
    qint64 size = 0;
    QString path;
};

struct MassarGradesFillState
{
    data::Classroom classroom;
    QList<data::StudentRecord> students;
    QList<data::Classroom> classrooms;
    QList<data::Cycle> cycles;
    CycleMarks cycleMarks;
    QMap<qint64, double> globalMarks;
    bool loadingMarks = false;
    std::optional<MassarTemplateFile> pickedFile;
    std::optional<QByteArray> templateBytes;
    std::optional<QString> templateName;
    std::optional<MassarGradeSheetScan> scan;
    bool picking = false; // a picked file being read and scanned
    bool filling = false;
    std::optional<QString> errorMessage;
    std::optional<QString> noticeMessage; // orange: the fill had nothing to write
    QMap<int, QString> columnMapping;     // column index -> "ignore" or "cycle_<id>"
    int semester = 1;
    bool fillAppreciations = true;

    // A scan with matched rows, a mapped column, and nothing loading, scanning or filling.
    bool canFill() const;
};

// The state of the Massar marks fill: the class's marks per cycle, the picked template and its
// scan, the mapping of columns to cycles, and the fill. Loads and scans carry a generation, so a
// result of an earlier class or template is dropped. Files are read, scanned and written off the
// UI thread; the marks load is one task on the database worker.
class MassarGradesFillNotifier : public QObject
{
    Q_OBJECT
public:
    MassarGradesFillNotifier(const data::Classroom &classroom, const QList<data::StudentRecord> &students,
                             QObject *parent = nullptr, data::RepositoryHub *hub = nullptr,
                             platform::FileDialogs *dialogs = nullptr);

    const MassarGradesFillState &state() const { return m_state; }

    // The classes and the marks, both started at once.
    void start();
    void loadClassrooms();
    void loadCycleMarks();
    void selectClassroom(std::optional<qint64> classroomId);
    // The system's file dialog (FileDialogs), then openTemplate; a cancel changes nothing.
    void pickTemplate(QWidget *parent);
    // Reads the file when it came without content, then scans it.
    void openTemplate(const platform::PickedFile &file);
    // Scans the current template again against the current students.
    void scanTemplate();
    void autoMapColumns();
    void selectSemester(int semester);
    void setColumnMapping(int columnIndex, const std::optional<QString> &value);
    void setFillAppreciations(std::optional<bool> fill);
    // Writes the class's and semester's own copy. When that copy exists already, nothing is
    // written until fill(true): replaceRequested asks first.
    void fill(bool replace = false);
    // The copy a fill writes: the template's name with the class and the semester.
    QString filledName() const;

    // The cycle entries of the column selectors, both semesters: "Cycle n : sport (Sk)".
    static QString cycleLabel(const data::Cycle &cycle);
    static QString mappingValue(const data::Cycle &cycle);

Q_SIGNALS:
    void changed();
    // The filled copy was written: the file and the message of the result dialog.
    void filled(const QString &path, const QString &message);
    // The class's copy for this semester is there already: fill(true) replaces it.
    void replaceRequested(const QString &fileName);

private:
    void setState(MassarGradesFillState state);
    void startScan(QByteArray bytes, std::optional<platform::PickedFile> picked);

    data::RepositoryHub *m_hub;
    platform::FileDialogs *m_dialogs;
    MassarGradesFillState m_state;
    quint64 m_loadGeneration = 0;
    quint64 m_scanGeneration = 0;
    quint64 m_dataGeneration = 0; // raised when a load lands: a scan of older students is redone
};

} // namespace zoz::massar
