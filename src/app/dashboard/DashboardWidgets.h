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

// A card of today's classes: the level, the time, the class, its sport and its counts, drawn by the
// card itself (a dashboard shows one per class of the day, built again at each change); screen
// readers get the class and time as its name, the rest as its description.
class TodayClassCard : public ClickableCard
{
    Q_OBJECT
public:
    explicit TodayClassCard(const TodayClassCardData &card, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString sportText() const;
    QString countsText() const;

    TodayClassCardData m_data;
    QIcon m_clock;
};

TodayClassCard *classCard(const TodayClassCardData &data, QWidget *parent = nullptr);

// One search result: avatar, name (right to left when Arabic), Massar code, class, exemption.
ClickableCard *studentResultRow(const data::StudentRecord &student, const data::Classroom &classroom,
                                const DashboardServices &services, QWidget *parent = nullptr);

} // namespace zoz::app::dashboard
