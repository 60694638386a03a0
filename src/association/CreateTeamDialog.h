#pragma once

#include "domain/association/AssTeam.h"

#include <QDialog>
#include <QFuture>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zoz::association {

class AssTeamsNotifier;
class ChipChoice;

// "Créer une équipe ASS 🏆": name, sport among the usual ones or typed, notes. The fields are
// checked when "Créer l'équipe" is pressed; the dialog closes once the team is created.
class CreateTeamDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CreateTeamDialog(AssTeamsNotifier *notifier, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *customSportField() const { return m_customSport; }
    QLineEdit *notesField() const { return m_notes; }
    ChipChoice *sportChoice() const { return m_sports; }
    QPushButton *createButton() const { return m_create; }
    QString nameError() const;
    QString customSportError() const;
    bool customSportMode() const;

    // Checks the form, then creates the team; completes with it, or none when refused or failed.
    QFuture<std::optional<AssTeam>> confirmCreateTeam();

Q_SIGNALS:
    void created(const association::AssTeam &team);

private:
    void showCustomSport();

    AssTeamsNotifier *m_notifier;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    ChipChoice *m_sports = nullptr;
    QLabel *m_customSportLabel = nullptr;
    QLineEdit *m_customSport = nullptr;
    QLabel *m_customSportError = nullptr;
    QLineEdit *m_notes = nullptr;
    QLabel *m_failure = nullptr;
    QPushButton *m_create = nullptr;
};

} // namespace zoz::association
