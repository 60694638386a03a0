/*
 * Lets the user put one student into one association team. The constructor builds the form from
 * the directory and state the notifier already holds, so these must be loaded before the dialog is
 * made. The search text narrows m_shown, the list behind the student combo, and the choices are
 * kept in m_student and m_team. confirmAssign() reads those two with the position, jersey and
 * captain fields, checks the jersey against the memberships in memory, then hands the write to the
 * notifier. The dialog closes itself only after a successful write, once assigned() is emitted.
 */
#include "association/AssignMemberDialog.h"

#include "app/widgets/ComboChoices.h"
#include "app/widgets/DialogButtons.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/ScrollingBody.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "association/PositionPicker.h"
#include "domain/association/TeamRules.h"
#include "platform/async/Async.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

// Two cases have no class name: no class id at all gives "ASS Direct", while an id missing from
// the map gives "ASS".
QString classOf(const data::StudentRecord &student, const QMap<qint64, QString> &classNames)
{
    if (!student.classroomId)
        return QStringLiteral("ASS Direct");
    return classNames.value(*student.classroomId, QStringLiteral("ASS"));
}

QWidget *studentCard(const data::StudentRecord &student, const QMap<qint64, QString> &classNames,
                     QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setStyleSheet(QStringLiteral("QFrame { background: #EEF2FF; border-radius: 10px; }"));
    auto *row = new QHBoxLayout(card);
    // A lower-case "f" counts as a girl too; a missing gender falls to the boy's picture.
    const bool girl = student.gender.value_or(QString()).toUpper() == u"F";
    row->addWidget(plainLabel(girl ? QStringLiteral("👧") : QStringLiteral("👦"), card,
                              QStringLiteral("font-size: 26px;")));
    auto *texts = new QVBoxLayout;
    texts->addWidget(plainLabel(student.name, card, QStringLiteral("font-weight: 800;")));
    QString line = QStringLiteral("Classe : ") + classOf(student, classNames);
    const QString code = student.massarCode.value_or(QString());
    if (!code.isEmpty())
        line += QStringLiteral(" · Code: ") + code;
    texts->addWidget(plainLabel(line, card));
    row->addLayout(texts, 1);
    card->setAccessibleName(student.name + QStringLiteral(", ") + line);
    return card;
}

} // namespace

