"""One teacher's year through the accessibility bus alone, as a screen reader drives the program:
sign-up, a class from its Massar list, a Handball cycle, its diagnostic with need groups saved,
session 1's roll call with A, R, ST and M, save, reopen and read the states back, one level chosen in
the Test Bilan and saved, the marks filled into Massar's marks workbook and read back, a live shuttle
wave with two stops, a medical record with an injury, the class updated from a changed Massar list
and an association team of two. Each step reads the program's own database file or the file it
wrote. Controls are found by their accessible names and used through their accessible actions and
texts only (no coordinates, no keys).
Every wait is bounded; the first failure prints one line and what was showing.
Run by run-journey, which starts the program and its server under a private display."""
import argparse, json, os, sqlite3, subprocess, sys, time
import pyatspi

STEP_TIMEOUT = 30
# A screen reader waits for an action's answer: an action that opens a dialog must return first.
ACTION_LIMIT = 5.0
TRACE = bool(os.environ.get('ZOZ_JOURNEY_TRACE'))
CLOCK = time.monotonic()

CLASS_NAME = 'TC-E2E'
# Massar's list: code, surname, first name, gender, birth date.
PUPILS = [('J100001', 'Alaoui', 'Sara', 'أنثى', '12/03/2010'),
          ('J100002', 'Benjelloun', 'Omar', 'ذكر', '02/05/2010'),
          ('J100003', 'Chraibi', 'Nadia', 'أنثى', '21/11/2009'),
          ('J100004', 'Daoudi', 'Yassine', 'ذكر', '09/01/2010')]
# The list of the year's middle: Yassine has left, Kenza has come.
UPDATED_PUPILS = PUPILS[:3] + [('J100005', 'Elidrissi', 'Kenza', 'أنثى', '30/06/2010')]
ROLL_CALL = {'1. Alaoui Sara': ('Absent', 'A'), '2. Benjelloun Omar': ('Retard', 'R'),
             '3. Chraibi Nadia': ('Sans Tenue', 'ST'), '4. Daoudi Yassine': ('Malade', 'M')}
# The one student of the roll call who takes the Test Bilan (late still counts as present).
ASSESSED = '2. Benjelloun Omar'
LEVEL = 'Enchaînement dribble-passe dynamique (N3)'
# The diagnostic's level of every criterion, and the need groups of two it makes.
DIAGNOSTIC_LEVELS = {'1. Alaoui Sara': 'N1', '2. Benjelloun Omar': 'N3', '3. Chraibi Nadia': 'N1',
                     '4. Daoudi Yassine': 'N2'}
NEED_GROUPS = {'Benjelloun Omar': 'Groupe A (Bon)', 'Daoudi Yassine': 'Groupe A (Bon)',
               'Alaoui Sara': 'Groupe B (Débutant)', 'Chraibi Nadia': 'Groupe B (Débutant)'}
# The shuttle wave: who runs, and the two who stop before the end.
RUNNERS = ('N° 1 · Alaoui Sara', 'N° 2 · Benjelloun Omar', 'N° 4 · Daoudi Yassine')
STOPPED = ('#1 Alaoui Sara', '#4 Daoudi Yassine')
TEAM = 'Handball Cadettes'
TEAM_MEMBERS = {'Alaoui Sara': ('Gardien de but', 1), 'Chraibi Nadia': ('Pivot', 7)}


class JourneyFailure(Exception):
    pass


def fail(message):
    raise JourneyFailure(message)


