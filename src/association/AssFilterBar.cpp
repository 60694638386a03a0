/*
 * Builds the filter controls and folds what they say into one AssFilters value. Each control's
 * handler copies m_filters, changes its own field and calls setFilters(), which stores the copy
 * and emits filtersChanged() only when something differs. After a load, setCounts() rewrites the
 * class and team lists with fresh counts while their signals are blocked, then brings the class
 * filter back in line by hand. The export button bypasses all this and simply forwards its click
 * as exportRequested().
 */
#include "association/AssFilterBar.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ComboChoices.h"
#include "association/ChipChoice.h"

#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

// The gender list is filled once by the constructor; the class and team lists get their items from
// setCounts().
QComboBox *filterList(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setAccessibleName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    app::makeComboAccessible(box);
    return box;
}

// Rewrites the items' texts and values, keeping the chosen value when it is still offered.
void refill(QComboBox *box, const QList<std::pair<QString, QVariant>> &items)
{
    const QVariant chosen = box->currentData();
    // Clearing and refilling moves the current index several times. Without the blocker each move
    // would run the change handlers and filter the students by values nobody chose.
    const QSignalBlocker block(box);
    box->clear();
    for (const auto &[text, value] : items)
        box->addItem(text, value);
    // The match is on the stored value, not the text, because the text holds a count that changes
    // with each load. A value no longer offered, or a box that was empty before, ends on the first
    // item.
    const int at = box->findData(chosen);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

} // namespace

AssFilterBar::AssFilterBar(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Filtres des élèves"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    auto *first = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Rechercher nom, Massar..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher nom, Massar"));
    m_search->addAction(app::appIcon(app::AppIcon::search, app::colors::inkMuted),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    first->addWidget(m_search, 1);
    m_class = filterList(QStringLiteral("Classe"), this);
    m_team = filterList(QStringLiteral("Statut d'équipe"), this);
    m_gender = filterList(QStringLiteral("Genre"), this);
    m_gender->addItem(QStringLiteral("Genre : Tous"), QStringLiteral("ALL"));
    m_gender->addItem(QStringLiteral("👦 Garçons"), QStringLiteral("M"));
    m_gender->addItem(QStringLiteral("👧 Filles"), QStringLiteral("F"));
    first->addWidget(m_class);
    first->addWidget(m_team);
    first->addWidget(m_gender);
    m_export = new QToolButton(this);
    m_export->setIcon(app::appIcon(app::AppIcon::upload, app::colors::primary));
    m_export->setIconSize(QSize(22, 22));
    m_export->setToolTip(QStringLiteral("Exporter les résultats (PDF / Excel)"));
    m_export->setAccessibleName(m_export->toolTip());
    m_export->setAutoRaise(true);
    first->addWidget(m_export);
    layout->addLayout(first);

    auto *second = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(app::iconPixmap(app::AppIcon::tune, app::colors::inkMuted, 18, devicePixelRatioF()));
    second->addWidget(icon, 0, Qt::AlignTop);
    m_categories = new ChipChoice(QStringLiteral("Catégorie"), this);
    QStringList labels;
    for (const QString &v : categoryChipValues())
        labels.append(categoryChipLabel(v));
    m_categories->setOptions(labels, categoryChipValues());
    // Set before the signals are connected, so the bar shows its default category without
    // announcing a change.
    m_categories->setCurrentValue(m_filters.categoryFilter);
    second->addWidget(m_categories, 1);
    layout->addLayout(second);
    // Fills the class and team lists with zero counts so they are usable before the first load. It
    // runs before the connections below for the same reason.
    setCounts({}, {}, 0);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        AssFilters f = m_filters;
        f.searchText = text;
        setFilters(f);
    });
    connect(m_class, &QComboBox::currentIndexChanged, this, [this] {
        AssFilters f = m_filters;
        const QVariant v = m_class->currentData();
        // The "Classes" item carries an invalid QVariant, which becomes nullopt, meaning no class
        // filter. Other items carry a class id, or kNoClassKey for students without a class.
        f.classFilter = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        setFilters(f);
    });
    connect(m_team, &QComboBox::currentIndexChanged, this, [this] {
        AssFilters f = m_filters;
        f.teamFilter = m_team->currentData().toString();
        setFilters(f);
    });
    connect(m_gender, &QComboBox::currentIndexChanged, this, [this] {
        AssFilters f = m_filters;
        f.genderFilter = m_gender->currentData().toString();
        setFilters(f);
    });
    connect(m_categories, &ChipChoice::chosen, this, [this](const QString &value) {
        AssFilters f = m_filters;
        f.categoryFilter = value;
        setFilters(f);
    });
    connect(m_export, &QToolButton::clicked, this, &AssFilterBar::exportRequested);
}

// The comparison keeps an unchanged value silent, so setCounts() can call this after each load and
// listeners hear of it only when the class filter really moved.
void AssFilterBar::setFilters(const AssFilters &filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    Q_EMIT filtersChanged();
}

// Expects the whole loaded list, not the filtered one. With 30 students, 18 of them in teams, the
// team list reads "En équipe (18)" and "Sans équipe (12)".
void AssFilterBar::setCounts(const QList<data::StudentRecord> &students,
                             const QMap<qint64, QString> &classNames, int studentsInTeams)
{
    QHash<qint64, int> perClass;
    int withoutClass = 0;
    for (const data::StudentRecord &s : students) {
        if (s.classroomId)
            ++perClass[*s.classroomId];
        else
            ++withoutClass;
    }
    const QString n = QString::number(students.size());
    QList<std::pair<QString, QVariant>> classes{{QStringLiteral("Classes (") + n + u')', QVariant()}};
    // A class without students is still listed, since value() gives 0 for a missing key. Items
    // follow the map's key order, so classes are sorted by id rather than by name.
    for (auto it = classNames.constBegin(); it != classNames.constEnd(); ++it)
        classes.append(
            {*it + QStringLiteral(" (") + QString::number(perClass.value(it.key())) + u')', it.key()});
    classes.append({QStringLiteral("ASS Direct (") + QString::number(withoutClass) + u')', kNoClassKey});
    refill(m_class, classes);
    refill(m_team,
           {{QStringLiteral("Équipes : Toutes"), QStringLiteral("ALL")},
            {QStringLiteral("🏆 En équipe (") + QString::number(studentsInTeams) + u')',
             QStringLiteral("IN_TEAM")},
            {QStringLiteral("⏳ Sans équipe (") + QString::number(students.size() - studentsInTeams) + u')',
             QStringLiteral("NO_TEAM")}});
    // A class that is gone falls back to every class.
    AssFilters f = m_filters;
    // refill() blocked the signal that would have updated classFilter, so it is read again here.
    const QVariant v = m_class->currentData();
    f.classFilter = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    setFilters(f);
}

} // namespace zoz::association
