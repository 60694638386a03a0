/*
 * Shows a two-tab reference guide on endurance running, built from constant tables of text. The
 * constructor lays out header, tabs and footer, and the two build functions turn each table entry
 * into a card. Nothing here computes a profile: the thresholds and formulas are display text, so
 * editing them leaves the analysis of runs unchanged. showEnduranceGuide is the entry point that
 * sizes, centres and runs the dialog.
 */
#include "endurance/EnduranceGuideDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/Labels.h"
#include "endurance/LapTiming.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::endurance {

namespace {

// The texts of one card on the first tab. They are plain UTF-8 literals, which lets the table be
// constant data, and they have to go through tr8 before display. The accent colour drives the
// card's background, border, title and badges.
struct ProfileCard
{
    const char *rank;
    const char *title;
    const char *level;
    const char *rule;
    QRgb accent;
    const char *physiology;
    const char *competence;
};

// The order of the entries is the order on screen, from best to worst, and the rank is written
// into the text, so moving an entry means renumbering it by hand. Read as rules, a CV% of 3 falls
// under rank 1, a CV% of 10 with an IT% of +2 under rank 2, an IT% of +9 under rank 4, and a CV%
// of 15 under rank 5.
const ProfileCard kProfiles[] = {
    {"🥇 Rang 1", "Métronome (Régularité excellente)", "Niveau 4 (Expert)", "CV% ≤ 4.0%", 0xFF10B981,
     "Rendement aérobie maximal. L'effort est strictement maintenu en régime stable (steady-state). "
     "L'absence d'à-coups évite l'emballement de la fréquence cardiaque et prévient l'acidose précoce.",
     "Maîtrise proprioceptive parfaite et connaissance lucide de ses ressources. L'élève pilote son allure "
     "sans se laisser influencer par les autres coureurs. Contrat d'allure rempli à 100%."},
    {"🥈 Rang 2", "Allure maîtrisée avec légères variations", "Niveau 3 (Maîtrisé)",
     "4.0% < CV% ≤ 12.0% ET -7.0% ≤ IT% ≤ +7.0%", 0xFF0284C7,
     "Allure physiologique réaliste. L'organisme s'adapte aux menues variations d'oxygénation et compense "
     "la fatigue de fin de course sans sortie de la filière aérobie.",
     "Bonne régulation globale de l'effort. L'élève met en œuvre son projet de course avec une stabilité "
     "motrice satisfaisante en contexte scolaire."},
    {"🥉 Rang 3", "Accélération continue (Negative split)", "Niveau 2 (En cours)", "IT% < -7.0%",
     0xFF6366F1,
     "Fin de course dynamique. L'élève sollicite progressivement sa réserve de puissance anaérobie sans "
     "entrer dans le mur métabolique. L'effort est positif et contrôlé.",
     "Réserve tactique excessive. En EPS, cela traduit souvent que l'élève est parti en deçà de son "
     "potentiel réel (sous-évaluation de sa VMA ou prudence excessive)."},
    {"⚠️ Rang 4", "Défaillance (Départ trop rapide)", "Niveau 2 (Fragile)", "IT% > +7.0%", 0xFFF59E0B,
     "Acidose lactique précoce. L'élève débute au-dessus de sa VMA ou de son seuil anaérobie, épuise "
     "rapidement ses réserves et subit tétanie et baisse drastique d'allure.",
     "Erreur d'estimation de soi. L'élève cède à l'effet de groupe ou à la fougue du départ. La seconde "
     "moitié de course est subie, traduisant une rupture du contrat de course initial."},
    {"🛑 Rang 5", "Allure en dents de scie (Irrégulier)", "Niveau 1 (Non acquis)", "CV% > 12.0%",
     0xFFEF4444,
     "Coût énergétique catastrophique. Les accélérations et décélérations répétées consomment un surplus de "
     "glycogène et perturbent le cycle cardiorespiratoire.",
     "Absence de repères internes. L'élève ne dispose pas encore de repères proprioceptifs stables "
     "(respiration, foulée), alternant des sprints inutiles et des phases de marche ou piétinement."},
};

// Rank, profile and diagnosis of the summary table below the cards. Each row repeats a profile of
// kProfiles in shorter words, and nothing ties the two tables together, so a change in one has to
// be carried over to the other.
const char *const kSynthesis[][3] = {
    {"1", "Métronome", "Régularité exemplaire et maîtrise parfaite"},
    {"2", "Allure maîtrisée", "Régularité fonctionnelle satisfaisante"},
    {"3", "Negative split", "Finition dynamique mais départ sous-estimé"},
    {"4", "Défaillance", "Départ trop rapide et fin de course subie"},
    {"5", "Dents de scie", "Allure irrégulière sans repères internes"},
};

// One card of the second tab: an explanation, a formula set apart in a dark box, and up to four
// bullets. A fifth bullet needs a larger array.
struct MethodCard
{
    const char *icon;
    const char *title;
    const char *explanation;
    const char *formula;
    const char *bullets[4]; // unused ones null
};

// Worked through, the formulas give the following. For the trend, a first half averaging 60 s per
// lap and a second half averaging 66 s have a mean of 63 s, so IT% = (66 - 60) / 63 × 100, about
// +9.5, which is above +7 and means slowing down. For the speed, a 200 m lap in 60 s gives 200 /
// 60 × 3.6 = 12 km/h.
const MethodCard kMethods[] = {
    {"🎯",
     "1. Déduction Automatique de la Piste (Lpiste)",
     "L'enseignant n'a pas besoin de mesurer la piste au décamètre. L'application déduit automatiquement la "
     "longueur d'un tour à partir de la distance réglementaire et du nombre total de tours (N) :",
     "Lpiste = Dtotale / N",
     {"Garçons : Dtotale = 1000 m (Ex: 5 tours -> piste de 200 m)",
      "Filles : Dtotale = 600 m (Ex: 3 tours -> piste de 200 m)"}},
    {"🎚️",
     "2. Indicateur 1 : Le Coefficient de Variation (CV%)",
     "Le Coefficient de Variation est l'indicateur standard en sciences du sport pour quantifier la "
     "stabilité "
     "d'une allure. Il mesure la dispersion relative des temps au tour par rapport au temps moyen :",
     "CV% = (Écart-type / Temps moyen) × 100",
     {"CV% ≤ 4.0% : Régularité métronomique (Allure parfaitement stabilisée)",
      "4.0% < CV% ≤ 8.0% : Régularité satisfaisante (Bonne maîtrise du train)",
      "8.0% < CV% ≤ 12.0% : Allure irrégulière (Difficultés proprioceptives)",
      "CV% > 12.0% : Allure anarchique (Ruptures d'effort, à-coups)"}},
    {"📈",
     "3. Indicateur 2 : L'Indice de Tendance d'Allure (IT%)",
     "L'Indice de Tendance permet de diagnostiquer la stratégie de course en comparant la moyenne de la "
     "première moitié à celle de la seconde moitié de l'épreuve :",
     "IT% = ((Moyenne Fin - Moyenne Début) / Temps moyen) × 100",
     {"IT% > +7.0% : Défaillance / Départ en surrégime (ralentissement)",
      "IT% < -7.0% : Negative Split / Accélération (fin de course rapide)",
      "-7.0% ≤ IT% ≤ +7.0% : Allure équilibrée (Even Split)"}},
    {"⏱️",
     "4. Indicateur 3 : La Vitesse Réelle au Tour (Vi)",
     "Pour chaque tour i couru en ti secondes, la vitesse instantanée est convertie en km/h afin de la "
     "confronter à la VMA de l'élève :",
     "Vi = (Lpiste / ti) × 3.6  (en km/h)",
     {"Vitesse Moyenne = (Dtotale / Temps total) × 3.6  (en km/h)",
      "Permet d'identifier la vitesse max, min et les fluctuations par rapport à la VMA de l'élève."}},
};

const QColor kBlue{0x25, 0x63, 0xEB};
const QColor kDark{0x1E, 0x29, 0x3B};

// The literals hold accents, signs such as ≤ and emoji, so they must be decoded as UTF-8; a
// Latin-1 conversion would garble them. No translation lookup takes place.
QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

// Writes the colour in style sheet form with its transparency, which QColor::name() drops by
// default. alpha runs from 0 to 255: 20 is about 8 % opaque and 90 about 35 %.
QString tint(const QColor &color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha);
}

