#pragma once

#include "association/TalentDetectionService.h"
#include "domain/association/AssTeam.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::association {

class AssTeamsNotifier;
class ChipChoice;

// "✨ Détection de Talents & Recommandations Élite ASS": the ranked profiles under the sport,
// gender and age-category filters, one card each; a card's button hands the student and a
// suggested team to the assign callback. Each change of a filter starts a load; the last load to
// finish is shown.
class AssTalentDetectionModal : public QDialog
{
    Q_OBJECT
public:
    using AssignCallback = std::function<void(const data::StudentRecord &, const std::optional<AssTeam> &)>;

    AssTalentDetectionModal(qint64 schoolYearId, AssTeamsNotifier *teams, AssignCallback assign,
                            data::RepositoryHub *hub = nullptr, QWidget *parent = nullptr);

    QComboBox *sportList() const { return m_sport; }
    ChipChoice *genderChips() const { return m_gender; }
    ChipChoice *categoryChips() const { return m_category; }
    bool isLoading() const { return m_loading; }
    const QList<TalentCandidate> &candidates() const { return m_candidates; }
    // The buttons of the cards made so far, in rank order.
    QList<QPushButton *> addButtons() const { return m_addButtons; }
    QLabel *summary() const { return m_summary; }

    void loadCandidates();
    void addToTeam(const TalentCandidate &candidate);

    // The team to suggest: the first of the candidate's sport whose name holds his category,
    // else the first of his sport, else the first team; none without teams.
    static std::optional<AssTeam> suggestedTeam(const TalentCandidate &candidate,
                                                const QList<AssTeam> &teams);

private:
    void render();
    void appendCards();
    QWidget *card(const TalentCandidate &c, int rank);

    qint64 m_schoolYearId;
    QPointer<AssTeamsNotifier> m_teams;
    AssignCallback m_assign;
    TalentDetectionService m_service;
    QString m_sportValue;
    QString m_genderValue = QStringLiteral("ALL");
    QString m_categoryValue = QStringLiteral("ALL");
    bool m_loading = true;
    QList<TalentCandidate> m_candidates;
    QComboBox *m_sport = nullptr;
    ChipChoice *m_gender = nullptr;
    ChipChoice *m_category = nullptr;
    QLabel *m_summary = nullptr;
    QStackedWidget *m_content = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QList<QPushButton *> m_addButtons;
};

} // namespace zoz::association
