#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
class FlowLayout;
} // namespace zoz::app

namespace zoz::health {

class BodyMapEditor;
class MedicalRecordNotifier;

// The body of the medical record: biometric data, cardio and adaptation, laterality, PAI and
// conditions, the body map and the observations. Edits go to the notifier; refresh() shows its
// state again without touching what the teacher is typing.
class MedicalRecordSections : public QWidget
{
    Q_OBJECT
public:
    MedicalRecordSections(MedicalRecordNotifier *notifier, bool compact, QWidget *parent = nullptr);

    void refresh();

    QLineEdit *fcField() const { return m_fc; }
    QLineEdit *vmaField() const { return m_vma; }
    QLineEdit *irdField() const { return m_ird; }
    QLabel *irdBox() const { return m_irdBox; }
    QLabel *runVmaNote() const { return m_runVma; }
    QLineEdit *conditionField() const { return m_conditionInput; }
    BodyMapEditor *bodyMap() const { return m_bodyMap; }

private:
    QWidget *biometrics();
    QWidget *cardio();
    QWidget *laterality();
    QWidget *pai();
    QWidget *observations();
    void refreshIrd();
    void refreshRunVma();
    void refreshConditions();

    MedicalRecordNotifier *m_notifier;
    bool m_compact;
    QLineEdit *m_fc = nullptr;
    QLineEdit *m_vma = nullptr;
    QLineEdit *m_ird = nullptr;
    QLabel *m_irdBox = nullptr;
    QLabel *m_runVma = nullptr;
    app::ChoiceGroup *m_hand = nullptr;
    app::ChoiceGroup *m_foot = nullptr;
    QCheckBox *m_paiSwitch = nullptr;
    QLabel *m_paiStatus = nullptr;
    QPlainTextEdit *m_paiText = nullptr;
    QLabel *m_conditionCount = nullptr;
    QWidget *m_declaredBox = nullptr;
    app::FlowLayout *m_declared = nullptr;
    app::FlowLayout *m_suggested = nullptr;
    QLineEdit *m_conditionInput = nullptr;
    BodyMapEditor *m_bodyMap = nullptr;
    QPlainTextEdit *m_notes = nullptr;
};

} // namespace zoz::health
