"""One teacher's journey through the accessibility bus alone, as a screen reader drives the program:
sign-up, a class from a small list file, a Handball cycle, session 1's roll call with A, R, ST and M,
save, reopen and read the states back, one level chosen in the Test Bilan and saved. Then the
database is read with the program's own file. Controls are found by their accessible names and
used through their accessible actions and texts only (no coordinates, no keys).
Every wait is bounded; the first failure prints one line and what was showing.
Run by run-journey; not yet registered with CTest: its steps have not been run against the
program, and the Test Bilan step and the database check are still to write."""
import argparse, glob, os, sqlite3, sys, time
import pyatspi

STEP_TIMEOUT = 30

class JourneyFailure(Exception):
    pass

def walk(acc, depth=0):
    if acc is None or depth > 40:
        return
    yield acc
    try:
        count = acc.childCount
    except Exception:
        return
    # Big tables: only their first cells; find_cell reaches the others through the table.
    if count > 400:
        count = 400
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)

def program():
    desk = pyatspi.Registry.getDesktop(0)
    for i in range(desk.childCount):
        app = desk.getChildAtIndex(i)
        if app is not None and (app.name or '').lower() == 'zozidore':
            return app
    return None

def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False

def showing_names():
    return sorted({f'{a.getRoleName()}: {a.name}' for a in walk(program()) if a.name and showing(a)})

def fail(message):
    raise JourneyFailure(message)

def find(name, roles=None, timeout=STEP_TIMEOUT, starts=False, root=None):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for acc in walk(root or program()):
            try:
                n = acc.name or ''
                if (n.startswith(name) if starts else n == name) and showing(acc) and \
                        (roles is None or acc.getRoleName() in roles):
                    return acc
            except Exception:
                continue
        time.sleep(0.3)
    fail(f'no control "{name}" ({", ".join(roles) if roles else "any role"}) within {timeout} s')

def action_names(acc):
    a = acc.queryAction()
    return [a.getName(i).lower() for i in range(a.nActions)]

def act(acc, action, limit=5.0):
    """Runs an accessible action; a screen reader waits for its answer, so a slow one is a fault."""
    names = action_names(acc)
    if action not in names:
        fail(f'"{acc.name}" offers {names}, not "{action}"')
    started = time.monotonic()
    acc.queryAction().doAction(names.index(action))
    took = time.monotonic() - started
    if took > limit:
        fail(f'"{action}" on "{acc.name}" answered after {took:.1f} s')

def press(name, roles=('push button', 'button', 'radio button', 'toggle button'), **kw):
    acc = find(name, roles, **kw)
    names = action_names(acc)
    act(acc, 'press' if 'press' in names else 'toggle')
    return acc

def set_text(name, value, **kw):
    acc = find(name, ('text', 'password text', 'entry'), **kw)
    if not acc.queryEditableText().setTextContents(value):
        fail(f'the field "{name}" took no text')
    return acc

