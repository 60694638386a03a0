-- The least of the hosted service's own schemas that tables.sql and storage.sql stand on, as its
-- documentation describes them: the request roles "anon" and "authenticated", auth.users and
-- auth.uid() (the signed-in user's id, read from the request's JWT claims setting), the storage
-- buckets and objects (row-level security on) and storage.foldername(). Only for the test: the
-- hosted service provides the real ones.
do $$
begin
    if not exists (select from pg_roles where rolname = 'anon') then
        create role anon nologin noinherit;
    end if;
    if not exists (select from pg_roles where rolname = 'authenticated') then
        create role authenticated nologin noinherit;
    end if;
end
$$;

create schema if not exists auth;
create table if not exists auth.users (id uuid primary key, email text);
create or replace function auth.uid() returns uuid
language sql stable
as $$
    select nullif(coalesce(current_setting('request.jwt.claim.sub', true),
                           (nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'sub')),
                  '')::uuid
$$;

create schema if not exists storage;
create table if not exists storage.buckets (
    id text primary key,
    name text not null,
    owner uuid,
    public boolean default false,
    file_size_limit bigint,
    allowed_mime_types text[],
    created_at timestamptz default now(),
    updated_at timestamptz default now()
);
create table if not exists storage.objects (
    id uuid primary key default gen_random_uuid(),
    bucket_id text references storage.buckets (id),
    name text,
    owner uuid default auth.uid(),
    metadata jsonb,
    created_at timestamptz default now(),
    updated_at timestamptz default now(),
    unique (bucket_id, name)
);
alter table storage.objects enable row level security;
alter table storage.buckets enable row level security;

-- The path's folders, without the file's own name.
create or replace function storage.foldername(name text) returns text[]
language plpgsql immutable
as $$
declare
    parts text[];
begin
    select string_to_array(name, '/') into parts;
    return parts[1:array_length(parts, 1) - 1];
end
$$;

-- The request roles reach the schemas; the rules of each table decide what they see.
grant usage on schema public, auth, storage to anon, authenticated;
grant execute on function auth.uid() to anon, authenticated;
grant execute on function storage.foldername(text) to anon, authenticated;
grant select, insert, update, delete on storage.objects to anon, authenticated;
grant select on storage.buckets to anon, authenticated;
alter default privileges in schema public grant all on tables to anon, authenticated;
alter default privileges in schema public grant usage, select on sequences to anon, authenticated;
alter default privileges in schema public grant execute on functions to anon, authenticated;
