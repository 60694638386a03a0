#include "interpretation/EndOfCycleCard.h"

#include "domain/assessment/SportClassifiers.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/interpretation/BilanTableRules.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::interpretation {

namespace {

constexpr quint32 kDeltaUp = 0xFF16A34A;
constexpr quint32 kDeltaEven = 0xFFD97706;
constexpr quint32 kDeltaDown = 0xFFDC2626;

QString hex(quint32 argb)
{
    return QColor::fromRgb(argb & 0xFFFFFF).name();
}

QString tint(quint32 argb, int percent)
{
    QColor c = QColor::fromRgba(argb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(percent / 100.0);
}

quint32 deltaColor(int delta)
{
    return delta >= 1 ? kDeltaUp : delta == 0 ? kDeltaEven : kDeltaDown;
}

QLabel *text(const QString &t, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    return l;
}

QLabel *chip(const QString &t, quint32 ink, const QString &fill, QWidget *parent)
{
    QLabel *l = text(
        t,
        QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; font-weight: 700;")
            .arg(hex(ink), fill),
        parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel *differenceChip(int tb, int td, QWidget *parent)
{
    const int diff = tb - td;
    const quint32 c = deltaColor(diff);
    return chip(signedLevelText(diff), c, tint(c, 15), parent);
}

QWidget *levelBox(const QString &caption, int tb, int td, quint32 colour, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("levelBox"));
    box->setStyleSheet(
        QStringLiteral("#levelBox { background: white; border: 1px solid %1; border-radius: 8px; }")
            .arg(tint(colour, 30)));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(text(caption, QStringLiteral("color: %1; font-weight: 700;").arg(hex(colour)), box));
    auto *row = new QHBoxLayout;
    const QString levels =
        td < 1 ? QStringLiteral("N") + QString::number(tb) : QStringLiteral("N%1 ➔ N%2").arg(td).arg(tb);
    row->addWidget(text(levels, QStringLiteral("font-size: 15px; font-weight: 700; color: #1E293B;"), box));
    if (td >= 1)
        row->addWidget(differenceChip(tb, td, box));
    row->addStretch(1);
    layout->addLayout(row);
    return box;
}

QWidget *criterionRow(const data::AssessmentCriterion &c, const StudentProgression &p, QWidget *parent)
{
    const int tb = p.levelByCriterion.value(c.id, 0);
    const auto tdIt = p.tdLevelByCriterion.constFind(c.id);
    const std::optional<int> td = tdIt == p.tdLevelByCriterion.cend() ? std::nullopt : std::optional(*tdIt);
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("criterionRow"));
    row->setStyleSheet(QStringLiteral(
        "#criterionRow { background: white; border: 1px solid #E2E8F0; border-radius: 8px; }"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    const bool collective = c.type.toLower() == u"collective";
    layout->addWidget(collective ? chip(QStringLiteral("Coll"), 0xFFB45309, QStringLiteral("#FEF3C7"), row)
                                 : chip(QStringLiteral("Indiv"), 0xFF0369A1, QStringLiteral("#E0F2FE"), row));
    QLabel *name = text(c.label, QStringLiteral("color: #1E293B;"), row);
    name->setMinimumWidth(40);
    name->setToolTip(c.label);
    layout->addWidget(name, 1);
    const bool hasTd = td && *td >= 1;
    layout->addWidget(chip(hasTd ? QStringLiteral("Diag N") + QString::number(*td) : QStringLiteral("Diag -"),
                           0xFF475569, QStringLiteral("#F1F5F9"), row));
    layout->addWidget(text(QStringLiteral("›"), QStringLiteral("color: #94A3B8;"), row));
    layout->addWidget(tb >= 1 ? chip(QStringLiteral("N") + QString::number(tb), 0xFFFFFFFF,
                                     hex(interpretationLevelColor(tb)), row)
                              : chip(QStringLiteral("-"), 0xFF424242, QStringLiteral("#EEEEEE"), row));
    if (hasTd)
        layout->addWidget(differenceChip(tb, *td, row));
    return row;
}

QPushButton *navButton(const QString &t, QWidget *parent)
{
    auto *b = new QPushButton(t, parent);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

EndOfCycleCard::EndOfCycleCard(Inputs inputs, QWidget *parent)
    : QDialog(parent)
    , m_in(std::move(inputs))
{
    const qint64 id = m_in.initialProgression.student.id.value_or(0);
    for (int i = 0; i < m_in.progressions.size(); ++i) {
        if (m_in.progressions[i].student.id.value_or(0) == id) {
            m_index = i;
            break;
        }
    }
    m_current = m_in.progressions.isEmpty() ? m_in.initialProgression : m_in.progressions.at(m_index);

    const QString title = QStringLiteral("Bilan de Fin de Cycle · ") + m_in.sportName;
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setMaximumSize(580, 720);
    resize(580, 720);
    setStyleSheet(QStringLiteral("EndOfCycleCard { background: white; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("cardHeader"));
    header->setStyleSheet(QStringLiteral("#cardHeader { background: #158A3D; }"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(
        text(title, QStringLiteral("color: white; font-size: 15px; font-weight: 700;"), header), 1);
    auto *close = new QPushButton(QStringLiteral("✕"), header);
    close->setAccessibleName(QStringLiteral("Fermer la fiche"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("color: white; font-size: 16px; border: none;"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close);
    layout->addWidget(header);

    auto *student = new QFrame(this);
    student->setObjectName(QStringLiteral("studentBand"));
    student->setStyleSheet(QStringLiteral("#studentBand { background: #F8FAFC; }"));
    auto *studentLayout = new QVBoxLayout(student);
    auto *top = new QHBoxLayout;
    m_avatar = text(QString(), QString(), student);
    m_avatar->setFixedSize(44, 44);
    m_avatar->setAlignment(Qt::AlignCenter);
    top->addWidget(m_avatar);
    auto *identity = new QVBoxLayout;
    m_identity = text(QString(), QStringLiteral("font-weight: 700; color: #1E293B;"), student);
    m_details = text(QString(), QStringLiteral("color: #475569;"), student);
    identity->addWidget(m_identity);
    identity->addWidget(m_details);
    top->addLayout(identity, 1);
    m_tbBox = text(QString(), QString(), student);
    m_tbBox->setAlignment(Qt::AlignCenter);
    top->addWidget(m_tbBox);
    studentLayout->addLayout(top);
    auto *nav = new QHBoxLayout;
    m_previous = navButton(QStringLiteral("← Précédent"), student);
    m_previous->setAccessibleName(QStringLiteral("Précédent"));
    m_next = navButton(QStringLiteral("Suivant →"), student);
    m_next->setAccessibleName(QStringLiteral("Suivant"));
    m_counter = text(QString(), QStringLiteral("color: #475569; font-weight: 700;"), student);
    m_counter->setAlignment(Qt::AlignCenter);
    nav->addWidget(m_previous);
    nav->addWidget(m_counter, 1);
    nav->addWidget(m_next);
    studentLayout->addLayout(nav);
    connect(m_previous, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { move(1); });
    layout->addWidget(student);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    m_bodyLayout = new QVBoxLayout(m_body);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(12, 8, 12, 12);
    footer->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Fermer"), this);
    done->setCursor(Qt::PointingHandCursor);
    done->setStyleSheet(
        QStringLiteral("QPushButton { background: #158A3D; color: white; border: none; padding: 8px 18px; "
                       "border-radius: 8px; font-weight: 700; }"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(done);
    layout->addLayout(footer);
    rebuild();
}

void EndOfCycleCard::move(int step)
{
    const int next = m_index + step;
    if (next < 0 || next >= m_in.progressions.size())
        return;
    m_index = next;
    m_current = m_in.progressions.at(next);
    rebuild();
}

QString EndOfCycleCard::counterText() const
{
    return QString::number(m_index + 1) + QStringLiteral(" / ") + QString::number(m_in.progressions.size());
}

void EndOfCycleCard::rebuild()
{
    const StudentProgression &p = m_current;
    const data::StudentRecord &s = p.student;
    const bool girl = data::isGirl(s.gender.value_or(QString()));
    const QString name = s.name.trimmed();
    m_avatar->setText(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    m_avatar->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 18px; font-weight: 700; "
                                           "border-radius: 8px;")
                                .arg(girl ? QStringLiteral("#EC4899") : QStringLiteral("#0057FF")));
    const QString numero = s.numero.value_or(QString()).trimmed();
    m_identity->setText(
        (numero.isEmpty() ? QString() : QStringLiteral("N° ") + numero + QStringLiteral("  ")) + s.name);
    const QString group = s.groupe.value_or(QString()).trimmed();
    const QString massar = s.massarCode.value_or(QString()).trimmed();
    m_details->setText((group.isEmpty() ? QString() : group + QStringLiteral("  ")) +
                       QStringLiteral("Massar : ") + (massar.isEmpty() ? QStringLiteral("-") : massar));
    const quint32 levelColour = interpretationLevelColor(p.globalLevel);
    const int delta = p.deltaLevels;
    m_tbBox->setText(
        QStringLiteral("BILAN SOMMATIF\nN%1   %2   Δ %3")
            .arg(p.globalLevel)
            .arg(p.profileLetter, p.isMeasured() ? signedLevelText(delta) : QStringLiteral("-")));
    m_tbBox->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; padding: 6px; "
                       "color: %2; font-weight: 700;")
            .arg(tint(levelColour, 12), hex(levelColour)));
    m_counter->setText(counterText());
    m_previous->setEnabled(m_index >= 1);
    m_next->setEnabled(m_index < m_in.progressions.size() - 1);

    // The body is made anew for each student.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *levelPanel = new QFrame(m_body);
    levelPanel->setObjectName(QStringLiteral("levelPanel"));
    levelPanel->setStyleSheet(QStringLiteral(
        "#levelPanel { background: #F0FDF4; border: 1px solid #86EFAC; border-radius: 10px; }"));
    auto *panel = new QVBoxLayout(levelPanel);
    panel->addWidget(text(
        endOfCycleLevelLabel(p.globalLevel),
        QStringLiteral("color: %1; font-weight: 700; font-size: 14px;").arg(hex(levelColour)), levelPanel));
    panel->addWidget(
        text(endOfCycleChangeLine(p), QStringLiteral("color: %1;").arg(hex(deltaColor(delta))), levelPanel));
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(levelBox(QStringLiteral("Habileté / Moteur"), p.individualLevel, p.tdIndividualLevel,
                              0xFF0D47A1, levelPanel),
                     1);
    boxes->addWidget(levelBox(QStringLiteral("Rôles / Méthodo"), p.collectiveLevel, p.tdCollectiveLevel,
                              0xFFE65100, levelPanel),
                     1);
    panel->addLayout(boxes);
    m_bodyLayout->addWidget(levelPanel);

    if (m_in.isAthletics && p.performance) {
        auto *perf = new QFrame(m_body);
        perf->setObjectName(QStringLiteral("performancePanel"));
        perf->setStyleSheet(
            QStringLiteral("#performancePanel { background: #E7F5FF; border-radius: 10px; }"));
        auto *row = new QHBoxLayout(perf);
        row->addWidget(
            text(QStringLiteral("Performance Finale : ") + platform::formatFixed(*p.performance, 2),
                 QStringLiteral("color: #1971C2; font-weight: 700;"), perf),
            1);
        row->addWidget(chip(QStringLiteral("Niv. Prod : N") + QString::number(p.performanceLevel), 0xFFFFFFFF,
                            hex(interpretationLevelColor(p.performanceLevel)), perf));
        m_bodyLayout->addWidget(perf);
    }
    const auto run = m_in.enduranceResults.constFind(s.id.value_or(0));
    if (assessment::isEnduranceActivity(m_in.sportName) && run != m_in.enduranceResults.cend()) {
        auto *endurancePanel = new QFrame(m_body);
        endurancePanel->setObjectName(QStringLiteral("endurancePanel"));
        endurancePanel->setStyleSheet(
            QStringLiteral("#endurancePanel { background: #E7F5FF; border-radius: 10px; }"));
        auto *row = new QHBoxLayout(endurancePanel);
        row->addWidget(text(QStringLiteral("Temps: ") + endurance::formatRunTime(run->totalTimeSeconds, true),
                            QStringLiteral("color: #1E293B; font-weight: 700;"), endurancePanel));
        row->addStretch(1);
        row->addWidget(
            text(QStringLiteral("Arrêts: ") + QString::number(run->stopsCount),
                 QStringLiteral("font-weight: 700; color: %1;")
                     .arg(run->stopsCount == 0 ? QStringLiteral("#158A3D") : QStringLiteral("#D6291B")),
                 endurancePanel));
        row->addStretch(1);
        row->addWidget(text(QStringLiteral("Tours: ") + QString::number(run->lapTimes.size()),
                            QStringLiteral("color: #1E293B; font-weight: 700;"), endurancePanel));
        m_bodyLayout->addWidget(endurancePanel);
    }

    m_bodyLayout->addWidget(text(QStringLiteral("Progression Détaillée par Critère"),
                                 QStringLiteral("font-weight: 700; color: #1E293B; margin-top: 6px;"),
                                 m_body));
    QStringList stabilised, toDeepen;
    for (const data::AssessmentCriterion &c : m_in.criteria) {
        m_bodyLayout->addWidget(criterionRow(c, p, m_body));
        const int level = p.levelByCriterion.value(c.id, 0);
        if (level >= 3)
            stabilised.append(c.label);
        else if (level >= 1)
            toDeepen.append(c.label);
    }

    auto *closing = new QFrame(m_body);
    closing->setObjectName(QStringLiteral("closingPanel"));
    closing->setStyleSheet(QStringLiteral(
        "#closingPanel { background: #F8FAFC; border: 1px solid #CBD5E1; border-radius: 10px; }"));
    auto *closingLayout = new QVBoxLayout(closing);
    closingLayout->addWidget(text(QStringLiteral("Bilan Pédagogique de Clôture de Cycle"),
                                  QStringLiteral("color: rgb(22, 101, 52); font-weight: 700;"), closing));
    const auto wrapped = [closing](const QString &t, const QString &style) {
        QLabel *l = text(t, style, closing);
        l->setWordWrap(true);
        return l;
    };
    if (!stabilised.isEmpty())
        closingLayout->addWidget(wrapped(QStringLiteral("• Compétences stabilisées : ") +
                                             stabilised.join(QStringLiteral(", ")) + u'.',
                                         QStringLiteral("color: rgb(22, 101, 52);")));
    if (!toDeepen.isEmpty())
        closingLayout->addWidget(wrapped(QStringLiteral("• Compétences nécessitant un approfondissement : ") +
                                             toDeepen.join(QStringLiteral(", ")) + u'.',
                                         QStringLiteral("color: #991B1B;")));
    if (const std::optional<QString> conclusion = endOfCycleConclusion(p))
        closingLayout->addWidget(wrapped(*conclusion, QStringLiteral("font-style: italic; color: #334155;")));
    m_bodyLayout->addWidget(closing);
    m_bodyLayout->addStretch(1);
}

QStringList EndOfCycleCard::shownTexts() const
{
    QStringList out{windowTitle(),     m_avatar->text(), m_identity->text(),
                    m_details->text(), m_tbBox->text(),  counterText()};
    for (const QLabel *l : m_body->findChildren<QLabel *>()) {
        if (!l->text().isEmpty())
            out.append(l->text());
    }
    return out;
}

} // namespace zoz::interpretation
