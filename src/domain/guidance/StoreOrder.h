#pragma once

#include "domain/guidance/StoreCatalogue.h"

#include <QDate>
#include <QString>

namespace zoz::guidance {

// The contact details of an order, as the teacher typed them.
struct StoreCustomer
{
    QString name;
    QString phone;
    QString school;
    QString city;
    QString notes;

    // Each text cleaned to its length: name 100, phone 25, school 150, city 80, notes 500.
    StoreCustomer cleaned() const;
};

// "CMD-" + yyyyMMdd + "-" + a number from 1000 to 9999 (outside that range it is brought into it).
QString newOrderNumber(const QDate &date, int random);
// "." as the decimal point, no grouping: 490 with two decimals is "490.00", 599.6 with none "600".
QString formatAmount(double amount, int decimals);

// The order's message for the store, one line each, every line ending with a line feed.
QString orderMessage(const QString &orderNumber, const StoreCustomer &customer,
                     const QList<StoreCartLine> &lines, double totalDh);
// The "items_json" of the order row: one object per line, in cart order.
QString orderItemsJson(const QList<StoreCartLine> &lines);

} // namespace zoz::guidance
