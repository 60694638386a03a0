/*
 * Builds the guided tour's banner card from a set of texts and two callbacks, and places it in one
 * of two ways. floatAtBottom makes it a child laid over a widget and follows that widget's size
 * through an event filter, while inFooterRow puts it in a row that the screen lays out itself.
 * Both quit controls end in hideAndQuit, whose m_hidden flag both placements read, so a banner
 * already dismissed is not shown again by placing it.
 */
#include "app/tour/GuidedTourStepBanner.h"

#include "app/theme/AppColors.h"
#include "app/tour/CoachCard.h"
#include "app/widgets/AppIcons.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::app {

GuidedTourStepTexts GuidedTourStepBanner::createClassTexts()
{
    // No button label or key is given, so this step's banner has no main button, even when onNext
    // is set.
    return {QStringLiteral("Création de votre 1ère classe"),
            QStringLiteral("Saisissez simplement le nom et le niveau de votre classe."),
            QStringLiteral(
                "Saisissez simplement le nom et le niveau de la classe. Vous pourrez importer votre liste "
                "d'élèves Excel Massar ultérieurement si vous ne l'avez pas encore prête !")};
}

GuidedTourStepTexts GuidedTourStepBanner::configureCriteriaTexts()
{
    return {QStringLiteral("Cycles d'apprentissage & Critères d'évaluation"),
            QStringLiteral(
                "Ici, vous programmez vos cycles (APS, compétences, barèmes). Vous pouvez configurer des "
                "critères détaillés pour chaque discipline ou passer à l'étape suivante."),
            QStringLiteral(
                "Touchez un cycle pour configurer ses critères d'évaluation (4 niveaux de maîtrise) ou "
                "cliquez ci-dessous pour configurer la note d'assiduité."),
            QStringLiteral("Étape suivante : Note d'assiduité & Pénalités →"),
            QStringLiteral("coach_cycle_next")};
}

GuidedTourStepTexts GuidedTourStepBanner::configureAssiduityTexts()
{
    // The empty third value holds the place of detail, so that the label and key after it reach
    // their own fields; it also means no yellow box.
    return {
        QStringLiteral("Note d'assiduité & Barème de déduction"),
        QStringLiteral("Voici la configuration de la note d'assiduité. Vous pouvez ajuster les déductions ou "
                       "conserver les valeurs déjà configurées par défaut."),
        {},
        QStringLiteral("Terminer & Ouvrir ma classe →"),
        QStringLiteral("tour_finish_button")};
}

GuidedTourStepBanner::GuidedTourStepBanner(const GuidedTourStepTexts &texts, std::function<void()> onNext,
                                           std::function<void()> onQuit, QWidget *parent)
    : QWidget(parent)
    , m_onNext(std::move(onNext))
    , m_onQuit(std::move(onQuit))
{
    setAccessibleName(QStringLiteral("Coach ZozidORE : ") + texts.title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("coachBanner"));
    // The style is made for the frame's object name, so the name has to be set first.
    card->setStyleSheet(coachCardStyle(card->objectName()));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 45));
    card->setGraphicsEffect(shadow);
    outer->addWidget(card);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);

    QBoxLayout *header = coachHeader(texts.title, 15, card);
    m_quit = coachButton(QStringLiteral("Quitter le guide"), QStringLiteral("text"), card);
    m_quit->setObjectName(QStringLiteral("coach_banner_quit"));
    header->addWidget(m_quit, 0, Qt::AlignTop);
    m_close = new QToolButton(card);
    m_close->setObjectName(QStringLiteral("coach_banner_close"));
    m_close->setIcon(appIcon(AppIcon::close, colors::inkMuted));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Masquer le bandeau"));
    m_close->setAccessibleName(QStringLiteral("Masquer le bandeau"));
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(header);

    layout->addWidget(coachText(
        texts.subtitle, QStringLiteral("font-size: 13px; color: %1;").arg(colors::inkMuted.name()), card));
    if (!texts.detail.isEmpty())
        layout->addWidget(coachText(QStringLiteral("💡 ") + texts.detail,
                                    QStringLiteral("background: #FEF3C7; border-radius: 8px; padding: 8px;"
                                                   "font-size: 12px; color: %1;")
                                        .arg(colors::ink.name()),
                                    card));
    // With no label or no action m_next stays null, so a caller of nextButton() must test it.
    if (!texts.nextLabel.isEmpty() && m_onNext) {
        m_next = coachButton(texts.nextLabel, QStringLiteral("filled"), card);
        m_next->setObjectName(texts.nextKey);
        layout->addWidget(m_next);
        connect(m_next, &QPushButton::clicked, this, [this] {
            if (m_onNext)
                m_onNext();
        });
    }
    connect(m_quit, &QPushButton::clicked, this, &GuidedTourStepBanner::hideAndQuit);
    connect(m_close, &QToolButton::clicked, this, &GuidedTourStepBanner::hideAndQuit);
}

void GuidedTourStepBanner::floatAtBottom(QWidget *over, int maxWidth)
{
    m_over = over;
    m_maxWidth = maxWidth;
    // setParent hides a widget even when it was visible, hence the show() below; placing comes
    // first so that it appears in its final position.
    setParent(over);
    over->installEventFilter(this);
    place();
    if (!m_hidden)
        show();
    raise();
}

bool GuidedTourStepBanner::eventFilter(QObject *watched, QEvent *event)
{
    // The banner is in no layout of m_over, so nothing else moves it when that widget changes
    // size. The event is only observed and still reaches its target.
    if (watched == m_over && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QWidget::eventFilter(watched, event);
}

void GuidedTourStepBanner::place()
{
    if (!m_over)
        return;
    const int margin = 16;
    // Keeps 16 pixels free on each side: with a maximum of 600, a widget 1000 wide gives 600 and
    // one 320 wide gives 288.
    const int width = std::min(m_maxWidth, std::max(0, m_over->width() - 2 * margin));
    // The wrapped texts grow taller as the banner narrows, so the height is asked for this width;
    // heightForWidth gives -1 when the layout has no such dependence, and the size hint is used
    // then.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // For a 1000 by 700 widget and a 600 by 150 banner this gives x = 200 and y = 534. The lower
    // bound of 0 keeps the top of the banner in view when the widget is too short.
    setGeometry((m_over->width() - width) / 2, std::max(0, m_over->height() - height - margin), width,
                height);
    raise();
}

QWidget *GuidedTourStepBanner::inFooterRow(int maxWidth)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("coachBannerRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->addStretch(1);
    setMaximumWidth(maxWidth);
    // The weight of 100 against 1 on each side gives the banner nearly the whole row until it
    // reaches maxWidth; the stretches then share the rest and keep it centred.
    layout->addWidget(this, 100);
    layout->addStretch(1);
    m_row = row;
    row->setVisible(!m_hidden);
    return row;
}

// The flag and the hiding come before the callback, so whatever onQuit does to the screen, the
// banner is already gone from it.
void GuidedTourStepBanner::hideAndQuit()
{
    m_hidden = true;
    hide();
    if (m_row)
        m_row->hide();
    if (m_onQuit)
        m_onQuit();
}

} // namespace zoz::app