AssignMemberDialog::AssignMemberDialog(AssTeamsNotifier *notifier, const AssTeam &team,
                                       const std::optional<data::StudentRecord> &givenStudent,
                                       QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_team(team)
    , m_studentGiven(givenStudent.has_value())
{
    setWindowTitle(QStringLiteral("Affecter à une équipe ASS ⚽"));
    setAccessibleName(windowTitle());
    setMinimumWidth(520);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(plainLabel(windowTitle(), this, QStringLiteral("font-size: 18px; font-weight: 800;")));
    // The fields go into the scrolling body, while the buttons are added to the outer layout at
    // the end, so they stay in view when the fields scroll.
    m_body = app::addScrollingBody(this, outer);
    QVBoxLayout *layout = m_body.layout;

    const QList<data::StudentRecord> &students = m_notifier->directory().students;
    if (givenStudent) {
        m_student = givenStudent;
        layout->addWidget(studentCard(*givenStudent, m_notifier->directory().classNames, this));
    } else {
        // Starts on the first student, so the form can be confirmed without touching the combo.
        // With an empty directory m_student stays none and confirmAssign() refuses.
        if (!students.isEmpty())
            m_student = students.first();
        layout->addWidget(plainLabel(QStringLiteral("Rechercher & sélectionner l'élève * :"), this,
                                     QStringLiteral("font-weight: 700;")));
        m_search = new QLineEdit(this);
        m_search->setPlaceholderText(QStringLiteral("Rechercher par nom ou code Massar..."));
        m_search->setAccessibleName(QStringLiteral("Rechercher par nom ou code Massar"));
        m_search->setClearButtonEnabled(true);
        connect(m_search, &QLineEdit::textChanged, this, &AssignMemberDialog::setSearchText);
        layout->addWidget(m_search);
        auto *choiceTitle = plainLabel(QStringLiteral("Élève sélectionné *"), this);
        layout->addWidget(choiceTitle);
        m_studentChoice = new QComboBox(this);
        app::makeComboAccessible(m_studentChoice, choiceTitle);
        // activated fires on the user's choice, not on setCurrentIndex(), so refilling the combo
        // cannot overwrite m_student. The index is a row of m_shown, which has the same order as
        // the combo's entries.
        connect(m_studentChoice, &QComboBox::activated, this, [this](int index) {
            if (index >= 0 && index < m_shown.size())
                m_student = m_shown.at(index);
        });
        layout->addWidget(m_studentChoice);
        fillStudentChoice();
    }

    auto *teamTitle = plainLabel(QStringLiteral("Équipe ASS *"), this, QStringLiteral("font-weight: 700;"));
    layout->addWidget(teamTitle);
    m_teamChoice = new QComboBox(this);
    app::makeComboAccessible(m_teamChoice, teamTitle);
    // The id travels as item data, so two teams with the same name and sport are still told apart.
    for (const AssTeam &t : m_notifier->state().teams)
        m_teamChoice->addItem(t.name + QStringLiteral(" (") + t.sport + u')', t.id);
    // findData() answers -1 for a team that is not in the loaded list: the combo then shows no
    // choice, while m_team keeps the team that was passed in.
    m_teamChoice->setCurrentIndex(m_teamChoice->findData(team.id));
    connect(m_teamChoice, &QComboBox::activated, this,
            [this](int index) { chooseTeam(m_teamChoice->itemData(index).toLongLong()); });
    layout->addWidget(m_teamChoice);

    m_positions = new PositionPicker(
        [](const QString &sport) -> QString {
            return QStringLiteral("Poste de jeu (") + sport + QStringLiteral(") *");
        },
        QStringLiteral("Saisir le poste personnalisé *"), this);
    m_positions->setSport(team.sport);
    layout->addWidget(m_positions);

    const QString jerseyLabel = QStringLiteral("Numéro de maillot");
    auto *jerseyTitle = plainLabel(jerseyLabel, this, QStringLiteral("font-weight: 700;"));
    layout->addWidget(jerseyTitle);
    m_jersey = new QLineEdit(this);
    m_jersey->setPlaceholderText(QStringLiteral("Ex: 10, 7, 1…"));
    m_jersey->setAccessibleName(jerseyLabel);
    // Only a hint for on-screen keyboards: other text can still be typed, so confirmAssign() has
    // to parse the field.
    m_jersey->setInputMethodHints(Qt::ImhDigitsOnly);
    jerseyTitle->setBuddy(m_jersey);
    layout->addWidget(m_jersey);

    m_captain = new QCheckBox(QStringLiteral("Capitaine de l'équipe ⭐"), this);
    m_captain->setAccessibleName(m_captain->text());
    layout->addWidget(m_captain);
    layout->addWidget(plainLabel(QStringLiteral("Un seul capitaine par équipe (remplace l'ancien)."), this,
                                 QStringLiteral("color: #64748B; font-size: 12px;")));

    m_assign = new QPushButton(QStringLiteral("Affecter le membre"), this);
    m_assign->setAccessibleName(m_assign->text());
    m_assign->setDefault(true);
    connect(m_assign, &QPushButton::clicked, this, [this] { confirmAssign(); });
    outer->addLayout(app::dialogButtons(this, m_assign));
    app::fitToWindow(this, m_body);
}

QString AssignMemberDialog::studentEntry(const data::StudentRecord &student,
                                         const QMap<qint64, QString> &classNames)
{
    // Sara, gender F, in class 4 known as "TC1", gives "Sara (F) · TC1"; if 4 is not in the map,
    // "Sara (F) · (ASS)". A missing gender is shown as M.
    QString entry = student.name + QStringLiteral(" (") + student.gender.value_or(QStringLiteral("M")) + u')';
    if (student.classroomId && classNames.contains(*student.classroomId))
        return entry + QStringLiteral(" · ") + classNames.value(*student.classroomId);
    return entry + QStringLiteral(" · (ASS)");
}

bool AssignMemberDialog::matchesSearch(const data::StudentRecord &student, const QString &search)
{
    // A blank search matches everyone. Otherwise " ALI " becomes "ali", which is found anywhere in
    // the text, as in "Khalid". A student without a code can match by name only.
    const QString key = search.trimmed().toLower();
    if (key.isEmpty())
        return true;
    return student.name.toLower().contains(key) ||
           (student.massarCode && student.massarCode->toLower().contains(key));
}

QList<data::StudentRecord> AssignMemberDialog::matchingStudents() const
{
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : m_notifier->directory().students) {
        if (matchesSearch(s, m_searchText))
            out.append(s);
    }
    return out;
}

