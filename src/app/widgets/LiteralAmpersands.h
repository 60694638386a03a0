#pragma once

#include <QObject>

class QString;

namespace zoz::app {

// The program gives no control a shortcut letter, so an "&" in a button's, a tab's, a group
// box's or a menu entry's text is a word ("Groupes & Analyse"), never a mnemonic. Installed once
// on the application, this filter doubles every lone "&" of such a text when the control is
// shown, painted or its action changes, so the eye and a screen reader both get the "&".
class LiteralAmpersands : public QObject
{
public:
    static void install();

    // "A & B" → "A && B"; an "&&" already doubled stays as it is.
    static QString escaped(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace zoz::app
