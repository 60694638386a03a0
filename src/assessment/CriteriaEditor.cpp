#include "assessment/CriteriaEditor.h"

#include "app/theme/AppColors.h"
#include "app/tour/TourTarget.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/SnackBar.h"
#include "assessment/CriteriaEditorNotifier.h"
#include "assessment/OfficialCriteriaBankDialog.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/async/Async.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::assessment {

namespace {

const QString kIndividual = QStringLiteral("individual");
const QString kCollective = QStringLiteral("collective");
const QColor kPurple{0x6D, 0x28, 0xD9};
const QString kShowcaseSeenKey = QStringLiteral("has_seen_showcase_auto_criteria");

struct PracticeLevel
{
    const char *label;
    QColor color;
    QColor light;
};

const PracticeLevel kLevels[4] = {
    {"Niv. 1 · Débutant", QColor(0xD6, 0x29, 0x1B), QColor(0xFF, 0xEB, 0xEE)},
    {"Niv. 2 · Intermédiaire", QColor(0xFF, 0x5A, 0x00), QColor(0xFF, 0xF3, 0xE0)},
    {"Niv. 3 · Avancé", QColor(0x00, 0x57, 0xFF), QColor(0xE3, 0xF2, 0xFD)},
    {"Niv. 4 · Confirmé", QColor(0x15, 0x8A, 0x3D), QColor(0xE8, 0xF5, 0xE9)},
};

QColor sectionColor(const QString &type)
{
    return type == kCollective ? app::colors::accent : app::colors::primary;
}

QLabel *plain(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QPushButton *button(const QString &text, const QString &style, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    if (!style.isEmpty())
        b->setStyleSheet(style);
    return b;
}

QString filled(const QColor &color)
{
    return QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700; border-radius: 8px;"
                          " padding: 6px 12px; } QPushButton:disabled { background: #9CA3AF; }")
        .arg(color.name());
}

QString outlined(const QColor &color)
{
    return QStringLiteral(
               "QPushButton { background: white; color: %1; font-weight: 700; border: 1px solid %1;"
               " border-radius: 8px; padding: 6px 12px; }")
        .arg(color.name());
}

QLineEdit *field(const QString &text, const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(hint);
    return edit;
}

QString budgetText(const QString &name, double total, double budget)
{
    return name + QStringLiteral(" : ") + formatPoints(total) + QStringLiteral(" / ") + formatPoints(budget) +
           QStringLiteral(" pts");
}

void styleBadge(QLabel *badge, bool over, const QColor &color, const QString &text)
{
    badge->setText((over ? QStringLiteral("⚠ ") : QStringLiteral("✓ ")) + text);
    badge->setAccessibleName(text);
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 800; border: 1px solid %1;"
                                        " border-radius: 10px; padding: 6px 10px; background: white; }")
                             .arg((over ? app::colors::error : color).name()));
}

} // namespace

