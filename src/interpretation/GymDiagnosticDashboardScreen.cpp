#include "interpretation/GymDiagnosticDashboardScreen.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Labels.h"
#include "app/widgets/ScreenScaffold.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/WindowPlacement.h"
#include "domain/school/SchoolLevel.h"
#include "gymnastics/GymBilanIcons.h"
#include "interpretation/GymDiagnosticDashboardNotifier.h"
#include "platform/text/DecimalFormat.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace zoz::interpretation {

using gymnastics::GymBilanGlyph;
using gymnastics::GymDifficulty;
using gymnastics::GymFamily;
using gymnastics::GymStudentProfile;
using gymnastics::MasteryLevel;
using platform::formatFixed;
using namespace std::chrono_literals;

namespace {

const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kIndigo(0x30, 0x3F, 0x9F);
const QColor kTeal(0x00, 0x79, 0x6B);
const QColor kN1(0xD3, 0x2F, 0x2F);
const QColor kN2(0xF5, 0x7C, 0x00);
const QColor kN3(0x38, 0x8E, 0x3C);
const QColor kPink(0xD8, 0x1B, 0x60);
const QColor kBoy(0x1E, 0x88, 0xE5);

const QString kCardHeading = QStringLiteral("font-weight: 700; font-size: 14px; color: #263238;");

QColor levelColor(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::N1:
        return kN1;
    case MasteryLevel::N2:
        return kN2;
    case MasteryLevel::N3:
        break;
    }
    return kN3;
}

QColor difficultyColor(GymDifficulty difficulty)
{
    switch (difficulty) {
    case GymDifficulty::A:
        return {0x2E, 0x7D, 0x32};
    case GymDifficulty::B:
        return {0x02, 0x77, 0xBD};
    case GymDifficulty::C:
        return {0xE6, 0x51, 0x00};
    case GymDifficulty::D:
        return {0xC2, 0x18, 0x5B};
    case GymDifficulty::E:
        break;
    }
    return {0x7B, 0x1F, 0xA2};
}

