#pragma once

#include "domain/gymnastics/GymBilanComparison.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class Spinner;
}

namespace zoz::gymnastics {

class GymBilanComparisonNotifier;

// "Interprétation Bilan · Gymnastique": for one class and one floor-gymnastics cycle, the class
// figures from the diagnostic to the bilan, one card per student with filters, and the copy,
// preview and PDF export of the comparison. Shown over the window that opened it; loads nothing.
class GymBilanComparisonScreen : public QDialog
{
    Q_OBJECT
public:
    explicit GymBilanComparisonScreen(GymBilanInputs inputs, QWidget *parent = nullptr);
    ~GymBilanComparisonScreen() override;

    GymBilanComparisonNotifier *notifier() const { return m_notifier; }

    // The app bar's buttons and the bottom actions; the bottom ones are null without students.
    QToolButton *barCopyButton() const { return m_barCopy; }
    QToolButton *barPdfButton() const { return m_barPdf; }
    QToolButton *barPreviewButton() const { return m_barPreview; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *previewButton() const { return m_preview; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *genderBox() const { return m_gender; }
    QComboBox *statusBox() const { return m_status; }
    QWidget *emptyState() const { return m_empty; }
    // The cards shown now, one per filtered row; each card's accessible name is the student's.
    QList<QFrame *> studentCards() const;
    // The section A cards by heading, null when not shown.
    QFrame *card(const QString &heading) const;
    // The preview dialog, open now or null.
    QDialog *previewDialog() const { return m_previewDialog; }

    void copySummary();
    QDialog *showPreview();
    // The export action; the result dialog or a red snack follows.
    QFuture<void> exportPdf();

private:
    QWidget *buildEmptyState();
    QWidget *buildBody();
    QFrame *progressionCard();
    QFrame *compositionCard();
    QFrame *executionCard();
    QFrame *filterCard();
    QWidget *bottomActions();
    void renderCards();
    void renderExporting();

    GymBilanComparisonNotifier *m_notifier;
    QToolButton *m_barCopy = nullptr;
    QToolButton *m_barPdf = nullptr;
    QToolButton *m_barPreview = nullptr;
    app::Spinner *m_barSpinner = nullptr;
    QPushButton *m_export = nullptr;
    app::Spinner *m_exportSpinner = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_preview = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_gender = nullptr;
    QComboBox *m_status = nullptr;
    QWidget *m_empty = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QList<QFrame *> m_sectionCards;
    QPointer<QDialog> m_previewDialog;
};

} // namespace zoz::gymnastics
