#pragma once

#include <QDate>
#include <QDialog>
#include <QFuture>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zoz::association {

class AssTeamsNotifier;

// Qt's date picker over the manual-add form: 1 January 1980 to today, 1 January 2008 at first.
class BirthDatePicker : public QDialog
{
    Q_OBJECT
public:
    explicit BirthDatePicker(const QDate &initial, QWidget *parent = nullptr);
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *chooseButton() const { return m_choose; }

Q_SIGNALS:
    void picked(const QDate &date);

private:
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_choose = nullptr;
};

// "Nouveau profil élève ASS 🏃♂️": a student without a class, saved as the same person when the
// Massar code, or the name with the birth date, is already known. Checked when saved.
class ManualAddDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ManualAddDialog(AssTeamsNotifier *notifier, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QComboBox *genderList() const { return m_gender; }
    QLineEdit *massarField() const { return m_massar; }
    QLineEdit *birthDateField() const { return m_birth; }
    QToolButton *calendarButton() const { return m_calendarButton; }
    QLineEdit *numeroField() const { return m_numero; }
    QLineEdit *parentPhoneField() const { return m_parentPhone; }
    QPushButton *saveButton() const { return m_save; }
    QString nameError() const;

    BirthDatePicker *pickBirthDate();
    // Completes with whether the student was saved (then the dialog closes).
    QFuture<bool> saveManualStudent();

Q_SIGNALS:
    void saved(const QString &message);
    void failed(const QString &message);

private:
    AssTeamsNotifier *m_notifier;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QComboBox *m_gender = nullptr;
    QLineEdit *m_massar = nullptr;
    QLineEdit *m_birth = nullptr;
    QToolButton *m_calendarButton = nullptr;
    QLineEdit *m_numero = nullptr;
    QLineEdit *m_parentPhone = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace zoz::association
