/*
 * Lets the user choose how workshops are formed, shows the resulting cards and moves a student
 * from one to another. The option buttons and the move sheet change only the notifier; the widgets
 * catch up when renderWorkshops next runs and reads its state. That method sets the choices and
 * texts and rebuilds the cards through workshopCard, whose student chips open the move sheet.
 * Workshops are matched by id across these steps, while titles serve only for display.
 */
#include "interpretation/GymDiagnosticDashboardScreen.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Labels.h"
#include "app/widgets/SnackBar.h"
#include "domain/school/SchoolLevel.h"
#include "interpretation/GymDashboardParts.h"
#include "interpretation/GymDiagnosticDashboardNotifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::interpretation {

// The dashboard's workshops: the two options that form them, their cards and the move sheet.

using namespace gymdash;

// Builds the two option rows and the hint and keeps their widgets in members. Neither the current
// choice nor the hint's text is set here: renderWorkshops fills them in from the state.
QWidget *GymDiagnosticDashboardScreen::buildOptionsPanel()
{
    QFrame *frame = cardFrame(QStringLiteral("Options des ateliers"), this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    const auto heading = [frame](const QString &text) {
        return app::plainLabel(text, QStringLiteral("font-weight: 700; font-size: 13px; color: #37474F;"),
                               frame);
    };
    // Adds the buttons to the group in list order and gives them equal widths. The order carries
    // meaning, because the handlers below and renderWorkshops refer to the second button as id 1
    // and the first as 0.
    const auto optionRow = [frame](app::ChoiceGroup *group, QList<QPushButton *> buttons) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        for (QPushButton *b : buttons) {
            group->addButton(b);
            row->addWidget(b, 1);
        }
        Q_UNUSED(frame);
        return row;
    };
    // The wording of both options comes from gymOptionLabels, so the buttons and the hint draw on
    // the same source.
    const GymOptionLabels mixed = gymOptionLabels(GymGenderMode::mixed);
    const GymOptionLabels separated = gymOptionLabels(GymGenderMode::separated);
    const GymOptionLabels deficits = gymOptionLabels(GymGroupingStrategy::deficitsByFamily);
    const GymOptionLabels homogeneous = gymOptionLabels(GymGroupingStrategy::homogeneousMastery);

    layout->addWidget(heading(QStringLiteral("1. Mixité de Genre")));
    m_genderChoice = new app::ChoiceGroup(frame);
    layout->addLayout(optionRow(
        m_genderChoice, {segment(mixed.button, app::appIcon(app::AppIcon::group, kIndigo), {}, frame),
                         segment(separated.button, app::appIcon(app::AppIcon::person, kIndigo), {}, frame)}));
    layout->addWidget(heading(QStringLiteral("2. Stratégie Didactique de Regroupement")));
    m_strategyChoice = new app::ChoiceGroup(frame);
    layout->addLayout(optionRow(
        m_strategyChoice, {segment(deficits.button, app::appIcon(app::AppIcon::medical, kIndigo),
                                   deficits.buttonSubLabel, frame),
                           segment(homogeneous.button, app::appIcon(app::AppIcon::fitnessCenter, kIndigo),
                                   homogeneous.buttonSubLabel, frame)}));
    // Starts empty, since the hint depends on the strategy in force.
    m_hint = app::plainLabel(QString(),
                             QStringLiteral("background: #FFF8E1; color: #6D4C41; border: 1px solid #FFE082; "
                                            "border-radius: 8px; padding: 8px 10px; font-size: 12px;"),
                             frame);
    m_hint->setObjectName(QStringLiteral("strategyHint"));
    layout->addWidget(m_hint);

    // A negative id stands for no button and leaves the mode alone. Id 1 is the second button,
    // separated; 0 is mixed. Swapping the buttons in the row above means swapping them here and in
    // renderWorkshops.
    connect(m_genderChoice, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_notifier->setGenderMode(id == 1 ? GymGenderMode::separated : GymGenderMode::mixed);
    });
    // Same mapping for the strategy: 1 is homogeneous mastery, 0 is deficits by family.
    connect(m_strategyChoice, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_notifier->setStrategy(id == 1 ? GymGroupingStrategy::homogeneousMastery
                                            : GymGroupingStrategy::deficitsByFamily);
    });
    return frame;
}

