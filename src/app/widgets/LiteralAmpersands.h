#pragma once

#include <QObject>

class QString;

namespace zoz::app {

// The program gives no control a shortcut letter, so an "&" between words in a button's, a tab's,
// a group box's or a menu entry's text is a word ("Groupes & Analyse"), never a mnemonic. Installed
// once on the application, this filter doubles every such lone "&" when the control is shown,
// painted or its action changes, so the eye and a screen reader both get the "&". An "&" right
// before a letter or a digit stays a shortcut mark (Qt's own dialogs: "&Ouvrir").
class LiteralAmpersands : public QObject
{
public:
    static void install();

    // "A & B" → "A && B"; an "&&" already doubled and a shortcut mark ("&Ouvrir") stay as they are.
    static QString escaped(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace zoz::app
