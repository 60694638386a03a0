#pragma once

#include "domain/massar/StudentFileParser.h"
#include "domain/school/ScheduleSlot.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::platform {
class FileDialogs;
}

namespace zoz::classes {

class ClassroomsNotifier;
class ColorSwatch;
struct NewClassroom;

// The form that creates a class: name, level, colour, weekly slots and an optional student
// list. "Créer la classe" checks the slots against the whole timetable, asks on a clash, then
// hands the values on with createRequested() and closes its sheet.
class CreateClassDialog : public QWidget
{
    Q_OBJECT
public:
    // The three choices of a weekly slot.
    enum class SlotField { day, start, end };

    static const QStringList &timeChoices();

    // Reads through hub and asks for files through files; the program's own when null.
    explicit CreateClassDialog(data::RepositoryHub *hub = nullptr, platform::FileDialogs *files = nullptr,
                               QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QString selectedLevel() const { return m_level; }
    QString selectedColor() const { return m_color; }
    std::optional<QString> nameError() const { return m_nameError; }
    std::optional<QString> fileLabel() const { return m_fileLabel; }
    // What the tile says about the file read last: its warnings, or why it could not be read.
    const QStringList &fileNotices() const { return m_fileNotices; }
    bool isReadingFile() const { return m_readingFile; }
    QProgressBar *fileProgress() const { return m_fileProgress; }
    const QList<massar::StudentListRow> &importedStudents() const { return m_students; }
    const QList<data::ScheduleSlot> &weeklySlots() const { return m_slots; }
    QPushButton *submitButton() const { return m_submit; }
    QWidget *fileTile() const { return m_fileTile; }

    // The guided tour's banner above the first field; its quit action closes the sheet, then
    // runs onQuit.
    void showTourBanner(std::function<void()> onQuit);
    QWidget *tourBanner() const { return m_tourBanner; }

    void selectLevel(const QString &level);
    void selectColor(const QString &hex);
    void addSlot();
    void removeSlot(int index);
    void setSlotValue(int index, SlotField field, const QString &value);

    // Picks the first colour no class uses ("#AED6F1" when the read fails), unless the teacher
    // already chose one.
    QFuture<void> loadUsedColors();
    // Reads the chosen list off the UI thread, the tile busy meanwhile and the form usable
    // (but not submitted); completes when the tile shows the result. A file chosen during a
    // read replaces it.
    QFuture<void> pickStudentFile();
    // Completes when the form has handed its values on, or stopped (blank or taken name,
    // refused clash).
    QFuture<void> submit();

    // Keeps the form at 88 % of the window's height; call before the sheet opens.
    void fitTo(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
Q_SIGNALS:
    // The class as entered, its school year left to the screen.
    void createRequested(const NewClassroom &request);

private:
    QWidget *buildForm();
    void renderName();
    void renderLevels();
    void renderColors();
    void renderSlots();
    void renderFile();
    void showStudentFile(int generation, const QString &name, QFuture<massar::StudentListRead> read);
    // Asks on a clash of the slots with the timetable; true to go on.
    QFuture<bool> confirmSlots();
    void finish();
    void fitHeight();

    ClassroomsNotifier *m_notifier = nullptr;
    platform::FileDialogs *m_files = nullptr;
    QWidget *m_window = nullptr;

    QLineEdit *m_name = nullptr;
    QLabel *m_nameErrorLabel = nullptr;
    QHash<QString, QPushButton *> m_levelTiles;
    app::ChoiceGroup *m_levelGroup = nullptr;
    QList<ColorSwatch *> m_swatches;
    app::ChoiceGroup *m_colorGroup = nullptr;
    QVBoxLayout *m_slotsLayout = nullptr;
    QWidget *m_slotsBox = nullptr;
    QWidget *m_fileTile = nullptr;
    QLabel *m_fileIcon = nullptr;
    QLabel *m_fileTitle = nullptr;
    QLabel *m_fileSubtitle = nullptr;
    QLabel *m_fileNotice = nullptr;
    QProgressBar *m_fileProgress = nullptr;
    QPushButton *m_submit = nullptr;

    QString m_level = QStringLiteral("2BAC");
    QString m_color;
    std::optional<QString> m_nameError;
    std::optional<QString> m_fileLabel;
    QStringList m_fileNotices;
    bool m_fileFailed = false;
    bool m_readingFile = false;
    int m_readGeneration = 0;
    QList<massar::StudentListRow> m_students;
    QList<data::ScheduleSlot> m_slots;
    bool m_submitting = false;
    bool m_colorChosen = false; // by the teacher, on a swatch
    QWidget *m_tourBanner = nullptr;
};

} // namespace zoz::classes
