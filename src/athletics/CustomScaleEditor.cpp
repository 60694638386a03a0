/*
 * Edits one cycle's custom scoring scale for one gender and one level at a time. The typed texts
 * live in m_rows and the widgets only mirror them: a change to the rows or choices is followed by
 * render() or renderRows(), which redraw from the members. Choosing another gender or level goes
 * through loadTiers(), which replaces the rows with the stored scale. Saving first turns the texts
 * into tiers, then writes them through the store; deleting asks for confirmation first. Both
 * finish asynchronously and report in a snack bar.
 */
#include "athletics/CustomScaleEditor.h"

#include "app/ports/LocalMutationPort.h"
#include "app/theme/AppColors.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/Labels.h"
#include "app/widgets/SnackBar.h"
#include "athletics/AutoTiersDialog.h"
#include "athletics/CustomScaleStore.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "platform/async/Async.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace zoz::athletics {

namespace {

// The combo box is filled from this list, so its index leads straight back to a level.
const QStringList kLevels{QStringLiteral("1AC"), QStringLiteral("2AC"),  QStringLiteral("3AC"),
                          QStringLiteral("TC"),  QStringLiteral("1BAC"), QStringLiteral("2BAC")};
// Stored values, in the same order as the labels put into the type box; the index links the two,
// so they must be changed together.
const QStringList kTypes{QStringLiteral("time"), QStringLiteral("distance"), QStringLiteral("height")};
const QString kChipStyle =
    QStringLiteral("QPushButton { padding: 6px 14px; border-radius: 14px; border: 1px solid #D1D5DB;"
                   " background: white; color: #0B0F14; font-weight: 700; }"
                   "QPushButton:checked { background: #FF5A00; color: white; border-color: #FF5A00; }");

} // namespace