CriteriaEditor::CriteriaEditor(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_notifier(new CriteriaEditorNotifier(m_options.settings, m_options.inputs, m_options.mutations, this))
{
    setAccessibleName(QStringLiteral("Critères & Notations"));
    // The top bar lays itself out by the width it is given, so the editor takes any width; the
    // column scrolls sideways when its cards need more.
    setMinimumWidth(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    m_notifier->setConfirmMarksLoss([this](qint64 marks) {
        return app::ConfirmDialog::ask(
            this, {.title = QStringLiteral("Supprimer des notes saisies ?"),
                   .message = QString::number(marks) +
                              QStringLiteral(" note(s) déjà saisie(s) portent sur des sous-critères que cet "
                                             "enregistrement supprime. Elles seront effacées. Continuer ?"),
                   .confirmLabel = QStringLiteral("Continuer"),
                   .cancelLabel = QStringLiteral("Annuler"),
                   .destructive = true});
    });
    connect(m_notifier, &CriteriaEditorNotifier::draftsChanged, this, &CriteriaEditor::rebuild);
    connect(m_notifier, &CriteriaEditorNotifier::valuesChanged, this, &CriteriaEditor::refreshValues);
    connect(m_notifier, &CriteriaEditorNotifier::message, this, &CriteriaEditor::showMessage);
    rebuild();
    m_prepared = m_notifier->prepareDrafts();
}

QWidget *CriteriaEditor::buildTopBar()
{
    auto *bar = new QFrame(this);
    m_topBar = bar;
    bar->setObjectName(QStringLiteral("criteriaTopBar"));
    bar->setStyleSheet(QStringLiteral("#criteriaTopBar { background: white; border-bottom: 1px solid %1; }")
                           .arg(app::colors::lineLight.name()));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(12, 8, 12, 8);
    m_firstRow = new QHBoxLayout;
    auto *back = button(QStringLiteral("← Niveau : ") + m_options.inputs.schoolLevel,
                        outlined(app::colors::inkMuted), bar);
    back->setAccessibleName(QStringLiteral("Niveau : ") + m_options.inputs.schoolLevel);
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_options.onBack)
            m_options.onBack();
    });
    m_firstRow->addWidget(back);
    const bool college = m_notifier->drafts().isCollegeLevel();
    auto *badge = plain(college ? QStringLiteral("Cycle Collège") : QStringLiteral("Cycle Lycée"),
                        QStringLiteral("color: white; font-weight: 800; border-radius: 8px; padding: 4px 8px;"
                                       " background: %1;")
                            .arg((college ? app::colors::accent : app::colors::primary).name()),
                        bar);
    badge->setWordWrap(false);
    m_firstRow->addWidget(badge);
    m_firstRow->addStretch(1);
    column->addLayout(m_firstRow);

    m_secondRowHost = new QWidget(bar);
    m_secondRow = new app::FlowLayout(m_secondRowHost, 8);
    column->addWidget(m_secondRowHost);

    auto *copy = button(QStringLiteral("⧉ Copier les critères"), outlined(app::colors::primary), bar);
    copy->setAccessibleName(QStringLiteral("Copier les critères"));
    connect(copy, &QPushButton::clicked, this, [this] { openCopyDialog(); });
    auto *autoCriteria = button(QStringLiteral("✨ Auto critères"), filled(kPurple), nullptr);
    autoCriteria->setAccessibleName(QStringLiteral("Auto critères"));
    connect(autoCriteria, &QPushButton::clicked, this, [this] { applyDefaultToAllLevels(); });
    m_autoTarget = new app::TourTarget(
        QStringLiteral("autoCriteriaShowcase"),
        QStringLiteral("Générez ou chargez automatiquement les critères officiels."), autoCriteria, bar);
    m_save = button(QStringLiteral("💾 Enregistrer"), filled(app::colors::success), bar);
    m_save->setAccessibleName(QStringLiteral("Enregistrer"));
    connect(m_save, &QPushButton::clicked, this, &CriteriaEditor::validateAndSave);
    m_actions = {copy, m_autoTarget, m_save};

    auto *badges = new QWidget(bar);
    m_badges = new QBoxLayout(QBoxLayout::LeftToRight, badges);
    m_badges->setContentsMargins(0, 4, 0, 0);
    m_individualBadge = plain(QString(), QString(), badges);
    m_badges->addWidget(m_individualBadge, 1);
    m_collectiveBadge = plain(QString(), QString(), badges);
    m_badges->addWidget(m_collectiveBadge, 1);
    m_collectiveBadge->setVisible(!m_options.inputs.isIndividualSport);
    column->addWidget(badges);
    relayout();
    return bar;
}

void CriteriaEditor::relayout()
{
    const bool single = width() >= kSingleRowWidth;
    QLayout *target = single ? static_cast<QLayout *>(m_firstRow) : m_secondRow;
    if (target->indexOf(m_actions.first()) < 0) {
        for (QWidget *w : std::as_const(m_actions)) {
            m_firstRow->removeWidget(w);
            m_secondRow->removeWidget(w);
            target->addWidget(w);
        }
    }
    m_singleRow = single;
    m_secondRowHost->setVisible(!single);
    const bool stacked = width() < kSideBySideBadgesWidth;
    if (stacked != m_badgesStacked ||
        m_badges->direction() != (stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight)) {
        m_badges->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_badgesStacked = stacked;
        // The bar's height follows: ask its layout again once this resize is done.
        QTimer::singleShot(0, m_topBar, [bar = m_topBar] {
            bar->layout()->invalidate();
            bar->updateGeometry();
        });
    }
}

void CriteriaEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CriteriaEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_showcaseOffered)
        return;
    m_showcaseOffered = true;
    // Once the first frame is drawn.
    QTimer::singleShot(0, this, &CriteriaEditor::startAutoCriteriaShowcase);
}

void CriteriaEditor::startAutoCriteriaShowcase()
{
    if (!m_options.showcase || !isVisible())
        return;
    try {
        if (platform::Preferences::getBool(kShowcaseSeenKey))
            return;
        platform::Preferences::setBool(kShowcaseSeenKey, true);
        m_options.showcase(m_autoTarget);
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("CriteriaEditor: Showcase error: ") + QString::fromUtf8(e.what()));
    }
}

void CriteriaEditor::rebuild()
{
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_cards.clear();
    m_cards.resize(m_notifier->drafts().drafts.size());
    m_content = new QWidget(m_column->parentWidget());
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(section(kIndividual, m_content));
    m_collective = {};
    if (!m_options.inputs.isIndividualSport)
        layout->addWidget(section(kCollective, m_content));
    m_saveAll = button(QStringLiteral("💾 Enregistrer l'ensemble des critères"), filled(app::colors::success),
                       m_content);
    m_saveAll->setAccessibleName(QStringLiteral("Enregistrer l'ensemble des critères"));
    m_saveAll->setMaximumWidth(380);
    m_saveAll->setMinimumHeight(48);
    connect(m_saveAll, &QPushButton::clicked, this, &CriteriaEditor::validateAndSave);
    layout->addWidget(m_saveAll, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_column->addWidget(m_content);
    refreshValues();
}

QWidget *CriteriaEditor::section(const QString &type, QWidget *parent)
{
    const bool individual = type == kIndividual;
    const CriteriaDrafts &d = m_notifier->drafts();
    const QColor color = sectionColor(type);
    auto *box = new QFrame(parent);
    box->setObjectName(individual ? QStringLiteral("individualSection")
                                  : QStringLiteral("collectiveSection"));
    auto *layout = new QVBoxLayout(box);
    auto *head = new QHBoxLayout;
    head->addWidget(
        plain(individual
                  ? QStringLiteral("👤 SECTION 1 : CRITÈRES INDIVIDUELS (Moteur / Technique)")
                  : QStringLiteral("👥 SECTION 2 : CRITÈRES COLLECTIFS (Tactique / Organisation / Jeu)"),
              QStringLiteral("color: %1; font-weight: 800; font-size: 14px;").arg(color.name()), box),
        1);
    auto *total = plain(QString(), QString(), box);
    total->setWordWrap(false);
    head->addWidget(total);
    layout->addLayout(head);
    (individual ? m_individual : m_collective) = {box, total};

    int number = 0;
    for (qsizetype i = 0; i < d.drafts.size(); ++i) {
        if (d.drafts.at(i).type == type)
            layout->addWidget(criterionCard(i, ++number, box));
    }
    if (number == 0)
        layout->addWidget(
            plain(QStringLiteral("Aucun critère dans cette section. Cliquez ci-dessous pour en ajouter un."),
                  QStringLiteral("color: %1; font-style: italic;").arg(app::colors::hint.name()), box));
    auto *add = button(individual ? QStringLiteral("+ Ajouter un nouveau critère individuel")
                                  : QStringLiteral("+ Ajouter un nouveau critère collectif"),
                       outlined(color), box);
    connect(add, &QPushButton::clicked, this, [this, type] { m_notifier->addDefaultCriterion(type); });
    layout->addWidget(add, 0, Qt::AlignLeft);

    const QStringList candidates =
        individual ? d.individualTargetCandidates() : d.collectiveTargetCandidates();
    if (!candidates.isEmpty()) {
        auto *line = new QFrame(box);
        line->setFrameShape(QFrame::HLine);
        layout->addWidget(line);
        const double budget = individual ? d.individualBudget() : d.collectiveBudget();
        layout->addWidget(
            plain(QStringLiteral("✨ Appliquer uniquement les critères ") +
                      (individual ? QStringLiteral("individuels") : QStringLiteral("collectifs")) +
                      QStringLiteral(" aux niveaux (") + formatPoints(budget) + QStringLiteral(" pts) :"),
                  QStringLiteral("font-weight: 700;"), box));
        auto *chipsHost = new QWidget(box);
        auto *chips = new app::FlowLayout(chipsHost, 8);
        const QStringList &chosen = individual ? d.individualTargetLevels : d.collectiveTargetLevels;
        for (const QString &level : candidates) {
            auto *chip = new QPushButton(
                level + QStringLiteral(" (") + formatPoints(budget) + QStringLiteral(" pts)"), box);
            chip->setCheckable(true);
            chip->setChecked(chosen.contains(level));
            chip->setAccessibleName(QStringLiteral("Appliquer à ") + level);
            chip->setStyleSheet(
                QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 10px;"
                               " color: %1; background: white; } QPushButton:checked { background: %1;"
                               " color: white; }")
                    .arg(color.name()));
            connect(chip, &QPushButton::toggled, this,
                    [this, type, level] { m_notifier->toggleTarget(type, level); });
            chips->addWidget(chip);
        }
        layout->addWidget(chipsHost);
    }
    return box;
}