// Wrapping is turned off so that a rank or level stays on one line while the title next to it
// takes the remaining width.
QLabel *badge(const QString &text, const QColor &color, QWidget *parent)
{
    QLabel *label = app::plainLabel(
        text,
        QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 2px 8px; font-size: 11px;"
                       " font-weight: 800;")
            .arg(color.name()),
        parent);
    label->setWordWrap(false);
    return label;
}

// Wraps a page so that it can be taller than the dialog. The scroll area takes ownership of the
// page, and itself has no parent until addTab adopts it.
QScrollArea *scrolled(QWidget *content)
{
    auto *scroll = new QScrollArea;
    // Lets the page follow the width of the viewport, so long texts can wrap to it; otherwise the
    // page would keep its own size and could need sideways scrolling.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

// Brings any number to an existing tab: -1 gives 0 and 5 gives 1. The upper bound is the index of
// the last tab, so adding a tab means raising it here.
int EnduranceGuideDialog::clampedTab(int tab)
{
    return std::clamp(tab, 0, 1);
}

// A popup closes when the user clicks outside it. Being frameless, it has no title bar, so the
// header built below has to supply the visible title and the close button; the window title is
// still set for the system and assistive tools.
EnduranceGuideDialog::EnduranceGuideDialog(int initialTab, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    const QString title = QStringLiteral("Référentiel Course en Durée (Demi-fond)");
    setWindowTitle(title);
    setAccessibleName(title);
    setObjectName(QStringLiteral("enduranceGuide"));
    // The selector names this dialog, so the border that replaces the window frame is not
    // inherited by the widgets inside.
    setStyleSheet(QStringLiteral("QDialog#enduranceGuide { background: white; border: 1px solid %1; }")
                      .arg(app::colors::lineLight.name()));
    // The maximum equals the normal size: the guide can be made smaller for a small window, but
    // long content scrolls instead of enlarging it.
    setMaximumSize(720, 780);
    resize(720, 780);

    auto *layout = new QVBoxLayout(this);
    // No margins or spacing here, so the dark header and the footer reach the edges; each band
    // sets its own inner margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("guideHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#guideHeader { background: %1; }").arg(kDark.name()));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 14, 10, 14);
    headerRow->addWidget(app::plainLabel(QStringLiteral("📖"), QStringLiteral("font-size: 24px;"), header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        app::plainLabel(title, QStringLiteral("color: white; font-size: 17px; font-weight: 800;"), header));
    titles->addWidget(
        app::plainLabel(QStringLiteral("Profils moteurs, indicateurs physiologiques & grille d'évaluation"),
                        QStringLiteral("color: #CBD5E1; font-size: 12px;"), header));
    headerRow->addLayout(titles, 1);
    auto *close = new QToolButton(header);
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    // The cross rejects and the footer button accepts, but showEnduranceGuide ignores the result,
    // so both simply close the guide.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close, 0, Qt::AlignTop);
    layout->addWidget(header);

    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 10px 16px; color: %1; font-weight: 700; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }")
                              .arg(app::colors::inkMuted.name(), kBlue.name()));
    // The order of the two addTab calls fixes the meaning of initialTab: 0 opens the profiles, 1
    // the method.
    m_tabs->addTab(scrolled(buildProfilesTab()), QStringLiteral("🏃 Profils de Course Pédagogiques"));
    // A single ampersand in a tab label marks a keyboard shortcut, so it is doubled to show as one
    // character.
    m_tabs->addTab(scrolled(buildMethodTab()), QStringLiteral("🧮 Méthode de Calcul && Indicateurs"));
    m_tabs->tabBar()->setAccessibleName(QStringLiteral("Onglets du référentiel"));
    // This has to follow the addTab calls, since an index without a tab would be ignored.
    m_tabs->setCurrentIndex(clampedTab(initialTab));
    // The tabs take all the height left over; the header and the footer keep their own.
    layout->addWidget(m_tabs, 1);

    auto *footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("guideFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#guideFooter { background: %1; border-top: 1px solid %2; }")
                              .arg(app::colors::page.name(), app::colors::lineLight.name()));
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(18, 10, 18, 10);
    footerRow->addWidget(app::plainLabel(QStringLiteral("Garçons: 1000m · Filles: 600m"),
                                         QStringLiteral("font-size: 12px; font-weight: 700;"), footer),
                         1);
    auto *done = new QPushButton(QStringLiteral("Fermer"), footer);
    done->setAccessibleName(done->text());
    done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px;"
                                       " padding: 8px 20px; font-weight: 800; }")
                            .arg(kBlue.name()));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    footerRow->addWidget(done);
    layout->addWidget(footer);
}

