/*
 * Builds the shell of a modal dialog and the small widgets that go into it. A caller first gets
 * the frame from dialogFrame, then fills its content layout and passes the same frame to
 * acceptButton for the closing row. Qt parents own the widgets, and showing the dialog is left to
 * the caller.
 */
#include "interpretation/InterpretationDialogParts.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::interpretation {

QLabel *dialogLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Keeps Qt from detecting markup, so a "<" in the text is displayed as typed.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

DialogFrame dialogFrame(const QString &title, const QString &accent, int maxWidth, QWidget *parent)
{
    auto *d = new QDialog(parent);
    // The dialog frees itself on closing, so the frame's three pointers must not be used
    // afterwards.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(title);
    d->setAccessibleName(title);
    d->setModal(true);
    d->setMaximumWidth(maxWidth);
    d->resize(maxWidth, 560);
    d->setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto *layout = new QVBoxLayout(d);
    layout->addWidget(
        dialogLabel(title, QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(accent), d));
    auto *scroll = new QScrollArea(d);
    // Lets the body follow the viewport's width, which the word-wrapped labels need in order to
    // wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    // Must follow the creation of the body's layout, as QScrollArea requires; the area then owns
    // the body.
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return {d, content, buttons};
}

QPushButton *acceptButton(const QString &text, const QString &accent, const DialogFrame &frame)
{
    auto *b = new QPushButton(text, frame.dialog);
    b->setCursor(Qt::PointingHandCursor);
    // Without an accent the button keeps the platform's look.
    if (!accent.isEmpty())
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                        "padding: 6px 14px; font-weight: 700; }")
                             .arg(accent));
    QObject::connect(b, &QPushButton::clicked, frame.dialog, &QDialog::accept);
    frame.buttons->addWidget(b);
    return b;
}

QFrame *dialogDivider(const QString &colour, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return line;
}

// The alpha is dropped: 0x80FF0000 gives "#ff0000".
QString colourName(quint32 argb)
{
    return QColor::fromRgba(argb).name();
}

} // namespace zoz::interpretation