// Builds the card of one workshop: title, head count and fold button on top, then objective and
// focus, then the students as clickable chips. It needs m_cards to be set, since the card is
// created under that layout's widget; renderWorkshops checks this before calling.
QFrame *GymDiagnosticDashboardScreen::workshopCard(const GymWorkshop &w)
{
    // The workshop's colour is a packed 0xAARRGGBB value; rgba() below sets its own alpha of 90
    // for the thin border, while the thick left edge uses the plain colour.
    const QColor color = QColor::fromRgba(w.color);
    auto *frame = new QFrame(m_cards->parentWidget());
    frame->setObjectName(QStringLiteral("gymWorkshopCard"));
    frame->setAccessibleName(w.title);
    frame->setStyleSheet(QStringLiteral("#gymWorkshopCard { background: white; border: 1px solid %1; "
                                        "border-left: 5px solid %2; border-radius: 12px; }")
                             .arg(rgba(color, 90), color.name()));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 10, 12, 10);
    layout->setSpacing(6);
    auto *top = new QHBoxLayout;
    QLabel *title = app::plainLabel(
        w.title, QStringLiteral("color: %1; font-weight: 800; font-size: 13px;").arg(color.name()), frame);
    top->addWidget(title, 1);
    QLabel *count = badge(QString::number(w.students.size()) + QStringLiteral(" élèves"), color,
                          QColor(color.red(), color.green(), color.blue(), 35), frame);
    count->setObjectName(QStringLiteral("countBadge"));
    top->addWidget(count, 0, Qt::AlignTop);
    auto *toggle = new QToolButton(frame);
    // The card starts unfolded, so the arrow and the accessible name begin in the state that
    // offers folding.
    toggle->setArrowType(Qt::UpArrow);
    toggle->setAutoRaise(true);
    toggle->setAccessibleName(QStringLiteral("Replier"));
    top->addWidget(toggle, 0, Qt::AlignTop);
    layout->addLayout(top);
    layout->addWidget(app::plainLabel(QStringLiteral("⚑ ") + w.objective,
                                      QStringLiteral("color: #455A64; font-style: italic; font-size: 12px;"),
                                      frame));
    layout->addWidget(app::plainLabel(QStringLiteral("Focus : ") + w.focus,
                                      QStringLiteral("color: #607D8B; font-size: 12px;"), frame));

    // The divider and the students share one container, so the fold button hides them with a
    // single call.
    auto *members = new QWidget(frame);
    auto *membersLayout = new QVBoxLayout(members);
    membersLayout->setContentsMargins(0, 0, 0, 0);
    auto *divider = new QFrame(members);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #EEEEEE;"));
    membersLayout->addWidget(divider);
    // A workshop without students still gets its card and a line saying so.
    if (w.students.isEmpty()) {
        membersLayout->addWidget(
            app::plainLabel(QStringLiteral("Aucun élève affecté à cet atelier"),
                            QStringLiteral("color: #9E9E9E; font-style: italic; font-size: 12px;"), members));
    } else {
        auto *chips = new QWidget(members);
        auto *flow = new app::FlowLayout(chips, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const GymStudentProfile &p : w.students) {
            auto *chip = new QPushButton(chips);
            // This name is what the style rule below selects on and what studentChips searches
            // for.
            chip->setObjectName(QStringLiteral("studentChip"));
            chip->setAccessibleName(p.name());
            chip->setCursor(Qt::PointingHandCursor);
            chip->setStyleSheet(
                QStringLiteral("#studentChip { background: #F5F5F5; border: 1px solid #E0E0E0; "
                               "border-radius: 14px; }"));
            // The chip is a button without text of its own; its content is a row of labels laid
            // out inside it.
            auto *inside = new QHBoxLayout(chip);
            inside->setContentsMargins(4, 3, 8, 3);
            inside->setSpacing(5);
            const MasteryLevel level = p.overallLevel();
            QWidget *dot = genderDot(data::isGirl(p.gender()), 20, chip);
            QWidget *name =
                app::plainLabel(p.name(), QStringLiteral("font-size: 12px; color: #263238;"), chip);
            QWidget *levelBadge = badge(data::masteryLevelText(level), Qt::white, levelColor(level), chip);
            QWidget *swap = app::plainLabel(QStringLiteral("⇄"), QStringLiteral("color: #90A4AE;"), chip);
            const QList<QWidget *> parts{dot, name, levelBadge, swap};
            for (QWidget *part : parts) {
                // The labels cover the button and would otherwise take part in mouse handling;
                // letting events through means a click anywhere on the chip counts as a click on
                // the button.
                part->setAttribute(Qt::WA_TransparentForMouseEvents);
                // A wrapped label could report a narrower size, and the chip's minimum size is
                // computed from these labels.
                if (auto *l = qobject_cast<QLabel *>(part))
                    l->setWordWrap(false);
                inside->addWidget(part);
            }
            // A push button's own size hint covers its text and icon, not a layout placed inside
            // it, so the chip would be too small for its labels without this.
            chip->setMinimumSize(inside->sizeHint());
            flow->addWidget(chip);
            // The profile and the id are captured by value, because w and p refer to entries of
            // the workshop list, which can be replaced while the card still exists.
            const QString id = w.id;
            connect(chip, &QPushButton::clicked, this, [this, p, id] { openMoveSheet(p, id); });
        }
        membersLayout->addWidget(chips);
    }
    layout->addWidget(members);
    // The connection is bound to the frame and ends with it. The fold state lives only in the
    // widgets, so cards come back unfolded after renderWorkshops rebuilds them.
    connect(toggle, &QToolButton::clicked, frame, [toggle, members] {
        // Visibility is switched first, because the arrow and the accessible name are then read
        // from the new state.
        members->setVisible(!members->isVisible());
        toggle->setArrowType(members->isVisible() ? Qt::UpArrow : Qt::DownArrow);
        toggle->setAccessibleName(members->isVisible() ? QStringLiteral("Replier")
                                                       : QStringLiteral("Déplier"));
    });
    return frame;
}

