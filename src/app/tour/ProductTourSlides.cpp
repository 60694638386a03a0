/*
 * Holds the fixed content of the tour, one entry for each page, which the tour screen reads by
 * index to build its slides and to colour its dots and button.
 */
#include "app/tour/ProductTourSlides.h"

namespace zoz::app {

// The list is built on the first call and lives until the program ends, so callers may keep
// references to its entries. It is shared and read-only.
const QList<ProductTourSlide> &productTourSlides()
{
    // Values are matched to the struct by position: title, text, icon, strong colour, light
    // colour, badge. Swapping the two colours would still compile. The order of the entries is the
    // order of the pages, and the screen takes its page and dot counts from the size of this list.
    static const QList<ProductTourSlide> slides = {
        {QStringLiteral("Évaluations et Tests en Direct"),
         QStringLiteral(
             "Gérez rapidement vos absences et lancez vos tests Navette, Sprints et Course de durée en "
             "direct avec un chronomètre intégré. L'application calcule automatiquement la note selon "
             "les barèmes officiels OP 2007/2009."),
         AppIcon::timer, QColor(0x00, 0x57, 0xFF), QColor(0xEB, 0xF2, 0xFF),
         QStringLiteral("CHRONOMÈTRE & BARÈMES OP")},
        {QStringLiteral("Diagnostic & Groupes Physiologiques"),
         QStringLiteral(
             "Saisissez vos tests diagnostiques et bilans. ZozidORE interprète automatiquement les "
             "résultats et construit pour vous les groupes physiologiques et de niveau pour vos cycles "
             "d'apprentissage."),
         AppIcon::group, QColor(0xFF, 0x5A, 0x00), QColor(0xFF, 0xF1, 0xEB),
         QStringLiteral("DIAGNOSTIC & GROUPES")},
        {QStringLiteral("Intégration Massar & Exports"),
         QStringLiteral(
             "Fini la double saisie ! Remplissez automatiquement vos classeurs de notes et de tests "
             "physiques Massar Sport, et exportez tous vos bilans en fichiers Excel et PDF prêts à "
             "imprimer."),
         AppIcon::pdf, QColor(0x10, 0xB9, 0x81), QColor(0xEC, 0xFD, 0xF5),
         QStringLiteral("MASSAR SPORT & EXPORTS")},
        {QStringLiteral("Sécurité & Multi-Appareils"),
         QStringLiteral(
             "Vos données sont chiffrées et synchronisées automatiquement. Débutez votre saisie sur le "
             "terrain avec votre smartphone, et finalisez vos bilans confortablement sur votre PC."),
         AppIcon::cloudSync, QColor(0x63, 0x66, 0xF1), QColor(0xEE, 0xF2, 0xFF),
         QStringLiteral("SYNCHRONISATION CLOUD")},
    };
    return slides;
}

} // namespace zoz::app
