#pragma once

#include "domain/assessment/CriteriaDrafts.h"

#include <QFuture>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoz::app {
class FlowLayout;
class LocalMutationPort;
class TourTarget;
} // namespace zoz::app

namespace zoz::assessment {

class CriteriaEditorNotifier;
class CycleEvaluationSettingsNotifier;
class OfficialCriteriaBankDialog;
enum class EditorMessageKind;

// The criteria of one cycle at one level, edited in two sections with live budget badges, in
// place of the cycles screen's level view. It renders its notifier's drafts and forwards edits.
class CriteriaEditor : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        CriteriaEditorInputs inputs;
        CycleEvaluationSettingsNotifier *settings = nullptr;
        app::LocalMutationPort *mutations = nullptr;
        std::function<void()> onBack = {};
        // Starts the one-time showcase over the "Auto critères" target; none: no showcase.
        std::function<void(app::TourTarget *)> showcase = {};
    };

    static constexpr int kSingleRowWidth = 650;
    static constexpr int kSideBySideBadgesWidth = 450;

    explicit CriteriaEditor(Options options, QWidget *parent = nullptr);

    CriteriaEditorNotifier *notifier() const { return m_notifier; }
    // Done once the drafts are ready (after the defaults of an empty level were written).
    QFuture<void> prepared() const { return m_prepared; }

    void validateAndSave();
    QDialog *openCopyDialog();
    OfficialCriteriaBankDialog *applyDefaultToAllLevels();
    void startAutoCriteriaShowcase();

    bool isSingleRowTopBar() const { return m_singleRow; }
    bool areBadgesStacked() const { return m_badgesStacked; }
    app::TourTarget *autoCriteriaTarget() const { return m_autoTarget; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct CardParts
    {
        QFrame *card = nullptr;
        QLabel *status = nullptr;
        QLabel *duplicate = nullptr;
    };
    struct SectionParts
    {
        QFrame *box = nullptr;
        QLabel *total = nullptr;
    };

    QWidget *buildTopBar();
    void relayout();
    void rebuild();
    void refreshValues();
    QWidget *section(const QString &type, QWidget *parent);
    QWidget *criterionCard(qsizetype index, int number, QWidget *parent);
    QWidget *subCriterionRow(qsizetype criterion, qsizetype sub, QWidget *parent);
    void showMessage(const QString &text, EditorMessageKind kind);

    Options m_options;
    CriteriaEditorNotifier *m_notifier;
    QFuture<void> m_prepared;
    bool m_singleRow = true;
    bool m_badgesStacked = false;
    bool m_showcaseOffered = false;

    QHBoxLayout *m_firstRow = nullptr;
    app::FlowLayout *m_secondRow = nullptr;
    QWidget *m_secondRowHost = nullptr;
    QWidget *m_topBar = nullptr;
    QList<QWidget *> m_actions;
    app::TourTarget *m_autoTarget = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_saveAll = nullptr;
    QBoxLayout *m_badges = nullptr;
    QLabel *m_individualBadge = nullptr;
    QLabel *m_collectiveBadge = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QList<CardParts> m_cards; // by draft index
    SectionParts m_individual;
    SectionParts m_collective;
};

} // namespace zoz::assessment