// Brings the option rows, texts and cards in line with the notifier's state. Each widget is tested
// first, so the parts that haven't been built are skipped and the rest still updates.
void GymDiagnosticDashboardScreen::renderWorkshops()
{
    const GymDiagnosticDashboardState &st = m_notifier->state();
    // Uses the same ids as the handlers in buildOptionsPanel: 1 for the second button, 0 for the
    // first.
    if (m_genderChoice)
        m_genderChoice->setCurrent(st.genderMode == GymGenderMode::separated ? 1 : 0);
    if (m_strategyChoice)
        m_strategyChoice->setCurrent(st.strategy == GymGroupingStrategy::homogeneousMastery ? 1 : 0);
    // The hint follows the strategy only; the gender mode has no effect on it.
    if (m_hint)
        m_hint->setText(QStringLiteral("💡 ") + gymOptionLabels(st.strategy).orientationHint);
    if (m_workshopsSubtitle)
        m_workshopsSubtitle->setText(
            QString::number(st.workshops.size()) +
            QStringLiteral(" ateliers opérationnels avec objectifs pédagogiques ciblés"));
    // An empty line hides the label instead of leaving an empty row on the screen.
    if (m_notEvaluated) {
        const QString line = m_notifier->notEvaluatedLine();
        m_notEvaluated->setText(line);
        m_notEvaluated->setAccessibleName(line);
        m_notEvaluated->setVisible(!line.isEmpty());
    }
    if (!m_cards)
        return;
    // The cards are rebuilt from scratch rather than updated, so the old ones have to go first or
    // they would stay above the new ones.
    app::clearLayout(m_cards);
    for (const GymWorkshop &w : st.workshops)
        m_cards->addWidget(workshopCard(w));
}

// Returns the cards in layout order, which is the order of the workshops in the state. The list is
// empty while m_cards is null.
QList<QFrame *> GymDiagnosticDashboardScreen::workshopCards() const
{
    QList<QFrame *> out;
    if (!m_cards)
        return out;
    for (int i = 0; i < m_cards->count(); ++i)
        if (auto *card = qobject_cast<QFrame *>(m_cards->itemAt(i)->widget()))
            out << card;
    return out;
}

// Searches all levels below the card, since the chips sit inside nested containers, and keeps only
// buttons with the chip's object name. The card must not be null.
QList<QPushButton *> GymDiagnosticDashboardScreen::studentChips(QFrame *card)
{
    QList<QPushButton *> out;
    for (QPushButton *b : card->findChildren<QPushButton *>())
        if (b->objectName() == u"studentChip")
            out << b;
    return out;
}