QWidget *CriteriaEditor::criterionCard(qsizetype index, int number, QWidget *parent)
{
    const CriterionDraft &draft = m_notifier->drafts().drafts.at(index);
    const QColor color = sectionColor(draft.type);
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("criterionCard"));
    auto *layout = new QVBoxLayout(card);
    auto *row = new QHBoxLayout;
    row->addWidget(plain(QStringLiteral("#") + QString::number(number),
                         QStringLiteral("color: white; background: %1; font-weight: 800; border-radius: 6px;"
                                        " padding: 2px 6px;")
                             .arg(color.name()),
                         card));
    auto *label = field(draft.label, QStringLiteral("Saisir le nom du critère..."), card);
    connect(label, &QLineEdit::textEdited, this,
            [this, index](const QString &text) { m_notifier->setCriterionLabel(index, text); });
    row->addWidget(label, 1);
    auto *note = field(draft.maxPoints, QStringLiteral("Note"), card);
    note->setAccessibleName(QStringLiteral("Note du critère ") + QString::number(number));
    note->setFixedWidth(100);
    note->setAlignment(Qt::AlignCenter);
    note->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(note, &QLineEdit::textEdited, this,
            [this, index](const QString &text) { m_notifier->setCriterionNote(index, text); });
    row->addWidget(note);
    row->addWidget(plain(QStringLiteral("pts"), QString(), card));
    auto *remove = new QToolButton(card);
    remove->setText(QStringLiteral("🗑"));
    remove->setToolTip(QStringLiteral("Supprimer ce critère"));
    remove->setAccessibleName(QStringLiteral("Supprimer ce critère"));
    connect(remove, &QToolButton::clicked, this, [this, index] { m_notifier->removeCriterion(index); });
    row->addWidget(remove);
    layout->addLayout(row);

    CardParts parts{
        card, plain(QString(), QString(), card),
        plain(QStringLiteral("Chaque sous-critère d'un même critère doit avoir un niveau de pratique "
                             "différent (1 à 4)."),
              QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::error.name()), card)};
    layout->addWidget(parts.status);
    layout->addWidget(parts.duplicate);
    for (qsizetype s = 0; s < draft.subCriteria.size(); ++s)
        layout->addWidget(subCriterionRow(index, s, card));
    const bool full = draft.subCriteria.size() >= 4;
    auto *add = button(full ? QStringLiteral("Maximum de 4 sous-critères atteint")
                            : QStringLiteral("+ Ajouter un sous-critère à ce critère"),
                       QString(), card);
    add->setEnabled(!full);
    connect(add, &QPushButton::clicked, this, [this, index] { m_notifier->addSubCriterion(index); });
    layout->addWidget(add, 0, Qt::AlignLeft);
    m_cards[index] = parts;
    return card;
}

