#!/usr/bin/env python3
"""Runs the hosted project's SQL (tables.sql, then storage.sql, each twice) on a throw-away
PostgreSQL cluster over the stand-ins of the hosted service's own schemas, and checks what two
teachers A and B may do. Usage: check_hosted_sql.py <folder of tables.sql and storage.sql>.

The cluster lives in a temporary folder, listens on a free loopback port and on a socket in that
folder, and is stopped at the end: no service of the machine is used or changed."""

import glob
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
A = "00000000-0000-4000-8000-00000000000a"
B = "00000000-0000-4000-8000-00000000000b"


def fail(line):
    print("FAIL: " + line, flush=True)
    sys.exit(1)


def binaries():
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/pg_ctl"))
    if not found:
        fail("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/pg_ctl): run scripts/setup")
    return os.path.dirname(found[-1])


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    def __init__(self):
        self.bin = binaries()
        self.root = tempfile.mkdtemp(prefix="zoz-hosted-sql-")
        self.data = os.path.join(self.root, "data")
        self.port = free_port()
        # PostgreSQL refuses to run as root: the cluster then belongs to the postgres account.
        self.user = None
        if os.geteuid() == 0:
            try:
                self.user = pwd.getpwnam("postgres")
            except KeyError:
                fail("running as root and there is no postgres account to run the cluster")
            os.chown(self.root, self.user.pw_uid, self.user.pw_gid)
            os.chmod(self.root, 0o700)

    def run(self, args, **kw):
        if self.user is not None:
            args = ["runuser", "-u", "postgres", "--"] + args
        return subprocess.run(args, capture_output=True, text=True, **kw)

    def start(self):
        init = self.run([os.path.join(self.bin, "initdb"), "-D", self.data, "-A", "trust", "-U", "postgres",
                         "--no-sync", "-E", "UTF8", "--locale", "C"])
        if init.returncode != 0:
            fail("initdb could not make the cluster: " + init.stderr.strip())
        options = "-c listen_addresses=127.0.0.1 -p %d -k %s -c fsync=off" % (self.port, self.root)
        started = self.run([os.path.join(self.bin, "pg_ctl"), "-D", self.data, "-o", options, "-l",
                            os.path.join(self.root, "log"), "-w", "-t", "60", "start"])
        if started.returncode != 0:
            log = ""
            try:
                with open(os.path.join(self.root, "log")) as f:
                    log = f.read()[-2000:]
            except OSError:
                pass
            fail("PostgreSQL could not start: " + started.stderr.strip() + "\n" + log)

    def stop(self):
        self.run([os.path.join(self.bin, "pg_ctl"), "-D", self.data, "-m", "immediate", "stop"])
        shutil.rmtree(self.root, ignore_errors=True)

    def psql(self, sql=None, path=None):
        args = [os.path.join(self.bin, "psql"), "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1",
                "-p", str(self.port), "-U", "postgres", "-d", "postgres"]
        args += ["-f", path] if path else ["-c", sql]
        return subprocess.run(args, capture_output=True, text=True)


def as_teacher(teacher, sql):
    """One transaction as the signed-in teacher, through the "authenticated" role."""
    return ("begin; set local role authenticated; "
            "select set_config('request.jwt.claim.sub', '%s', true); %s; commit;" % (teacher, sql))


def main():
    if len(sys.argv) != 2:
        fail("usage: check_hosted_sql.py <folder of tables.sql and storage.sql>")
    folder = sys.argv[1]
    cluster = Cluster()
    cluster.start()
    failures = []

    def expect(name, result, ok, contains=None, output=None):
        text = (result.stdout + result.stderr).strip()
        good = (result.returncode == 0) == ok
        if good and contains is not None:
            good = contains in text
        if good and output is not None:
            good = result.stdout.strip().splitlines()[-1:] == [output]
        print(("PASS: " if good else "FAIL: ") + name + ("" if good else " -> " + text), flush=True)
        if not good:
            failures.append(name)

    try:
        for path in [os.path.join(HERE, "standins.sql"), os.path.join(folder, "tables.sql"),
                     os.path.join(folder, "tables.sql"), os.path.join(folder, "storage.sql"),
                     os.path.join(folder, "storage.sql")]:
            expect("runs " + os.path.relpath(path, os.path.dirname(folder)), cluster.psql(path=path), True)
        expect("two teachers", cluster.psql("insert into auth.users (id) values ('%s'), ('%s')" % (A, B)), True)

        # An order takes the server's id, time and status whatever it sent.
        sent = ("insert into public.store_orders (id, created_at, order_number, status, user_id) values "
                "(999, '2000-01-01', 'CMD-A', 'shipped', '%s') returning id <> 999 and status = 'pending' "
                "and created_at > now() - interval '1 hour'" % A)
        expect("A's order gets the server's id, time and pending", cluster.psql(as_teacher(A, sent)), True,
               output="t")
        expect("A reads her order",
               cluster.psql(as_teacher(A, "select count(*) from public.store_orders")), True, output="1")
        expect("B reads none of A's orders",
               cluster.psql(as_teacher(B, "select count(*) from public.store_orders")), True, output="0")
        expect("B cannot file an order under A's id",
               cluster.psql(as_teacher(B, "insert into public.store_orders (order_number, user_id) values "
                                          "('CMD-B', '%s')" % A)), False, contains="row-level security")
        expect("an order without a teacher is refused",
               cluster.psql("begin; set local role anon; insert into public.store_orders (order_number) "
                            "values ('CMD-X'); commit;"), False)
        expect("A cannot change her order",
               cluster.psql(as_teacher(A, "update public.store_orders set status = 'shipped'")), False,
               contains="permission denied")
        expect("A cannot delete her order",
               cluster.psql(as_teacher(A, "delete from public.store_orders")), False,
               contains="permission denied")

        # Objects of the private bucket, each teacher in her own folder.
        own = ("insert into storage.objects (bucket_id, name) values ('teacher_backups', '%s/zozidore_backup.enc') "
               "returning 1" % A)
        expect("A writes into her folder", cluster.psql(as_teacher(A, own)), True, output="1")
        expect("A reads her folder",
               cluster.psql(as_teacher(A, "select count(*) from storage.objects")), True, output="1")
        expect("B reads none of A's objects",
               cluster.psql(as_teacher(B, "select count(*) from storage.objects")), True, output="0")
        expect("B cannot write into A's folder",
               cluster.psql(as_teacher(B, "insert into storage.objects (bucket_id, name) values "
                                          "('teacher_backups', '%s/sync_meta.json')" % A)), False,
               contains="row-level security")
        expect("B cannot replace A's object",
               cluster.psql(as_teacher(B, "with changed as (update storage.objects set metadata = '{}' "
                                          "returning 1) select count(*) from changed")), True, output="0")
        expect("B cannot move an object of hers into A's folder",
               cluster.psql(as_teacher(B, "insert into storage.objects (bucket_id, name) values "
                                          "('teacher_backups', '%s/mine.bin'); update storage.objects set "
                                          "name = '%s/mine.bin' where name = '%s/mine.bin'" % (B, A, B))),
               False, contains="row-level security")
        expect("the bucket is private and made once",
               cluster.psql("select count(*) || ' ' || bool_or(public)::text from storage.buckets"), True,
               output="1 false")
    finally:
        cluster.stop()
    if failures:
        fail("%d check(s) failed: %s" % (len(failures), ", ".join(failures)))
    print("hosted SQL: every check holds", flush=True)


if __name__ == "__main__":
    main()
