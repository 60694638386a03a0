#pragma once

#include "app/dashboard/DashboardServices.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ClickableCard.h"
#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"

#include <QColor>
#include <QFrame>

namespace zoz::app::dashboard {

inline const QColor kGirlPink{0xEC, 0x48, 0x99};

// One counter: the icon in a box tinted with the colour, the value above the label.
QFrame *statCard(const QColor &color, AppIcon icon, const QString &label, const QString &value,
                 QWidget *parent = nullptr);

// What a card of today's classes shows.
struct TodayClassCardData
{
    data::Classroom classroom;
    QString timeText;
    QString sport;
    int students = 0;
    int boys = 0;
    int girls = 0;
};

ClickableCard *classCard(const TodayClassCardData &data, QWidget *parent = nullptr);

// One search result: avatar, name (right to left when Arabic), Massar code, class, exemption.
ClickableCard *studentResultRow(const data::StudentRecord &student, const data::Classroom &classroom,
                                const DashboardServices &services, QWidget *parent = nullptr);

} // namespace zoz::app::dashboard