// Opens a sheet that names the student and lists the workshops; choosing another one moves the
// student there. currentId is the workshop whose card was clicked. With four workshops the sheet
// has four lines, of which three react to a click.
app::BottomSheet *GymDiagnosticDashboardScreen::openMoveSheet(const GymStudentProfile &profile,
                                                              const QString &currentId)
{
    // Created without a parent and filled completely before it is passed to BottomSheet::open at
    // the end.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(18, 8, 18, 18);
    layout->setSpacing(10);
    layout->addWidget(app::BottomSheet::grabHandle(content), 0, Qt::AlignHCenter);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(genderDot(data::isGirl(profile.gender()), 40, content));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(app::plainLabel(
        profile.name(), QStringLiteral("font-weight: 800; font-size: 15px; color: #263238;"), content));
    names->addWidget(app::plainLabel(QStringLiteral("Profil : ") + profileWord(profile.overallLevel()) +
                                         QStringLiteral(" · Éléments : ") + profile.difficultySummary(),
                                     QStringLiteral("color: #607D8B; font-size: 12px;"), content));
    head->addLayout(names, 1);
    layout->addLayout(head);
    layout->addWidget(app::plainLabel(QStringLiteral("Déplacer vers un autre atelier :"),
                                      QStringLiteral("font-weight: 700; font-size: 13px; color: #37474F;"),
                                      content));
    for (const GymWorkshop &w : m_notifier->state().workshops) {
        // Compared by id, so two workshops with the same title are still told apart.
        const bool current = w.id == currentId;
        const QColor color = QColor::fromRgba(w.color);
        auto *line = new QPushButton(content);
        line->setObjectName(QStringLiteral("moveTarget"));
        line->setAccessibleName(w.title);
        // The line for the present workshop keeps the ordinary arrow cursor, as clicking it does
        // nothing.
        line->setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        line->setStyleSheet(QStringLiteral("#moveTarget { background: white; border: 1px solid #ECEFF1; "
                                           "border-radius: 10px; text-align: left; }"));
        auto *inside = new QHBoxLayout(line);
        inside->setContentsMargins(10, 6, 10, 6);
        inside->setSpacing(8);
        QLabel *dot = app::plainLabel(
            QString(), QStringLiteral("background: %1; border-radius: 6px;").arg(color.name()), line);
        dot->setFixedSize(12, 12);
        inside->addWidget(dot);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        // Weight 800 sets the present workshop apart from the others at 400.
        texts->addWidget(app::plainLabel(
            w.title,
            QStringLiteral("font-size: 13px; color: #263238; font-weight: %1;").arg(current ? 800 : 400),
            line));
        texts->addWidget(
            app::plainLabel(QString::number(w.students.size()) + QStringLiteral(" élèves · ") + w.focus,
                            QStringLiteral("color: #78909C; font-size: 11px;"), line));
        inside->addLayout(texts, 1);
        if (current)
            inside->addWidget(badge(QStringLiteral("Actuel"), kTeal, QColor(0xE0, 0xF2, 0xF1), line));
        else
            inside->addWidget(app::plainLabel(QStringLiteral("➜"), QStringLiteral("color: #90A4AE;"), line));
        // As with the chips, the labels inside let the mouse through so that the whole line is
        // clickable.
        for (QLabel *l : line->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button's own size hint ignores the layout inside it, so the height needed by the two
        // lines of text is set by hand.
        line->setMinimumHeight(inside->sizeHint().height());
        layout->addWidget(line);
        // The present workshop stays listed for orientation but gets no handler, so a student
        // can't be moved to where they already are.
        if (current)
            continue;
        // Copies for the handler, which runs long after this loop, when w is no longer in scope.
        const QString targetId = w.id;
        const QString targetTitle = w.title;
        connect(line, &QPushButton::clicked, this, [this, profile, targetId, targetTitle] {
            // The member is read at the time of the click, by which point the assignment after the
            // loop has set it, even though the handler is connected earlier.
            if (m_moveSheet)
                m_moveSheet->close();
            // The sheet is told to close before the move, since its lines and head counts describe
            // the distribution before it. The message comes last and uses the captured title.
            m_notifier->moveStudent(profile, targetId);
            app::SnackBar::show(this, profile.name() + QStringLiteral(" déplacé vers ") + targetTitle,
                                {.duration = 2s});
        });
    }
    // Kept in a member so that the handlers above can close the sheet.
    m_moveSheet =
        app::BottomSheet::open(this, content, {.accessibleName = QStringLiteral("Déplacer l'élève")});
    return m_moveSheet;
}

} // namespace zoz::interpretation
