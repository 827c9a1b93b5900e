-- Pondwise: one class's practice record on a PostgreSQL server, version 1 of its tables.
--
-- A school administrator applies this file once, as the owner of an empty database made for
-- one class (or as a superuser), for example:
--
--   psql -v ON_ERROR_STOP=1 -d class_4b -f /usr/share/pondwise/pondwise-schema-1.sql
--
-- It makes two group roles, which log in to nothing themselves: pondwise_pupil (the game on a
-- classroom's machines: reads the record, adds whole games) and pondwise_teacher (the same, and
-- adds, renames and deletes children). Login roles join a group, for example:
--
--   CREATE ROLE room12 LOGIN PASSWORD 'choose one' IN ROLE pondwise_pupil;
--   CREATE ROLE ms_chen LOGIN PASSWORD 'choose another' IN ROLE pondwise_teacher;
--
-- The groups belong to the whole server: a second class's database applied later reuses them.
--
-- Everything below is one transaction: a database that holds anything already (this version
-- applied before, another version, other tables) is refused with an error and left as it was,
-- even where psql goes on after errors.

BEGIN;

SET LOCAL search_path = public;

DO $$
DECLARE
    held integer;
BEGIN
    IF to_regclass('public.pondwise_schema') IS NOT NULL THEN
        SELECT max(version) INTO held FROM public.pondwise_schema;
        RAISE EXCEPTION 'this database already holds Pondwise schema version %', held
            USING HINT = 'This file makes version 1 in an empty database only.';
    END IF;
    IF EXISTS (SELECT FROM pg_catalog.pg_class c
               JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
               WHERE n.nspname = 'public') THEN
        RAISE EXCEPTION 'the schema public of this database is not empty'
            USING HINT = 'Apply this file to a new, empty database made for one class.';
    END IF;
END
$$;

-- The game reads the version before anything else and refuses a server whose tables it does
-- not know, older or newer. The unique index on a constant keeps it to one row.
CREATE TABLE pondwise_schema (
    version integer NOT NULL
);
CREATE UNIQUE INDEX pondwise_schema_one_row ON pondwise_schema ((true));
INSERT INTO pondwise_schema (version) VALUES (1);

CREATE TABLE children (
    id bigserial PRIMARY KEY,
    name text NOT NULL CHECK (name <> ''),
    added_at timestamptz NOT NULL DEFAULT now()
);

-- The machine that played a game names it: a game sent again after a lost answer is refused
-- as a duplicate instead of being counted twice. A game arrives whole, with its landings, in one
-- transaction, and is never changed afterwards.
CREATE TABLE games (
    id uuid PRIMARY KEY,
    child_id bigint NOT NULL REFERENCES children (id) ON DELETE CASCADE,
    -- Start items 1..5 (kProblemSetChoices in game/MenuChoices.h).
    problem_set smallint NOT NULL CHECK (problem_set BETWEEN 1 AND 5),
    level_offset smallint NOT NULL CHECK (level_offset >= 0),
    started_at_ms bigint NOT NULL,
    ended_at_ms bigint NOT NULL,
    score integer NOT NULL,
    finished boolean NOT NULL,
    -- What the landings' copy of the game's child and set is checked against.
    UNIQUE (id, child_id, problem_set)
);
-- One child's games of a set; also what deleting a child looks its games up by.
CREATE INDEX games_by_child ON games (child_id, problem_set, started_at_ms);

-- Each landing carries its game's child and set, so that a child's drill (one child, one set)
-- and the class view (one set, every child) read a range of one index instead of joining every
-- game. The copy cannot drift from the game: the foreign key holds all three together.
CREATE TABLE landings (
    game_id uuid NOT NULL,
    seq integer NOT NULL CHECK (seq >= 0),
    child_id bigint NOT NULL,
    problem_set smallint NOT NULL,
    landed_at_ms bigint NOT NULL,
    question text NOT NULL,
    answer text NOT NULL,
    -- FactOutcome in game/LandingObserver.h: 0 met, 1 missed, 2 no mother yet.
    outcome smallint NOT NULL CHECK (outcome BETWEEN 0 AND 2),
    PRIMARY KEY (game_id, seq),
    FOREIGN KEY (game_id, child_id, problem_set)
        REFERENCES games (id, child_id, problem_set) ON DELETE CASCADE
);
-- Every landing of one fact of one child's set, oldest first.
CREATE INDEX landings_by_child_fact ON landings (child_id, problem_set, question, landed_at_ms);
-- Every landing of one fact of a set across the class.
CREATE INDEX landings_by_set_fact ON landings (problem_set, question, child_id);

-- The groups are made only where missing: they are shared by every class on the server.
-- Whatever made them before, they never log in themselves.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'pondwise_pupil') THEN
        CREATE ROLE pondwise_pupil NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'pondwise_teacher') THEN
        CREATE ROLE pondwise_teacher NOLOGIN;
    END IF;
    ALTER ROLE pondwise_pupil NOLOGIN;
    ALTER ROLE pondwise_teacher NOLOGIN;
END
$$;

-- Nobody but the groups and the database's owner reaches this class, and nobody may make
-- objects of their own in it, temporary ones included.
DO $$
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO pondwise_pupil, pondwise_teacher',
                   current_database());
END
$$;
REVOKE ALL ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO pondwise_pupil, pondwise_teacher;

-- A pupil reads the class's record and adds games; nothing is ever updated or deleted by one.
GRANT SELECT ON pondwise_schema, children, games, landings TO pondwise_pupil;
GRANT INSERT ON games, landings TO pondwise_pupil;

-- A teacher may what a pupil may, and keeps the list of children. A child's number and the day
-- they were added come from the server only. Deleting a child takes their games and landings
-- with them although a teacher may delete neither: PostgreSQL runs a cascade as the owner of
-- the table it deletes from.
GRANT SELECT ON pondwise_schema, children, games, landings TO pondwise_teacher;
GRANT INSERT ON games, landings TO pondwise_teacher;
GRANT INSERT (name), UPDATE (name), DELETE ON children TO pondwise_teacher;
GRANT USAGE ON SEQUENCE children_id_seq TO pondwise_teacher;

COMMIT;