// Builds the first tab from top to bottom: an introduction, one card per entry of kProfiles, then
// the summary table. The page is created without a parent because the caller hands it to scrolled
// at once, and everything created here is a child of the page.
QWidget *EnduranceGuideDialog::buildProfilesTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);

    layout->addWidget(app::plainLabel(
        QStringLiteral(
            "L'application classe automatiquement chaque coureur au sein d'une typologie ordonnée du "
            "meilleur comportement moteur (gestion d'allure optimale) au plus critique (effort subi)."),
        QStringLiteral("background: #EFF6FF; border: 1px solid #BFDBFE; border-radius: 10px; padding: 10px;"
                       " color: #1E3A8A; font-size: 12px;"),
        page));

    for (const ProfileCard &p : kProfiles) {
        const QColor accent = QColor::fromRgb(p.accent);
        auto *card = new QFrame(page);
        card->setObjectName(QStringLiteral("profileCard"));
        // The same accent is used twice, faint for the fill and stronger for the border, so one
        // colour per profile is enough to style the card. The object name in the selector keeps
        // both off the labels inside.
        card->setStyleSheet(
            QStringLiteral(
                "QFrame#profileCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(tint(accent, 20), tint(accent, 90)));
        auto *box = new QVBoxLayout(card);
        box->setContentsMargins(14, 12, 14, 12);
        box->setSpacing(6);
        auto *top = new QHBoxLayout;
        top->addWidget(badge(tr8(p.rank), accent, card));
        // darker(120) divides the brightness by 1.2, which makes the title stand out from the pale
        // tint of the same colour behind it.
        top->addWidget(app::plainLabel(tr8(p.title),
                                       QStringLiteral("color: %1; font-size: 14px; font-weight: 800;")
                                           .arg(accent.darker(120).name()),
                                       card),
                       1);
        // Slightly darker than the rank badge on the left, so the two badges of a card can be told
        // apart.
        top->addWidget(badge(tr8(p.level), accent.darker(115), card));
        box->addLayout(top);
        const QString body = QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::ink.name());
        box->addWidget(app::plainLabel(QStringLiteral("Règle : ") + tr8(p.rule),
                                       QStringLiteral("font-size: 12px; font-weight: 800;"), card));
        box->addWidget(
            app::plainLabel(QStringLiteral("• Analyse physiologique : ") + tr8(p.physiology), body, card));
        box->addWidget(
            app::plainLabel(QStringLiteral("• Compétence EPS : ") + tr8(p.competence), body, card));
        layout->addWidget(card);
    }

    layout->addSpacing(4);
    layout->addWidget(app::plainLabel(QStringLiteral("Synthèse d'Évaluation EPS"),
                                      QStringLiteral("font-size: 15px; font-weight: 800;"), page));
    auto *table = new QFrame(page);
    table->setObjectName(QStringLiteral("synthesisTable"));
    table->setStyleSheet(
        QStringLiteral("QFrame#synthesisTable { border: 1px solid %1; }").arg(app::colors::lineLight.name()));
    auto *grid = new QGridLayout(table);
    // Without margins or gaps the bottom borders of neighbouring cells meet and form unbroken
    // lines across the table.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnMinimumWidth(0, 60);
    // The rank column stays narrow and the other two share the rest as 2 to 3: of 600 pixels, 240
    // go to the profile and 360 to the diagnosis.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    // Makes one cell for both the head and the body, which differ only in the extra style put in
    // place of %2. It captures by reference, which holds because it is called only while this
    // function runs.
    const auto cell = [&](int row, int column, const QString &text, bool head) {
        QLabel *label = app::plainLabel(
            text,
            QStringLiteral("padding: 6px 8px; font-size: 12px; border-bottom: 1px solid %1; %2")
                .arg(app::colors::lineLight.name(),
                     head ? QStringLiteral("background: #F3F4F6; font-weight: 800;") : QString()),
            table);
        // The fixed width matches the column's minimum width, so the rank column neither grows nor
        // shrinks.
        if (column == 0)
            label->setFixedWidth(60);
        grid->addWidget(label, row, column);
    };
    cell(0, 0, QStringLiteral("Rang"), true);
    cell(0, 1, QStringLiteral("Profil attribué"), true);
    cell(0, 2, QStringLiteral("Diagnostic moteur"), true);
    // The head is on grid row 0, so entry 0 goes to row 1 and entry 4 to row 5. The row count
    // follows the table, whereas the three columns are fixed by its type.
    for (int r = 0; r < int(std::size(kSynthesis)); ++r) {
        for (int c = 0; c < 3; ++c)
            cell(r + 1, c, tr8(kSynthesis[r][c]), false);
    }
    layout->addWidget(table);
    // Takes the spare height when the page is shorter than the viewport, so the cards are not
    // pulled apart.
    layout->addStretch(1);
    return page;
}