// The measure type starts from what the sport's name suggests. The loadTiers() call at the end may
// replace it with the type of a stored scale.
CustomScaleEditor::CustomScaleEditor(qint64 cycleId, const QString &sportName, const QString &initialLevel,
                                     CustomScaleStore *store, app::LocalMutationPort *mutations,
                                     QWidget *parent)
    : QDialog(parent)
    , m_cycleId(cycleId)
    , m_sportName(sportName)
    , m_store(store)
    , m_mutations(mutations)
    , m_level(initialLevel)
    , m_measureType(measureTypeForEvent(sportName))
{
    setWindowTitle(QStringLiteral("Barème Personnalisé · ") + sportName);
    setAccessibleName(windowTitle());
    setModal(true);
    resize(620, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(app::plainLabel(QStringLiteral("📏 Barème Personnalisé · ") + sportName,
                                      QStringLiteral("font-size: 17px; font-weight: 800;"), this));
    titles->addWidget(
        app::plainLabel(QStringLiteral("Configuration des intervalles de notation Filles / Garçons"),
                        QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), this));
    head->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(head);

    layout->addWidget(app::plainLabel(
        QStringLiteral("Ce sport ne dispose pas de barème officiel OP Maroc. Saisissez vos propres paliers "
                       "de performance et leurs notes convenables."),
        QStringLiteral("background: #FFF7ED; border: 1px solid #FDBA74; border-radius: 10px; padding: 8px;"),
        this));

    auto *choices = new QHBoxLayout;
    m_genders = new app::ChoiceGroup(this);
    // The order sets the ids used below and in render(): 0 for boys, 1 for girls.
    for (const QString &text : {QStringLiteral("Garçons (M)"), QStringLiteral("Filles (F)")}) {
        auto *chip = new QPushButton(text, this);
        chip->setAccessibleName(text);
        chip->setStyleSheet(kChipStyle);
        m_genders->addButton(chip);
        choices->addWidget(chip);
    }
    connect(m_genders, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            setGender(id == 0 ? QStringLiteral("M") : QStringLiteral("F"));
        else
            render(); // a chip is never cleared
    });
    choices->addSpacing(12);
    auto *levelLabel = new QLabel(QStringLiteral("Niveau : "), this);
    choices->addWidget(levelLabel);
    m_levelBox = new QComboBox(this);
    m_levelBox->addItems(kLevels);
    m_levelBox->setAccessibleName(QStringLiteral("Niveau"));
    app::makeComboAccessible(m_levelBox, levelLabel);
    // activated comes only from the user's choice, so the setCurrentIndex() calls in render()
    // don't lead back into setLevel().
    connect(m_levelBox, &QComboBox::activated, this, [this](int i) { setLevel(kLevels.at(i)); });
    choices->addWidget(m_levelBox);
    choices->addSpacing(12);
    auto *typeLabel = new QLabel(QStringLiteral("Type : "), this);
    choices->addWidget(typeLabel);
    m_typeBox = new QComboBox(this);
    m_typeBox->addItems(
        {QStringLiteral("Temps (s)"), QStringLiteral("Distance (m)"), QStringLiteral("Hauteur (m)")});
    m_typeBox->setAccessibleName(QStringLiteral("Type"));
    app::makeComboAccessible(m_typeBox, typeLabel);
    connect(m_typeBox, &QComboBox::activated, this, [this](int i) { setMeasureType(kTypes.at(i)); });
    choices->addWidget(m_typeBox);
    choices->addStretch(1);
    layout->addLayout(choices);

    auto *countRow = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setStyleSheet(QStringLiteral("font-weight: 700;"));
    countRow->addWidget(m_count, 1);
    auto *add = new QPushButton(QStringLiteral("Ajouter"), this);
    connect(add, &QPushButton::clicked, this, &CustomScaleEditor::addTier);
    countRow->addWidget(add);
    auto *autoTiers = new QPushButton(QStringLiteral("Paliers auto"), this);
    connect(autoTiers, &QPushButton::clicked, this, &CustomScaleEditor::showAutoTiersDialog);
    countRow->addWidget(autoTiers);
    m_delete = new QToolButton(this);
    m_delete->setText(QStringLiteral("🗑"));
    m_delete->setToolTip(QStringLiteral("Supprimer ce barème"));
    m_delete->setAccessibleName(m_delete->toolTip());
    connect(m_delete, &QToolButton::clicked, this, &CustomScaleEditor::deleteScale);
    countRow->addWidget(m_delete);
    layout->addLayout(countRow);

    auto *headings = new QHBoxLayout;
    // Adds a column heading and returns it, so the caller can fix its width or keep it for later.
    auto heading = [this, headings](const QString &text, int stretch) {
        auto *label = new QLabel(text, this);
        label->setStyleSheet(
            QStringLiteral("font-weight: 700; color: %1;").arg(app::colors::inkMuted.name()));
        headings->addWidget(label, stretch);
        return label;
    };
    // The widths of 28 here and 44 for the last heading match the number label and the delete
    // button in renderRows(), which keeps the headings near their columns.
    heading(QStringLiteral("N°"), 0)->setFixedWidth(28);
    // Empty for now, as the performance headings carry the unit and render() sets them for the
    // current type.
    for (int i = 0; i < 3; ++i)
        m_headings[i] = heading(QString(), 1);
    heading(QStringLiteral("Suppr."), 0)->setFixedWidth(44);
    layout->addLayout(headings);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(scroll);
    m_rowsLayout = new QGridLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_rowsHost);
    layout->addWidget(scroll, 1);

    m_save = new QPushButton(this);
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800;"
                                         " padding: 10px; border-radius: 10px; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(app::colors::success.name(), app::colors::hint.name()));
    connect(m_save, &QPushButton::clicked, this, &CustomScaleEditor::save);
    layout->addWidget(m_save);

    // Must come last: it ends in render(), which uses the labels, boxes and buttons created above.
    loadTiers();
}

// Any value other than "F" reads as boys, the same choice that render() makes for the chips.
QString CustomScaleEditor::genderWord() const
{
    return m_gender == u"F" ? QStringLiteral("Filles") : QStringLiteral("Garçons");
}

void CustomScaleEditor::message(const QString &text, const QColor &color)
{
    app::SnackBar::show(this, text, {.duration = std::chrono::seconds(4), .background = color});
}

