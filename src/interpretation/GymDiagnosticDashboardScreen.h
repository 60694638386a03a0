#pragma once

#include "app/widgets/BottomSheet.h"
#include "interpretation/GymDiagnosticDashboard.h"

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
class Spinner;
} // namespace zoz::app

namespace zoz::interpretation {

class GymDiagnosticDashboardNotifier;

// "Interprétation Diagnostique · Gymnastique": the class's gym diagnostic figures, the two
// options that form the workshops, the workshop cards with their students, the move sheet, the
// text sheet and the PDF export. Shown over the window that opened it; stores nothing.
class GymDiagnosticDashboardScreen : public QDialog
{
    Q_OBJECT
public:
    GymDiagnosticDashboardScreen(GymDashboardInput input, const InterpretationServices &services,
                                 QWidget *parent = nullptr);
    ~GymDiagnosticDashboardScreen() override;

    GymDiagnosticDashboardNotifier *notifier() const { return m_notifier; }

    QToolButton *barPdfButton() const { return m_barPdf; }
    QToolButton *barCopyButton() const { return m_barCopy; }
    QToolButton *barPreviewButton() const { return m_barPreview; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *copyButton() const { return m_copy; }
    // Segment 0 mixed / 1 separated; 0 deficits by family / 1 homogeneous mastery.
    app::ChoiceGroup *genderChoice() const { return m_genderChoice; }
    app::ChoiceGroup *strategyChoice() const { return m_strategyChoice; }
    QLabel *strategyHint() const { return m_hint; }
    QLabel *notEvaluatedLabel() const { return m_notEvaluated; }
    QWidget *emptyState() const { return m_empty; }
    // One card per workshop, in order; each card's accessible name is the workshop's title.
    QList<QFrame *> workshopCards() const;
    // The chips of a card, one per student, named by the student.
    static QList<QPushButton *> studentChips(QFrame *card);
    QDialog *previewDialog() const { return m_previewDialog; }
    app::BottomSheet *moveSheet() const { return m_moveSheet; }

    void copyDistribution();
    QDialog *showTextPreview();
    void exportPdf();
    // The sheet of a student's chip: one line per workshop, named by its title.
    app::BottomSheet *openMoveSheet(const gymnastics::GymStudentProfile &profile, const QString &currentId);

private:
    QWidget *buildEmptyState();
    QWidget *buildBody();
    QFrame *levelsCard();
    QFrame *familiesCard();
    QFrame *difficultiesCard();
    QWidget *buildOptionsPanel();
    QWidget *bottomActions();
    QFrame *workshopCard(const GymWorkshop &workshop);
    void renderWorkshops();
    void renderExporting();

    GymDiagnosticDashboardNotifier *m_notifier;
    QToolButton *m_barPdf = nullptr;
    QToolButton *m_barCopy = nullptr;
    QToolButton *m_barPreview = nullptr;
    app::Spinner *m_barSpinner = nullptr;
    QPushButton *m_export = nullptr;
    app::Spinner *m_exportSpinner = nullptr;
    QPushButton *m_copy = nullptr;
    app::ChoiceGroup *m_genderChoice = nullptr;
    app::ChoiceGroup *m_strategyChoice = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_workshopsSubtitle = nullptr;
    QWidget *m_empty = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QLabel *m_notEvaluated = nullptr;
    QPointer<QDialog> m_previewDialog;
    QPointer<app::BottomSheet> m_moveSheet;
};

} // namespace zoz::interpretation
