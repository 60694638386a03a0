#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Saves a picture of w under $ZOZ_SHOTS, when it is set, to look at by eye.
inline void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100); // widgets shown on this turn appear on the next one
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}