// Choosing the gender already shown does nothing, which keeps unsaved rows. A different one loads
// its stored scale in their place.
void CustomScaleEditor::setGender(const QString &gender)
{
    if (gender == m_gender)
        return;
    m_gender = gender;
    loadTiers();
}

// Works as setGender() does, since gender and level together select the scale.
void CustomScaleEditor::setLevel(const QString &level)
{
    if (level == m_level)
        return;
    m_level = level;
    loadTiers();
}

// Calls render() rather than loadTiers(), so the typed rows stay. Only the unit and the type to be
// saved change; the numbers are not converted.
void CustomScaleEditor::setMeasureType(const QString &measureType)
{
    m_measureType = measureType;
    render();
}

// Replaces one row's texts from code. The count and headings don't depend on them, so redrawing
// the rows is enough, and an index out of range is ignored.
void CustomScaleEditor::setRow(int index, const TierTexts &texts)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index] = texts;
    renderRows();
}

// Returns the first stored scale that matches both the current gender and level. It asks the store
// on each call, so the result follows the store's present content.
std::optional<QVariantMap> CustomScaleEditor::storedScale() const
{
    for (const QVariantMap &scale : m_store->storedCustomScales()) {
        if (scale.value(QStringLiteral("gender")).toString() == m_gender &&
            scale.value(QStringLiteral("level")).toString() == m_level)
            return scale;
    }
    return std::nullopt;
}

// Fills the rows from the stored scale for the current gender and level, dropping whatever was
// typed before.
void CustomScaleEditor::loadTiers()
{
    m_rows.clear();
    if (const std::optional<QVariantMap> scale = storedScale()) {
        const QString type = scale->value(QStringLiteral("measure_type")).toString();
        // A scale without a type leaves the current one in place, as does having no stored scale
        // at all.
        if (!type.isEmpty())
            m_measureType = type;
        for (const QVariant &tier : scale->value(QStringLiteral("intervals")).toList())
            m_rows.append(tierTextsOf(tier.toMap()));
    }
    // Three blank rows give a place to start, both when nothing is stored and when the stored
    // scale has no intervals.
    if (m_rows.isEmpty())
        m_rows = {TierTexts{}, TierTexts{}, TierTexts{}};
    render();
}

// The rows already typed survive the redraw because every edit has been written to m_rows.
void CustomScaleEditor::addTier()
{
    m_rows.append(TierTexts{});
    render();
}

// Later rows move up and are renumbered: removing index 1 of three turns N° 3 into N° 2. Removing
// the last one leaves an empty list with its placeholder, because the three blank rows come only
// from loadTiers().
void CustomScaleEditor::removeTier(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    render();
}

// Opens without blocking and returns the dialog at once. It closes only when generateTiers()
// accepts the fields; after a refusal it stays open with the values as typed.
AutoTiersDialog *CustomScaleEditor::showAutoTiersDialog()
{
    auto *dialog = new AutoTiersDialog(m_measureType, this);
    // The dialog's parent is the editor, so without this each closed dialog would stay in memory
    // until the editor goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &AutoTiersDialog::generate, this, [this, dialog](const AutoTierFields &fields) {
        if (generateTiers(fields))
            dialog->accept();
    });
    m_autoDialog = dialog;
    dialog->open();
    return dialog;
}

bool CustomScaleEditor::generateTiers(const AutoTierFields &fields)
{
    QString refusal;
    // The namespace is needed here: the plain name would find this member function, not the free
    // one that computes the tiers.
    const std::optional<QList<TierTexts>> rows = athletics::generateTiers(fields, &refusal);
    if (!rows) {
        if (!refusal.isEmpty())
            message(refusal, app::colors::warning);
        return false;
    }
    // Reached only with a result, so a refusal leaves the existing rows untouched. The generated
    // tiers replace all rows rather than adding to them, and remain unsaved until save().
    m_rows = *rows;
    render();
    return true;
}