void AssignMemberDialog::setSearchText(const QString &text)
{
    m_searchText = text;
    const QList<data::StudentRecord> matches = matchingStudents();
    // Keeps the current student while he is among the matches, else moves to the first match, so
    // that m_student and the visible entry agree. With no match at all m_student is left alone,
    // and clearing the search shows him again.
    if (!matches.isEmpty()) {
        bool currentMatches = false;
        for (const data::StudentRecord &s : matches) {
            if (m_student && s.id == m_student->id)
                currentMatches = true;
        }
        if (!currentMatches)
            m_student = matches.first();
    }
    fillStudentChoice();
}

void AssignMemberDialog::fillStudentChoice()
{
    // There is no combo when the student was given to the constructor; m_shown then stays empty
    // too.
    if (!m_studentChoice)
        return;
    // The list and the combo are rebuilt together, row for row, because the combo's handler and
    // chooseStudent() use one index for both.
    m_shown = matchingStudents();
    m_studentChoice->clear();
    int current = -1;
    for (int i = 0; i < m_shown.size(); ++i) {
        const data::StudentRecord &s = m_shown.at(i);
        m_studentChoice->addItem(studentEntry(s, m_notifier->directory().classNames));
        if (m_student && s.id == m_student->id)
            current = i;
    }
    // Selects the current student's row, else the first one, or -1 when nothing is listed. This
    // moves the combo only and does not write m_student.
    m_studentChoice->setCurrentIndex(current >= 0 ? current : (m_shown.isEmpty() ? -1 : 0));
}

void AssignMemberDialog::chooseStudent(qint64 studentId)
{
    // Looks only at the rows shown: an id that is unknown or filtered out by the search changes
    // nothing. m_student is set here because setCurrentIndex() does not trigger the combo's
    // handler.
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).id == studentId) {
            m_studentChoice->setCurrentIndex(i);
            m_student = m_shown.at(i);
        }
    }
}

void AssignMemberDialog::chooseTeam(qint64 teamId)
{
    for (const AssTeam &t : m_notifier->state().teams) {
        if (t.id != teamId)
            continue;
        // Team, combo and sport move together, since the positions offered depend on the sport.
        // The combo's own handler calls this method as well; that does not loop, as
        // setCurrentIndex() emits no activated. An unknown id never gets here and leaves all three
        // as they were.
        m_team = t;
        m_teamChoice->setCurrentIndex(m_teamChoice->findData(t.id));
        m_positions->setSport(t.sport);
    }
}

void AssignMemberDialog::warn(const QString &text)
{
    app::SnackBar::show(this, text);
}

QFuture<bool> AssignMemberDialog::confirmAssign()
{
    if (!m_student) {
        warn(QStringLiteral("Aucun élève trouvé dans la base de données."));
        return platform::readyFuture(false);
    }
    const QString position = m_positions->position();
    const std::optional<int> jersey = parseJerseyNumber(m_jersey->text());
    const qint64 studentId = m_student->id.value_or(0);
    // Without a parsed number the check is skipped and the member is assigned with none.
    // yearMembers covers all the year's teams, hence the team id; the student id is passed so that
    // his own number does not count against him.
    if (jersey) {
        if (const auto holder =
                jerseyWornByOtherStudent(m_notifier->state().yearMembers, m_team.id, *jersey, studentId)) {
            warn(QStringLiteral("⚠️ Le maillot N°") + QString::number(*jersey) +
                 QStringLiteral(" est déjà attribué à ") + holder->student.name +
                 QStringLiteral(" dans l'équipe ") + m_team.name + u'.');
            return platform::readyFuture(false);
        }
    }
    // Copied before the call, because the user can pick another student or team while the write
    // runs and the message must name the pair that was sent.
    const QString name = m_student->name;
    const QString teamName = m_team.name;
    // Disabled until the answer is in, so that a second click cannot start the assignment again.
    m_assign->setEnabled(false);
    QFuture<bool> done = m_notifier->assignMember(m_captain->isChecked(), jersey, position,
                                                  m_notifier->schoolYearId(), studentId, m_team.id);
    return platform::onContext(done, this).then([this, name, teamName](QFuture<bool> f) {
        // Enabled again on both outcomes, so a failed attempt can be corrected and sent from the
        // same dialog.
        m_assign->setEnabled(true);
        if (!f.result()) {
            if (const auto error = m_notifier->state().errorText)
                warn(*error);
            return false;
        }
        Q_EMIT assigned(QStringLiteral("✅ ") + name + QStringLiteral(" affecté(e) à ") + teamName +
                        QStringLiteral(" !"));
        accept();
        return true;
    });
}

} // namespace zoz::association
