/*
 * Builds a dialog that shows ranked candidates as cards and loads them again whenever a filter
 * takes a new value. A filter change stores its value and calls loadCandidates, which shows the
 * waiting page, asks the service for a ranking and lets render draw the outcome. render empties
 * the card list, and appendCards fills it in batches, the first at once and the others as the list
 * is scrolled. The list of add buttons doubles as the count of cards made so far, so card has to
 * append exactly one button per card.
 */
#include "association/AssTalentDetectionModal.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/Labels.h"
#include "app/widgets/Spinner.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "association/ChipChoice.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

// Page numbers in m_content. They must match the order in which the constructor adds the pages.
constexpr int kLoadingPage = 0;
constexpr int kListPage = 1;
constexpr int kEmptyPage = 2;

// Cuts the fraction off instead of rounding. A score of 79.9 shows as 79 and also stays under the
// limit of 80 for the gold border, so the number and the colour agree.
QString whole(double v)
{
    return QString::number(qint64(v));
}

// Without a percentage the label says N/C and the bar is drawn half full; the 50 is only a drawing
// value, and the text is what tells it from a real 50%.
QWidget *percentBar(const QString &label, std::optional<double> percent, const QString &color,
                    QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    const QString text = label + (percent ? whole(*percent) + u'%' : QStringLiteral("N/C"));
    l->addWidget(plainLabel(text, w, QStringLiteral("font-size: 11px;")));
    auto *bar = new QProgressBar(w);
    bar->setRange(0, 100);
    bar->setValue(percent ? int(*percent) : 50);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    // The bar's own text is switched off, so the accessible name carries the label and the number.
    bar->setAccessibleName(text);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: #E2E8F0; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: %1; border-radius: 3px; }")
            .arg(color));
    l->addWidget(bar);
    return w;
}

QLabel *measureChip(const QString &text, bool amber, QWidget *parent)
{
    return plainLabel(
        text, parent,
        amber ? QStringLiteral("background: #FEF3C7; color: #92400E; border-radius: 8px; padding: 2px 6px;"
                               " font-size: 11px;")
              : QStringLiteral("background: #F1F5F9; color: #334155; border-radius: 8px; padding: 2px 6px;"
                               " font-size: 11px;"));
}

} // namespace