QWidget *CriteriaEditor::subCriterionRow(qsizetype criterion, qsizetype sub, QWidget *parent)
{
    const SubCriterionDraft &draft = m_notifier->drafts().drafts.at(criterion).subCriteria.at(sub);
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(16, 0, 0, 0);
    auto *top = new QHBoxLayout;
    auto *label = field(
        draft.label,
        QStringLiteral("Saisir le sous-critère ") + QString::number(sub + 1) + QStringLiteral("..."), row);
    connect(label, &QLineEdit::textEdited, this,
            [this, criterion, sub](const QString &text) { m_notifier->setSubLabel(criterion, sub, text); });
    top->addWidget(label, 1);
    auto *points = field(draft.points, QStringLiteral("Note"), row);
    points->setAccessibleName(QStringLiteral("Note du sous-critère ") + QString::number(sub + 1));
    points->setFixedWidth(80);
    points->setAlignment(Qt::AlignCenter);
    points->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(points, &QLineEdit::textEdited, this,
            [this, criterion, sub](const QString &text) { m_notifier->setSubPoints(criterion, sub, text); });
    top->addWidget(points);
    top->addWidget(plain(QStringLiteral("pts"), QString(), row));
    auto *remove = new QToolButton(row);
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Supprimer ce sous-critère"));
    remove->setAccessibleName(QStringLiteral("Supprimer ce sous-critère"));
    connect(remove, &QToolButton::clicked, this,
            [this, criterion, sub] { m_notifier->removeSubCriterion(criterion, sub); });
    top->addWidget(remove);
    layout->addLayout(top);

    auto *chipsHost = new QWidget(row);
    auto *chips = new app::FlowLayout(chipsHost, 6);
    auto *group = new app::ChoiceGroup(row);
    for (const PracticeLevel &level : kLevels) {
        auto *chip = new QPushButton(QString::fromUtf8(level.label), chipsHost);
        chip->setAccessibleName(QString::fromUtf8(level.label));
        QFont bold = chip->font();
        bold.setBold(true);
        chip->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(chip->text()) + 28);
        chip->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %2; color: %1; border: 1px solid %3; border-radius: 12px;"
                " padding: 3px 8px; } QPushButton:checked { background: %1; color: white;"
                " font-weight: 700; }")
                .arg(level.color.name(), level.light.name(),
                     QColor(level.color.red(), level.color.green(), level.color.blue(), 110)
                         .name(QColor::HexArgb)));
        group->addButton(chip);
        chips->addWidget(chip);
    }
    group->setCurrent(draft.practiceLevel - 1);
    connect(group, &app::ChoiceGroup::chosen, this, [this, criterion, sub](int id) {
        if (id >= 0)
            m_notifier->setSubLevel(criterion, sub, id + 1);
    });
    layout->addWidget(chipsHost);
    return row;
}

void CriteriaEditor::refreshValues()
{
    const CriteriaDrafts &d = m_notifier->drafts();
    styleBadge(m_individualBadge, d.individualOverBudget(), app::colors::primary,
               budgetText(QStringLiteral("Individuel"), d.individualTotal(), d.individualBudget()));
    styleBadge(m_collectiveBadge, d.collectiveOverBudget(), app::colors::accent,
               budgetText(QStringLiteral("Collectif"), d.collectiveTotal(), d.collectiveBudget()));
    const auto styleSection = [](const SectionParts &s, bool over, double total, double budget) {
        if (!s.box)
            return;
        s.box->setStyleSheet(
            QStringLiteral("#%1 { background: white; border: %2px solid %3; border-radius: 12px; }")
                .arg(s.box->objectName())
                .arg(over ? 2 : 1)
                .arg((over ? app::colors::error : app::colors::lineLight).name()));
        const QString text = QStringLiteral("Total : ") + formatPoints(total) + QStringLiteral(" / ") +
                             formatPoints(budget) + QStringLiteral(" pts");
        s.total->setText(text);
        s.total->setStyleSheet(QStringLiteral("color: %1; font-weight: 800;")
                                   .arg((over ? app::colors::error : app::colors::success).name()));
    };
    styleSection(m_individual, d.individualOverBudget(), d.individualTotal(), d.individualBudget());
    styleSection(m_collective, d.collectiveOverBudget(), d.collectiveTotal(), d.collectiveBudget());
    for (qsizetype i = 0; i < m_cards.size() && i < d.drafts.size(); ++i) {
        const CardParts &parts = m_cards.at(i);
        if (!parts.card)
            continue;
        const CriterionDraft &c = d.drafts.at(i);
        const bool duplicate = c.hasDuplicatePracticeLevels();
        const bool warn = duplicate || (c.maxPointsValue() > 0 && !c.isNoteConsistent());
        parts.card->setStyleSheet(QStringLiteral("#criterionCard { background: #FAFAFB; border: 1px solid %1;"
                                                 " border-radius: 10px; }")
                                      .arg((warn ? app::colors::accent : app::colors::lineLight).name()));
        parts.duplicate->setVisible(duplicate);
        parts.status->setVisible(c.maxPointsValue() > 0);
        if (c.isNoteConsistent())
            parts.status->setText(QStringLiteral("✓ Note critère validée : ") +
                                  formatPoints(c.maxPointsValue()) +
                                  QStringLiteral(" pts (= note max sous-critère : ") +
                                  formatPoints(c.highestSubCriterionPoints()) + QStringLiteral(" pts)"));
        else
            parts.status->setText(QStringLiteral("ⓘ Note parent : ") + formatPoints(c.maxPointsValue()) +
                                  QStringLiteral(" pts ≠ Note supérieure des sous-critères : ") +
                                  formatPoints(c.highestSubCriterionPoints()) + QStringLiteral(" pts"));
        parts.status->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg((c.isNoteConsistent() ? app::colors::success : app::colors::accent).name()));
    }
    const bool saving = m_notifier->isSaving();
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Enregistrement...") : QStringLiteral("💾 Enregistrer"));
    if (m_saveAll) {
        m_saveAll->setEnabled(!saving);
        m_saveAll->setText(saving ? QStringLiteral("Enregistrement en cours...")
                                  : QStringLiteral("💾 Enregistrer l'ensemble des critères"));
    }
}