class Journey:
    def __init__(self, shots):
        self.started = time.monotonic()
        self.shots = shots
        self.shot_number = 0

    def step(self, what):
        print(f'journey: {time.monotonic() - self.started:5.1f} s  {what}', flush=True)
        if self.shots:
            self.shot_number += 1
            self.screenshot(os.path.join(self.shots, f'{self.shot_number:02d}.png'))

    @staticmethod
    def screenshot(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(['import', '-window', 'root', path], check=False, timeout=20,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# --- the accessibility tree ---------------------------------------------------------------------

def walk(acc, depth=0):
    if acc is None or depth > 40:
        return
    yield acc
    try:
        count = acc.childCount
    except Exception:
        return
    for i in range(min(count, 400)):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def program():
    desk = pyatspi.Registry.getDesktop(0)
    for i in range(desk.childCount):
        try:
            app = desk.getChildAtIndex(i)
            if app is not None and (app.name or '').lower() == 'zozidore':
                return app
        except Exception:
            continue
    return None


def has_state(acc, state):
    try:
        return acc.getState().contains(state)
    except Exception:
        return False


def showing(acc):
    return has_state(acc, pyatspi.STATE_SHOWING)


def role(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return ''


def showing_names():
    names = set()
    for acc in walk(program()):
        try:
            if acc.name and showing(acc) and role(acc) != 'table cell':
                names.add(f'{role(acc)}: ' + acc.name.replace('\n', ' / '))
        except Exception:
            continue
    return sorted(names)


def poll(probe, what, timeout=STEP_TIMEOUT, every=0.2):
    """probe() until it gives something; a failure line names what was awaited."""
    end = time.monotonic() + timeout
    while True:
        try:
            found = probe()
        except Exception:
            found = None
        if found:
            return found
        if time.monotonic() >= end:
            fail(f'{what}: not within {timeout} s')
        time.sleep(every)


def find(name, roles, timeout=STEP_TIMEOUT, starts=False, root=None, usable=False):
    """usable: only a control offering an action, not one left inert under a sheet or a dialog."""
    def probe():
        for acc in walk(root or program()):
            n = acc.name or ''
            if (n.startswith(name) if starts else n == name) and role(acc) in roles and showing(acc) \
                    and (not usable or action_names(acc)):
                return acc
        return None
    what = 'usable ' if usable else ''
    return poll(probe, f'no {what}{" or ".join(roles)} "{name}"', timeout)


def labelled(label_start, roles, timeout=STEP_TIMEOUT):
    """A control found by the label tied to it (Qt names a combo box by its value on Linux)."""
    def probe():
        for acc in walk(program()):
            if role(acc) not in roles or not showing(acc):
                continue
            for relation in acc.getRelationSet():
                if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                    continue
                for i in range(relation.getNTargets()):
                    if (relation.getTarget(i).name or '').startswith(label_start):
                        return acc
        return None
    return poll(probe, f'no {" or ".join(roles)} labelled "{label_start}"', timeout)


def action_names(acc):
    try:
        a = acc.queryAction()
    except NotImplementedError:
        return []
    return [a.getName(i).lower() for i in range(a.nActions)]


def act(acc, action):
    names = action_names(acc)
    label = acc.name
    if action not in names:
        fail(f'"{label}" offers {names}, not "{action}"')
    started = time.monotonic()
    try:
        acc.queryAction().doAction(names.index(action))
    except Exception as error:
        fail(f'"{action}" on "{label}" got no answer ({error})')
    took = time.monotonic() - started
    if TRACE:
        print(f'journey: {started - CLOCK:5.1f} s    {action} "{label}" ({took:.2f} s)', flush=True)
    if took > ACTION_LIMIT:
        fail(f'"{action}" on "{label}" answered after {took:.1f} s')


BUTTONS = ('push button', 'button', 'radio button', 'toggle button', 'check box')


def press(name, roles=BUTTONS, **kw):
    acc = find(name, roles, usable=True, **kw)
    names = action_names(acc)
    act(acc, 'press' if 'press' in names else 'toggle')
    return acc


def dismiss(name, timeout=10):
    """Presses a one-time coach control when it shows within timeout; goes on without it."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            for acc in walk(program()):
                if (acc.name or '') == name and role(acc) in BUTTONS and showing(acc):
                    act(acc, 'press')
                    return True
        except Exception:
            pass
        time.sleep(0.2)
    return False


def set_text(name, value, **kw):
    acc = find(name, ('text', 'password text', 'entry'), **kw)
    if not acc.queryEditableText().setTextContents(value):
        fail(f'the field "{name}" took no text')
    return acc


def notice(start, timeout=STEP_TIMEOUT):
    """A snack bar: a frame of the window, named by its text, shown for two seconds. Only the
    windows' own children are read, so that no poll takes as long as it shows."""
    def probe():
        app = program()
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            for j in range(window.childCount if window is not None else 0):
                bar = window.getChildAtIndex(j)
                if bar is not None and role(bar) == 'frame' and (bar.name or '').startswith(start):
                    return bar
        return None
    return poll(probe, f'no notice "{start}…"', timeout, every=0.05)


def focused_text():
    """The text field that has the keyboard focus (a file dialog's name field has no name of its own)."""
    def probe():
        for acc in walk(program()):
            if role(acc) in ('text', 'entry') and has_state(acc, pyatspi.STATE_FOCUSED):
                return acc
        return None
    return poll(probe, 'no focused text field')


def cell(grid, start, contains=()):
    """A cell by the start of its name, read through the table interface (cells out of view too)."""
    t = grid.queryTable()
    for r in range(t.nRows):
        for c in range(t.nColumns):
            acc = t.getAccessibleAt(r, c)
            n = (acc.name or '') if acc is not None else ''
            if n.startswith(start) and all(part in n for part in contains):
                return acc
    fail(f'no cell "{start}…" {"with " + ", ".join(contains) if contains else ""} in "{grid.name}"')


def cell_named(grid, start, contains=()):
    try:
        return cell(grid, start, contains)
    except JourneyFailure:
        return None


def database(home):
    files = [os.path.join(folder, 'zozidore.db') for folder, _, names in os.walk(home)
             if 'zozidore.db' in names]
    if len(files) != 1:
        fail(f'expected one zozidore.db under the home folder, found {files}')
    return sqlite3.connect(f'file:{files[0]}?mode=ro', uri=True, timeout=10)


def rows(home, query, *params):
    db = database(home)
    try:
        return db.execute(query, params).fetchall()
    finally:
        db.close()


# --- the files a teacher brings -----------------------------------------------------------------

def massar_list(path, pupils):
    """A class's list as Massar gives it: the class in C7, the header in row 10, a pupil a row."""
    from openpyxl import Workbook
    book = Workbook()
    sheet = book.active
    sheet.title = CLASS_NAME
    sheet.append(['المملكة المغربية'])
    for _ in range(4):
        sheet.append([])
    sheet.append(['المستوى', None, 'TC', None, None, None, '2026/2027'])
    sheet.append(['القسم', None, CLASS_NAME])
    sheet.append([])
    sheet.append([])
    sheet.append(['ر.ت', 'رقم التلميذ', 'النسب', 'الإسم', 'النوع', 'تاريخ الازدياد'])
    for i, pupil in enumerate(pupils):
        sheet.append([i + 1, *pupil])
    book.save(path)


def marks_workbook(path, pupils):
    """Massar's marks workbook: the semester in D11, three assignments in row 16, their "النقطة"
    columns in row 17, a pupil a row from row 18."""
    from openpyxl import Workbook
    book = Workbook()
    sheet = book.active
    sheet.title = 'Notes'
    sheet['D11'] = 'الدورة الأولى'
    for column, title in (('G', 'الفرض 1'), ('I', 'الفرض 2'), ('K', 'الفرض 3')):
        sheet[f'{column}16'] = title
    for column, title in (('C', 'رقم التلميذ'), ('D', 'إسم التلميذ'), ('G', 'النقطة'), ('H', 'التغيب'),
                          ('I', 'النقطة'), ('J', 'التغيب'), ('K', 'النقطة'), ('L', 'التغيب')):
        sheet[f'{column}17'] = title
    for i, (code, surname, first, _, _) in enumerate(pupils):
        sheet[f'A{18 + i}'] = i + 1
        sheet[f'C{18 + i}'] = code
        sheet[f'D{18 + i}'] = f'{surname} {first}'
    book.save(path)


def open_file(path):
    """The file dialog that a press opened: its name field takes the path."""
    if not focused_text().queryEditableText().setTextContents(path):
        fail('the file dialog took no file name')
    press('Ouvrir')


# --- the journey --------------------------------------------------------------------------------

def sign_up(j):
    j.step('presentation and sign-up')
    press('Passer', timeout=90)
    press('Créer un compte')
    set_text('Nom & Prénom', 'Karim Alaoui')
    set_text('Adresse Email', 'karim.alaoui@example.ma')
    set_text('Numéro WhatsApp', '0612345678')
    set_text('Établissement', 'Lycée Ibn Sina')
    set_text('Ville', 'Rabat')
    set_text('Mot de passe', 'motdepasse-solide-42')
    press('Créer mon compte')


def create_class(j, files):
    j.step('a class from its Massar list, through the file dialog')
    path = os.path.join(files, f'{CLASS_NAME}.xlsx')
    massar_list(path, PUPILS)
    dismiss('Quitter le guide')  # the guided tour's welcome on a new installation
    press('Toutes les classes', timeout=60)
    press('Ajouter une classe')
    set_text('Nom de la classe', CLASS_NAME)
    press('Niveau TC')
    press('Importer un fichier Excel')
    open_file(path)
    find(f'{CLASS_NAME}.xlsx (4 élèves)', ('label',), starts=True)
    press('Créer la classe')
    press(CLASS_NAME, starts=True)
    dismiss('Compris')  # the class hub's coach tip, once


def create_cycle(j):
    j.step('a Handball cycle')
    press("Cycles d'apprentissages")
    press('Aller à la Gestion des Cycles')
    press('Créer mon premier cycle')
    press('Cycle 1')
    press('Semestre 1')
    press('Sport Collectif (Tactique & Jeu)')
    sport = labelled('Sport / Discipline proposée', ('combo box',))
    act(find('Handball', ('list item',), root=sport, timeout=5), 'toggle')
    poll(lambda: sport.name == 'Handball', 'Handball chosen as the sport', timeout=5)
    press('Créer et Configurer')
    find('Niveau Scolaire & Barème · Handball', ('label',))


def open_cycle(j):
    j.step('the class hub, its Handball cycle')
    press('Fermer la configuration')
    press('Ouvrir le menu')
    press('Mes classes')
    press(CLASS_NAME, starts=True)
    press("Cycles d'apprentissages")
    # The only cycle is the chosen tile: its "toggle" must still open the modules.
    tile = find('Cycle 1 — Handball', ('radio button',))
    if not has_state(tile, pyatspi.STATE_CHECKED):
        fail('the only cycle of the class is not the chosen tile')
    act(tile, 'toggle')
    find('MODULES D\'ÉVALUATION DU CYCLE', ('label',))


def roll_call(j):
    j.step("session 1's roll call")
    press('Appel / Présences')
    press("Séance 1 : Faire l'appel")
    dismiss('Compris')  # the roll call's coach tip, once
    grid = find('Appel de la séance', ('table',))
    poll(lambda: grid.queryTable().nRows == len(ROLL_CALL), 'the roll call lists the 4 students')
    for student, (state, _) in ROLL_CALL.items():
        if state == 'Malade':
            continue
        act(cell(grid, f'{student}, {state}:'), 'press')
        poll(lambda: cell_named(grid, f'{student}, {state}: choisi'), f'{student} read as {state}', 5)
    # The last one through the status cell's picker.
    student = next(s for s, (state, _) in ROLL_CALL.items() if state == 'Malade')
    act(cell(grid, f'{student}, Statut:'), 'press')
    sheet = find("Statut d'assiduité", ('dialog', 'frame', 'window', 'panel', 'filler'))
    act(find('Malade', ('radio button',), root=sheet, timeout=5), 'press')
    poll(lambda: cell_named(grid, f'{student}, Statut: Malade'), f'{student} read as Malade', 5)
    press('Enregistrer')
    notice('✅ Appel enregistré')

    j.step('the roll call reopened')
    press('Retour')
    press('Séance 1 : Modifier')
    grid = find('Appel de la séance', ('table',))
    for student, (state, _) in ROLL_CALL.items():
        poll(lambda: cell_named(grid, f'{student}, Statut: {state}'), f'{student} read back as {state}')
    press('Retour')
    # The sessions list, once the roll call has gone: its own back arrow leads to the hub.
    poll(lambda: not showing(grid) and find('Séance 1 : Modifier', BUTTONS, timeout=1), 'the sessions list')
    press('Retour', timeout=10)


def test_bilan(j):
    j.step('the Test Bilan')
    press('Test Bilan / Évaluation')
    grid = find('Grille du Test Bilan', ('table',))
    chosen = poll(lambda: cell_named(grid, f'{ASSESSED}, ', (f'{LEVEL}: ○',)),
                  f'the level "{LEVEL}" offered to {ASSESSED}')
    act(chosen, 'press')
    poll(lambda: cell_named(grid, f'{ASSESSED}, ', (f'{LEVEL}: ●',)), 'the level read as chosen', 5)
    poll(lambda: cell_named(grid, f'{ASSESSED}, TOTAL /12: 2.00'), 'the total read as 2.00', 5)
    # A cell out of view is brought into it.
    t = grid.queryTable()
    row = next(r for r in range(t.nRows) if t.getAccessibleAt(r, 0).name.startswith(ASSESSED + ','))
    far = t.getAccessibleAt(row, t.nColumns - 1)
    if showing(far):
        fail(f'"{far.name}" was expected out of view in a 1366 px window')
    act(far, 'setfocus')
    poll(lambda: showing(far), f'"{far.name}" scrolled into view', 5)
    press('Enregistrer tout')
    # Three of the four did not practise and one criterion is left: the save asks first.
    find('Évaluation Incomplète', ('dialog',))
    press('Enregistrer quand même')
    notice('⚠️ Notes enregistrées')


def diagnostic_need_groups(j, home):
    j.step('the diagnostic, its interpretation and need groups saved')
    press('Test Diagnostique')
    dismiss('Passer', timeout=5)  # the guided tour's step banner, once
    grid = find('Grille du Test Diagnostique', ('table',))
    poll(lambda: grid.queryTable().nRows == len(DIAGNOSTIC_LEVELS), 'the diagnostic lists the 4 students')
    t = grid.queryTable()
    for r in range(t.nRows):
        student = t.getAccessibleAt(r, 0).name.split(',', 1)[0]
        wanted = f'({DIAGNOSTIC_LEVELS[student]}) : non choisi'
        chosen = [t.getAccessibleAt(r, c) for c in range(t.nColumns) if wanted in (t.getAccessibleAt(r, c).name or '')]
        if not chosen:
            fail(f'no level {DIAGNOSTIC_LEVELS[student]} offered to {student}')
        for acc in chosen:
            act(acc, 'press')
    press('Enregistrer tout')
    notice('✅ Évaluations diagnostiques enregistrées')
    press('Interprétation')
    find("Tableau d'interprétation diagnostique", ('table',))
    press('Former des Groupes')
    find('Formation des Groupes (Diagnostique)', ('dialog',))
    press('Homogène')
    for size in (4, 3, 2):  # five a group at first, two wanted; each press awaited
        press("Diminuer l'effectif")
        find(f'{size} él.', ('label',), timeout=5)
    find('Groupe B (Débutant)', ('frame',), timeout=5)
    press('Enregistrer les Groupes')
    notice('✅ 2 groupes enregistrés avec succès pour 4 élèves')
    stored = dict(rows(home, 'SELECT name, groupe FROM student'))
    if stored != NEED_GROUPS:
        fail(f'need groups stored as {stored}, not {NEED_GROUPS}')


def marks_fill(j, home, files):
    j.step("the cycle's marks filled into Massar's marks workbook and read back")
    press('Synthèse & Exports')
    wanted = {}
    for _, surname, first, _, _ in PUPILS:
        card = find(f'{surname} {first} : ', ('frame',), starts=True)
        wanted[f'{surname} {first}'] = card.name.split(' : ', 1)[1]
    press('Remplir Contrôle Massar')
    path = os.path.join(files, 'export_notesCC.xlsx')
    marks_workbook(path, PUPILS)
    press('Parcourir')
    open_file(path)
    find('Réconciliation par Code Massar : 4 élève(s) reconnu(s) sur 4', ('label',))
    press('Remplir et Enregistrer')
    find('Template Massar Rempli', ('dialog',))
    # Only the pupil who took the Test Bilan has a mark to write; the others were not assessed.
    find("Les notes de 1 élève(s) ont été injectées avec succès dans le fichier officiel Massar.", ('label',))
    press('Fermer')
    filled = [os.path.join(folder, name) for folder, _, names in os.walk(home) for name in names
              if name == f'export_notesCC_{CLASS_NAME}_S1_rempli.xlsx']
    if not filled:
        fail('no filled marks workbook under the home folder')
    from openpyxl import load_workbook
    sheet = load_workbook(filled[0]).active
    marks = {sheet[f'D{r}'].value: sheet[f'G{r}'].value for r in range(18, 18 + len(PUPILS))}
    assessed = ASSESSED.split('. ', 1)[1]
    if f'{marks[assessed]:.2f} /20' != wanted[assessed]:
        fail(f'{assessed} filled with {marks[assessed]}, the synthesis shows {wanted[assessed]}')
    if any(mark is not None for name, mark in marks.items() if name != assessed):
        fail(f'marks written for pupils never assessed: {marks}')
    back_to('Retour aux cycles', BUTTONS)


def back_to(name, roles):
    """The back arrow, then what it leads to: the next arrow may stand on the same place."""
    press('Retour')
    find(name, roles, usable=roles is BUTTONS)


def to_class_hub():
    press('Retour aux cycles', timeout=10)
    press('Retour à la classe', timeout=10)


def live_shuttle(j, home):
    j.step('a live shuttle wave with two stops')
    press('Tests physiques')
    dismiss('Compris', timeout=3)
    press('Lancer un test direct')
    press('Course Navette 20 m (Luc Léger)', starts=True)
    for runner in RUNNERS:
        act(find(runner, ('check box',)), 'toggle')
    press(f'Lancer Vague 1 ({len(RUNNERS)} élèves)')
    press('Démarrer Vague 1')
    find('⏱ PALIER 1', ('label',), timeout=20)
    for runner in STOPPED:
        press(runner)
        find(f'{runner}, arrêté : P. ', BUTTONS, starts=True, timeout=5)
    press('Terminer')
    find('✅ Vague 1 Terminée !', ('dialog',))
    press('Quitter')
    stored = rows(home, "SELECT s.name FROM student_test_results r JOIN student s ON s.id = r.student_id "
                        "WHERE r.test_code = 'END_SHUTTLE_20M' ORDER BY s.name")
    runners = sorted(r.split(' · ', 1)[1] for r in RUNNERS)
    if [name for name, in stored] != runners:
        fail(f'shuttle results stored for {stored}, not {runners}')


def medical_record(j, home):
    j.step('a medical record with an injury, through the pupil\'s menu')
    press('Gérer la classe')
    dismiss('Compris', timeout=3)
    press('Actions pour Alaoui Sara')
    press('🩺 Carnet Médical', ('menu item',))
    record = find('Carnet Médical de Alaoui Sara', ('dialog',))
    press('Genou D')
    press('Fracture')
    set_text('Détails / Année / Recommandation (ex: 2024, disp. appuis)', '2025, pas de sauts')
    press('Enregistrer la lésion')
    find('Genou D : Fracture', BUTTONS, timeout=5)
    press('Enregistrer le carnet médical')
    notice('Carnet médical enregistré avec succès')
    poll(lambda: not showing(record), 'the medical record closed once saved', 10)
    stored = rows(home, 'SELECT m.body_injuries_json FROM student_medical_record m '
                        "JOIN student s ON s.id = m.student_id WHERE s.name = 'Alaoui Sara'")
    injuries = json.loads(stored[0][0]) if stored and stored[0][0] else []
    if [(i.get('zoneId'), i.get('injuryType'), i.get('description')) for i in injuries] != \
            [('knee_r', 'fracture', '2025, pas de sauts')]:
        fail(f"Sara's injuries stored as {stored}")


def class_update(j, home, files):
    j.step('the class updated from a changed Massar list')
    before = dict(rows(home, 'SELECT massar_code, id FROM student'))
    path = os.path.join(files, f'{CLASS_NAME} (mise à jour).xlsx')
    massar_list(path, UPDATED_PUPILS)
    press('Import Excel')
    open_file(path)
    find('Mise à jour différentielle Massar', ('dialog',))
    for group, count in (('Maintenus dans la classe', 3), ('Nouveaux élèves à ajouter', 1),
                         ('Radiés / Sortants de la classe', 1)):
        find(f'{group} : {count}', ('label',), timeout=5)
    press('Confirmer la mise à jour')
    notice(f'✅ Classe {CLASS_NAME} synchronisée : 3 maintenus, 0 transférés, 1 nouveaux, 1 radiés.')
    after = dict(rows(home, 'SELECT massar_code, id FROM student'))
    kept = {code for code, *_ in UPDATED_PUPILS[:3]}
    if set(after) != {code for code, *_ in UPDATED_PUPILS} or any(after[c] != before[c] for c in kept):
        fail(f'the class after its update: {after}, before: {before}')
    # The pupils kept keep what the year gave them.
    if len(rows(home, "SELECT 1 FROM student_medical_record m JOIN student s ON s.id = m.student_id "
                      "WHERE s.massar_code = 'J100001'")) != 1:
        fail("Sara's medical record was lost by the update")
    press('Retour')


def association_team(j, home):
    j.step('an association team with two members')
    press('Ouvrir le menu')
    press('ASS')
    dismiss('Compris', timeout=3)
    press('Créer équipe')
    set_text("Nom de l'équipe * (ex: Football Cadets A)", TEAM)
    press('Sport Handball')
    press("Créer l'équipe")
    notice(f'✅ Équipe {TEAM} créée')
    for student, (post, number) in TEAM_MEMBERS.items():
        press(f'Affecter {student}')
        press(f'Poste {post}')
        set_text('Numéro de maillot', str(number))
        press('Affecter le membre')
        notice(f'✅ {student} affecté(e) à {TEAM}')
    press('Équipes (1)', ('page tab',))
    find(f'{TEAM}, Handball, 2 membres', BUTTONS)
    stored = rows(home, 'SELECT t.name, t.sport, s.name, m.poste, m.numero_maillot FROM ass_team_member m '
                        'JOIN ass_team t ON t.id = m.team_id JOIN student s ON s.id = m.student_id ORDER BY s.name')
    wanted = [(TEAM, 'Handball', s, post, number) for s, (post, number) in TEAM_MEMBERS.items()]
    if stored != wanted:
        fail(f'the team stored as {stored}, not {wanted}')


def check_database(j, home):
    j.step('the database')
    db = database(home)
    try:
        classes = db.execute('SELECT id, level FROM classroom WHERE name = ?', (CLASS_NAME,)).fetchall()
        if len(classes) != 1 or classes[0][1] != 'TC':
            fail(f'class {CLASS_NAME} stored as {classes}')
        class_id = classes[0][0]
        students = set(db.execute('SELECT massar_code, name, gender, birth_date FROM student '
                                  'WHERE classroom_id = ?', (class_id,)))
        expected = {(code, f'{surname} {first}', 'F' if gender == 'أنثى' else 'M',
                     '-'.join(reversed(born.split('/')))) for code, surname, first, gender, born in PUPILS}
        if students != expected:
            fail(f'students stored as {sorted(students)}, not {sorted(expected)}')
        # A cycle belongs to the school year, shared by its classes.
        cycles = db.execute('SELECT id FROM cycle WHERE sport_name = ? AND cycle_number = 1 AND semester = 1',
                            ('Handball',)).fetchall()
        if len(cycles) != 1:
            fail(f'the Handball cycle stored as {cycles}')
        cycle_id = cycles[0][0]
        states = dict(db.execute(
            'SELECT st.name, a.state_code FROM attendance a JOIN session s ON s.id = a.session_id '
            'JOIN student st ON st.id = a.student_id WHERE s.cycle_id = ? AND s.session_number = 1',
            (cycle_id,)))
        wanted = {s.split('. ', 1)[1]: code for s, (_, code) in ROLL_CALL.items()}
        if states != wanted:
            fail(f"session 1's roll call stored as {states}, not {wanted}")
        marks = db.execute(
            'SELECT st.name, sc.label, e.points_earned FROM assessment_eval e '
            'JOIN student st ON st.id = e.student_id '
            'JOIN assessment_sub_criterion sc ON sc.id = e.sub_criterion_id WHERE e.cycle_id = ?',
            (cycle_id,)).fetchall()
        if marks != [(ASSESSED.split('. ', 1)[1], LEVEL, 2.0)]:
            fail(f'the Test Bilan stored as {marks}')
    finally:
        db.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--home', required=True, help="the program's home folder")
    parser.add_argument('--shots', help='a folder for a screenshot at each step')
    parser.add_argument('--failure-shot', help='where to keep a screenshot of a failure')
    args = parser.parse_args()
    j = Journey(args.shots)
    try:
        poll(program, 'the program on the accessibility bus', timeout=90, every=0.5)
        files = os.path.join(args.home, 'Téléchargements')  # where the teacher keeps Massar's files
        os.makedirs(files, exist_ok=True)
        sign_up(j)
        create_class(j, files)
        create_cycle(j)
        open_cycle(j)
        diagnostic_need_groups(j, args.home)
        back_to('Grille du Test Diagnostique', ('table',))
        back_to('Appel / Présences', BUTTONS)
        roll_call(j)
        test_bilan(j)
        check_database(j, args.home)
        back_to('Synthèse & Exports', BUTTONS)
        marks_fill(j, args.home, files)
        to_class_hub()
        live_shuttle(j, args.home)
        back_to('Gérer la classe', BUTTONS)
        medical_record(j, args.home)
        class_update(j, args.home, files)
        association_team(j, args.home)
    except JourneyFailure as failure:
        print(f'journey: FAILED after {time.monotonic() - j.started:.0f} s: {failure}', file=sys.stderr)
        try:
            print('showing:\n  ' + '\n  '.join(showing_names()[:150]), file=sys.stderr)
        except Exception:
            pass
        if args.failure_shot:
            Journey.screenshot(args.failure_shot)
        return 1
    print(f'journey: passed in {time.monotonic() - j.started:.0f} s')
    return 0


if __name__ == '__main__':
    sys.exit(main())