AssTalentDetectionModal::AssTalentDetectionModal(qint64 schoolYearId, AssTeamsNotifier *teams,
                                                 AssignCallback assign, data::RepositoryHub *hub,
                                                 QWidget *parent)
    : QDialog(parent)
    , m_schoolYearId(schoolYearId)
    , m_teams(teams)
    , m_assign(std::move(assign))
    , m_service(hub)
    , m_sportValue(kAllSports)
{
    setWindowTitle(QStringLiteral("✨ Détection de Talents & Recommandations Élite ASS"));
    setAccessibleName(windowTitle());
    if (parent) {
        const QSize room = parent->window()->size();
        // At most 920 wide, and 92 percent of the parent window's height: a window of 800 by 1000
        // gives 800 by 920.
        resize(std::min(920, room.width()), int(room.height() * 0.92));
    } else {
        resize(920, 700);
    }
    setMaximumWidth(920);
    auto *layout = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->addWidget(plainLabel(windowTitle(), this, QStringLiteral("font-size: 18px; font-weight: 800;")));
    texts->addWidget(
        plainLabel(QStringLiteral("Identification des profils les plus performants pour vos équipes "
                                  "scolaires"),
                   this, QStringLiteral("color: #475569;")));
    header->addLayout(texts, 1);
    auto *close = new QPushButton(this);
    close->setIcon(app::appIcon(app::AppIcon::close, app::colors::inkMuted));
    close->setAccessibleName(QStringLiteral("Fermer la détection de talents"));
    close->setFlat(true);
    // Both ways of closing end in reject, so the dialog's result says nothing about assignments;
    // those go out through the callback while it is open.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto *sportRow = new QHBoxLayout;
    QLabel *sportTitle =
        plainLabel(QStringLiteral("Sport / Cycle :"), this, QStringLiteral("font-weight: 700;"));
    sportRow->addWidget(sportTitle);
    m_sport = new QComboBox(this);
    // The first entry becomes current here, before the change signal is connected, so this starts
    // no load. m_sportValue starts as kAllSports and is not read from the box, so that value has
    // to be the first entry for the box to agree with the first load.
    m_sport->addItems(talentSports());
    app::makeComboAccessible(m_sport, sportTitle);
    sportRow->addWidget(m_sport, 1);
    layout->addLayout(sportRow);

    auto *chips = new QHBoxLayout;
    chips->addWidget(plainLabel(QStringLiteral("Genre : "), this, QStringLiteral("font-weight: 700;")));
    m_gender = new ChipChoice(QStringLiteral("Genre"), this);
    // Labels and values go together by position, and "ALL" is also the starting value of
    // m_genderValue.
    m_gender->setOptions({QStringLiteral("Tous"), QStringLiteral("👦 G"), QStringLiteral("👧 F")},
                         {QStringLiteral("ALL"), QStringLiteral("M"), QStringLiteral("F")});
    m_gender->setCurrentValue(m_genderValue);
    chips->addWidget(m_gender, 1);
    chips->addWidget(plainLabel(QStringLiteral("Catégorie : "), this, QStringLiteral("font-weight: 700;")));
    m_category = new ChipChoice(QStringLiteral("Catégorie"), this);
    m_category->setOptions({QStringLiteral("Toutes"), QStringLiteral("U12"), QStringLiteral("U15"),
                            QStringLiteral("U18"), QStringLiteral("+18")},
                           {QStringLiteral("ALL"), QStringLiteral("U12"), QStringLiteral("U15"),
                            QStringLiteral("U18"), QStringLiteral("+18")});
    m_category->setCurrentValue(m_categoryValue);
    chips->addWidget(m_category, 1);
    layout->addLayout(chips);

    auto *summaryRow = new QHBoxLayout;
    m_summary =
        plainLabel(QString(), this,
                   QStringLiteral("background: #1E293B; color: white; border-radius: 8px; padding: 2px 8px;"
                                  " font-weight: 700;"));
    m_summary->setWordWrap(false);
    summaryRow->addWidget(m_summary);
    summaryRow->addWidget(plainLabel(QStringLiteral("Classement équitable par potentiel motrice & qualités "
                                                    "athlétiques"),
                                     this, QStringLiteral("color: #475569;")),
                          1);
    layout->addLayout(summaryRow);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    // The pages go in as loading 0, list 1, empty 2, as the constants at the top expect. They are
    // created without a parent because addWidget hands them to the stack, which then owns them.
    m_content = new QStackedWidget(this);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new app::Spinner(app::colors::primary, 32, loading), 0, Qt::AlignHCenter);
    QLabel *loadingText = plainLabel(QStringLiteral("Analyse des bilans et détection en cours..."), loading);
    loadingText->setAlignment(Qt::AlignCenter);
    loadingLayout->addWidget(loadingText);
    loadingLayout->addStretch(1);
    m_content->addWidget(loading);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    // The next batch is made from 400 pixels before the end, so cards are ready before the user
    // reaches the bottom: with a maximum of 3000 that is from 2600 on. Once every candidate has a
    // card, appendCards adds nothing.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        if (value >= scroll->verticalScrollBar()->maximum() - 400)
            appendCards();
    });
    m_cards = new QVBoxLayout(list);
    m_cards->setSpacing(8);
    scroll->setWidget(list);
    m_content->addWidget(scroll);
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    for (const auto &[text, style] :
         {std::pair{QStringLiteral("Aucun profil détecté avec ces filtres."),
                    QStringLiteral("font-weight: 700;")},
          std::pair{QStringLiteral("Modifiez vos critères de sélection (Sport, Genre, Catégorie d'âge)."),
                    QStringLiteral("color: #475569;")}}) {
        QLabel *l = plainLabel(text, empty, style);
        l->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(l);
    }
    emptyLayout->addStretch(1);
    m_content->addWidget(empty);
    layout->addWidget(m_content, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Fermer"), this);
    done->setAccessibleName(done->text());
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(done);
    layout->addLayout(footer);

    // The text is empty when the box has no current entry, which is no filter to load by. An
    // unchanged value needs no second load.
    connect(m_sport, &QComboBox::currentTextChanged, this, [this](const QString &sport) {
        if (sport.isEmpty() || sport == m_sportValue)
            return;
        m_sportValue = sport;
        loadCandidates();
    });
    connect(m_gender, &ChipChoice::chosen, this, [this](const QString &v) {
        if (v == m_genderValue)
            return;
        m_genderValue = v;
        loadCandidates();
    });
    connect(m_category, &ChipChoice::chosen, this, [this](const QString &v) {
        if (v == m_categoryValue)
            return;
        m_categoryValue = v;
        loadCandidates();
    });
    // Comes last because render, which it calls at once, uses the summary label, the page stack
    // and the card layout.
    loadCandidates();
}

