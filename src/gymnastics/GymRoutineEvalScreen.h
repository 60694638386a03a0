/*
 * Declares a dialog built from child widgets that it keeps as raw pointers, next to one
 * GymRoutineEvalNotifier and the callback for a stored routine. The public accessors hand out
 * those widgets and the notifier, so calling code can read or drive the dialog without searching
 * its children. The private part splits the work in two: build methods return the widgets of each
 * part, while the render and layout methods return nothing and work on members already set.
 * Building therefore has to come before rendering.
 */
#pragma once

#include "gymnastics/GymRoutineEvalNotifier.h"

#include <QDialog>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

// Forward declarations are enough here because the header only holds and returns pointers to these
// widgets. Code that calls a method on a returned widget must include that widget's own header.
class QBoxLayout;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace zoz::app {
class ChoiceGroup;
class Spinner;
} // namespace zoz::app

namespace zoz::gymnastics {

class GymElementPicker;

using GymRoutineSaved = std::function<void(const data::GymRoutineEval &)>;

// "Prestation Gymnique": one student's floor routine marked in four sections (difficulty,
// specific requirements, flow or series, execution), graded again at every change. "Valider &
// Enregistrer" stores it, hands it to onSaved and closes; a failed save keeps everything entered.
class GymRoutineEvalScreen : public QDialog
{
    Q_OBJECT
public:
    GymRoutineEvalScreen(GymRoutineRequest request, GymRoutineSaved onSaved, GymRoutineServices services = {},
                         QWidget *parent = nullptr);

    GymRoutineEvalNotifier *notifier() const { return m_notifier; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QToolButton *closeButton() const { return m_close; }
    // Sections count from 1 while the list counts from 0: section 1 reads index 0 and section 4
    // reads index 3. QList::value() returns a null pointer outside the list, so section 0 gives
    // null and does not crash.
    QLabel *sectionPoints(int section) const { return m_points.value(section - 1); }
    QLabel *requiredLabel() const { return m_required; }
    // The enum value is the list index, so m_classButtons has to be filled in the order of the
    // GymDifficulty values. An index beyond the list gives null.
    QPushButton *classButton(GymDifficulty difficulty) const { return m_classButtons.value(int(difficulty)); }
    QPushButton *catalogueButton() const { return m_catalogue; }
    int chipCount() const { return int(m_chips.size()); }
    QLabel *chipLabel(int index) const;
    QToolButton *chipRemoveButton(int index) const;
    QLabel *emptyHint() const { return m_emptyHint; }
    QPushButton *familyChip(GymFamily family) const;
    int familyChipCount() const { return int(m_familyChips.size()); }
    QCheckBox *seriesToggle() const { return m_series; }
    QSlider *flowSlider() const { return m_flow; }
    QLabel *flowValue() const { return m_flowValue; }
    QLabel *deductionBadge() const { return m_badge; }
    app::ChoiceGroup *modeChoice() const { return m_mode; }
    app::ChoiceGroup *tierChoice() const { return m_tiers; }
    QWidget *counters() const { return m_counters; }
    QToolButton *faultButton(GymFault fault, bool plus) const;
    QLabel *faultCount(GymFault fault) const;
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *totalBadge() const { return m_total; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *errorLabel() const { return m_error; }

    // "Catalogue (Multi)": the picker over the dialog with the entries ticked.
    GymElementPicker *openCatalogue();
    // "Valider & Enregistrer": completes once the routine was stored (the dialog is then
    // accepted) or the failure shown.
    QFuture<void> saveRoutine();

protected:
    // Receives events of another object only after installEventFilter() was called on that object
    // with this dialog. Returning true stops the event there.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Pointers to the widgets of one counter, kept together so they can be reached without a
    // search. Each starts as null.
    struct Counter
    {
        QToolButton *minus = nullptr;
        QLabel *count = nullptr;
        QToolButton *plus = nullptr;
        QFrame *card = nullptr;
    };
    struct Chip
    {
        QFrame *frame = nullptr;
        QLabel *label = nullptr;
        QToolButton *remove = nullptr;
    };

    QWidget *buildHeader();
    // Besides the returned frame, the section hands back a layout through body: the caller passes
    // the address of its own QBoxLayout pointer and adds the content there. The points label is
    // made by the caller, and besideTitle may be left null.
    QFrame *buildSection(const QString &title, const QColor &color, QLabel *points, QBoxLayout **body,
                         QWidget *besideTitle = nullptr);
    QWidget *buildDifficulty();
    QWidget *buildFamilies();
    QWidget *buildFlowOrSeries();
    QWidget *buildExecution();
    QWidget *buildFooter();
    QFrame *buildCounter(GymFault fault, const QString &label, const QColor &color);
    void render();
    void renderChips();
    void layoutCounters();
    void layoutFooter();

    // Unlike the widget pointers below, this one has no default value, so the constructor must set
    // it before notifier() is called.
    GymRoutineEvalNotifier *m_notifier;
    GymRoutineSaved m_onSaved;
    // A QPointer turns null by itself when the picker is destroyed, so a picker that was closed
    // and deleted can't be reached through a stale pointer.
    QPointer<GymElementPicker> m_picker;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_close = nullptr;
    // Read through sectionPoints(), which takes the section number less one as index, so the
    // labels must be added in section order.
    QList<QLabel *> m_points;
    QLabel *m_required = nullptr;
    QList<QPushButton *> m_classButtons;
    QPushButton *m_catalogue = nullptr;
    QWidget *m_chipBox = nullptr;
    QList<Chip> m_chips;
    QStringList m_drawnChips;
    QLabel *m_emptyHint = nullptr;
    QList<QPushButton *> m_familyChips;
    QCheckBox *m_series = nullptr;
    QSlider *m_flow = nullptr;
    QLabel *m_flowValue = nullptr;
    QWidget *m_executionSection = nullptr;
    QLabel *m_badge = nullptr;
    app::ChoiceGroup *m_mode = nullptr;
    app::ChoiceGroup *m_tiers = nullptr;
    QWidget *m_tierBox = nullptr;
    QWidget *m_counters = nullptr;
    QGridLayout *m_counterGrid = nullptr;
    QList<Counter> m_counterCards;
    bool m_countersWide = false;
    QBoxLayout *m_footerLayout = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_total = nullptr;
    QPushButton *m_save = nullptr;
    app::Spinner *m_spinner = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace zoz::gymnastics
