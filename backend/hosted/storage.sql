-- ZozidORE on a hosted (Supabase) project: the private bucket "teacher_backups", in which each
-- signed-in teacher reads, writes and lists only the folder named by their user id (the encrypted
-- database "zozidore_backup.enc" and "sync_meta.json"). Run once in the SQL editor, after tables.sql.

insert into storage.buckets (id, name, public, file_size_limit)
values ('teacher_backups', 'teacher_backups', false, 52428800)
on conflict (id) do nothing;

-- Uploads with upsert need all three: insert, select and update.
drop policy if exists "teacher_backups: read own folder" on storage.objects;
create policy "teacher_backups: read own folder" on storage.objects
    for select to authenticated
    using (bucket_id = 'teacher_backups' and (storage.foldername(name))[1] = (select auth.uid()::text));

drop policy if exists "teacher_backups: add to own folder" on storage.objects;
create policy "teacher_backups: add to own folder" on storage.objects
    for insert to authenticated
    with check (bucket_id = 'teacher_backups' and (storage.foldername(name))[1] = (select auth.uid()::text));

drop policy if exists "teacher_backups: replace in own folder" on storage.objects;
create policy "teacher_backups: replace in own folder" on storage.objects
    for update to authenticated
    using (bucket_id = 'teacher_backups' and (storage.foldername(name))[1] = (select auth.uid()::text))
    with check (bucket_id = 'teacher_backups' and (storage.foldername(name))[1] = (select auth.uid()::text));