// Checks the rows, writes them through the store and reports the outcome. The returned future is
// already finished when a save is under way or the rows can't be read, and otherwise finishes
// after the message is shown.
QFuture<void> CustomScaleEditor::save()
{
    // Stops a second write from starting during the first, even when the call doesn't come from
    // the disabled button.
    if (m_saving)
        return platform::readyFuture();
    const TierReading reading = readTierTexts(m_rows);
    // Nothing is written, and the rows keep their texts so the user can correct them.
    if (reading.error) {
        message(*reading.error, app::colors::warning);
        return platform::readyFuture();
    }
    m_saving = true;
    render();
    // Kept as they are now, because the selection may change before the write ends and the message
    // must name the scale that was saved.
    const QString gender = m_gender;
    const QString level = m_level;
    const QString word = genderWord();
    QFuture<bool> written = m_store->saveCustomScale(m_cycleId, m_sportName, gender, reading.tiers, level,
                                                     reading.maxScore, m_measureType);
    // Takes the future itself rather than its value, so this step also runs when the write threw.
    // Otherwise m_saving would stay true and the save button disabled.
    return platform::onContext(written, this).then([this, word, level](QFuture<bool> done) {
        m_saving = false;
        bool ok = false;
        try {
            // result() throws again what the write threw; ok then stays false, and the user gets
            // the same error message as for a write that returned false.
            ok = done.result();
        } catch (const std::exception &) {
        }
        if (ok) {
            // The port is optional, and it is told only about a write that succeeded.
            if (m_mutations)
                m_mutations->notifyLocalMutation();
            message(QStringLiteral("✅ Barème personnalisé enregistré pour ") + word + QStringLiteral(" (") +
                        level + QStringLiteral(") !"),
                    app::colors::success);
        } else {
            message(QStringLiteral("❌ Erreur lors de l'enregistrement"), app::colors::error);
        }
        // Enables the save button again and checks the store anew for the delete button.
        render();
    });
}

// Removes the stored scale for the current gender and level after a confirmation. Rows that were
// typed but never saved have no stored scale, so there is nothing to ask about.
QFuture<void> CustomScaleEditor::deleteScale()
{
    const std::optional<QVariantMap> scale = storedScale();
    if (!scale)
        return platform::readyFuture();
    // Read before the question is shown, so the answer applies to the scale named in it.
    const qint64 id = scale->value(QStringLiteral("id")).toLongLong();
    app::ConfirmOptions options;
    options.title = QStringLiteral("Confirmation");
    options.message = QStringLiteral("Supprimer le barème configuré pour ") + genderWord() +
                      QStringLiteral(" (") + m_level + QStringLiteral(") ?");
    options.confirmLabel = QStringLiteral("Supprimer");
    options.destructive = true;
    return platform::onContext(app::ConfirmDialog::ask(this, options), this)
        .then([this, id](bool yes) {
            // The optional carries three outcomes to the last step: empty when the user declined,
            // true when deleted, false when the deletion failed. Declining thus changes nothing
            // and shows no message.
            if (!yes)
                return platform::readyFuture(std::optional<bool>());
            return m_store->deleteCustomScale(id, m_cycleId).then(QtFuture::Launch::Sync, [](bool ok) {
                return std::optional(ok);
            });
        })
        .then([this](std::optional<bool> deleted) {
            if (!deleted)
                return;
            // Runs for success and failure alike, so the rows follow what the store holds. With no
            // scale left for this pair, three blank rows appear.
            loadTiers();
            if (*deleted)
                message(QStringLiteral("🗑️ Barème supprimé."), app::colors::warning);
            else
                message(QStringLiteral("❌ Erreur lors de l'enregistrement"), app::colors::error);
        });
}

