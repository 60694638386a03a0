#pragma once

#include "domain/interpretation/DiagnosticReadingRules.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::interpretation {

class DiagnosticInterpretationNotifier;

// "Formation des Groupes (Diagnostique)": the stored groups or groups computed from the students'
// diagnostic global levels; each change of mode or size computes them again at once, and the
// save writes them through the notifier. Nothing is written before "Enregistrer les Groupes".
class NeedGroupDialog : public QDialog
{
    Q_OBJECT
public:
    NeedGroupDialog(DiagnosticInterpretationNotifier *notifier, QWidget *parent = nullptr);

    const QString &mode() const { return m_mode; }
    int size() const { return m_size; }
    const QList<NeedGroup> &groups() const { return m_groups; }
    bool showingStored() const { return m_showingStored; }
    bool isSaving() const { return m_saving; }

    // What the controls do; none acts while saving.
    void chooseMode(const QString &mode);
    void stepSize(int delta);
    void recompute();
    // Ends with the save: on success the dialog is accepted, else it stays open with its groups.
    // Groups another screen saved for the class are replaced only after the teacher confirms.
    QFuture<void> save();

    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }
    QToolButton *minusButton() const { return m_minus; }
    QToolButton *plusButton() const { return m_plus; }
    app::ChoiceGroup *modeChoice() const { return m_modes; }
    QLabel *banner() const { return m_banner; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    // The cards shown, in order.
    QList<QWidget *> groupCards() const;
    bool controlsSideBySide() const { return m_sideBySide; }

    static const QStringList &modeKeys();

    // Refused while saving.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void renderCards();
    void arrangeControls();
    QFuture<void> saveConfirmed();

    QPointer<DiagnosticInterpretationNotifier> m_notifier;
    QList<data::StudentRecord> m_students;
    LevelMap m_levels;
    QString m_mode;
    int m_size = 5;
    QList<NeedGroup> m_groups;
    bool m_saving = false;
    bool m_showingStored = false;
    bool m_sideBySide = true;

    QToolButton *m_cross = nullptr;
    QToolButton *m_minus = nullptr;
    QToolButton *m_plus = nullptr;
    QLabel *m_sizeLabel = nullptr;
    app::ChoiceGroup *m_modes = nullptr;
    QBoxLayout *m_controls = nullptr;
    QLabel *m_banner = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace zoz::interpretation