QString rgba(const QColor &c, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QString familyLabel(GymFamily family)
{
    return family == GymFamily::autresGiratoires ? QStringLiteral("Autres / Chorégraphie & Giratoires")
                                                 : gymnastics::gymFamilyLabel(family);
}

// Segments side by side in proportion to integer weights, on a light grey track with round ends.
class SegmentBar : public QWidget
{
public:
    SegmentBar(QList<std::pair<int, QColor>> segments, QWidget *parent)
        : QWidget(parent)
        , m_segments(std::move(segments))
    {
        setFixedHeight(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
        p.fillPath(track, QColor(0xEE, 0xEE, 0xEE));
        p.setClipPath(track);
        int total = 0;
        for (const auto &[weight, color] : m_segments)
            total += weight;
        if (total <= 0)
            return;
        double x = 0;
        for (const auto &[weight, color] : m_segments) {
            const double w = width() * double(weight) / total;
            p.fillRect(QRectF(x, 0, w, height()), color);
            x += w;
        }
    }

private:
    QList<std::pair<int, QColor>> m_segments;
};

QToolButton *barButton(const QIcon &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

QFrame *cardFrame(const QString &heading, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gymDashCard"));
    frame->setAccessibleName(heading);
    frame->setStyleSheet(QStringLiteral(
        "#gymDashCard { background: white; border: 1px solid #E0E0E0; border-radius: 14px; }"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    return frame;
}

QHBoxLayout *headingRow(const QString &heading, QWidget *right, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(app::plainLabel(heading, kCardHeading, parent), 1);
    if (right)
        row->addWidget(right, 0, Qt::AlignVCenter);
    return row;
}

QLabel *badge(const QString &text, const QColor &ink, const QColor &fill, QWidget *parent)
{
    QLabel *label =
        app::plainLabel(text,
                        QStringLiteral("color: %1; background: %2; font-weight: 700; font-size: 11px; "
                                       "border-radius: 9px; padding: 2px 8px;")
                            .arg(ink.name(), fill.name()),
                        parent);
    label->setWordWrap(false);
    return label;
}

QWidget *sectionHeader(const QColor &color, const QPixmap &icon, const QString &title,
                       const QString &subtitle, QLabel **subtitleLabel, QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setAccessibleName(title);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(2, 8, 2, 2);
    row->setSpacing(10);
    auto *iconLabel = new QLabel(header);
    iconLabel->setPixmap(icon);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setFixedSize(38, 38);
    iconLabel->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(rgba(color, 30)));
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(
        app::plainLabel(title, QStringLiteral("font-weight: 800; font-size: 14px; color: #263238;"), header));
    QLabel *sub = app::plainLabel(subtitle, QStringLiteral("color: #757575; font-size: 12px;"), header);
    texts->addWidget(sub);
    if (subtitleLabel)
        *subtitleLabel = sub;
    row->addLayout(texts, 1);
    return header;
}

QFrame *tile(const QString &heading, const QString &value, const QString &caption, const QColor &color,
             const QPixmap &icon, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gymDashTile"));
    frame->setAccessibleName(heading);
    frame->setStyleSheet(
        QStringLiteral("#gymDashTile { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(rgba(color, 20), rgba(color, 70)));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    if (!icon.isNull()) {
        auto *i = new QLabel(frame);
        i->setPixmap(icon);
        top->addWidget(i);
    }
    top->addWidget(
        app::plainLabel(heading,
                        QStringLiteral("color: %1; font-size: 12px; font-weight: 700;").arg(color.name()),
                        frame),
        1);
    layout->addLayout(top);
    QLabel *v = app::plainLabel(
        value, QStringLiteral("color: %1; font-size: 22px; font-weight: 800;").arg(color.name()), frame);
    v->setObjectName(QStringLiteral("value"));
    layout->addWidget(v);
    if (!caption.isEmpty()) {
        QLabel *c = app::plainLabel(caption, QStringLiteral("color: #607D8B; font-size: 11px;"), frame);
        c->setObjectName(QStringLiteral("caption"));
        layout->addWidget(c);
    }
    return frame;
}

// A checkable segment of an option row.
QPushButton *segment(const QString &text, const QIcon &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setAccessibleName(text);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #37474F; border: 1.5px solid #CFD8DC; border-radius: 10px; "
        "font-weight: 600; padding: 6px 10px; }"
        "QPushButton:checked { background: #E8EAF6; color: #303F9F; border-color: #303F9F; font-weight: 800; "
        "}"));
    return button;
}

QLabel *genderDot(bool girl, int size, QWidget *parent)
{
    QLabel *dot =
        app::plainLabel(girl ? QStringLiteral("F") : QStringLiteral("G"),
                        QStringLiteral("color: white; background: %1; border-radius: %2px; font-weight: 800; "
                                       "font-size: %3px;")
                            .arg((girl ? kPink : kBoy).name())
                            .arg(size / 2)
                            .arg(size / 2),
                        parent);
    dot->setAlignment(Qt::AlignCenter);
    dot->setFixedSize(size, size);
    dot->setWordWrap(false);
    return dot;
}

QString profileWord(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::N1:
        return QStringLiteral("Faible (N1)");
    case MasteryLevel::N2:
        return QStringLiteral("Moyen (N2)");
    case MasteryLevel::N3:
        break;
    }
    return QStringLiteral("Bien (N3)");
}

} // namespace

GymDiagnosticDashboardScreen::GymDiagnosticDashboardScreen(GymDashboardInput input,
                                                           const InterpretationServices &services,
                                                           QWidget *parent)
    : QDialog(parent)
    , m_notifier(new GymDiagnosticDashboardNotifier(std::move(input), services.exportGymDashboardPdf, this))
{
    const GymDashboardInput &in = m_notifier->input();
    setWindowTitle(QStringLiteral("Interprétation Diagnostique · Gymnastique"));
    if (parent)
        app::coverWindowOf(this, parent);
    else
        resize(900, 760);

    auto *scaffold =
        new app::ScreenScaffold(QStringLiteral("Interprétation Diagnostique · Gymnastique"), this);
    scaffold->setSubtitle(QStringLiteral("Classe : ") + in.className + QStringLiteral(" | Niveau : ") +
                          in.level);
    scaffold->setBackAction([this] { reject(); });
    m_barPdf = barButton(app::appIcon(app::AppIcon::pdf, Qt::white),
                         QStringLiteral("Exporter le Tableau de bord (PDF)"), scaffold);
    m_barCopy = barButton(gymnastics::gymBilanIcon(GymBilanGlyph::copy, Qt::white),
                          QStringLiteral("Copier la répartition"), scaffold);
    m_barPreview = barButton(gymnastics::gymBilanIcon(GymBilanGlyph::document, Qt::white),
                             QStringLiteral("Aperçu texte / Exporter"), scaffold);
    m_barSpinner = new app::Spinner(Qt::white, 20, scaffold);
    m_barSpinner->hide();
    scaffold->addAction(m_barSpinner);
    scaffold->addAction(m_barPdf);
    scaffold->addAction(m_barCopy);
    scaffold->addAction(m_barPreview);
    connect(m_barPdf, &QToolButton::clicked, this, &GymDiagnosticDashboardScreen::exportPdf);
    connect(m_barCopy, &QToolButton::clicked, this, &GymDiagnosticDashboardScreen::copyDistribution);
    connect(m_barPreview, &QToolButton::clicked, this, [this] { showTextPreview(); });

    scaffold->setBody(in.profiles.isEmpty() ? buildEmptyState() : buildBody());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    connect(m_notifier, &GymDiagnosticDashboardNotifier::changed, this, [this] {
        renderWorkshops();
        renderExporting();
    });
    renderWorkshops();
    renderExporting();
}

GymDiagnosticDashboardScreen::~GymDiagnosticDashboardScreen() = default;

QWidget *GymDiagnosticDashboardScreen::buildEmptyState()
{
    m_empty = new QWidget(this);
    auto *layout = new QVBoxLayout(m_empty);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch(1);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(app::iconPixmap(app::AppIcon::gymnastics, QColor(0xB0, 0xBE, 0xC5), 88));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel *title =
        app::plainLabel(QStringLiteral("Aucune évaluation diagnostique disponible"),
                        QStringLiteral("font-size: 18px; font-weight: 700; color: #455A64;"), m_empty);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel *hint =
        app::plainLabel(QStringLiteral("Renseignez au préalable les éléments observés dans l'écran "
                                       "d'évaluation diagnostique de gymnastique."),
                        QStringLiteral("color: #757575; font-size: 13px;"), m_empty);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addStretch(2);
    return m_empty;
}

QWidget *GymDiagnosticDashboardScreen::buildBody()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 20);
    column->setSpacing(12);

    column->addWidget(
        sectionHeader(kBlue, gymnastics::gymBilanPixmap(GymBilanGlyph::trendingUp, kBlue, 22),
                      QStringLiteral("A. TABLEAU DE BORD STATISTIQUE DE LA CLASSE"),
                      QStringLiteral("Diagnostic des acquis moteurs et identification des besoins "
                                     "didactiques"),
                      nullptr, content));
    column->addWidget(levelsCard());
    column->addWidget(familiesCard());
    column->addWidget(difficultiesCard());
    column->addWidget(
        sectionHeader(kIndigo, app::iconPixmap(app::AppIcon::tune, kIndigo, 22),
                      QStringLiteral("B. CONFIGURATION DIDACTIQUE DES GROUPES DE BESOIN"),
                      QStringLiteral("Génération automatique d'ateliers différenciés selon les OP "
                                     "marocaines"),
                      nullptr, content));
    column->addWidget(buildOptionsPanel());
    column->addWidget(sectionHeader(kTeal, app::iconPixmap(app::AppIcon::group, kTeal, 22),
                                    QStringLiteral("C. ATELIERS D'APPRENTISSAGE GÉNÉRÉS"), QString(),
                                    &m_workshopsSubtitle, content));
    auto *cards = new QWidget(content);
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(10);
    column->addWidget(cards);
    m_notEvaluated = new QLabel(content);
    m_notEvaluated->setWordWrap(true);
    m_notEvaluated->setStyleSheet(QStringLiteral("color: #868E96; font-style: italic;"));
    column->addWidget(m_notEvaluated);
    column->addWidget(bottomActions());
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QFrame *GymDiagnosticDashboardScreen::levelsCard()
{
    const GymDashboardStats &s = m_notifier->stats();
    const QString heading = QStringLiteral("Bilan Global des Niveaux Moteurs");
    QFrame *frame = cardFrame(heading, this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addLayout(headingRow(
        heading,
        badge(QStringLiteral("Effectif : ") + QString::number(s.studentCount) + QStringLiteral(" élèves"),
              kBlue, QColor(0xE3, 0xF2, 0xFD), frame),
        frame));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    const struct
    {
        QString heading, caption;
        int count;
        double rate;
        QColor color;
        app::AppIcon icon;
    } rows[] = {
        {QStringLiteral("Niveau 1 (N1)"), QStringLiteral("Non acquis / Faible"), s.countN1, s.rateN1, kN1,
         app::AppIcon::warning},
        {QStringLiteral("Niveau 2 (N2)"), QStringLiteral("En cours / Moyen"), s.countN2, s.rateN2, kN2,
         app::AppIcon::clock},
        {QStringLiteral("Niveau 3 (N3)"), QStringLiteral("Maîtrisé / Avancé"), s.countN3, s.rateN3, kN3,
         app::AppIcon::checkCircle},
    };
    for (const auto &r : rows) {
        QFrame *t = tile(r.heading, QString::number(r.count), formatFixed(r.rate, 1) + u'%', r.color,
                         app::iconPixmap(r.icon, r.color, 16), frame);
        static_cast<QVBoxLayout *>(t->layout())
            ->addWidget(app::plainLabel(r.caption, QStringLiteral("color: #607D8B; font-size: 11px;"), t));
        tiles->addWidget(t, 1);
    }
    layout->addLayout(tiles);
    if (const QString unrated = notEvaluatedSummary(s); !unrated.isEmpty()) {
        QLabel *note = app::plainLabel(unrated, QStringLiteral("color: #607D8B; font-size: 11px;"), frame);
        note->setWordWrap(true);
        note->setAccessibleName(unrated);
        layout->addWidget(note);
    }
    return frame;
}

QFrame *GymDiagnosticDashboardScreen::familiesCard()
{
    const GymDashboardStats &s = m_notifier->stats();
    const QString heading = QStringLiteral("Taux de Maîtrise par Famille Gymnique");
    QFrame *frame = cardFrame(heading, this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    auto *legend = new QWidget(frame);
    auto *legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->setSpacing(8);
    for (const auto &[name, color] :
         {std::pair{QStringLiteral("N1"), kN1}, std::pair{QStringLiteral("N2"), kN2},
          std::pair{QStringLiteral("N3"), kN3}})
        legendRow->addWidget(app::plainLabel(
            QStringLiteral("● ") + name,
            QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(color.name()), legend));
    layout->addLayout(headingRow(heading, legend, frame));
    // The badge goes to the highest N1 share only when that share is above 0.
    std::optional<GymFamily> flagged;
    if (s.priorityFamily && s.familyStats.value(*s.priorityFamily).rateN1 > 0)
        flagged = s.priorityFamily;
    for (GymFamily family : s.families) {
        const GymFamilyStat f = s.familyStats.value(family);
        auto *rowBox = new QWidget(frame);
        rowBox->setAccessibleName(familyLabel(family));
        auto *v = new QVBoxLayout(rowBox);
        v->setContentsMargins(0, 2, 0, 2);
        v->setSpacing(4);
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(app::plainLabel(familyLabel(family),
                                        QStringLiteral("font-weight: 700; font-size: 12px; color: #37474F;"),
                                        rowBox));
        if (flagged == family) {
            QLabel *flag =
                badge(QStringLiteral("⚠ Famille prioritaire / déficitaire"), Qt::white, kN1, rowBox);
            flag->setObjectName(QStringLiteral("priorityBadge"));
            line->addWidget(flag);
        }
        line->addStretch(1);
        QLabel *rates = app::plainLabel(QStringLiteral("N1: ") + formatFixed(f.rateN1, 0) +
                                            QStringLiteral("% · N2: ") + formatFixed(f.rateN2, 0) +
                                            QStringLiteral("% · N3: ") + formatFixed(f.rateN3, 0) + u'%',
                                        QStringLiteral("color: #607D8B; font-size: 11px;"), rowBox);
        rates->setObjectName(QStringLiteral("rates"));
        rates->setWordWrap(false);
        line->addWidget(rates);
        v->addLayout(line);
        QList<std::pair<int, QColor>> segments;
        for (const auto &[r, color] :
             {std::pair{f.rateN1, kN1}, std::pair{f.rateN2, kN2}, std::pair{f.rateN3, kN3}})
            if (r > 0)
                segments.append({int(std::lround(r * 10)), color});
        v->addWidget(new SegmentBar(segments, rowBox));
        layout->addWidget(rowBox);
    }
    return frame;
}

QFrame *GymDiagnosticDashboardScreen::difficultiesCard()
{
    const GymDashboardStats &s = m_notifier->stats();
    const QString heading = QStringLiteral("Diagnostic des Difficultés Exécutées");
    QFrame *frame = cardFrame(heading, this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addLayout(headingRow(
        heading,
        app::plainLabel(QString::number(s.totalElements) + QStringLiteral(" éléments observés"),
                        QStringLiteral("color: #607D8B; font-style: italic; font-size: 12px;"), frame),
        frame));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(6);
    for (GymDifficulty d : s.difficultyClasses) {
        const int count = s.difficultyCount(d);
        const double share = s.totalElements > 0 ? count * 100.0 / s.totalElements : 0.0;
        tiles->addWidget(tile(QStringLiteral("Difficulté ") + gymnastics::gymDifficultyLetter(d),
                              QString::number(count), formatFixed(share, 0) + u'%', difficultyColor(d),
                              QPixmap(), frame),
                         1);
    }
    layout->addLayout(tiles);
    return frame;
}

QWidget *GymDiagnosticDashboardScreen::buildOptionsPanel()
{
    QFrame *frame = cardFrame(QStringLiteral("Options des ateliers"), this);
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    const auto heading = [frame](const QString &text) {
        return app::plainLabel(text, QStringLiteral("font-weight: 700; font-size: 13px; color: #37474F;"),
                               frame);
    };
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
    m_hint = app::plainLabel(QString(),
                             QStringLiteral("background: #FFF8E1; color: #6D4C41; border: 1px solid #FFE082; "
                                            "border-radius: 8px; padding: 8px 10px; font-size: 12px;"),
                             frame);
    m_hint->setObjectName(QStringLiteral("strategyHint"));
    layout->addWidget(m_hint);

    connect(m_genderChoice, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_notifier->setGenderMode(id == 1 ? GymGenderMode::separated : GymGenderMode::mixed);
    });
    connect(m_strategyChoice, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_notifier->setStrategy(id == 1 ? GymGroupingStrategy::homogeneousMastery
                                            : GymGroupingStrategy::deficitsByFamily);
    });
    return frame;
}

QWidget *GymDiagnosticDashboardScreen::bottomActions()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(8);
    m_copy = new QPushButton(gymnastics::gymBilanIcon(GymBilanGlyph::copy, kTeal),
                             QStringLiteral("Copier la répartition"), box);
    m_copy->setAccessibleName(QStringLiteral("Copier la répartition"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setMinimumHeight(44);
    m_copy->setStyleSheet(
        QStringLiteral("QPushButton { color: #00796B; background: white; border: 1.5px solid #00796B; "
                       "border-radius: 10px; font-weight: 700; padding: 6px 12px; }"));
    row->addWidget(m_copy, 1);
    m_export = new QPushButton(app::appIcon(app::AppIcon::pdf, Qt::white),
                               QStringLiteral("Exporter PDF (Dashboard)"), box);
    m_export->setAccessibleName(QStringLiteral("Exporter PDF (Dashboard)"));
    m_export->setCursor(Qt::PointingHandCursor);
    m_export->setMinimumHeight(44);
    m_export->setStyleSheet(QStringLiteral("QPushButton { background: #D32F2F; color: white; border: none; "
                                           "border-radius: 10px; font-weight: 700; padding: 6px 12px; }"
                                           "QPushButton:disabled { background: #EF9A9A; }"));
    auto *inside = new QHBoxLayout(m_export);
    inside->setContentsMargins(12, 0, 12, 0);
    m_exportSpinner = new app::Spinner(Qt::white, 18, m_export);
    m_exportSpinner->hide();
    inside->addWidget(m_exportSpinner);
    inside->addStretch(1);
    row->addWidget(m_export, 1);
    connect(m_copy, &QPushButton::clicked, this, &GymDiagnosticDashboardScreen::copyDistribution);
    connect(m_export, &QPushButton::clicked, this, &GymDiagnosticDashboardScreen::exportPdf);
    return box;
}

QFrame *GymDiagnosticDashboardScreen::workshopCard(const GymWorkshop &w)
{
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

    auto *members = new QWidget(frame);
    auto *membersLayout = new QVBoxLayout(members);
    membersLayout->setContentsMargins(0, 0, 0, 0);
    auto *divider = new QFrame(members);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #EEEEEE;"));
    membersLayout->addWidget(divider);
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
            chip->setObjectName(QStringLiteral("studentChip"));
            chip->setAccessibleName(p.name());
            chip->setCursor(Qt::PointingHandCursor);
            chip->setStyleSheet(
                QStringLiteral("#studentChip { background: #F5F5F5; border: 1px solid #E0E0E0; "
                               "border-radius: 14px; }"));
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
                part->setAttribute(Qt::WA_TransparentForMouseEvents);
                if (auto *l = qobject_cast<QLabel *>(part))
                    l->setWordWrap(false);
                inside->addWidget(part);
            }
            chip->setMinimumSize(inside->sizeHint());
            flow->addWidget(chip);
            const QString id = w.id;
            connect(chip, &QPushButton::clicked, this, [this, p, id] { openMoveSheet(p, id); });
        }
        membersLayout->addWidget(chips);
    }
    layout->addWidget(members);
    connect(toggle, &QToolButton::clicked, frame, [toggle, members] {
        members->setVisible(!members->isVisible());
        toggle->setArrowType(members->isVisible() ? Qt::UpArrow : Qt::DownArrow);
        toggle->setAccessibleName(members->isVisible() ? QStringLiteral("Replier")
                                                       : QStringLiteral("Déplier"));
    });
    return frame;
}