// Builds the second tab, one card per entry of kMethods, in the order of the array. As with the
// first tab, the page has no parent until the caller puts it in a scroll area.
QWidget *EnduranceGuideDialog::buildMethodTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    for (const MethodCard &m : kMethods) {
        auto *card = new QFrame(page);
        card->setObjectName(QStringLiteral("methodCard"));
        card->setStyleSheet(QStringLiteral("QFrame#methodCard { background: white; border: 1px solid %1;"
                                           " border-radius: 12px; }")
                                .arg(app::colors::lineLight.name()));
        auto *box = new QVBoxLayout(card);
        box->setContentsMargins(14, 12, 14, 12);
        box->setSpacing(8);
        auto *top = new QHBoxLayout;
        top->addWidget(app::plainLabel(tr8(m.icon), QStringLiteral("font-size: 18px;"), card));
        // The stretch gives the title all the width beside the icon, so the icon stays at the left
        // edge.
        top->addWidget(
            app::plainLabel(tr8(m.title), QStringLiteral("font-size: 14px; font-weight: 800;"), card), 1);
        box->addLayout(top);
        box->addWidget(app::plainLabel(
            tr8(m.explanation),
            QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()), card));
        // Kept in a variable, unlike the other labels, because its alignment still has to be
        // changed after creation.
        QLabel *formula = app::plainLabel(
            tr8(m.formula),
            QStringLiteral("background: %1; color: #93C5FD; font-weight: 800; font-size: 13px; padding: 10px;"
                           " border-radius: 8px;")
                .arg(kDark.name()),
            card);
        formula->setAlignment(Qt::AlignCenter);
        box->addWidget(formula);
        // The array always has four places, and the initialiser sets the ones not given to null.
        // The first card has two bullets, so its last two places are skipped; decoding a null
        // pointer would give an empty string and leave a bullet with no text.
        for (const char *bullet : m.bullets) {
            if (!bullet)
                continue;
            auto *row = new QHBoxLayout;
            row->setSpacing(4);
            // Aligned to the top so that the dot stays beside the first line when the bullet's
            // text wraps.
            row->addWidget(app::plainLabel(QStringLiteral("•"),
                                           QStringLiteral("color: %1; font-weight: 800;").arg(kBlue.name()),
                                           card),
                           0, Qt::AlignTop);
            row->addWidget(app::plainLabel(tr8(bullet), QStringLiteral("font-size: 12px;"), card), 1);
            box->addLayout(row);
        }
        layout->addWidget(card);
    }
    layout->addStretch(1);
    return page;
}

