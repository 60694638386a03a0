/*
 * Builds the form for a new cycle and checks the answers against the cycles passed in. The
 * constructor creates the widgets, sets the initial choices and wires the signals: a new family
 * refills the sport list, and the selected sport decides whether the free-name field shows.
 * submit() reads the widgets back, gathers the refusals, then either shows them together or emits
 * submitted. Choice groups are read by button index, so the order in which buttons are added is
 * part of the logic.
 */
#include "cycles/NewCycleDialog.h"

#include "app/widgets/ComboChoices.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "domain/cycles/CycleRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace zoz::cycles {

namespace {

// A push button takes & as the mark of a shortcut letter, so it is doubled for display: "A & B" is
// passed as "A && B" and appears with one &. The accessible name keeps the original text.
QPushButton *chip(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")), parent);
    b->setProperty("kind", QStringLiteral("chip"));
    b->setAccessibleName(text);
    return b;
}

QLabel *fieldTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 800;"));
    return label;
}

} // namespace

NewCycleDialog::NewCycleDialog(const QList<data::Cycle> &cycles, QWidget *parent)
    : QDialog(parent)
    , m_cycles(cycles)
{
    setWindowTitle(QStringLiteral("Nouveau Cycle d'Apprentissage"));
    setAccessibleName(windowTitle());
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    layout->addWidget(title);

    QSet<int> used;
    for (const data::Cycle &c : cycles)
        used.insert(c.cycleNumber);
    layout->addWidget(fieldTitle(QStringLiteral("N° Cycle (1..6) *"), this));
    auto *numbers = new QHBoxLayout;
    m_numbers = new app::ChoiceGroup(this);
    for (int n = 1; n <= 6; ++n) {
        const bool taken = used.contains(n);
        // A taken number is marked but stays clickable; it is submit() that refuses it.
        QPushButton *b =
            chip(taken ? QStringLiteral("C%1 (Pris)").arg(n) : QStringLiteral("Cycle %1").arg(n), this);
        // Limited to the unchecked state, so that a selected chip keeps the text colour of its
        // checked style.
        if (taken)
            b->setStyleSheet(
                QStringLiteral("QPushButton:!checked { color: %1; }").arg(app::colors::error.name()));
        m_numbers->addButton(b);
        numbers->addWidget(b);
    }
    // Button ids start at 0 and cycle numbers at 1: if 3 is the first free number, id 2 is
    // selected. submit() adds the 1 back.
    m_numbers->setCurrent(firstFreeCycleNumber(used) - 1);
    layout->addLayout(numbers);

    layout->addWidget(fieldTitle(QStringLiteral("Semestre *"), this));
    auto *semesters = new QHBoxLayout;
    m_semesters = new app::ChoiceGroup(this);
    for (int s = 1; s <= 2; ++s) {
        QPushButton *b = chip(QStringLiteral("Semestre %1").arg(s), this);
        m_semesters->addButton(b);
        semesters->addWidget(b);
    }
    semesters->addStretch(1);
    m_semesters->setCurrent(0);
    layout->addLayout(semesters);

    layout->addWidget(fieldTitle(QStringLiteral("Famille / Type d'activité *"), this));
    auto *families = new QHBoxLayout;
    m_families = new app::ChoiceGroup(this);
    for (const SportFamily &f : sportFamilies()) {
        QPushButton *b = chip(f.label, this);
        m_families->addButton(b);
        families->addWidget(b);
    }
    m_families->setCurrent(0);
    layout->addLayout(families);

    QLabel *sportTitle = fieldTitle(QStringLiteral("Sport / Discipline proposée *"), this);
    layout->addWidget(sportTitle);
    m_sport = new QComboBox(this);
    app::makeComboAccessible(m_sport, sportTitle);
    layout->addWidget(m_sport);
    m_customLabel = fieldTitle(QStringLiteral("Nom du nouveau sport personnalisé *"), this);
    m_custom = new QLineEdit(this);
    m_custom->setPlaceholderText(QStringLiteral("Ex: Badminton, Natation, Acrosport..."));
    m_custom->setAccessibleName(QStringLiteral("Nom du nouveau sport personnalisé"));
    layout->addWidget(m_customLabel);
    layout->addWidget(m_custom);

    m_error = new QLabel(this);
    // By default a label renders text that looks like HTML; plain text shows each refusal
    // literally and keeps the line breaks that submit() puts between them.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::error.name()));
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setProperty("kind", QStringLiteral("outlined"));
    m_create = new QPushButton(QStringLiteral("Créer et Configurer"), this);
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &NewCycleDialog::submit);

    // The typed name is cleared so that it does not carry over from one family to the next.
    connect(m_families, &app::ChoiceGroup::chosen, this, [this] {
        m_custom->clear();
        fillSports();
    });
    // The extra entry is recognised by its item data, so its caption can be reworded without
    // touching this test.
    connect(m_sport, &QComboBox::currentIndexChanged, this, [this] {
        const bool custom = m_sport->currentData().toString() == QLatin1String(kAddNewSport);
        m_customLabel->setVisible(custom);
        m_custom->setVisible(custom);
    });
    // Must come after the connection above: filling the list changes its current index, which
    // gives the free-name field its initial visibility.
    fillSports();
}

// Rebuilds the list for the selected family, or the first family when none is selected. Sports
// carry their own name as data; the last entry carries kAddNewSport instead.
void NewCycleDialog::fillSports()
{
    const int family = std::max(0, m_families->current());
    m_sport->clear();
    for (const QString &sport : sportFamilies().at(family).sports)
        m_sport->addItem(sport, sport);
    m_sport->addItem(QStringLiteral("+ Ajouter un autre sport..."), QString::fromLatin1(kAddNewSport));
    m_sport->setCurrentIndex(0);
}

void NewCycleDialog::submit()
{
    const int numberId = m_numbers->current();
    // No selection (-1) becomes an empty optional, while id 2 becomes cycle number 3.
    const std::optional<int> number = numberId >= 0 ? std::optional(numberId + 1) : std::nullopt;
    const QString sport = m_sport->currentData().toString();
    const bool custom = sport == QLatin1String(kAddNewSport);
    // Checking goes on after a failure, so a bad number and a bad sport give two lines at once.
    QStringList refusals;
    if (const auto e = newCycleNumberError(number, m_cycles))
        refusals.append(*e);
    if (const auto e = newCycleSportError(sport, m_cycles))
        refusals.append(*e);
    if (custom) {
        if (const auto e = newCycleCustomNameError(m_custom->text(), m_cycles))
            refusals.append(*e);
    }
    m_error->setText(refusals.join(u'\n'));
    m_error->setVisible(!refusals.isEmpty());
    if (!refusals.isEmpty())
        return;
    const int family = std::max(0, m_families->current());
    // Dereferencing the number relies on newCycleNumberError having refused an empty one. Without
    // a selected semester, -1 is raised to 0 and semester 1 is sent.
    Q_EMIT submitted({*number, std::max(0, m_semesters->current()) + 1,
                      (custom ? m_custom->text() : sport).trimmed(), sportFamilies().at(family).sportType});
}

} // namespace zoz::cycles