// Sends the filter values as they stand at the call. Both outcomes clear m_loading before they
// call render, since render stops at the waiting page as long as it is set.
void AssTalentDetectionModal::loadCandidates()
{
    m_loading = true;
    render();
    platform::whenDone(
        m_service.rankCandidates(m_categoryValue, m_genderValue, m_schoolYearId, m_sportValue), this,
        [this](QList<TalentCandidate> rows) {
            m_candidates = std::move(rows);
            m_loading = false;
            render();
        },
        [this](const std::exception_ptr &e) {
            // m_candidates is left alone on failure, so the cards of the former list are drawn
            // again. After a failed first load it is still empty and the empty page shows.
            platform::Log::line(QStringLiteral("AssTalentDetectionModal: Erreur chargement (") +
                                platform::errorText(e) + u')');
            m_loading = false;
            render();
        });
}

void AssTalentDetectionModal::render()
{
    // Set before the check for loading, so during a load the label still gives the size of the
    // former list.
    m_summary->setText(QString::number(m_candidates.size()) + QStringLiteral(" profils classés"));
    if (m_loading) {
        m_content->setCurrentIndex(kLoadingPage);
        return;
    }
    // The cards and the button list are emptied together. appendCards starts at the size of the
    // button list, so entries left over from the former cards would make it skip that many ranks.
    app::clearLayout(m_cards);
    m_addButtons.clear();
    // The stretch keeps a short list at the top of the page. It must be in the layout before
    // appendCards runs, which inserts each card just in front of the last item.
    m_cards->addStretch(1);
    appendCards();
    m_content->setCurrentIndex(m_candidates.isEmpty() ? kEmptyPage : kListPage);
}

void AssTalentDetectionModal::appendCards()
{
    // Cards are made a page at a time as the list is scrolled.
    constexpr int kPage = 40;
    // The number of buttons is where the last batch ended. With 95 candidates the calls make ranks
    // 1 to 40, 41 to 80, 81 to 95, and then none. The value is fixed before the loop because card
    // adds to m_addButtons; a limit taken from the growing list would run through all candidates
    // at once.
    const qsizetype from = m_addButtons.size();
    for (qsizetype i = from; i < std::min<qsizetype>(from + kPage, m_candidates.size()); ++i)
        m_cards->insertWidget(m_cards->count() - 1, card(m_candidates.at(i), int(i) + 1));
}

