/*
 * Asks in a modal dialog what to do with unsaved entries and reports one choice. Each button and
 * the dialog's own end lead to answer(), which lets the first choice through and then closes the
 * dialog, which deletes itself on close.
 */
#include "app/router/LeaveQuestion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace zoz::app {

LeaveQuestion::LeaveQuestion(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title());
    setAccessibleName(title());
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(14);
    auto *heading = new QLabel(title(), this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    layout->addWidget(heading);
    auto *text = new QLabel(QStringLiteral("Des saisies de cet écran ne sont pas encore enregistrées. "
                                           "Voulez-vous les enregistrer avant de quitter ?"),
                            this);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    const auto button = [this, row](const QString &label, Choice choice) {
        auto *b = new QPushButton(label, this);
        b->setAccessibleName(label);
        // Inside a QDialog a focused auto-default button takes over the Enter key. With that off,
        // Enter keeps meaning the default button, which is the one that saves.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, choice] { answer(choice); });
        row->addWidget(b);
        return b;
    };
    button(QStringLiteral("Rester"), Choice::stay);
    button(QStringLiteral("Quitter sans enregistrer"), Choice::leave);
    QPushButton *save = button(QStringLiteral("Enregistrer"), Choice::save);
    save->setDefault(true);
    layout->addLayout(row);
    // Escape and the window's close mean staying.
    connect(this, &QDialog::finished, this, [this] { answer(Choice::stay); });
}

void LeaveQuestion::answer(Choice choice)
{
    // close() below ends the dialog and so emits finished(), which calls answer() again with stay.
    // The flag swallows that second call, so a pressed button is not followed by a stay.
    if (std::exchange(m_answered, true))
        return;
    Q_EMIT answered(choice);
    close();
}

} // namespace zoz::app
