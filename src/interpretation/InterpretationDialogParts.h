#pragma once

#include <QString>

class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zoz::interpretation {

// The pieces the interpretation screens' dialogs (legends, statistics) are built of.

// A plain-text, word-wrapped label in that style.
QLabel *dialogLabel(const QString &text, const QString &style, QWidget *parent);

// A modal dialog, deleted when closed, at most maxWidth wide: its title in the accent, a
// scrolling content and its buttons' row under it (stretched on the left).
struct DialogFrame
{
    QDialog *dialog;
    QVBoxLayout *content;
    QHBoxLayout *buttons;
};
DialogFrame dialogFrame(const QString &title, const QString &accent, int maxWidth, QWidget *parent);

// A button of the row that accepts the dialog; filled with the accent when one is given.
QPushButton *acceptButton(const QString &text, const QString &accent, const DialogFrame &frame);

// A thin horizontal line of that colour.
QFrame *dialogDivider(const QString &colour, QWidget *parent);

// "#rrggbb" of an ARGB colour.
QString colourName(quint32 argb);

} // namespace zoz::interpretation