void GymDiagnosticDashboardScreen::renderWorkshops()
{
    const GymDiagnosticDashboardState &st = m_notifier->state();
    if (m_genderChoice)
        m_genderChoice->setCurrent(st.genderMode == GymGenderMode::separated ? 1 : 0);
    if (m_strategyChoice)
        m_strategyChoice->setCurrent(st.strategy == GymGroupingStrategy::homogeneousMastery ? 1 : 0);
    if (m_hint)
        m_hint->setText(QStringLiteral("💡 ") + gymOptionLabels(st.strategy).orientationHint);
    if (m_workshopsSubtitle)
        m_workshopsSubtitle->setText(
            QString::number(st.workshops.size()) +
            QStringLiteral(" ateliers opérationnels avec objectifs pédagogiques ciblés"));
    if (m_notEvaluated) {
        const QString line = m_notifier->notEvaluatedLine();
        m_notEvaluated->setText(line);
        m_notEvaluated->setAccessibleName(line);
        m_notEvaluated->setVisible(!line.isEmpty());
    }
    if (!m_cards)
        return;
    app::clearLayout(m_cards);
    for (const GymWorkshop &w : st.workshops)
        m_cards->addWidget(workshopCard(w));
}

void GymDiagnosticDashboardScreen::renderExporting()
{
    const bool exporting = m_notifier->state().exporting;
    const bool canExport = m_notifier->canExport();
    m_barPdf->setVisible(!exporting && canExport);
    m_barCopy->setVisible(!exporting);
    m_barPreview->setVisible(!exporting);
    m_barSpinner->setVisible(exporting);
    if (m_export) {
        m_export->setVisible(canExport);
        m_export->setEnabled(!exporting);
        m_export->setText(exporting ? QStringLiteral("Génération PDF...")
                                    : QStringLiteral("Exporter PDF (Dashboard)"));
        m_export->setIcon(exporting ? QIcon() : app::appIcon(app::AppIcon::pdf, Qt::white));
        m_exportSpinner->setVisible(exporting);
    }
}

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