// Opens the guide over the window that holds parent. With a parent the opening is handed to
// app::openLater, so callers must not count on the guide being closed, or even open, when this
// function returns. Without one the call blocks until the user closes it.
void showEnduranceGuide(QWidget *parent, int initialTab)
{
    // The values are captured by copy because the lambda can run after this function has returned,
    // when references to its parameters would be dangling.
    const auto show = [parent, initialTab] {
        // The dialog lives on the stack: exec() blocks until it is closed, and it is destroyed
        // when the lambda ends.
        EnduranceGuideDialog dialog(initialTab, parent);
        if (parent) {
            // The whole window serves as reference, not the parent widget, which may be a small
            // button. Without a parent the constructor's size and the default position are kept.
            const QWidget *window = parent->window();
            const QRect area = window->geometry();
            // Leaves 8 pixels free on each side in a small window: a width of 500 gives 484, while
            // a width of 1000 gives the full 720.
            dialog.resize(std::min(720, area.width() - 16), std::min(780, area.height() - 16));
            // Must come after the resize, since it uses the final size. A 720 by 780 guide over a
            // window centred at (500, 420) gets its top left corner at (140, 30).
            dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
        }
        dialog.exec();
    };
    // Without a parent nothing would run it later: shown at once.
    if (parent)
        app::openLater(parent, show);
    else
        show();
}

} // namespace zoz::endurance