// Makes the frame and records its button, but leaves placing the frame in the list to the caller.
// rank is the position in the whole filtered list, counted from 1, not the position in a batch.
QWidget *AssTalentDetectionModal::card(const TalentCandidate &c, int rank)
{
    auto *frame = new QFrame(m_cards->parentWidget());
    // The style is tied to this name because labels are frames too: a rule for QFrame would draw
    // the border round each label in the card.
    frame->setObjectName(QStringLiteral("talentCard"));
    const bool elite = c.score >= 80;
    frame->setStyleSheet(
        QStringLiteral("#talentCard { background: white; border-radius: 12px; border: %1; }")
            .arg(elite ? QStringLiteral("1.5px solid #F59E0B") : QStringLiteral("1px solid #E2E8F0")));
    const QString ageText =
        (c.age ? QString::number(*c.age) + QStringLiteral(" ans") : QStringLiteral("N/A")) +
        QStringLiteral(" (") + c.ageCategory + u')';
    frame->setAccessibleName(QString::number(rank) + QStringLiteral(". ") + c.name + QStringLiteral(", ") +
                             c.sport + QStringLiteral(", ") + whole(c.score) + QStringLiteral(" pts, ") +
                             c.tier);
    auto *row = new QHBoxLayout(frame);
    QLabel *badge =
        plainLabel(QString::number(rank), frame,
                   QStringLiteral("background: %1; color: white; border-radius: 14px; font-weight: 800;")
                       .arg(rank <= 3 ? QStringLiteral("#F59E0B") : QStringLiteral("#94A3B8")));
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    row->addWidget(badge, 0, Qt::AlignTop);
    const bool girl = c.gender == QStringLiteral("F");
    QLabel *mark = plainLabel(girl ? QStringLiteral("👧") : QStringLiteral("👦"), frame,
                              QStringLiteral("background: %1; border-radius: 18px; font-size: 18px;")
                                  .arg(girl ? QStringLiteral("#F3E8FF") : QStringLiteral("#DBEAFE")));
    mark->setFixedSize(36, 36);
    mark->setAlignment(Qt::AlignCenter);
    row->addWidget(mark, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    QLabel *name = plainLabel(c.name, frame, QStringLiteral("font-weight: 800; font-size: 14px;"));
    // Without wrapping and with its width ignored, a long name is cut off instead of widening the
    // card beyond the list.
    name->setWordWrap(false);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(name);
    middle->addWidget(
        plainLabel(c.className + QStringLiteral(" · ") + ageText + QStringLiteral(" · ") + c.sport, frame,
                   QStringLiteral("color: #475569; font-size: 12px;")));
    auto *tierRow = new QHBoxLayout;
    // The colour follows the score while the wording comes from the tier, so these limits have to
    // agree with the ones the tier is made by. 80 is amber, 79.5 green and 64.9 blue. The limit of
    // 80 also decides the border above.
    const QString tierColor = c.score >= 80   ? QStringLiteral("#F59E0B")
                              : c.score >= 65 ? QStringLiteral("#16A34A")
                                              : QStringLiteral("#2563EB");
    tierRow->addWidget(
        plainLabel(c.tier, frame,
                   QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 2px 8px;"
                                  " font-weight: 700; font-size: 11px;")
                       .arg(tierColor)));
    if (c.motorNote)
        tierRow->addWidget(plainLabel(QStringLiteral("Note Motrice : ") +
                                          platform::formatFixed(*c.motorNote, 1) + QStringLiteral("/14"),
                                      frame, QStringLiteral("font-size: 11px;")));
    tierRow->addStretch(1);
    middle->addLayout(tierRow);
    auto *bars = new QHBoxLayout;
    bars->addWidget(
        percentBar(QStringLiteral("Individuel : "), c.individualPercent, QStringLiteral("#2563EB"), frame));
    bars->addWidget(
        percentBar(QStringLiteral("Collectif : "), c.collectivePercent, QStringLiteral("#16A34A"), frame));
    middle->addLayout(bars);
    if (c.diagnosticLabel)
        middle->addWidget(plainLabel(QStringLiteral("Diag: ") + *c.diagnosticLabel, frame,
                                     QStringLiteral("font-size: 11px; color: #475569;")));
    auto *measures = new QHBoxLayout;
    // A measure that is absent gets no chip at all. Height and jump lose their fraction, so 162.7
    // reads as 162 cm; weight and VMA keep one decimal, BMI and sprint two.
    if (c.heightCm)
        measures->addWidget(
            measureChip(QStringLiteral("📏 ") + whole(*c.heightCm) + QStringLiteral(" cm"), false, frame));
    if (c.weightKg)
        measures->addWidget(measureChip(QStringLiteral("⚖️ ") + platform::formatFixed(*c.weightKg, 1) +
                                            QStringLiteral(" kg"),
                                        false, frame));
    if (c.bmi)
        measures->addWidget(
            measureChip(QStringLiteral("📊 IMC ") + platform::formatFixed(*c.bmi, 2), false, frame));
    if (c.restingHeartRate)
        measures->addWidget(measureChip(QStringLiteral("❤️ ") + QString::number(*c.restingHeartRate) +
                                            QStringLiteral(" bpm"),
                                        false, frame));
    if (c.vma)
        measures->addWidget(
            measureChip(QStringLiteral("⚡ VMA ") + platform::formatFixed(*c.vma, 1) + QStringLiteral(" km/h"),
                        true, frame));
    if (c.sprintSeconds)
        measures->addWidget(measureChip(
            QStringLiteral("🏃 Sprint ") + platform::formatFixed(*c.sprintSeconds, 2) + u's', false, frame));
    if (c.jump)
        measures->addWidget(
            measureChip(QStringLiteral("🦘 Saut ") + whole(*c.jump) + QStringLiteral(" cm"), false, frame));
    measures->addStretch(1);
    middle->addLayout(measures);
    middle->addWidget(
        c.inTeam ? plainLabel(QStringLiteral("✔ En équipe : ") + c.teamNames.join(QStringLiteral(", ")),
                              frame, QStringLiteral("color: #15803D; font-size: 12px;"))
                 : plainLabel(QStringLiteral("Profil disponible pour sélection"), frame,
                              QStringLiteral("color: #64748B; font-size: 12px;")));
    row->addLayout(middle, 1);

    auto *right = new QVBoxLayout;
    QLabel *score = plainLabel(whole(c.score) + QStringLiteral("\npts"), frame,
                               QStringLiteral("font-size: 18px; font-weight: 800;"));
    score->setAlignment(Qt::AlignCenter);
    right->addWidget(score);
    // A student who is in a team already can be put in a further one, so the button stays and only
    // its text and colour change.
    auto *add = new QPushButton(
        c.inTeam ? QStringLiteral("+ Autre équipe") : QStringLiteral("+ Ajouter à l'équipe ASS"), frame);
    add->setAccessibleName(add->text() + QStringLiteral(" : ") + c.name);
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }")
                           .arg(c.inTeam ? QStringLiteral("#2563EB") : QStringLiteral("#16A34A")));
    // The candidate is captured by value. The next load replaces m_candidates, and a reference
    // into it would then point at nothing while the card may still exist.
    connect(add, &QPushButton::clicked, this, [this, c] { addToTeam(c); });
    m_addButtons.append(add);
    right->addWidget(add);
    right->addStretch(1);
    row->addLayout(right);
    return frame;
}