QList<QPushButton *> GymDiagnosticDashboardScreen::studentChips(QFrame *card)
{
    QList<QPushButton *> out;
    for (QPushButton *b : card->findChildren<QPushButton *>())
        if (b->objectName() == u"studentChip")
            out << b;
    return out;
}

void GymDiagnosticDashboardScreen::copyDistribution()
{
    QGuiApplication::clipboard()->setText(m_notifier->clipboardText());
    app::SnackBar::show(this, QStringLiteral("Répartition des ateliers copiée dans le presse-papier !"),
                        {.duration = 2s, .background = QColor(0x00, 0x89, 0x7B)});
}

QDialog *GymDiagnosticDashboardScreen::showTextPreview()
{
    if (m_previewDialog)
        return m_previewDialog;
    const QString text = m_notifier->clipboardText();
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Feuille Récapitulative des Ateliers"));
    dialog->resize(640, 500);
    auto *layout = new QVBoxLayout(dialog);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(dialog);
    icon->setPixmap(gymnastics::gymBilanPixmap(GymBilanGlyph::document, kTeal, 20));
    titleRow->addWidget(icon);
    titleRow->addWidget(app::plainLabel(QStringLiteral("Feuille Récapitulative des Ateliers"),
                                        QStringLiteral("font-weight: 700; font-size: 15px;"), dialog),
                        1);
    layout->addLayout(titleRow);
    auto *body = new QPlainTextEdit(dialog);
    body->setReadOnly(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(12);
    body->setFont(mono);
    // One left-to-right column whatever a line starts with: an Arabic name keeps its line in order.
    QTextOption option = body->document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    body->document()->setDefaultTextOption(option);
    body->setLayoutDirection(Qt::LeftToRight);
    body->setPlainText(text);
    for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setLayoutDirection(Qt::LeftToRight);
        format.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(format);
    }
    body->setAccessibleName(QStringLiteral("Feuille Récapitulative des Ateliers"));
    layout->addWidget(body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fermer"), dialog);
    auto *copy = new QPushButton(gymnastics::gymBilanIcon(GymBilanGlyph::copy, kTeal),
                                 QStringLiteral("Copier"), dialog);
    buttons->addWidget(close);
    buttons->addWidget(copy);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, [this, dialog, text] {
        QGuiApplication::clipboard()->setText(text);
        dialog->accept();
        app::SnackBar::show(this, QStringLiteral("Texte copié !"), {.duration = 2s});
    });
    m_previewDialog = dialog;
    dialog->open();
    return dialog;
}

