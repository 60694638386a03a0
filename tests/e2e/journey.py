"""One teacher's journey through the accessibility bus alone, as a screen reader drives the program:
sign-up, a class from a small list file, a Handball cycle, session 1's roll call with A, R, ST and M,
save, reopen and read the states back, one level chosen in the Test Bilan and saved. Then the
program's own database file is read. Controls are found by their accessible names and used through
their accessible actions and texts only (no coordinates, no keys).
Every wait is bounded; the first failure prints one line and what was showing.
Run by run-journey, which starts the program and its server under a private display."""
import argparse, os, sqlite3, subprocess, sys, time
import pyatspi

STEP_TIMEOUT = 30
# A screen reader waits for an action's answer: an action that opens a dialog must return first.
ACTION_LIMIT = 5.0
TRACE = bool(os.environ.get('ZOZ_JOURNEY_TRACE'))
CLOCK = time.monotonic()

HERE = os.path.dirname(os.path.abspath(__file__))
LIST_FILE = os.path.join(HERE, 'liste_TC.csv')
CLASS_NAME = 'TC-E2E'
ROLL_CALL = {'1. Alaoui Sara': ('Absent', 'A'), '2. Benjelloun Omar': ('Retard', 'R'),
             '3. Chraibi Nadia': ('Sans Tenue', 'ST'), '4. Daoudi Yassine': ('Malade', 'M')}
# The one student of the roll call who takes the Test Bilan (late still counts as present).
ASSESSED = '2. Benjelloun Omar'
LEVEL = 'Enchaînement dribble-passe dynamique (N3)'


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


def create_class(j):
    j.step('a class from a list file, through the file dialog')
    dismiss('Quitter le guide')  # the guided tour's welcome on a new installation
    press('Toutes les classes', timeout=60)
    press('Ajouter une classe')
    set_text('Nom de la classe', CLASS_NAME)
    press('Niveau TC')
    press('Importer un fichier Excel')
    if not focused_text().queryEditableText().setTextContents(LIST_FILE):
        fail('the file dialog took no file name')
    press('Ouvrir')
    find('liste_TC.csv (4 élèves)', ('label',), starts=True)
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


def check_database(j, home):
    j.step('the database')
    files = [os.path.join(folder, 'zozidore.db') for folder, _, names in os.walk(home)
             if 'zozidore.db' in names]
    if len(files) != 1:
        fail(f'expected one zozidore.db under the home folder, found {files}')
    db = sqlite3.connect(f'file:{files[0]}?mode=ro', uri=True, timeout=10)
    try:
        classes = db.execute('SELECT id, level FROM classroom WHERE name = ?', (CLASS_NAME,)).fetchall()
        if len(classes) != 1 or classes[0][1] != 'TC':
            fail(f'class {CLASS_NAME} stored as {classes}')
        class_id = classes[0][0]
        students = {n: i for i, n in db.execute('SELECT id, name FROM student WHERE classroom_id = ?',
                                               (class_id,))}
        expected = {s.split('. ', 1)[1] for s in ROLL_CALL}
        if set(students) != expected:
            fail(f'students stored as {sorted(students)}')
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
        sign_up(j)
        create_class(j)
        create_cycle(j)
        open_cycle(j)
        roll_call(j)
        test_bilan(j)
        check_database(j, args.home)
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