def wait_for(predicate, what, timeout=STEP_TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            if predicate():
                return
        except Exception:
            pass
        time.sleep(0.3)
    fail(f'{what}: not so within {timeout} s')

def focused_text(timeout=STEP_TIMEOUT):
    """The text field that has the keyboard focus (a file dialog's name field has no name of its own)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for acc in walk(program()):
            try:
                if acc.getRoleName() in ('text', 'entry') and acc.getState().contains(pyatspi.STATE_FOCUSED):
                    return acc
            except Exception:
                continue
        time.sleep(0.3)
    fail(f'no focused text field within {timeout} s')

def table(name):
    return find(name, ('table',))

def cell(grid, name_start):
    """A cell by the start of its name, read through the table interface (rows beyond the view too)."""
    t = grid.queryTable()
    for r in range(t.nRows):
        for c in range(t.nColumns):
            acc = t.getAccessibleAt(r, c)
            if acc is not None and (acc.name or '').startswith(name_start):
                return acc
    fail(f'no cell "{name_start}…" in "{grid.name}"')

def cell_named(grid, name):
    t = grid.queryTable()
    for r in range(t.nRows):
        for c in range(t.nColumns):
            acc = t.getAccessibleAt(r, c)
            if acc is not None and acc.name == name:
                return acc
    return None

def write_list(folder):
    path = os.path.join(folder, 'liste_TC.csv')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('Nom et prénom;Genre\nAlaoui Sara;F\nBenjelloun Omar;M\nChraibi Nadia;F\nDaoudi Yassine;M\n')
    return path

def journey(work, home):
    # The presentation, then sign-up.
    press('Passer', timeout=60)
    press('Créer un compte', roles=('push button', 'radio button'))
    set_text('Nom & Prénom', 'Karim Alaoui')
    set_text('Adresse Email', 'karim.alaoui@example.ma')
    set_text('Numéro WhatsApp', '0612345678')
    set_text('Établissement', 'Lycée Ibn Sina')
    set_text('Ville', 'Rabat')
    set_text('Mot de passe', 'motdepasse-solide-42')
    press('Créer mon compte')

    # A class from a list file, through Qt's own file dialog.
    press('Toutes les classes', timeout=60)
    press('Ajouter une classe')
    set_text('Nom de la classe', 'TC-E2E')
    press('Niveau TC', roles=('push button', 'radio button'))
    press('Importer un fichier Excel')
    listing = write_list(work)
    name_field = focused_text(timeout=STEP_TIMEOUT)
    if not name_field.queryEditableText().setTextContents(listing):
        fail('the file dialog took no file name')
    press('Ouvrir')
    find('liste_TC.csv (4 élèves)', starts=True)
    press('Créer la classe')

    # The class hub, its cycles, a new Handball cycle.
    press('TC-E2E', roles=('push button', 'button'), starts=True)
    press('Aller à la Gestion des Cycles')
    press('Nouveau cycle', roles=('push button', 'button'), starts=True)
    press('Cycle 1', roles=('push button', 'radio button'))
    press('Semestre 1', roles=('push button', 'radio button'))
    sport = find('Sport / Discipline proposée', ('combo box',))
    handball = find('Handball', ('list item', 'table cell'), root=sport, timeout=5)
    act(handball, 'toggle')
    wait_for(lambda: sport.name == 'Handball' or 'Handball' in sport.queryText().getText(0, -1),
             'Handball chosen as the sport')
    press('Créer et Configurer')

    # Back on the class hub: the cycle's tile, then its roll calls.
    press('Mes classes', roles=('push button', 'button', 'list item'), timeout=30)
    press('TC-E2E', roles=('push button', 'button'), starts=True)
    press('Cycle 1 — Handball', roles=('push button', 'radio button'))
    press('Appel / Présences', starts=True)
    press('Séance 1 : Faire l\'appel')
    grid = table('Appel de la séance')
    wanted = {'Alaoui Sara': 'Absent', 'Benjelloun Omar': 'Retard', 'Chraibi Nadia': 'Sans Tenue',
              'Daoudi Yassine': 'Malade'}
    for student, state in wanted.items():
        target = cell(grid, f'1. {student}, {state}:')
        act(target, 'press')
    press('Enregistrer')
    time.sleep(1)
    # Reopened, the states read back.
    press('Séance 1 : Modifier', timeout=30)
    grid = table('Appel de la séance')
    for student, state in wanted.items():
        wait_for(lambda: cell(grid, f'1. {student}, Statut:').name.endswith(state),
                 f'{student} read back as {state}')

    # Still to write: the Test Bilan (one level for one student, "Enregistrer tout") and the
    # database read with the program's own file under home.
    return 0

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--work', required=True)
    parser.add_argument('--home', required=True)
    args = parser.parse_args()
    started = time.monotonic()
    try:
        if program() is None:
            end = time.monotonic() + 60
            while program() is None and time.monotonic() < end:
                time.sleep(0.5)
        if program() is None:
            fail('the program never appeared on the accessibility bus')
        journey(args.work, args.home)
    except JourneyFailure as failure:
        print(f'journey: FAILED after {time.monotonic() - started:.0f} s: {failure}', file=sys.stderr)
        try:
            print('showing:\n  ' + '\n  '.join(showing_names()[:150]), file=sys.stderr)
        except Exception:
            pass
        return 1
    print(f'journey: passed in {time.monotonic() - started:.0f} s')
    return 0

if __name__ == '__main__':
    sys.exit(main())