void GymDiagnosticDashboardScreen::exportPdf()
{
    m_notifier->exportPdf(this);
}

app::BottomSheet *GymDiagnosticDashboardScreen::openMoveSheet(const GymStudentProfile &profile,
                                                              const QString &currentId)
{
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
        const bool current = w.id == currentId;
        const QColor color = QColor::fromRgba(w.color);
        auto *line = new QPushButton(content);
        line->setObjectName(QStringLiteral("moveTarget"));
        line->setAccessibleName(w.title);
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
        for (QLabel *l : line->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setMinimumHeight(inside->sizeHint().height());
        layout->addWidget(line);
        if (current)
            continue;
        const QString targetId = w.id;
        const QString targetTitle = w.title;
        connect(line, &QPushButton::clicked, this, [this, profile, targetId, targetTitle] {
            if (m_moveSheet)
                m_moveSheet->close();
            m_notifier->moveStudent(profile, targetId);
            app::SnackBar::show(this, profile.name() + QStringLiteral(" déplacé vers ") + targetTitle,
                                {.duration = 2s});
        });
    }
    m_moveSheet =
        app::BottomSheet::open(this, content, {.accessibleName = QStringLiteral("Déplacer l'élève")});
    return m_moveSheet;
}

} // namespace zoz::interpretation
