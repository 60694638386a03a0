/*
 * Holds the built-in table of floor-gymnastics elements and turns stored references back into its
 * entries. The table is built once, on the first request or lookup, and is then shared read-only,
 * so the lookups hand out pointers into it instead of copies. A reference is tried as an exact id
 * first and then, ignoring case, as a short label or id. That second match compares against the
 * label the short-label function produces, so changing how labels are formed also changes which
 * stored references resolve. An element absent from the table can still be made from a bare label,
 * but the lookups will not find it.
 */
#include "domain/gymnastics/GymElement.h"

namespace zoz::gymnastics {

// Because the label also fills the short code, gymElementShortLabel returns it whole, however long
// it is: "Roulade libre" stays "Roulade libre" and is not cut to "Roul". The family is fixed, so
// code that groups by family will count such an element among the rolls whatever its label says.
// The result is a free-standing value and is not added to the catalogue.
GymElement GymElement::fromLabel(const QString &label, GymDifficulty difficulty)
{
    // The values are positional and follow the field order of GymElement: id, group, name, short
    // code, difficulty, family, description, key. Six of the eight are strings, so swapping two of
    // them or inserting a field in the struct can still compile while filling the wrong fields.
    // The group and the description stay empty.
    return {label, {}, label, label, difficulty, GymFamily::roulements, {}, label};
}

// Catalogue entries all carry a short code, so the shortening of the name below serves elements
// built elsewhere without one. With both code and name empty the result is an empty string. Two
// different names can shorten to the same label, since nothing here checks for duplicates.
QString gymElementShortLabel(const GymElement &element)
{
    if (!element.shortCode.isEmpty())
        return element.shortCode;
    // The limit is one more than the cut length, so a five-letter name such as "Salto" is kept
    // whole instead of losing a single letter, while the seven letters of "Rondade" become "Rond".
    // The size counts UTF-16 units, in which a precomposed accented letter is one.
    if (element.name.size() <= 5)
        return element.name;
    return element.name.left(4);
}

namespace {

using D = GymDifficulty;
using F = GymFamily;

// Builds one catalogue row from plain literals. The arguments put the code before the name, the
// order in which the table reads best, whereas GymElement stores the name before the short code;
// the return statement makes that swap. Both are strings, so a row with the two exchanged would
// compile and would show the long name as its label.
GymElement e(const char *id, const char *group, const char *code, const char *name, D difficulty, F family)
{
    // The id serves as the key too, so it is converted once and the two fields share the same
    // string data. The conversion must be from UTF-8 because the names hold accented letters: read
    // as Latin-1, the two bytes of "é" would turn into two characters.
    const QString key = QString::fromUtf8(id);
    return {key,
            QString::fromUtf8(group),
            QString::fromUtf8(name),
            QString::fromUtf8(code),
            difficulty,
            family,
            {},
            key};
}

// Rows are grouped by family, then by sub-group, and inside a sub-group the difficulty never
// decreases from one row to the next. Some sub-groups skip classes: the lateral rolls stop at C
// and the forward saltos start at C. Sub-group names repeat across families ("Arrière" appears in
// three of them), so a group identifies its rows only together with the family.
QList<GymElement> buildCatalogue()
{
    // Ids and short codes are what stored ratings and routines refer to, so renaming either one
    // leaves existing data unresolved, while a long name can be reworded freely. The difficulty
    // comes from the class argument alone; the letter that ends an id is never parsed, so moving
    // an element to another class needs no new id. A new row should take an id and a code that no
    // other row uses even in another case, because the lookups stop at the first match.
    return {
        e("roul_av_a", "Avant", "Rav-g", "Roulade avant groupée", D::A, F::roulements),
        e("roul_av_b", "Avant", "Rav-e", "Roulade avant jambes écartées", D::B, F::roulements),
        e("roul_av_c", "Avant", "Rav-t", "Roulade avant jambes serrées tendues", D::C, F::roulements),
        e("roul_av_d", "Avant", "Rav-c", "Roulade avant élevée corps carpé", D::D, F::roulements),
        e("roul_av_e", "Avant", "Rav-td", "Roulade avant élevée corps tendu", D::E, F::roulements),
        e("roul_ar_a", "Arrière", "Rar-g", "Roulade arrière groupée", D::A, F::roulements),
        e("roul_ar_b", "Arrière", "Rar-e", "Roulade arrière jambes écartées tendues", D::B, F::roulements),
        e("roul_ar_c", "Arrière", "Rar-sr", "Roulade arrière à l'appui semi-renversé jambes serrées tendues",
          D::C, F::roulements),
        e("roul_ar_d", "Arrière", "Rar-patr", "Roulade arrière à l'appui proche de l'ATR", D::D,
          F::roulements),
        e("roul_ar_e", "Arrière", "Rar-atr", "Roulade arrière à l'appui en passant par l'ATR", D::E,
          F::roulements),
        e("roul_lat_a", "Latéral", "Rlat-g", "Roulade latérale groupée (départ et retour à genoux)", D::A,
          F::roulements),
        e("roul_lat_b", "Latéral", "Rlat-e", "Roulade latérale jambes écartées tendues", D::B, F::roulements),
        e("roul_lat_c", "Latéral", "Rlat-1/2", "Roulade latérale jambes écartées tendues et 1/2 T", D::C,
          F::roulements),
        e("renv_poirier_a", "Simple/Avant", "Poi-p", "Poirier (élévation jambes pliées)", D::A,
          F::renversements),
        e("renv_chandelle_a", "Simple/Avant", "Chan", "Chandelle", D::A, F::renversements),
        e("renv_dos_plie_a", "Simple/Avant", "Dos-p", "Placement du dos jambes pliées", D::A,
          F::renversements),
        e("renv_dos_tendu_b", "Simple/Avant", "Dos-t", "Placement du dos jambes tendues", D::B,
          F::renversements),
        e("renv_atr_debout_b", "Simple/Avant", "ATR-d", "ATR à la station debout", D::B, F::renversements),
        e("renv_atr_pont_av_b", "Simple/Avant", "ATR-pav", "ATR pont avant", D::B, F::renversements),
        e("renv_poirier_tendu_c", "Simple/Avant", "Poi-t", "Poirier (élévation jambes tendues)", D::C,
          F::renversements),
        e("renv_atr_valse_c", "Simple/Avant", "ATR-1/4v", "ATR 1/4 de valse", D::C, F::renversements),
        e("renv_atr_roul_c", "Simple/Avant", "ATR-rav", "ATR roulade avant", D::C, F::renversements),
        e("renv_souplesse_av_c", "Simple/Avant", "Soup-av", "Souplesse avant", D::C, F::renversements),
        e("renv_poirier_atr_d", "Simple/Avant", "Poi-atr", "Du poirier à l'ATR jambes pliées", D::D,
          F::renversements),
        e("renv_atr_demi_valse_d", "Simple/Avant", "ATR-1/2v", "ATR 1/2 valse", D::D, F::renversements),
        e("renv_saut_mains_d", "Simple/Avant", "S-mains", "Saut de mains", D::D, F::renversements),
        e("renv_saut_tete_d", "Simple/Avant", "S-tete", "Saut de tête", D::D, F::renversements),
        e("renv_saut_nuque_d", "Simple/Avant", "S-nuq", "Saut de nuque", D::D, F::renversements),
        e("renv_poirier_atr_tendu_e", "Simple/Avant", "Poi-atrt", "Du poirier à l'ATR jambes tendues", D::E,
          F::renversements),
        e("renv_atr_valse_complete_e", "Simple/Avant", "ATR-1v", "ATR valse (1/1)", D::E, F::renversements),
        e("renv_flic_av_e", "Simple/Avant", "Flic-av", "Flic avant", D::E, F::renversements),
        e("renv_pont_ar_debout_b", "Arrière", "Pont-deb", "Pont arrière départ debout", D::B,
          F::renversements),
        e("renv_pont_ar_stat_debout_c", "Arrière", "Pont-ar", "Pont arrière à la station debout", D::C,
          F::renversements),
        e("renv_souplesse_ar_d", "Arrière", "Soup-ar", "Souplesse arrière 1 jambe", D::D, F::renversements),
        e("renv_flic_flac_e", "Arrière", "Flic-flac", "Flic flac (avec ou sans tapis de chute)", D::E,
          F::renversements),
        e("renv_roue_b", "Latéral", "Roue", "Roue", D::B, F::renversements),
        e("renv_roue_1_main_c", "Latéral", "Roue-1m", "Roue d'une main", D::C, F::renversements),
        e("renv_rondade_c", "Latéral", "Rond", "Rondade extension", D::C, F::renversements),
        e("renv_roue_sautee_d", "Latéral", "Roue-saut", "Roue sautée", D::D, F::renversements),
        e("renv_roue_arabe_d", "Latéral", "Roue-ar", "Roue arabe", D::D, F::renversements),
        e("rot_salto_av_tremplin_c", "Avant", "Salto-avt", "Salto avant avec tremplin et tapis de chute",
          D::C, F::rotations),
        e("rot_salto_av_tapis_d", "Avant", "Salto-avtap", "Salto avant avec tapis de chute", D::D,
          F::rotations),
        e("rot_salto_av_e", "Avant", "Salto-av", "Salto avant", D::E, F::rotations),
        e("rot_salto_ar_aide_c", "Arrière", "Salto-araid", "Salto arrière avec tremplin, tapis et aide", D::C,
          F::rotations),
        e("rot_salto_ar_parade_d", "Arrière", "Salto-arpar", "Salto arrière avec tremplin, tapis et parade",
          D::D, F::rotations),
        e("rot_salto_ar_e", "Arrière", "Salto-ar", "Salto arrière (avec ou sans tremplin et tapis)", D::E,
          F::rotations),
        e("rot_roue_sans_mains_tremp_d", "Latérale", "Roue-smt", "Roue sans mains avec tremplin", D::D,
          F::rotations),
        e("rot_roue_sans_mains_e", "Latérale", "Roue-sm", "Roue sans mains", D::E, F::rotations),
        e("rot_demi_pirouette_a", "Longitudinale", "1/2-pir", "1/2 pirouette", D::A, F::rotations),
        e("rot_course_demi_pirouette_b", "Longitudinale", "C-1/2pir", "Course 1/2 pirouette", D::B,
          F::rotations),
        e("rot_pirouette_c", "Longitudinale", "Pir", "Pirouette", D::C, F::rotations),
        e("rot_course_pirouette_d", "Longitudinale", "C-pir", "Course et pirouette", D::D, F::rotations),
        e("rot_course_1_5_pirouette_e", "Longitudinale", "C-1.5pir", "Course et 1,5 pirouette", D::E,
          F::rotations),
        e("att_planche_ecrasee_a", "Appui podal", "Pl-ecr", "Planche écrasée", D::A, F::attitudes),
        e("att_planche_horiz_b", "Appui podal", "Pl-hor", "Planche jambe horizontale", D::B, F::attitudes),
        e("att_planche_lat_b", "Appui podal", "Pl-lat", "Planche latérale", D::B, F::attitudes),
        e("att_planche_45_d", "Appui podal", "Pl-45", "Planche jambe > 45°", D::D, F::attitudes),
        e("att_y_e", "Appui podal", "Att-Y", "Attitude en Y", D::E, F::attitudes),
        e("att_equerre_jointes_a", "Appui manuel", "Eq-j", "Équerre jambes jointes", D::A, F::attitudes),
        e("att_equerre_ecartees_b", "Appui manuel", "Eq-e", "Équerre jambes écartées (bras entre les jambes)",
          D::B, F::attitudes),
        e("att_equerre_renversee_d", "Appui manuel", "Eq-renv", "Équerre renversée jambes écartées", D::D,
          F::attitudes),
        e("att_atr_tenue_e", "Appui manuel", "ATR-2s", "ATR tenue 2 secondes", D::E, F::attitudes),
        e("att_quad_ventral_facial_a", "Quadrupédique", "Att-vf", "Appui ventral à l'appui facial", D::A,
          F::attitudes),
        e("att_quad_facial_dorsal_b", "Quadrupédique", "Att-fd", "Appui facial et 1/2 t à l'appui dorsal",
          D::B, F::attitudes),
        e("att_quad_repulsion_c", "Quadrupédique", "Att-rep1/2",
          "Appui ventral répulsion 1/2 t à l'appui dorsal", D::C, F::attitudes),
        e("att_quad_repulsion_complete_d", "Quadrupédique", "Att-rep1",
          "Appui ventral répulsion 1/1 t à l'appui facial", D::D, F::attitudes),
        e("att_quad_chute_faciale_e", "Quadrupédique", "Att-chute",
          "Debout chute faciale et répulsion 1/1 t à l'appui facial", D::E, F::attitudes),
        e("att_eq_fessier_plie_a", "Autres formes", "Eq-fesp", "Équilibre fessier jambes pliées", D::A,
          F::attitudes),
        e("att_eq_fessier_tendu_b", "Autres formes", "Eq-fest", "Équilibre fessier jambes tendues", D::B,
          F::attitudes),
        e("att_mains_1pied_e", "Autres formes", "Att-1p", "Appui mains et 1 pied, jambe libre verticale",
          D::E, F::attitudes),
        e("force_monter_poirier_plie_a", "Force", "F-poirp", "Monter au poirier lentement jambes pliées",
          D::A, F::force),
        e("force_monter_poirier_tendu_b", "Force", "F-poirt", "Monter au poirier lentement jambes tendues",
          D::B, F::force),
        e("force_monter_atr_plie_c", "Force", "F-atrp", "Monter à l'ATR lentement bras et jambes pliés", D::C,
          F::force),
        e("force_monter_atr_bras_plies_d", "Force", "F-atrbp",
          "Monter à l'ATR lentement bras pliés et jambes tendues", D::D, F::force),
        e("force_monter_atr_tendus_e", "Force", "F-atrt", "Monter à l'ATR lentement bras et jambes tendus",
          D::E, F::force),
        e("soup_pont_a", "Ceinture scapulaire", "Pont", "Pont", D::A, F::souplesse),
        e("soup_pont_1jambe_c", "Ceinture scapulaire", "Pont-1j", "Pont sur une jambe", D::C, F::souplesse),
        e("soup_pont_1jambe_vert_d", "Ceinture scapulaire", "Pont-1jv",
          "Pont sur une jambe et l'autre verticale", D::D, F::souplesse),
        e("soup_fermeture_partielle_a", "Ceinture pelvienne", "Ferm-part", "Fermeture jambes-tronc partielle",
          D::A, F::souplesse),
        e("soup_fermeture_totale_b", "Ceinture pelvienne", "Ferm-tot", "Fermeture jambes-tronc totale", D::B,
          F::souplesse),
        e("soup_ecrasement_facial_c", "Ceinture pelvienne", "Ecras-fac", "Écrasement facial", D::C,
          F::souplesse),
        e("soup_grand_ecart_costal_c", "Ceinture pelvienne", "G-ecart-c", "Grand écart costal", D::C,
          F::souplesse),
        e("soup_grand_ecart_facial_d", "Ceinture pelvienne", "G-ecart-f", "Grand écart facial", D::D,
          F::souplesse),
        e("choro_pas_simples_a", "Pas", "Pas-s", "Pas simples", D::A, F::choregraphie),
        e("choro_pas_bras_b", "Pas", "Pas-bras", "Pas avec mouvements de bras", D::B, F::choregraphie),
        e("choro_pas_bras_complexes_c", "Pas", "Pas-cplx", "Pas et mouvements de bras complexes", D::C,
          F::choregraphie),
        e("choro_saut_groupe_a", "Sauts", "S-grp", "Saut groupé", D::A, F::choregraphie),
        e("choro_saut_carpe_ecarte_b", "Sauts", "S-carpe", "Saut carpé jambes écartées", D::B,
          F::choregraphie),
        e("choro_saut_chat_b", "Sauts", "S-chat", "Saut de chat", D::B, F::choregraphie),
        e("choro_saut_biche_b", "Sauts", "S-biche", "Saut de biche", D::B, F::choregraphie),
        e("choro_saut_groupe_demi_tour_c", "Sauts", "S-grp1/2", "Saut groupé 1/2 tour", D::C,
          F::choregraphie),
        e("choro_saut_enjambe_gde_ampl_c", "Sauts", "S-enj-ga", "Saut enjambé grande amplitude", D::C,
          F::choregraphie),
        e("choro_saut_tournant_d", "Sauts", "S-tourn", "Saut tournant", D::D, F::choregraphie),
        e("choro_saut_carpe_serre_d", "Sauts", "S-carp-s", "Saut carpé jambes serrées", D::D,
          F::choregraphie),
        e("choro_saut_enjambe_tres_gde_ampl_d", "Sauts", "S-enj-tga", "Saut enjambé très grande amplitude",
          D::D, F::choregraphie),
        e("choro_saut_carpe_serre_demi_t_e", "Sauts", "S-carp1/2", "Saut carpé jambes serrées 1/2 T", D::E,
          F::choregraphie),
        e("choro_saut_changement_jambes_e", "Sauts", "S-chg-j", "Saut changement de jambes", D::E,
          F::choregraphie),
        e("choro_pivot_demi_t_plie_a", "Pivots", "Piv-1/2p", "1/2 t jambe libre pliée", D::A,
          F::choregraphie),
        e("choro_pivot_demi_t_tendu_b", "Pivots", "Piv-1/2t", "1/2 t jambe libre tendue", D::B,
          F::choregraphie),
        e("choro_pivot_1t_plie_c", "Pivots", "Piv-1tp", "1 tour jambe libre pliée", D::C, F::choregraphie),
        e("choro_pivot_1t_tendu_d", "Pivots", "Piv-1tt", "1 tour jambe libre tendue", D::D, F::choregraphie),
        e("choro_pivot_1_5_t_e", "Pivots", "Piv-1.5t", "1,5 tour", D::E, F::choregraphie),
        e("choro_onde_statique_a", "Onde du corps", "Onde-stat", "Onde du corps statique", D::A,
          F::choregraphie),
        e("choro_onde_deplacement_b", "Onde du corps", "Onde-depl", "Onde du corps en déplacement", D::B,
          F::choregraphie),
        e("choro_onde_stat_demi_t_c", "Onde du corps", "Onde-st1/2", "Onde du corps statique avec 1/2 t",
          D::C, F::choregraphie),
        e("choro_onde_depl_demi_t_d", "Onde du corps", "Onde-dp1/2",
          "Onde du corps en déplacement et 1/2 tour", D::D, F::choregraphie),
        e("choro_onde_depl_1_5_t_bras_e", "Onde du corps", "Onde-1.5b",
          "Onde en déplacement et 1,5 tour combiné avec action des bras", D::E, F::choregraphie),
        e("gira_1cercle_1jambe_b", "Giratoires", "Girat-1c1j", "1 cercle d'une jambe", D::B,
          F::autresGiratoires),
        e("gira_2cercles_1jambe_c", "Giratoires", "Girat-2c1j", "2 cercles d'une jambe", D::C,
          F::autresGiratoires),
        e("gira_3cercles_1jambe_d", "Giratoires", "Girat-3c1j", "3 cercles d'une jambe", D::D,
          F::autresGiratoires),
        e("gira_1cercle_2jambes_e", "Giratoires", "Girat-1c2j", "1 cercle des 2 jambes", D::E,
          F::autresGiratoires),
    };
}

} // namespace

// Callers receive a reference to the one shared list. Binding it to a const reference avoids a
// copy, and the address of an element obtained through it stays valid until the statics are
// destroyed at program exit, because the list is const and is never refilled.
const QList<GymElement> &gymElementCatalogue()
{
    // A local static is initialised the first time control reaches it, and C++ makes concurrent
    // first calls wait for that single initialisation. It also spares other static objects any
    // dependence on the order in which source files are initialised.
    static const QList<GymElement> catalogue = buildCatalogue();
    return catalogue;
}

// Scans the list from the start, which costs at most one string comparison per catalogue entry. An
// empty id matches nothing because every row has one. The pointer belongs to the catalogue:
// callers must not delete it, and must test it for null before use.
const GymElement *findGymElementById(const QString &id)
{
    // The loop variable has to be a reference. With a copy, the returned address would point at a
    // local object that is gone once the function returns.
    for (const GymElement &element : gymElementCatalogue()) {
        if (element.id == id)
            return &element;
    }
    return nullptr;
}

// Only the short label and the id are compared, never the long name: "roue" finds the cartwheel
// through its code "Roue", but "Roulade avant groupée" finds nothing. The whole text must match,
// so "Rav" does not find "Rav-g", and surrounding spaces are not trimmed. The comparison ignores
// case but keeps accents distinct.
const GymElement *findGymElementByKey(const QString &key)
{
    for (const GymElement &element : gymElementCatalogue()) {
        // Both tests run on one element before the next is tried, so catalogue order decides
        // between candidates: an id match on an earlier row would win over a label match on a
        // later one. compare returns 0 for equality, hence the explicit test against zero.
        if (gymElementShortLabel(element).compare(key, Qt::CaseInsensitive) == 0 ||
            element.id.compare(key, Qt::CaseInsensitive) == 0)
            return &element;
    }
    return nullptr;
}

// Accepts both kinds of stored reference, so callers need not know which one they hold.
// "renv_roue_b" is found by the first pass, while "Roue" and "RENV_ROUE_B" fail it and are found
// by the second. An unknown reference costs two full scans and gives null, which callers must
// handle.
const GymElement *resolveGymElement(const QString &reference)
{
    // The exact pass goes first so that an id written precisely always reaches its own element,
    // before the looser comparison can stop at some earlier row.
    if (const GymElement *element = findGymElementById(reference))
        return element;
    return findGymElementByKey(reference);
}

} // namespace zoz::gymnastics