// Brings every widget in line with the members, and reads nothing back from the widgets. With
// three rows, boys and level 1AC, the count reads "3 paliers configurés (Garçons · 1AC)".
void CustomScaleEditor::render()
{
    m_genders->setCurrent(m_gender == u"F" ? 1 : 0);
    // A level missing from kLevels gives -1, which leaves the box with no selection while m_level
    // keeps its value.
    m_levelBox->setCurrentIndex(int(kLevels.indexOf(m_level)));
    // An unknown type shows the first entry instead of none; m_measureType itself isn't changed.
    m_typeBox->setCurrentIndex(std::max(0, int(kTypes.indexOf(m_measureType))));
    const QString word = genderWord();
    m_count->setText(QString::number(m_rows.size()) + QStringLiteral(" paliers configurés (") + word +
                     QStringLiteral(" · ") + m_level + u')');
    // Deleting applies to a stored scale only, so the button is hidden while there is none for
    // this gender and level.
    m_delete->setVisible(storedScale().has_value());
    const QString unit = unitLabel(m_measureType);
    m_headings[0]->setText(QStringLiteral("Perf. Min (") + unit + u')');
    m_headings[1]->setText(QStringLiteral("Perf. Max (") + unit + u')');
    m_headings[2]->setText(QStringLiteral("Note (pts)"));
    m_save->setEnabled(!m_saving);
    m_save->setText((m_saving ? QStringLiteral("⏳ ") : QStringLiteral("💾 ")) +
                    QStringLiteral("Enregistrer le Barème (") + word + QStringLiteral(" · ") + m_level +
                    u')');
    renderRows();
}

// Rebuilds the grid from m_rows: the number in column 0, the three fields in columns 1 to 3 and
// the delete button in column 4. The handlers hold a row's index, so any insertion or removal must
// be followed by a rebuild.
void CustomScaleEditor::renderRows()
{
    app::clearLayout(m_rowsLayout);
    if (m_rows.isEmpty()) {
        m_rowsLayout->addWidget(new QLabel(QStringLiteral("Aucun palier configuré."), m_rowsHost), 0, 0,
                                Qt::AlignHCenter);
        auto *first = new QPushButton(QStringLiteral("Ajouter le premier palier"), m_rowsHost);
        connect(first, &QPushButton::clicked, this, &CustomScaleEditor::addTier);
        m_rowsLayout->addWidget(first, 1, 0, Qt::AlignHCenter);
        m_count->setText(QStringLiteral("0 paliers configurés (") + genderWord() + QStringLiteral(" · ") +
                         m_level + u')');
        return;
    }
    const QString hints[3] = {QStringLiteral("ex: 10.0"), QStringLiteral("ex: 12.0"),
                              QStringLiteral("ex: 3.5")};
    const QString names[3] = {QStringLiteral("Perf. Min"), QStringLiteral("Perf. Max"),
                              QStringLiteral("Note")};
    for (int r = 0; r < m_rows.size(); ++r) {
        auto *number = new QLabel(QString::number(r + 1), m_rowsHost);
        number->setFixedWidth(28);
        m_rowsLayout->addWidget(number, r, 0);
        const QString texts[3] = {m_rows[r].min, m_rows[r].max, m_rows[r].points};
        for (int c = 0; c < 3; ++c) {
            auto *edit = new QLineEdit(texts[c], m_rowsHost);
            edit->setPlaceholderText(hints[c]);
            edit->setAccessibleName(names[c] + QStringLiteral(" palier ") + QString::number(r + 1));
            // Row and column both count from zero here, unlike the visible number: tier_0_2 is the
            // score field of the row shown as 1.
            edit->setObjectName(QStringLiteral("tier_%1_%2").arg(r).arg(c));
            // Writes each keystroke into m_rows, which is why save() and later redraws see the
            // current text without reading the fields. textEdited reports typing only, not text
            // set by code.
            connect(edit, &QLineEdit::textEdited, this, [this, r, c](const QString &text) {
                // The index was fixed when the field was made, so an edit for a row that has since
                // gone is dropped.
                if (r >= m_rows.size())
                    return;
                (c == 0 ? m_rows[r].min : c == 1 ? m_rows[r].max : m_rows[r].points) = text;
            });
            m_rowsLayout->addWidget(edit, r, c + 1);
        }
        auto *remove = new QToolButton(m_rowsHost);
        remove->setText(QStringLiteral("✕"));
        remove->setToolTip(QStringLiteral("Supprimer le palier ") + QString::number(r + 1));
        remove->setAccessibleName(remove->toolTip());
        remove->setFixedWidth(44);
        connect(remove, &QToolButton::clicked, this, [this, r] { removeTier(r); });
        m_rowsLayout->addWidget(remove, r, 4);
    }
    m_rowsLayout->setRowStretch(int(m_rows.size()), 1);
}

} // namespace zoz::athletics
