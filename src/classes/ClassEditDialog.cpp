/*
 * Shows a form filled from the notifier's class and hands the edits back to the notifier on save.
 * Name and level are read from their widgets at that moment, while the colour lives in m_colorHex,
 * which the swatches update. The answer then decides: a refusal puts the notifier's error under
 * the name, and other outcomes close the dialog and report over its parent. The notifier is held
 * by plain pointer and must outlive the dialog.
 */
#include "classes/ClassEditDialog.h"

#include "app/widgets/ComboChoices.h"
#include "app/widgets/DialogButtons.h"
#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/SnackBar.h"
#include "classes/ClassColorPalette.h"
#include "classes/ClassSettingsNotifier.h"
#include "classes/ColorSwatch.h"
#include "platform/async/Async.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::classes {

using namespace std::chrono_literals;

namespace {

// Each pair holds the stored value first and the label shown for it second.
const QList<std::pair<QString, QString>> &levelChoices()
{
    static const QList<std::pair<QString, QString>> levels{
        {QStringLiteral("1AC"), QStringLiteral("1ère Année Collège (1AC)")},
        {QStringLiteral("2AC"), QStringLiteral("2ème Année Collège (2AC)")},
        {QStringLiteral("3AC"), QStringLiteral("3ème Année Collège (3AC)")},
        {QStringLiteral("TC"), QStringLiteral("Tronc Commun (TC)")},
        {QStringLiteral("1BAC"), QStringLiteral("1ère Année Baccalauréat (1BAC)")},
        {QStringLiteral("2BAC"), QStringLiteral("2ème Année Baccalauréat (2BAC)")},
    };
    return levels;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700;"));
    return label;
}

} // namespace

ClassEditDialog::ClassEditDialog(ClassSettingsNotifier *notifier, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
{
    setWindowTitle(QStringLiteral("Modifier la classe"));
    setAccessibleName(windowTitle());
    // The dialog deletes itself once closed, so it must be created on the heap and not used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<data::Classroom> &classroom = notifier->state().classroom;
    const QString level = classroom ? classroom->level : QStringLiteral("TC");
    m_colorHex = classroom ? classroom->colorHex : QStringLiteral("#AED6F1");

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    layout->addWidget(title);

    layout->addWidget(caption(QStringLiteral("Nom de la classe *"), this));
    m_name = new QLineEdit(classroom ? classroom->name : QString(), this);
    m_name->setPlaceholderText(QStringLiteral("Ex: 2BAC-1, 1AC-3..."));
    m_name->setAccessibleName(QStringLiteral("Nom de la classe"));
    layout->addWidget(m_name);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(app::colors::error.name()));
    m_error->hide();
    layout->addWidget(m_error);
    // textEdited comes from typing only, not from setText, so the message goes away once the user
    // starts correcting the name.
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_error->hide(); });

    QLabel *levelCaption = caption(QStringLiteral("Niveau scolaire"), this);
    layout->addWidget(levelCaption);
    m_level = new QComboBox(this);
    m_level->setAccessibleName(QStringLiteral("Niveau scolaire"));
    app::makeComboAccessible(m_level, levelCaption);
    // The stored value travels as item data, which findData searches below and save() reads back.
    for (const auto &[value, label] : levelChoices())
        m_level->addItem(label, value);
    int index = m_level->findData(level);
    if (index < 0) {
        // A level outside the six stays as stored until another is chosen.
        m_level->addItem(level, level);
        index = m_level->count() - 1;
    }
    m_level->setCurrentIndex(index);
    layout->addWidget(m_level);

    layout->addWidget(caption(QStringLiteral("Couleur de la classe :"), this));
    m_colors = new app::ChoiceGroup(this);
    auto *swatches = new QGridLayout;
    swatches->setSpacing(8);
    // Stays -1 when the stored colour is no preset; no swatch is then marked and m_colorHex keeps
    // that colour until one is chosen.
    int current = -1;
    for (int i = 0; i < ClassColorPalette::kPresetCount; ++i) {
        const ClassColorPalette &palette = ClassColorPalette::preset(i);
        auto *swatch = new ColorSwatch(palette, this);
        swatch->setAccessibleName(QStringLiteral("Couleur ") + palette.hex);
        // The handler below reads the group's id as a preset index, so the swatches must be added
        // in preset order and nothing else may join the group.
        m_colors->addButton(swatch);
        if (palette.hex.toUpper() == m_colorHex.trimmed().toUpper())
            current = i;
        // Five swatches to a row: index 7 lands in row 1, column 2.
        swatches->addWidget(swatch, i / 5, i % 5);
    }
    m_colors->setCurrent(current);
    // Connected after setCurrent, so marking the initial swatch cannot rewrite the stored hex.
    connect(m_colors, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            m_colorHex = ClassColorPalette::preset(id).hex;
    });
    layout->addLayout(swatches);

    m_save = new QPushButton(QStringLiteral("Enregistrer"), this);
    m_save->setAccessibleName(m_save->text());
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    layout->addLayout(app::dialogButtons(this, m_save));
}

void ClassEditDialog::showError(const QString &error)
{
    m_error->setText(error);
    m_error->show();
}

QFuture<void> ClassEditDialog::save()
{
    // A second click while a save is pending gets a finished future and starts nothing.
    if (m_saving)
        return platform::readyFuture();
    m_saving = true;
    // Taken now for the message, since the field can still be edited before the answer arrives.
    const QString name = m_name->text().trimmed();
    // The parent may be destroyed while the save runs; the guarded pointer then turns null and no
    // snack bar is shown.
    QPointer<QWidget> anchor = parentWidget();
    return platform::onContext(
               m_notifier->saveClassEdits(m_name->text(), m_level->currentData().toString(), m_colorHex),
               this)
        .then([this, name, anchor](ClassSettingsNotifier::Outcome outcome) {
            // Released before the outcome is looked at, so a refused dialog can save again.
            m_saving = false;
            if (outcome == ClassSettingsNotifier::Outcome::refused) {
                showError(m_notifier->state().error.value_or(QString()));
                return;
            }
            // Closing leads to the dialog's deletion, so what follows relies on the captured name
            // and anchor rather than on members.
            accept();
            if (!anchor)
                return;
            if (outcome == ClassSettingsNotifier::Outcome::saved)
                app::SnackBar::show(anchor,
                                    QStringLiteral("✅ Classe \"") + name +
                                        QStringLiteral("\" mise à jour avec succès !"),
                                    {.duration = 4s, .background = app::colors::success});
            else
                app::SnackBar::show(anchor, QStringLiteral("Erreur lors de la mise à jour de la classe."),
                                    {.duration = 4s, .background = app::colors::error});
        });
}

} // namespace zoz::classes