// Sports match when either name holds the other, whatever the case, so "football" fits both "Foot"
// and "Football salle". An empty sport on one side matches everything, as every text contains the
// empty one.
std::optional<AssTeam> AssTalentDetectionModal::suggestedTeam(const TalentCandidate &candidate,
                                                              const QList<AssTeam> &teams)
{
    if (teams.isEmpty())
        return std::nullopt;
    const QString sport = candidate.sport.toLower();
    QList<AssTeam> matching;
    for (const AssTeam &t : teams) {
        const QString teamSport = t.sport.toLower();
        if (teamSport.contains(sport) || sport.contains(teamSport))
            matching.append(t);
    }
    // No team of that sport still gives a suggestion, the first of all teams.
    if (matching.isEmpty())
        return teams.first();
    for (const AssTeam &t : matching) {
        // Only the team's name is put in capitals, so the category has to come in capitals
        // already. "Foot u15 A" becomes "FOOT U15 A" and fits U15.
        if (t.name.toUpper().contains(candidate.ageCategory))
            return t;
    }
    return matching.first();
}

void AssTalentDetectionModal::addToTeam(const TalentCandidate &c)
{
    // Only these five fields are filled; the rest of the record keeps its defaults, so the
    // callback must not take it for the full stored student. Nothing is written or loaded again
    // here, and the card keeps its team line until the next load.
    data::StudentRecord s;
    s.id = c.studentId;
    s.classroomId = c.classroomId;
    s.name = c.name;
    s.birthDate = c.birthDate;
    s.gender = c.gender;
    // m_teams becomes null by itself when the notifier is destroyed. The callback then still gets
    // the student, with no team suggested.
    const QList<AssTeam> teams = m_teams ? m_teams->state().teams : QList<AssTeam>();
    if (m_assign)
        m_assign(s, suggestedTeam(c, teams));
}

} // namespace zoz::association