void CriteriaEditor::showMessage(const QString &text, EditorMessageKind kind)
{
    app::SnackOptions options;
    if (kind == EditorMessageKind::Success)
        options.background = app::colors::success;
    else if (kind == EditorMessageKind::Failure)
        options.background = app::colors::error;
    app::SnackBar::show(this, text, options);
}

void CriteriaEditor::validateAndSave()
{
    m_notifier->validateAndSave();
}

QDialog *CriteriaEditor::openCopyDialog()
{
    const CriteriaDrafts &d = m_notifier->drafts();
    QStringList candidates = d.schoolCycleLevels();
    candidates.removeAll(m_options.inputs.schoolLevel);
    if (candidates.isEmpty()) {
        showMessage(QStringLiteral("Aucun autre niveau disponible dans ce cycle d'enseignement."),
                    EditorMessageKind::Plain);
        return nullptr;
    }
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Copier les critères"));
    dialog->setMaximumWidth(440);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(plain(QStringLiteral("⧉ Copier les critères"),
                            QStringLiteral("font-size: 16px; font-weight: 800;"), dialog));
    layout->addWidget(plain(QStringLiteral("Copier la configuration actuelle (") +
                                m_options.inputs.schoolLevel + QStringLiteral(") vers les niveaux de ") +
                                (d.isCollegeLevel() ? QStringLiteral("Collège") : QStringLiteral("Lycée")) +
                                QStringLiteral(" :"),
                            QString(), dialog));
    QList<QCheckBox *> boxes;
    auto *actions = new QHBoxLayout;
    auto *cancel = button(QStringLiteral("Annuler"), QString(), dialog);
    auto *copy = button(QStringLiteral("✓ Copier"), filled(app::colors::primary), dialog);
    copy->setAccessibleName(QStringLiteral("Copier"));
    for (const QString &level : std::as_const(candidates)) {
        auto *box = new QCheckBox(level, dialog);
        box->setChecked(true);
        boxes.append(box);
        layout->addWidget(box);
    }
    const auto selection = [boxes] {
        QStringList chosen;
        for (QCheckBox *b : boxes) {
            if (b->isChecked())
                chosen.append(b->text());
        }
        return chosen;
    };
    for (QCheckBox *box : std::as_const(boxes))
        connect(box, &QCheckBox::toggled, copy,
                [copy, selection] { copy->setEnabled(!selection().isEmpty()); });
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(copy);
    layout->addLayout(actions);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, [this, dialog, selection] {
        const QStringList levels = selection();
        dialog->accept();
        m_notifier->copyToLevels(levels);
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

OfficialCriteriaBankDialog *CriteriaEditor::applyDefaultToAllLevels()
{
    auto *dialog = new OfficialCriteriaBankDialog(m_options.inputs.cycleId, m_options.inputs.sportName,
                                                  m_options.inputs.schoolLevel, m_options.settings, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted)
            m_notifier->bankApplied();
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

} // namespace zoz::assessment
