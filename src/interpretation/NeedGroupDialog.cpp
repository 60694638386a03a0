/*
 * Lets the teacher form groups by mode and target size, look at them as cards and save them
 * through the notifier. The constructor loads the starting groups; from then on a change of mode
 * or size runs recompute(), which replaces m_groups and draws everything again. Saving is a chain
 * of asynchronous steps: a question if there are groups to replace, then the write, then a closed
 * dialog or an error message. m_saving is set for the length of that chain and blocks changes, a
 * second save and closing, so a path that leaves the dialog open has to clear it and call
 * render().
 */
#include "interpretation/NeedGroupDialog.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/SnackBar.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <chrono>

namespace zoz::interpretation {

namespace {

const QString kTeal = QStringLiteral("#0E7C86");

QLabel *plain(const QString &text, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // QLabel guesses the format by default, so a name that looks like markup would be rendered as
    // such.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    return l;
}

// Replaces the alpha byte of argb by the given one, from 0 to 255: 128 is about half, 38 about 15
// percent.
QString rgba(quint32 argb, int alpha)
{
    const QColor c = QColor::fromRgba(argb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QWidget *memberChip(const data::StudentRecord &s, int level, QWidget *parent)
{
    auto *chip = new QFrame(parent);
    // The style below selects by this name, which keeps the border off the labels inside the chip.
    chip->setObjectName(QStringLiteral("memberChip"));
    chip->setStyleSheet(QStringLiteral(
        "#memberChip { background: #F8F9FA; border: 1px solid #E9ECEF; border-radius: 10px; }"));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(3, 2, 8, 2);
    row->setSpacing(4);
    // Levels under 1 have no colour of their own here and get grey.
    const QColor c = QColor::fromRgba(level >= 1 ? interpretationLevelColor(level) : 0xFFBDBDBD);
    row->addWidget(plain(QStringLiteral("N") + QString::number(level),
                         QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 1px 4px; "
                                        "font-size: 10px; font-weight: 700;")
                             .arg(c.name()),
                         chip));
    row->addWidget(plain(s.name, QStringLiteral("color: #343A40; font-size: 12px;"), chip));
    chip->setAccessibleName(s.name + QStringLiteral(", N") + QString::number(level));
    return chip;
}

} // namespace

const QStringList &NeedGroupDialog::modeKeys()
{
    // The order is that of the chips built in the constructor, since a chip's position picks its
    // key: the second chip, "Équilibré", stands for "heterogeneous".
    static const QStringList keys{QStringLiteral("homogeneous"), QStringLiteral("heterogeneous"),
                                  QStringLiteral("gender")};
    return keys;
}

NeedGroupDialog::NeedGroupDialog(DiagnosticInterpretationNotifier *notifier, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
{
    const QString title = QStringLiteral("Formation des Groupes (Diagnostique)");
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setMaximumWidth(680);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    const int windowHeight = parent && parent->window() ? parent->window()->height() : 700;
    // Aims at 85 percent of the parent window's height within 480 to 720: a window of 700 gives
    // 595, one of 500 is raised to 480 and one of 900 is cut to 720.
    resize(680, std::clamp(int(windowHeight * 0.85), 480, 720));

    const NeedGroupSetup setup = notifier->prepareNeedGroups();
    // recompute() works from these members and doesn't ask the notifier again, so the dialog keeps
    // to the students and levels it opened with.
    m_students = notifier->state().students;
    m_levels = setup.levels;
    m_mode = setup.mode;
    m_size = setup.size;
    m_groups = setup.groups;
    m_showingStored = setup.showingStored;

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(app::iconPixmap(app::AppIcon::group, QColor(kTeal), 22, devicePixelRatioF()));
    header->addWidget(icon);
    auto *titleLabel =
        plain(title, QStringLiteral("font-size: 16px; font-weight: 700; color: #212529;"), this);
    titleLabel->setMinimumWidth(0);
    header->addWidget(titleLabel, 1);
    m_cross = new QToolButton(this);
    m_cross->setIcon(app::appIcon(app::AppIcon::close, QColor(0x49, 0x50, 0x57)));
    m_cross->setAutoRaise(true);
    m_cross->setAccessibleName(QStringLiteral("Fermer la fenêtre"));
    m_cross->setToolTip(QStringLiteral("Fermer"));
    connect(m_cross, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(m_cross);
    layout->addLayout(header);
    auto *intro = plain(
        QStringLiteral("Constitution automatique selon les niveaux réels calculés au test diagnostique."),
        QStringLiteral("color: #6C757D;"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    // Controls: the size stepper and the three mode chips.
    auto *sizeBox = new QWidget(this);
    auto *sizeLayout = new QVBoxLayout(sizeBox);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->addWidget(
        plain(QStringLiteral("Effectif cible"), QStringLiteral("font-weight: 700;"), sizeBox));
    auto *stepper = new QHBoxLayout;
    m_minus = new QToolButton(sizeBox);
    m_minus->setText(QStringLiteral("−"));
    m_minus->setAccessibleName(QStringLiteral("Diminuer l'effectif"));
    m_plus = new QToolButton(sizeBox);
    m_plus->setText(QStringLiteral("+"));
    m_plus->setAccessibleName(QStringLiteral("Augmenter l'effectif"));
    // Empty for now; render() writes the size.
    m_sizeLabel =
        plain(QString(), QStringLiteral("font-weight: 700; color: %1; padding: 0 8px;").arg(kTeal), sizeBox);
    stepper->addWidget(m_minus);
    stepper->addWidget(m_sizeLabel);
    stepper->addWidget(m_plus);
    stepper->addStretch(1);
    sizeLayout->addLayout(stepper);
    connect(m_minus, &QToolButton::clicked, this, [this] { stepSize(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { stepSize(1); });

    auto *modeBox = new QWidget(this);
    auto *modeLayout = new QVBoxLayout(modeBox);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->addWidget(
        plain(QStringLiteral("Mode de répartition"), QStringLiteral("font-weight: 700;"), modeBox));
    auto *chips = new QHBoxLayout;
    m_modes = new app::ChoiceGroup(this);
    // The texts must stay in the order of modeKeys().
    for (const QString &text :
         {QStringLiteral("Homogène"), QStringLiteral("Équilibré"), QStringLiteral("Par Genre")}) {
        auto *b = new QPushButton(text, modeBox);
        b->setAccessibleName(text);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(
            QStringLiteral("QPushButton { background: #F1F3F5; color: #343A40; border: none; "
                           "border-radius: 14px; padding: 6px; }"
                           "QPushButton:checked { background: %1; color: white; font-weight: 700; }")
                .arg(kTeal));
        m_modes->addButton(b);
        chips->addWidget(b, 1);
    }
    modeLayout->addLayout(chips);
    // A click on the chosen chip computes again too.
    for (int i = 0; i < m_modes->count(); ++i)
        connect(m_modes->button(i), &QPushButton::clicked, this, [this, i] { chooseMode(modeKeys().at(i)); });

    // Kept as a QBoxLayout member because arrangeControls() turns its direction. Side by side, the
    // spare width is shared two to three.
    m_controls = new QBoxLayout(QBoxLayout::LeftToRight);
    m_controls->addWidget(sizeBox, 2);
    m_controls->addWidget(modeBox, 3);
    layout->addLayout(m_controls);

    m_banner = plain(
        QString(),
        QStringLiteral("background: #E6F4F5; color: %1; border-radius: 8px; padding: 8px;").arg(kTeal), this);
    m_banner->setWordWrap(true);
    layout->addWidget(m_banner);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_cards = new QWidget(scroll);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_cards);
    // The only stretch in the column, so the cards get the spare height and the rest keeps its
    // own.
    layout->addWidget(scroll, 1);

    auto *bottomLine = new QFrame(this);
    bottomLine->setFrameShape(QFrame::HLine);
    layout->addWidget(bottomLine);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Fermer"), this);
    // Goes through the reject() override, so it has no effect during a save.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_close);
    m_save = new QPushButton(QStringLiteral("Enregistrer les Groupes"), this);
    m_save->setIcon(app::appIcon(app::AppIcon::checkCircle, Qt::white));
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 14px; "
                       "font-weight: 700; } QPushButton:disabled { background: #ADB5BD; }")
            .arg(kTeal));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    // Needs m_groups and the widgets above in place, as the save button's state depends on both.
    render();
    renderCards();
}

void NeedGroupDialog::chooseMode(const QString &mode)
{
    // The chips are disabled during a save as well; this also covers calls that don't come from a
    // click.
    if (m_saving)
        return;
    m_mode = mode;
    recompute();
}

void NeedGroupDialog::stepSize(int delta)
{
    if (m_saving)
        return;
    const int next = m_size + delta;
    // The size stays within 2 to 12: at 12 a step up gives 13 and is dropped, with no new
    // computation.
    if (next < 2 || next > 12)
        return;
    m_size = next;
    recompute();
}

void NeedGroupDialog::recompute()
{
    // Cleared before render(), which hides the banner by it: the groups shown are no longer the
    // stored ones.
    m_showingStored = false;
    m_groups = InterpretationCalculator::formNeedGroups(m_students, m_mode, m_levels, m_size);
    render();
    renderCards();
}

QFuture<void> NeedGroupDialog::save()
{
    // A ready future lets callers wait on the result in the same way when there is nothing to do.
    if (m_saving || m_groups.isEmpty() || !m_notifier)
        return platform::readyFuture();
    // Groups another screen saved (physical groups, bibs) are replaced only once the teacher says
    // so; "Annuler" keeps them. The dialog stays inert meanwhile.
    m_saving = true;
    // The flag is already set, so this turns the controls off before the first asynchronous step,
    // and a second click finds the test above closed.
    render();
    return platform::onContext(m_notifier->replaceQuestion(), this)
        .then([this](QFuture<std::optional<QString>> done) {
            std::optional<QString> question;
            try {
                question = done.result();
            } catch (const std::exception &) {
            }
            // No question means there is nothing to confirm, so the chain goes on as after a yes.
            // Both branches hand a QFuture<bool> to the next step.
            if (!question)
                return platform::readyFuture(true);
            return app::ConfirmDialog::ask(this,
                                           {.title = QStringLiteral("Remplacer les groupes enregistrés ?"),
                                            .message = *question,
                                            .confirmLabel = QStringLiteral("Remplacer")});
        })
        .then([this](QFuture<bool> answer) {
            // A confirmation that ends in an exception counts as a no.
            bool yes = false;
            try {
                yes = answer.result();
            } catch (const std::exception &) {
            }
            if (!yes) {
                // The flag goes down before render(), which would otherwise leave the controls
                // disabled.
                m_saving = false;
                render();
                return platform::readyFuture();
            }
            // m_saving stays set on the way in, so nothing can change the groups between the
            // answer and the write.
            return saveConfirmed();
        });
}

// Expects m_saving to be set already. It is cleared when the dialog stays open and left alone on
// success, where the dialog closes.
QFuture<void> NeedGroupDialog::saveConfirmed()
{
    if (!m_notifier) {
        m_saving = false;
        render();
        return platform::readyFuture();
    }
    // The success message is shown on the parent because the dialog has closed by then. The
    // QPointer turns null if the parent is destroyed during the save, and the message is then
    // skipped.
    QPointer<QWidget> anchor = parentWidget();
    return platform::onContext(m_notifier->saveNeedGroups(m_groups, m_mode, m_size), this)
        .then([this, anchor](QFuture<DiagnosticInterpretationNotifier::SaveOutcome> f) {
            const DiagnosticInterpretationNotifier::SaveOutcome out = f.result();
            if (out.saved) {
                // accept() isn't overridden, so m_saving doesn't hold it back as it does reject().
                accept();
                if (anchor)
                    app::SnackBar::show(
                        anchor, out.message,
                        {.duration = std::chrono::seconds(4), .background = QColor(0x15, 0x8A, 0x3D)});
                return;
            }
            // After a refused save the groups stay on screen and the button works again for
            // another try.
            m_saving = false;
            render();
            app::SnackBar::show(
                this, out.message,
                {.duration = std::chrono::seconds(4), .background = QColor(0xF4, 0x43, 0x36)});
        });
}

QList<QWidget *> NeedGroupDialog::groupCards() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_cardsLayout->count(); ++i) {
        // The stretch at the end of the layout has no widget and is passed over.
        if (QWidget *w = m_cardsLayout->itemAt(i)->widget())
            out.append(w);
    }
    return out;
}

void NeedGroupDialog::reject()
{
    // QDialog sends the Escape key and the window's own close button here too, so this one test
    // keeps the dialog open until the save has ended.
    if (!m_saving)
        QDialog::reject();
}

void NeedGroupDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    arrangeControls();
}

void NeedGroupDialog::arrangeControls()
{
    // At 460 wide the size and mode boxes stand side by side, at 459 one above the other.
    m_sideBySide = width() >= 460;
    m_controls->setDirection(m_sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Brings the controls in line with the members and leaves the cards alone, so the save steps can
// call it without rebuilding the list.
void NeedGroupDialog::render()
{
    m_sizeLabel->setText(QString::number(m_size) + QStringLiteral(" él."));
    m_modes->setCurrent(int(modeKeys().indexOf(m_mode)));
    for (QWidget *w : {static_cast<QWidget *>(m_cross), static_cast<QWidget *>(m_minus),
                       static_cast<QWidget *>(m_plus), static_cast<QWidget *>(m_close)})
        w->setEnabled(!m_saving);
    for (int i = 0; i < m_modes->count(); ++i)
        m_modes->button(i)->setEnabled(!m_saving);
    // With no groups there is nothing to save, so the button stays off even when idle.
    m_save->setEnabled(!m_saving && !m_groups.isEmpty());
    m_save->setText(m_saving ? QStringLiteral("Enregistrement...")
                             : QStringLiteral("Enregistrer les Groupes"));
    m_banner->setVisible(m_showingStored);
    if (m_showingStored)
        m_banner->setText(QStringLiteral("🔖 Groupes déjà constitués (") + QString::number(m_groups.size()) +
                          QStringLiteral(" groupes, mode ") +
                          (m_mode == u"gender" ? QStringLiteral("Par Genre") : m_mode) +
                          QStringLiteral("). Cliquez sur un mode pour recalculer."));
}

// Rebuilds the list from nothing out of m_groups, so pointers from an earlier groupCards() must
// not be kept past this call.
void NeedGroupDialog::renderCards()
{
    // takeAt() hands the item over to the caller, so it is deleted here. Its widget is a separate
    // object and goes later, once control is back in the event loop.
    while (QLayoutItem *item = m_cardsLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    for (const NeedGroup &g : std::as_const(m_groups)) {
        auto *card = new QFrame(m_cards);
        card->setObjectName(QStringLiteral("groupCard"));
        card->setStyleSheet(
            QStringLiteral("#groupCard { border: 1px solid %1; border-radius: 10px; background: white; }")
                .arg(rgba(g.color, 128)));
        card->setAccessibleName(g.name);
        auto *v = new QVBoxLayout(card);
        auto *top = new QHBoxLayout;
        // name() gives #rrggbb without the alpha byte, so the dot and the text are solid while the
        // border and the badge use a thinned colour.
        const QString colour = QColor::fromRgba(g.color).name();
        top->addWidget(plain(QStringLiteral("●"), QStringLiteral("color: %1;").arg(colour), card));
        auto *name = plain(g.name, QStringLiteral("font-weight: 700; color: #212529;"), card);
        name->setMinimumWidth(0);
        top->addWidget(name, 1);
        top->addWidget(
            plain(QStringLiteral("(") + QString::number(g.students.size()) + QStringLiteral(" él.)"),
                  QStringLiteral("color: #6C757D;"), card));
        top->addWidget(plain(
            QStringLiteral("Niv. Moy. ") + platform::formatFixed(g.meanLevel, 1) + QStringLiteral(" / 4"),
            QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; "
                           "font-weight: 700;")
                .arg(colour, rgba(g.color, 38)),
            card));
        v->addLayout(top);
        auto *members = new QWidget(card);
        auto *flow = new app::FlowLayout(members, 4);
        // A student without an id looks up 0, and an id that m_levels doesn't hold gives level 0,
        // shown as N0 on grey.
        for (const data::StudentRecord &s : g.students)
            flow->addWidget(memberChip(s, m_levels.value(s.id.value_or(0), 0), members));
        v->addWidget(members);
        m_cardsLayout->addWidget(card);
    }
    // Keeps a few cards at the top instead of spread over the height. The loop above removed the
    // last one, so each rebuild adds it again.
    m_cardsLayout->addStretch(1);
}

} // namespace zoz::interpretation
